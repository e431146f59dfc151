// SPDX-License-Identifier: MIT
#include "caretrules.h"

#include <algorithm>

CaretPos caretPosIn(QStringView text, qsizetype position, qsizetype anchor)
{
    // Both ends are clamped to the text, so the slices below stay within it.
    position = qBound(qsizetype(0), position, text.size());
    anchor = qBound(qsizetype(0), anchor, text.size());
    const qsizetype selectionEnd = std::max(position, anchor);
    const qsizetype caretLineStart = text.left(position).lastIndexOf(u'\n') + 1;
    // Each break takes one character here but two in the memo, so it is counted once more. With
    // "ab\ncd", caret 1 and anchor 4, X is 4 - 0 + 1 = 5 and Y is 1.
    const qsizetype breaksAfterCaretLine
        = text.mid(caretLineStart, selectionEnd - caretLineStart).count(u'\n');
    CaretPos pos;
    pos.X = selectionEnd - caretLineStart + breaksAfterCaretLine;
    pos.Y = text.left(selectionEnd).count(u'\n');
    return pos;
}

QString lineOf(QStringView text, qsizetype index)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < index; ++i) {
        const qsizetype next = text.indexOf(u'\n', start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    const qsizetype end = text.indexOf(u'\n', start);
    return (end < 0 ? text.mid(start) : text.mid(start, end - start)).toString();
}

QString nameUnderCaret(QStringView line, qsizetype X)
{
    if (X <= 0 || X > line.size())
        return {};
    // Positions count from 1: the first character examined is the one just left of the caret.
    qsizetype p = X;
    // Only a blank stops the walk; a tab is taken as part of the name. In "include foo.inc" with X
    // = 10, p stops at 8, which gives "foo.inc".
    while (p > 0 && line.at(p - 1) != u' ')
        --p;
    if (p == 0)
        return {};
    return line.mid(p).toString();
}
