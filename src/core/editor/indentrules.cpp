// SPDX-License-Identifier: MIT
#include "indentrules.h"

#include <algorithm>

QString carriedIndent(QStringView line, qsizetype column)
{
    const qsizetype limit = std::clamp(column, qsizetype(0), line.size());
    qsizetype end = 0;
    while (end < limit && (line[end] == u' ' || line[end] == u'\t'))
        ++end;
    return line.left(end).toString();
}

qsizetype unindentWidth(QStringView line, int tabWidth)
{
    if (line.startsWith(u'\t'))
        return 1;
    qsizetype blanks = 0;
    while (blanks < line.size() && blanks < tabWidth && line[blanks] == u' ')
        ++blanks;
    // A tab reached before the stop fills the rest of the step, so it goes too: three blanks and a
    // tab give 4. After eight blanks a tab belongs to the next step and stays.
    if (blanks < tabWidth && blanks < line.size() && line[blanks] == u'\t')
        return blanks + 1;
    return blanks;
}

LineSpan coveredLines(qsizetype startLine, qsizetype endLine, qsizetype endColumn)
{
    LineSpan span{std::min(startLine, endLine), std::max(startLine, endLine)};
    if (span.last > span.first && endColumn == 0)
        --span.last;
    return span;
}

int lineNumberFrom(QStringView typed, int lineCount)
{
    const QStringView digits = typed.trimmed();
    // Nine digits always fit an int, so toInt() cannot overflow; leading zeros count towards the
    // nine.
    if (digits.isEmpty() || digits.size() > 9)
        return 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    const int number = digits.toInt();
    return number >= 1 && number <= lineCount ? number : 0;
}
