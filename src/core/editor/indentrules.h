// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

/// The blanks and tabs that Enter carries to the new line: those that begin `line`, as far as
/// they stand before `column` (a break inside the indentation carries only what lies left of
/// the caret).
QString carriedIndent(QStringView line, qsizetype column);

/// What one step of indenting puts before a line: a tab, as the Tab key types one.
inline constexpr QStringView IndentStep = u"\t";

/// How many characters at the start of `line` one step of unindenting takes away: a tab, or the
/// blanks before the next tab stop (every `tabWidth` columns) together with a tab that ends
/// them there. 0 for a line that begins with neither.
qsizetype unindentWidth(QStringView line, int tabWidth = 8);

/// A run of lines, from 0, both ends included.
struct LineSpan
{
    qsizetype first = 0;
    qsizetype last = 0;
};

/// The lines that a selection covers which starts on `startLine` and ends at `endColumn` of
/// `endLine`: from the one to the other, leaving out the end's line when the selection ends at
/// its very start and began on an earlier line.
LineSpan coveredLines(qsizetype startLine, qsizetype endLine, qsizetype endColumn);

/// The line number typed into the go-to-line field: a whole number from 1 to `lineCount`,
/// blanks around it allowed; 0 for anything else.
int lineNumberFrom(QStringView typed, int lineCount);
