// SPDX-License-Identifier: MIT
#include "pagecommands.h"

#include "gui/commands/filecommands.h"
#include "gui/pages/caretpanels.h"
#include "gui/pages/pageslots.h"

#include <QPlainTextEdit>

// Carries out the page commands by settling the fate of unsaved text with the file commands first
// and changing the slots only afterwards. Giving up at the question leaves the page as it is.
PageCommands::PageCommands(PageSlots &pages, FileCommands &files, const CaretPanels &caret)
    : m_pages(pages)
    , m_files(files)
    , m_caret(caret)
{}

void PageCommands::newText()
{
    const int i = m_pages.current();
    if (!m_files.offerToSaveCurrentPage())
        return;
    m_pages.resetSlot(i);
    m_pages.setParamFileLoaded(false);
}

void PageCommands::newPage()
{
    const int i = m_pages.showNext();
    if (i >= 0)
        m_pages.Memos()[i]->setFocus();
}

void PageCommands::closePage()
{
    if (m_pages.PageCount() <= 1)
        return;
    const int i = m_pages.current();
    if (m_pages.isModified(i)) {
        const PromptAnswer answer = m_files.askUnsavedText();
        if (answer == PromptAnswer::Yes) {
            m_files.save();
            // A save that did not go through leaves the page modified, so this second look at the
            // flag keeps a text that is on no disk from being closed.
            if (m_pages.isModified(i))
                return;
        } else if (answer != PromptAnswer::No) {
            return;
        }
    }
    const int next = m_pages.close(i);
    if (next >= 0)
        m_pages.Memos()[next]->setFocus();
}

void PageCommands::pageChanged()
{
    m_pages.currentMemo()->setFocus();
    m_caret.show();
}
