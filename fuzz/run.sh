#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang in build-fuzz/ and runs each of them, side by side, for a
# bounded time, then prints a table of executions and crashes per target.
#
#   bash fuzz/run.sh                        every target for 60 s
#   bash fuzz/run.sh --seconds 600 inifile  one target for ten minutes
#
# Each target keeps its corpus in build-fuzz/corpus/<target>/ (seeded from fuzz/corpus/<target>/)
# and writes an input that crashes it to build-fuzz/artifacts/<target>/; its output goes to
# build-fuzz/fuzz-<target>.log.
# The script fails when any target crashed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ZELMAR_BUILD_DIR="$ROOT/build-fuzz"
source "$ROOT/scripts/common.sh"
PACKAGES+=(clang libclang-rt-14-dev)

ALL_TARGETS=(inifile sourcetext commandline caretrules tooloutput toolmessages)
seconds=60
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds)
            seconds="${2:?--seconds needs a number}"
            shift 2
            ;;
        -h | --help)
            sed -n '3,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *)
            [[ " ${ALL_TARGETS[*]} " == *" $1 "* ]] || { echo "unknown target: $1" >&2; exit 2; }
            targets+=("$1")
            shift
            ;;
    esac
done
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "--seconds needs a whole number above 0" >&2; exit 2; }
[ ${#targets[@]} -gt 0 ] || targets=("${ALL_TARGETS[@]}")

install_missing
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELMAR_FUZZ=ON -DZELMAR_BUILD_TESTS=OFF -DZELMAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --target zelmar_fuzzers -j"$(nproc)"

# Sources are opened up to 65535 bytes; the other inputs are short texts.
max_len() {
    case "$1" in
        inifile | sourcetext) echo 65536 ;;
        *) echo 8192 ;;
    esac
}

# The targets write their files in a temporary folder; in memory, the sync to disk after
# every write costs nothing and the runs are several times faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

# Leaks of the Qt libraries themselves are no finding.
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

pids=()
for t in "${targets[@]}"; do
    corpus="$BUILD_DIR/corpus/$t"
    artifacts="$BUILD_DIR/artifacts/$t"
    mkdir -p "$corpus" "$artifacts"
    rm -f "$artifacts"/*
    dict=()
    [ -f "$ROOT/fuzz/$t.dict" ] && dict=(-dict="$ROOT/fuzz/$t.dict")
    (
        start=$(date +%s)
        rc=0
        "$BUILD_DIR/fuzz/fuzz_$t" "$corpus" "$ROOT/fuzz/corpus/$t" "${dict[@]}" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$t")" \
            -print_final_stats=1 -artifact_prefix="$artifacts/" || rc=$?
        echo "wall_seconds: $(($(date +%s) - start))"
        exit $rc
    ) >"$BUILD_DIR/fuzz-$t.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || failed=1
done

figure() {
    grep -o "$1: *[0-9]*" "$2" | tail -1 | grep -o '[0-9]*$' || echo 0
}
printf '\n%-12s %9s %14s %10s %8s %8s\n' target seconds executions "exec/s" corpus crashes
for t in "${targets[@]}"; do
    log="$BUILD_DIR/fuzz-$t.log"
    # Crashes, leaks, hangs and runaway memory: every input that stopped the run.
    crashes=$(find "$BUILD_DIR/artifacts/$t" -type f \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-12s %9s %14s %10s %8s %8s\n' "$t" "$(figure wall_seconds "$log")" \
        "$(figure stat::number_of_executed_units "$log")" \
        "$(figure stat::average_exec_per_sec "$log")" \
        "$(find "$BUILD_DIR/corpus/$t" -type f | wc -l)" "$crashes"
    [ "$crashes" -eq 0 ] || failed=1
done
if [ $failed -ne 0 ]; then
    echo
    echo "Some target failed; inputs in $BUILD_DIR/artifacts/, logs in $BUILD_DIR/fuzz-*.log"
fi
exit $failed
