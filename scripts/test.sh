#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Zelmar with its tests and runs every test. Arguments go to
# CMake's configure step.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build Debug "$@"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
