// SPDX-License-Identifier: MIT
#include "memotext.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextDocument>

// Reads and replaces the text of a plain text editor and sets its font, with "\n" between lines in
// the text returned.
QString memoText(const QPlainTextEdit *memo)
{
    // toPlainText() would turn non-breaking spaces into ordinary ones.
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void setMemoText(QPlainTextEdit *memo, const QString &text)
{
    memo->setPlainText(text);
}

void setMemoFont(QPlainTextEdit *memo, const QFont &font)
{
    memo->setFont(font);
    // Tab stops are a distance in pixels, so they must be set again with each font.
    memo->setTabStopDistance(8 * QFontMetricsF(font).averageCharWidth());
}
