// SPDX-License-Identifier: MIT
#include "app/mainform.h"

void TMainForm::mMainClick() {}
