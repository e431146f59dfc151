// SPDX-License-Identifier: MIT
#pragma once

/// Prepares the process as the program runs, first thing at start. A write past the system's
/// file-size limit (ulimit -f) then fails with the system's "File too large", as on a full disk,
/// and the command that made it reports that, instead of the system ending the program with
/// every unsaved page. Programs that Zelmar starts get the system's default back: the
/// preparation does not pass on to them.
void keepRunningAtFileSizeLimit();
