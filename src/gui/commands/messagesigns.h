// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/pagerules.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>

class BuildCommands;
class LineGutter;
class PageSlots;

/// The last run's messages beside their lines: every page bound to a file that a message names
/// shows an error or warning sign in its gutter beside the message's line, the message and its
/// explanation as the sign's tooltip, also a page opened after the run (an include a jump
/// opened). A click on a sign makes its message the output window's current one. The signs go
/// when the next run starts, and move with their lines while the text above them changes.
class MessageSigns : public QObject
{
public:
    MessageSigns(PageSlots &pages, BuildCommands &build);

    /// The message of the sign beside line `line` (from 0) of page `page`; -1 for none.
    int messageAt(int page, int line) const;

private:
    struct Sign
    {
        /// The line's messages, the first of them the one a click selects. The tooltip is made
        /// from them only when the sign is put on a page: most files a run names are on none.
        QList<int> rows;
        bool error = false;
    };
    QString toolTipOf(const Sign &sign) const;
    /// The signs of one file, by line (from 0).
    using FileSigns = QHash<int, Sign>;

    void clear();
    void addRows(int first, int last);
    /// Puts every sign of the run onto page `page` afresh.
    void showOnPage(int page);
    void showSign(int page, int line, const Sign &sign);
    /// The file of the run's signs that page `page` is bound to; empty for none.
    QString fileOfPage(int page) const;
    /// Page `page`'s gutter, made if need be, its clicks connected.
    LineGutter *gutterOf(int page);

    PageSlots &m_pages;
    BuildCommands &m_build;
    QHash<QString, FileSigns> m_signs;     ///< by the file's absolute path
    std::array<bool, SlotCount> m_heard{}; ///< the pages whose gutter has had a sign
};
