// SPDX-License-Identifier: MIT
#include "app/mainform.h"

void TMainForm::mOpenClick() {}

// Until the page can be written, a save never happens: the page stays modified.
void TMainForm::mSaveClick() {}

void TMainForm::mSaveAsClick() {}
