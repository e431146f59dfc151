// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMetaObject>

class PageSlots;
class QLabel;

/// The two status panels under the pages: the current page's caret column in the first, its
/// line in the second, both counted from 1.
class CaretPanels
{
public:
    /// The panels follow every move of the current page's caret, the program's too (a file
    /// opened, a message's line shown, a line found), and every change of the current page.
    CaretPanels(const PageSlots &pages, QLabel *column, QLabel *line);
    ~CaretPanels();
    CaretPanels(const CaretPanels &) = delete;
    CaretPanels &operator=(const CaretPanels &) = delete;

    /// Shows the current memo's caret.
    void show() const;

private:
    const PageSlots &m_pages;
    QLabel *m_column;
    QLabel *m_line;
    QList<QMetaObject::Connection> m_follow;
};
