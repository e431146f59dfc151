// SPDX-License-Identifier: MIT
#include "caretpanels.h"

#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QLabel>
#include <QPlainTextEdit>

CaretPanels::CaretPanels(const PageSlots &pages, QLabel *column, QLabel *line)
    : m_pages(pages)
    , m_column(column)
    , m_line(line)
{
    // The column counts to the selection's end, so a new selection moves it as the caret does
    // (select all moves no caret in Qt's sense).
    for (const QPlainTextEdit *memo : pages.Memos()) {
        const auto follow = [this, memo] {
            if (memo == m_pages.currentMemo())
                show();
        };
        m_follow << QObject::connect(memo, &QPlainTextEdit::cursorPositionChanged, column, follow)
                 << QObject::connect(memo, &QPlainTextEdit::selectionChanged, column, follow);
    }
    m_follow << QObject::connect(
        &pages, &PageSlots::currentSlotChanged, column, [this] { show(); });
}

CaretPanels::~CaretPanels()
{
    // The pages outlive the panels' owner when the window goes.
    for (const QMetaObject::Connection &connection : m_follow)
        QObject::disconnect(connection);
}

void CaretPanels::show() const
{
    const CaretPos pos = memoCaretPos(m_pages.currentMemo());
    m_column->setText(QString::number(pos.X + 1));
    m_line->setText(QString::number(pos.Y + 1));
}
