#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Zelmar and starts it (arguments go to Zelmar).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build Release
exec "$BUILD_DIR/src/zelmar" "$@"
