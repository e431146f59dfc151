// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QPlainTextEdit;

/// A memo's whole text, lines joined by "\n", every character exactly as held (a no-break space
/// stays a no-break space, unlike QPlainTextEdit::toPlainText).
QString memoText(const QPlainTextEdit *memo);

/// Replaces a memo's whole text; lines are separated by "\n".
void setMemoText(QPlainTextEdit *memo, const QString &text);
