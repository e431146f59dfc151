// SPDX-License-Identifier: MIT
#include "app/mainform.h"

#include "app/globals.h"
#include "dialogs/options.h"

// "&Главные": the options dialog, modally; what it returns is of no interest.
void TMainForm::mMainClick()
{
    if (frmOptions)
        m_prompts.execDialog(*frmOptions);
}
