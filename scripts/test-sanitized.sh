#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Zelmar with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs every
# test there. A memory error, undefined behaviour or a leak fails the test it happens in; only
# third-party libraries' memory held until exit is let pass (scripts/lsan.supp).
export ZELMAR_BUILD_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-asan"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build Debug -DZELMAR_SANITIZE=ON -DZELMAR_BUILD_BENCH=OFF

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$BUILD_DIR"
# Each test sets its own platform (offscreen; the real-window test its X server), so none is
# forced here.
ctest --output-on-failure -j"$(nproc)"
