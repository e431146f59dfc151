// SPDX-License-Identifier: MIT
#pragma once

#include "gui/pages/linemark.h"

#include <QString>

class BuildCommands;
class CaretPanels;
class CommandGuard;
class FileCommands;
class PageCommands;
class PageSlots;
class QWidget;

/// From a message of the last tool run to its line: the page that holds the message's file
/// becomes current (a page bound to that file, or else the file opened in the next free page and
/// bound to it), the caret goes to the start of the line (a line past the end of the file goes
/// to its last line that has text), the line is marked until that page's text changes or the
/// next tool run, and the page gets the keyboard. A message that leads nowhere takes the last
/// mark away and the output window says why under its list, until the next jump that leads
/// somewhere or the next run. F8 and F7 step through the messages in the list's order.
class MessageCommands
{
public:
    /// `window` is the main window, which gets the keyboard after a jump.
    MessageCommands(PageSlots &pages,
                    PageCommands &pageCommands,
                    FileCommands &files,
                    const CommandGuard &guard,
                    const CaretPanels &caret,
                    BuildCommands &build,
                    QWidget *window);

    /// Shows message `row` of the last run in its page. A message that names no existing file
    /// (the linker's, one whose file has gone) or whose file cannot be opened is only made the
    /// list's current one.
    void goToMessage(int row);
    /// F8: the message after the list's current one (the first when none is current); at the
    /// last message it stays there.
    void nextMessage();
    /// F7: the message before the list's current one (the last when none is current); at the
    /// first message it stays there.
    void previousMessage();

    const LineMark &mark() const { return m_mark; }

private:
    void step(int delta);
    /// The shown page bound to `file`, the current page first; -1 when there is none.
    int boundPage(const QString &file) const;
    /// Opens `file` in the next free page, bound to it; -1, once it has said why, when there is
    /// no free page, the file is too large, or it cannot be read.
    int openInNextPage(const QString &file);
    /// The message leads nowhere: no line stays marked, and the output window says why (with
    /// `detail` in the line's tool tip).
    void leadsNowhere(const QString &reason, const QString &detail = QString());

    PageSlots &m_pages;
    PageCommands &m_pageCommands;
    FileCommands &m_files;
    const CommandGuard &m_guard;
    const CaretPanels &m_caret;
    BuildCommands &m_build;
    QWidget *m_window;
    LineMark m_mark;
};
