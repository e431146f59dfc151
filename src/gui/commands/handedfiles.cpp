// SPDX-License-Identifier: MIT
#include "handedfiles.h"

#include "core/editor/pagerules.h"
#include "core/editor/sourcetext.h"
#include "core/platform/paths.h"
#include "gui/commands/filecommands.h"
#include "gui/commands/pagecommands.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/commandguard.h"

#include <QFileInfo>
#include <QPlainTextEdit>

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
    if (m_files.refuseTooLarge(fileName))
        return;
    // Read before a page is taken: a file that cannot be read leaves the pages as they were.
    const QString text = readSourceFile(fileName);
    if (!isBlank(m_pages.current())) {
        if (m_pages.PageCount() < SlotCount)
            m_pageCommands.newPage();
        else if (!m_files.offerToSaveCurrentPage())
            return;
    }
    const int page = m_pages.current();
    m_pages.load(page, text);
    m_pages.bind(page, fileName);
    m_pages.setCaption(page, pageCaptionFor(fileName));
    m_pages.setParamFileLoaded(false);
    // The tools run where the file is, as after Open.
    followConfirmedFile(fileName);
}
