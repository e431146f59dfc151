// SPDX-License-Identifier: MIT
#include "linemark.h"

#include "gui/pages/memoedit.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

namespace {

/// Puts the mark into the page's layer of marks, over the caret's line; a plain editor has only
/// this one.
void show(QPlainTextEdit *memo, const QList<QTextEdit::ExtraSelection> &marks)
{
    if (auto *edit = qobject_cast<MemoEdit *>(memo))
        edit->setLayer(MemoEdit::Layer::Mark, marks);
    else
        memo->setExtraSelections(marks);
}

} // namespace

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
    show(memo, {selection});
    m_memo = memo;
    m_line = line;
    // Any change of the text, the user's or a load, ends the mark.
    m_edited = connect(memo->document(), &QTextDocument::contentsChange, this, &LineMark::clear);
}

void LineMark::clear()
{
    disconnect(m_edited);
    if (m_memo)
        show(m_memo, {});
    m_memo = nullptr;
    m_line = -1;
}
