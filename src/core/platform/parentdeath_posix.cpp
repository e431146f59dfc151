// SPDX-License-Identifier: MIT
#include "parentdeath.h"

// This system has no request to end a child with its parent.
void endWithParent(long) {}
