// SPDX-License-Identifier: MIT
#include "handedfiles.h"

#include "core/platform/paths.h"
#include "gui/commands/filecommands.h"
#include "gui/commands/pagecommands.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/commandguard.h"

#include <QFileInfo>
#include <QPlainTextEdit>

// Brings a file named from outside into a page and leaves the reading and binding to
// FileCommands::openChosen. The steps run from cheapest to most intrusive: a missing file or one
// already on a page ends the call before a page is added or the user is asked about unsaved text.
// The tools' folder follows the file only after its text has really arrived.
HandedFiles::HandedFiles(PageSlots &pages,
                         PageCommands &pageCommands,
                         FileCommands &files,
                         const CommandGuard &guard)
    : m_pages(pages)
    , m_pageCommands(pageCommands)
    , m_files(files)
    , m_guard(guard)
{}

int HandedFiles::pageHolding(const QString &fileName) const
{
    for (int i = 0; i < SlotCount; ++i) {
        const QString &bound = m_pages.FileNames()[i];
        if (m_pages.isShown(i) && !bound.isEmpty() && isSameFile(bound, fileName))
            return i;
    }
    return -1;
}

bool HandedFiles::isBlank(int page) const
{
    // A page whose text was typed and then deleted still counts as used while its modified mark
    // stands.
    return m_pages.FileNames()[page].isEmpty() && !m_pages.isModified(page)
           && m_pages.Memos()[page]->document()->isEmpty();
}

void HandedFiles::open(const QString &fileName)
{
    // As for a file named on the command line at start.
    if (!QFileInfo::exists(fileName)) {
        m_guard.prompts().message(QStringLiteral("Файл, указанный в параметрах, не найден."),
                                  QStringLiteral("Ошибка!"),
                                  PromptIcon::Error,
                                  PromptButtons::Ok);
        return;
    }
    const int holding = pageHolding(fileName);
    if (holding >= 0) {
        m_pages.setCurrent(holding);
        return;
    }
    bool newPage = false;
    // The question about unsaved text comes only when all slots are taken, since a new page
    // replaces nobody's text.
    if (!isBlank(m_pages.current())) {
        if (m_pages.PageCount() < SlotCount) {
            m_pageCommands.newPage();
            newPage = true;
        } else if (!m_files.offerToSaveCurrentPage()) {
            return;
        }
    }
    // Too large, unreadable or given up: the page taken for it goes again.
    const int page = m_pages.current();
    bool opened = false;
    try {
        opened = m_files.openChosen(page, fileName);
    } catch (...) {
        // Only a page added by this call is closed; one that was there before stays. The exception
        // goes on to the caller.
        if (newPage)
            m_pages.close(page);
        throw;
    }
    if (!opened) {
        if (newPage)
            m_pages.close(page);
        return;
    }
    // The tools run where the file is, as after Open.
    followConfirmedFile(fileName);
}
