// SPDX-License-Identifier: MIT
#include "linemark.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

LineMark::~LineMark()
{
    clear();
}

void LineMark::mark(QPlainTextEdit *memo,
                    int line,
                    const QColor &background,
                    const QColor &foreground)
{
    clear();
    const QTextBlock block = memo->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(block);
    selection.format.setBackground(background);
    selection.format.setForeground(foreground);
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    memo->setExtraSelections({selection});
    m_memo = memo;
    m_line = line;
    // Any change of the text, the user's or a load, ends the mark.
    m_edited = connect(memo->document(), &QTextDocument::contentsChange, this, &LineMark::clear);
}

void LineMark::clear()
{
    disconnect(m_edited);
    if (m_memo)
        m_memo->setExtraSelections({});
    m_memo = nullptr;
    m_line = -1;
}
