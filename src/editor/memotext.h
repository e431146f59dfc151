// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QFont;
class QPlainTextEdit;

/// A memo's whole text, lines joined by "\n", every character exactly as held (a no-break space
/// stays a no-break space, unlike QPlainTextEdit::toPlainText).
QString memoText(const QPlainTextEdit *memo);

/// Replaces a memo's whole text; lines are separated by "\n".
void setMemoText(QPlainTextEdit *memo, const QString &text);

/// Gives a memo the editor font; tab stops stand every eight average characters, as in the
/// classic editor control.
void setMemoFont(QPlainTextEdit *memo, const QFont &font);
