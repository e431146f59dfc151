#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Zelmar alone (no tests) in a Release tree of its own, build-run/,
# so that alternating with the test command rebuilds nothing, and starts it (arguments go to
# Zelmar).
export ZELMAR_BUILD_DIR="${ZELMAR_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-run}"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DZELMAR_BUILD_TESTS=OFF \
    -DZELMAR_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j"$(nproc)" --target zelmar
exec "$BUILD_DIR/src/zelmar" "$@"
