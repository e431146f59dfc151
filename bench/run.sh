#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the benchmarks in a Release tree, runs them all and prints one table; every argument
# goes to the runner (benchrunner --help), e.g.  bench/run.sh --runs 30 --xvfb
# The build tree is build-release at the top of the source tree, or $ZELMAR_BENCH_BUILD.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ZELMAR_BENCH_BUILD:-$source_dir/build-release}
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j4 --target benchrunner >/dev/null
exec "$build_dir/bench/benchrunner" "$@"
