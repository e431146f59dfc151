// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/caretrules.h"

#include <QString>

class QFont;
class QPlainTextEdit;

/// A memo's whole text, lines joined by "\n", every character exactly as held (a no-break space
/// stays a no-break space, unlike QPlainTextEdit::toPlainText).
QString memoText(const QPlainTextEdit *memo);

/// A memo's selection, lines joined by "\n", every character exactly as held.
QString memoSelection(const QPlainTextEdit *memo);

/// Replaces a memo's whole text; lines are separated by "\n".
void setMemoText(QPlainTextEdit *memo, const QString &text);

/// Gives a memo the editor font; tab stops stand every eight average characters, as in the
/// classic editor control.
void setMemoFont(QPlainTextEdit *memo, const QFont &font);

/// The caret position of a memo's caret and selection, the same as caretPosIn over memoText(memo)
/// but read from the memo's lines themselves: no copy of the text is made, so the caret panels
/// cost the same on a long page as on a short one.
CaretPos memoCaretPos(const QPlainTextEdit *memo);
