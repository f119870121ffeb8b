#!/bin/sh
# Builds the Debian package tarnsel_<version>_amd64.deb in a build folder of
# its own (default build-deb) with Debian's hardening flags, the endgame
# tables included, and checks it with lintian.
#
#   tools/debian_package.sh [BUILD_DIR]
#
# Installs what it needs first, when missing: the "package" set of
# tools/install_packages.sh (dpkg-dev for the flags and the shared-library
# dependencies, lintian).
set -eu
cd "$(dirname "$0")/.."
tools/install_packages.sh package
build=${1:-build-deb}
jobs=$(nproc 2>/dev/null || echo 4)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARNSEL_DEBIAN_PACKAGE=ON -DTARNSEL_TESTS=OFF
cmake --build "$build" -j "$jobs"
rm -f "$build"/tarnsel_*.deb
cmake --build "$build" --target package
deb=$(ls "$build"/tarnsel_*_amd64.deb)
# Errors and warnings fail; the one informational tag (the tables make
# /usr/share most of an architecture-dependent package) is expected.
lintian --fail-on error,warning --display-info "$deb"
echo "$deb"
