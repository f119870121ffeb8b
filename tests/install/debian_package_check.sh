#!/bin/bash
# The Debian package as a user meets it, as root on a Debian machine: built
# by tools/debian_package.sh (lintian clean), installed with apt-get, the
# installed engine started in an empty folder plays a move from its tables,
# its manual page shows, and both apt-get remove and apt-get purge leave none
# of its files behind. Changes the machine: meant for CI.
#
#   tests/install/debian_package_check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-deb}
[ "$(id -u)" = 0 ] || { echo "debian_package_check: needs root (it installs the package)"; exit 1; }

fail() { echo "debian_package_check: FAILED: $*"; exit 1; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"; }

tools/debian_package.sh "$build"
deb=$(readlink -f "$(ls "$build"/tarnsel_*_amd64.deb)")
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* ]] || fail "no Depends found by dpkg-shlibdeps"

work=$(mktemp -d /tmp/tarnsel_package_XXXXXX)
trap 'rm -rf "$work"' EXIT

# Whether this machine's dpkg leaves manual pages out (minimal container images do).
man_excluded=0
if grep -qs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then man_excluded=1; fi

install_package() {
    apt_get install --no-install-recommends "$deb" >/dev/null
    [ "$(dpkg-query -W -f='${Version}' tarnsel)" = "$version" ] || fail "tarnsel $version not installed"
    dpkg -L tarnsel | sort >"$work/files"
}

# None of the package's files, and none of the folders only it had, remain;
# dpkg no longer knows the package (remove leaves no configuration behind:
# the package has none, nothing goes to /etc).
check_gone() {
    local how=$1 path
    while read -r path; do
        if [ -L "$path" ] || [ -f "$path" ]; then fail "$how left $path"; fi
    done <"$work/files"
    for path in /usr/share/games/tarnsel /usr/share/doc/tarnsel; do
        [ ! -e "$path" ] || fail "$how left $path"
    done
    local status
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' tarnsel 2>/dev/null || true)
    case "$status" in
        ""|un*|pn*) ;;
        *) fail "$how left the package in state '$status'" ;;
    esac
}

install_package
# Root's PATH has no /usr/games: the engine by its full path, in an empty folder.
mkdir "$work/folder"
position='xboard\nnew\nforce\nedit\n#\nKa1\nQd2\nc\nKe5\n.\nst 2\ngo\n'
(cd "$work/folder" && printf "$position" | timeout 60 /usr/games/tarnsel) >"$work/engine.out" 2>&1 || true
cat "$work/engine.out" | grep -v $'^\t\t' >"$work/lines"
grep -qx "feature myname=\"Tarnsel $version\"" "$work/lines" || fail "the engine is not Tarnsel $version"
grep -qx 'Tarnsel.ini: default settings copied from /usr/share/games/tarnsel/Tarnsel.ini' "$work/lines" ||
    fail "no default settings copied"
[ -f "$work/folder/Tarnsel.ini" ] || fail "no Tarnsel.ini in the working folder"
if grep -q 'not found' "$work/lines"; then fail "a 'not found' line at start-up"; fi
tables=$(ls /usr/share/games/tarnsel/egtb | grep -c '\.nb[wb]')
[ "$tables" -gt 0 ] || fail "no tables in /usr/share/games/tarnsel/egtb"
grep -q "^Tablebases: $tables files registered from /usr/share/games/tarnsel/egtb, up to 4 men" "$work/lines" ||
    fail "the installed tables are not registered"
grep -q '^found [0-9]* positions in opening book' "$work/lines" || fail "no installed book"
grep -q '^move d2' "$work/lines" || fail "no move of the queen"
# KQ-K: the tables know the win at depth 1, where a search alone sees a queen up.
first=$(grep -m1 -E '^ *1 +[0-9-]+ ' "$work/lines" || true)
score=$(echo "$first" | awk '{print $2}')
[ -n "$score" ] && [ "$score" -gt 16383 ] || fail "no win from the tables at depth 1: '$first'"

# The manual page, also under the tools' names.
if [ "$man_excluded" = 0 ]; then
    for page in tarnsel tarnsel-book-builder tarnsel-tb-generate; do
        text=$(MANWIDTH=80 man 6 "$page" 2>/dev/null | col -b || true)
        [[ $text == TARNSEL\(6\)* ]] || fail "man 6 $page shows no page"
    done
else
    echo "debian_package_check: this machine's dpkg leaves manual pages out; checking the packaged page"
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man6/tarnsel.6.gz | gzip -dc >"$work/tarnsel.6"
    text=$(MANWIDTH=80 man -l "$work/tarnsel.6" 2>/dev/null | col -b || true)
    [[ $text == TARNSEL\(6\)* ]] || fail "the packaged page does not show"
fi

apt_get remove tarnsel >/dev/null
check_gone "apt-get remove"
install_package
apt_get purge tarnsel >/dev/null
check_gone "apt-get purge"
echo "debian_package_check: tarnsel $version built, installed, played from its tables, removed and purged"
