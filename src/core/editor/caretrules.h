// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

/// The caret position as the memo reports it, both values 0-based.
struct CaretPos
{
    /// The column: characters from the start of the caret's line to the end of the selection.
    /// The memo holds its lines separated by CR LF, so a line break inside that stretch (a
    /// selection made from right to left over several lines) counts as two characters.
    qsizetype X = 0;
    /// The line that holds the end of the selection.
    qsizetype Y = 0;
};

/// The caret position in `text` (lines separated by "\n"), where `position` is the caret and
/// `anchor` the other end of the selection (the caret itself when nothing is selected).
CaretPos caretPosIn(QStringView text, qsizetype position, qsizetype anchor);

/// Line `index` (0-based) of `text`, without its line break; empty beyond the last line.
QString lineOf(QStringView text, qsizetype index);

/// The name the open-file-under-caret command looks for on `line` with the caret at column `X`:
/// from the character after the nearest space left of the caret to the end of the line, as it
/// stands. Empty when the caret is at the start of its line, when no space lies left of it, or
/// when the column lies beyond the end of the line.
QString nameUnderCaret(QStringView line, qsizetype X);
