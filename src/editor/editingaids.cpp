// SPDX-License-Identifier: MIT
#include "app/mainform.h"

// Gives the main window's caret, clipboard, font and popup handlers empty bodies, so calling them
// changes nothing, and memoEvent answers false to every event.
void TMainForm::ShowCaretPos() {}
void TMainForm::mCopyClick() {}
void TMainForm::mCutClick() {}
void TMainForm::mPasteClick() {}
void TMainForm::mSelAllClick() {}
void TMainForm::mFontClick() {}
void TMainForm::pmUndoClick() {}
void TMainForm::pmCutClick() {}
void TMainForm::pmCopyClick() {}
void TMainForm::pmPasteClick() {}
void TMainForm::pmSelAllClick() {}
void TMainForm::pmOpenFileClick() {}

bool TMainForm::memoEvent(QPlainTextEdit *, QEvent *)
{
    return false;
}
