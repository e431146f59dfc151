#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Zelmar for installing under /usr in build-package/ and makes
# its Debian package there (cpack -G DEB); prints the package's path.
export ZELMAR_BUILD_DIR="${ZELMAR_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-package}"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# dpkg-shlibdeps (dpkg-dev) and file find the Qt libraries the program links.
PACKAGES+=(dpkg-dev file)
install_missing
rm -f "$BUILD_DIR"/zelmar_*.deb
# Debian's hardening flags for the package's build: stack protector, FORTIFY, format checks,
# read-only relocations bound at start. CMake reads them when it first configures the tree.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
rm -f "$BUILD_DIR/CMakeCache.txt"
build Release -DCMAKE_INSTALL_PREFIX=/usr -DZELMAR_BUILD_TESTS=OFF -DZELMAR_BUILD_BENCH=OFF
output="$(cd "$BUILD_DIR" && cpack -G DEB 2>&1)" || { echo "$output" >&2; exit 1; }
ls "$BUILD_DIR"/zelmar_*.deb
