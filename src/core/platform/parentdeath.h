// SPDX-License-Identifier: MIT
#pragma once

/// In a child process between fork and exec: asks the system to end the child when the program
/// that started it ends, however it ends (also by SIGKILL), so that no tool is left running
/// without it. `parent` is the program's process id, read before the fork; a child whose parent
/// has already gone ends at once. Only async-signal-safe calls are made. Where the system has no
/// such request, nothing is done (a termination request is still caught, TerminationSignals).
void endWithParent(long parent);
