#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every C++ file of src/, tests/, bench/ and fuzz/ is formatted as the repository's
# .clang-format says, with Debian 12's clang-format (version 14; other versions format some
# constructs differently). Installs what is missing (the common packages and clang-format), as
# the other CI steps do. Lists the files that are not formatted and fails when there is one;
# `clang-format -i FILE` formats a file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
PACKAGES+=(clang-format)
install_missing

format=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null \
        && "$candidate" --version | grep -q 'version 14\.'; then
        format="$candidate"
        break
    fi
done
if [ -z "$format" ]; then
    echo "check-format: clang-format 14 is needed (Debian 12's clang-format)" >&2
    exit 1
fi

cd "$ROOT"
unformatted=()
while IFS= read -r file; do
    if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done < <(
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -co --exclude-standard 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
            'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h'
    else
        find src tests bench fuzz -name '*.cpp' -o -name '*.h'
    fi
)
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${unformatted[@]}"
    echo "check-format: ${#unformatted[@]} file(s) differ from .clang-format"
    exit 1
fi
echo "check-format: every file is formatted"
