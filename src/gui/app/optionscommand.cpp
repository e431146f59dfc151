// SPDX-License-Identifier: MIT
#include "gui/app/mainform.h"

#include "gui/app/globals.h"
#include "gui/dialogs/options.h"

// "&Главные": the options dialog, modally; what it returns is of no interest.
void TMainForm::mMainClick()
{
    if (frmOptions)
        m_prompts.execDialog(*frmOptions);
}
