// SPDX-License-Identifier: MIT
#include "memotext.h"

#include "gui/pages/memoedit.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

QString memoText(const QPlainTextEdit *memo)
{
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString memoSelection(const QPlainTextEdit *memo)
{
    QString text = memo->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void setMemoText(QPlainTextEdit *memo, const QString &text)
{
    if (auto *edit = qobject_cast<MemoEdit *>(memo))
        edit->replaceText(text);
    else
        memo->setPlainText(text);
}

void setMemoFont(QPlainTextEdit *memo, const QFont &font)
{
    memo->setFont(font);
    memo->setTabStopDistance(8 * QFontMetricsF(font).averageCharWidth());
}

CaretPos memoCaretPos(const QPlainTextEdit *memo)
{
    // Every line of the memo is one text block and every line break one position between two
    // blocks, so a block's number is the count of line breaks before it, and positions are the
    // indexes of memoText.
    const QTextDocument *document = memo->document();
    const QTextCursor cursor = memo->textCursor();
    const int length = document->characterCount() - 1; // the last block's end is not text
    const int position = std::clamp(cursor.position(), 0, length);
    const int anchor = std::clamp(cursor.anchor(), 0, length);
    const int selectionEnd = std::max(position, anchor);
    const QTextBlock caretLine = document->findBlock(position);
    const QTextBlock endLine = document->findBlock(selectionEnd);
    CaretPos pos;
    pos.X = selectionEnd - caretLine.position() + (endLine.blockNumber() - caretLine.blockNumber());
    pos.Y = endLine.blockNumber();
    return pos;
}
