// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class CommandGuard;
class FileCommands;
class PageCommands;
class PageSlots;

/// A file handed over by a second copy of the program (a double-click on a source while Zelmar
/// runs): opened as Open opens a file, without the dialog. A page that holds it already becomes
/// current; otherwise it goes into the current page when that is blank, else into the next free
/// page, else, once the current page's text is saved or given up, into the current page.
class HandedFiles
{
public:
    HandedFiles(PageSlots &pages,
                PageCommands &pageCommands,
                FileCommands &files,
                const CommandGuard &guard);

    void open(const QString &fileName);

private:
    /// The shown page bound to that file, or -1.
    int pageHolding(const QString &fileName) const;
    bool isBlank(int page) const;

    PageSlots &m_pages;
    PageCommands &m_pageCommands;
    FileCommands &m_files;
    const CommandGuard &m_guard;
};
