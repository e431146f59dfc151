// SPDX-License-Identifier: MIT
#include "processsignals.h"

// Windows has no file-size limit per process and no signal for it: a write that does not fit
// fails like any other.
void keepRunningAtFileSizeLimit() {}
