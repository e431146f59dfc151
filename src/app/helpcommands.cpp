// SPDX-License-Identifier: MIT
#include "app/mainform.h"

// Defines four TMainForm methods whose bodies are empty: calls return at once.
void TMainForm::mHomePageClick() {}
void TMainForm::mSupportClick() {}
void TMainForm::mHelpContentClick() {}
void TMainForm::mAboutClick() {}
