#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# runpart.sh TEST REGEX [--others] -- runs the test functions of the Qt test program TEST whose
# names match REGEX (with --others, every other one), so that a long suite runs as two CTest
# tests side by side. Between them the two parts run every function, new ones included.
set -euo pipefail
test=$1 regex=$2 others=${3:-}
selected=()
while IFS= read -r line; do
    name=${line%"()"}
    if [[ $name =~ $regex ]]; then matches=1; else matches=0; fi
    if { [ -z "$others" ] && [ $matches -eq 1 ]; } || { [ -n "$others" ] && [ $matches -eq 0 ]; }; then
        selected+=("$name")
    fi
done < <("$test" -functions)
if [ ${#selected[@]} -eq 0 ]; then
    echo "runpart.sh: no test function of $test is selected" >&2
    exit 1
fi
exec "$test" "${selected[@]}"
