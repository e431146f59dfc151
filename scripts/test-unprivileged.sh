#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Zelmar with its tests and runs every test as an ordinary user, so that no test passes
# only because it runs as root. Run it as root: it makes the user (ZELMAR_TEST_USER, by default
# zelmar-test) when missing, and builds in a copy of the sources that the user owns.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TEST_USER="${ZELMAR_TEST_USER:-zelmar-test}"

if [ "$(id -u)" -ne 0 ]; then
    echo "test-unprivileged.sh runs as root; as an ordinary user, run scripts/test.sh" >&2
    exit 2
fi
if ! id -u "$TEST_USER" >/dev/null 2>&1; then
    useradd --create-home --shell /usr/sbin/nologin "$TEST_USER"
fi

WORK="$(mktemp -d /tmp/zelmar-unprivileged.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/src"
# The sources as they stand, without the build folders.
tar -C "$ROOT" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$WORK/src" -xf -
chown -R "$TEST_USER:" "$WORK"

echo "Running the tests as $TEST_USER"
runuser -u "$TEST_USER" -- env -u XDG_RUNTIME_DIR HOME="$(getent passwd "$TEST_USER" | cut -d: -f6)" \
    ZELMAR_BUILD_DIR="$WORK/build" bash "$WORK/src/scripts/test.sh" -DZELMAR_BUILD_BENCH=OFF
