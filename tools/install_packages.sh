#!/bin/sh
# The Debian packages that building, testing and packaging Tarnsel need, in
# one list, installed when missing.
#
#   tools/install_packages.sh [engine|tests|package]   installs what is missing
#   tools/install_packages.sh --list  [engine|tests|package]   prints the list, one a line
#   tools/install_packages.sh --check [engine|tests|package]   exits 1 naming what is missing
#
# "engine" is what the engine and its tools build with, "tests" adds what the
# test command uses (referee engines, Gaviota's tables, xboard under Xvfb, the
# Windows build under Wine), "package" adds to "engine" what the Debian package
# is built and checked with. Without an argument: "tests".
#
# Does nothing when everything is there. Otherwise it installs as root, or
# through sudo for another user; without sudo it prints the apt-get line to
# run and stops. Without apt-get (not a Debian system) it names the packages
# and leaves the rest to the build, which says what it cannot find.
set -eu

engine_packages="g++ cmake make libzstd-dev zlib1g-dev"
# file and dpkg-dev for cpack's shared-library dependencies, lintian for the check.
package_packages="dpkg-dev file lintian"
# python3: the match and benchmark scripts. tmux gives the Wine tests a
# terminal for the console; man-db and groff-base render the manual pages;
# xboard and xvfb run the real GUI headless. clang-19 and lld-19 compile the
# Windows build against mingw-w64's runtime.
tests_packages="$engine_packages libgtest-dev libgaviotatb-dev gaviotatb python3
stockfish sjeng fairymax polyglot pgn-extract
g++-mingw-w64-x86-64-posix libz-mingw-w64-dev clang-19 lld-19 wine wine64 tmux man-db groff-base xboard xvfb"

mode=install
case "${1:-}" in
    --list) mode=list; shift ;;
    --check) mode=check; shift ;;
esac
set_name=${1:-tests}
case "$set_name" in
    engine) packages=$engine_packages ;;
    tests) packages=$tests_packages ;;
    package) packages="$engine_packages $package_packages" ;;
    *) echo "usage: $0 [--list|--check] [engine|tests|package]" >&2; exit 2 ;;
esac

if [ "$mode" = list ]; then
    for p in $packages; do echo "$p"; done
    exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "$0: no apt-get here: install the equivalents of these Debian packages yourself:" >&2
    echo "  $(echo $packages)" >&2
    [ "$mode" = check ] && exit 1
    exit 0
fi

missing=
for p in $packages; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    case "$status" in
        ii*) ;;
        *) missing="$missing $p" ;;
    esac
done
missing=${missing# }
[ -z "$missing" ] && exit 0

if [ "$mode" = check ]; then
    echo "missing Debian packages: $missing" >&2
    exit 1
fi

# A fresh machine's daily update may hold the package lock for a while.
apt_options="-o DPkg::Lock::Timeout=300"
if [ "$(id -u)" = 0 ]; then
    run=
elif command -v sudo >/dev/null 2>&1; then
    run=sudo
else
    echo "$0: these packages are missing and there is no sudo; as root, run:" >&2
    echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing" >&2
    exit 1
fi
echo "Installing the missing Debian packages: $missing"
$run env DEBIAN_FRONTEND=noninteractive apt-get $apt_options update -qq
# shellcheck disable=SC2086 # the package list is meant to split
$run env DEBIAN_FRONTEND=noninteractive apt-get $apt_options install -y -qq --no-install-recommends $missing
