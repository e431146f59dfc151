// SPDX-License-Identifier: MIT
#include "gui/app/mainform.h"

#include <QPlainTextEdit>
#include <QTabWidget>

PromptAnswer TMainForm::askUnsavedText()
{
    return m_prompts.message(QStringLiteral("В Редакторе не сохраненный текст. Сохранить его?"),
                             QStringLiteral("Внимание"),
                             PromptIcon::Warning,
                             PromptButtons::YesNoCancel);
}

bool TMainForm::offerToSaveActivePage()
{
    const int i = activeIndex();
    if (isModified(i)) {
        const PromptAnswer answer = askUnsavedText();
        if (answer == PromptAnswer::Yes)
            mSaveClick();
        else if (answer == PromptAnswer::No)
            setModified(i, false);
    }
    return !isModified(i);
}

void TMainForm::mNewClick()
{
    const int i = activeIndex();
    if (!offerToSaveActivePage())
        return;
    Memos[i]->clear();
    setModified(i, false);
    setPageCaption(i, defaultPageCaption(i + 1));
    FileNames[i].clear();
    ParamFileLoaded = false;
}

void TMainForm::pmClearClick()
{
    mNewClick();
}

void TMainForm::mNewPageClick()
{
    for (int i = 0; i < SlotCount; ++i) {
        if (isShown(i))
            continue;
        setShown(i, true);
        setActivePage(i);
        Memos[i]->setFocus();
        ++PageCount;
        return;
    }
}

void TMainForm::mPageCloseClick()
{
    if (PageCount <= 1)
        return;
    const int i = activeIndex();
    if (isModified(i)) {
        const PromptAnswer answer = askUnsavedText();
        if (answer == PromptAnswer::Yes) {
            mSaveClick();
            if (isModified(i))
                return;
        } else if (answer != PromptAnswer::No) {
            return;
        }
    }
    Memos[i]->clear();
    setModified(i, false);
    setPageCaption(i, defaultPageCaption(i + 1));
    FileNames[i].clear();

    // The page whose tab now stands at the closed tab's place becomes active: the next shown
    // page to its right, or the new rightmost one.
    int next = -1;
    for (int j = i + 1; j < SlotCount && next < 0; ++j) {
        if (isShown(j))
            next = j;
    }
    for (int j = i - 1; j >= 0 && next < 0; --j) {
        if (isShown(j))
            next = j;
    }
    setActivePage(next);
    setShown(i, false);
    --PageCount;
    Memos[next]->setFocus();
}

void TMainForm::pmCloseClick()
{
    mPageCloseClick();
}

void TMainForm::PageControl1Change()
{
    activeMemo()->setFocus();
    ShowCaretPos();
}
