// SPDX-License-Identifier: MIT
#pragma once

class PageSlots;
class QLabel;

/// The two status panels under the pages: the current page's caret column in the first, its
/// line in the second, both counted from 1.
class CaretPanels
{
public:
    CaretPanels(const PageSlots &pages, QLabel *column, QLabel *line);

    /// Shows the current memo's caret; the panels change only when this runs (at a key or a
    /// click), not when the program moves the caret.
    void show() const;

private:
    const PageSlots &m_pages;
    QLabel *m_column;
    QLabel *m_line;
};
