// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"

/// Where a program named in a command is found: a bare name in the current directory first, as
/// the original platform looks, then on the search path; a name with a folder stays as it is.
QString resolveProgram(const QString &program);

/// Starts the built program or the debugger in the current directory and returns at once; it is
/// never waited for. Returns false when it could not be started (nothing is reported).
bool startDetachedProgram(const ToolCommand &command);
