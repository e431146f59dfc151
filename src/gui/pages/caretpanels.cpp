// SPDX-License-Identifier: MIT
#include "caretpanels.h"

#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QLabel>

CaretPanels::CaretPanels(const PageSlots &pages, QLabel *column, QLabel *line)
    : m_pages(pages)
    , m_column(column)
    , m_line(line)
{}

void CaretPanels::show() const
{
    const CaretPos pos = memoCaretPos(m_pages.currentMemo());
    m_column->setText(QString::number(pos.X + 1));
    m_line->setText(QString::number(pos.Y + 1));
}
