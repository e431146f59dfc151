#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Zelmar with its tests and runs every test, under C.UTF-8 and
# then once more under the Russian locale (ru_RU.UTF-8, generated when missing), where the
# system's own messages are Russian. Arguments go to CMake's configure step.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# The Windows route's test: Wine as `apt install wine` brings it (its 64-bit part alone on
# amd64) and the MinGW-w64 compilers of its Windows stand-ins.
PACKAGES+=(wine gcc-mingw-w64-x86-64-win32 gcc-mingw-w64-i686-win32)
install_missing
generate_locales
build Debug "$@"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
echo "The same tests under the Russian locale:"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -C RussianLocale -L russian-locale
