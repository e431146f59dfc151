// SPDX-License-Identifier: MIT
#include "memotext.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString memoText(const QPlainTextEdit *memo)
{
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void setMemoText(QPlainTextEdit *memo, const QString &text)
{
    memo->setPlainText(text);
}
