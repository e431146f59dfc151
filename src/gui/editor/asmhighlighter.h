// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/asmsyntax.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

/// Colours a TASM source as the core's classification of its lines says, with the colours of
/// the syntax colour table. Only the lines on the screen get their colours when they change;
/// the others only carry on the state (mode and open comment block) that the lines below
/// depend on, and are coloured once they are shown. So a long file opens in about the time it
/// takes to show it.
class AsmHighlighter : public QSyntaxHighlighter
{
public:
    explicit AsmHighlighter(QTextDocument *document);

    /// Chooses the colours of a light or a dark page; the shown lines take them at once.
    void setDarkColours(bool dark);
    bool darkColours() const { return m_dark; }

    /// The lines (from 0, both included) that are coloured as they change.
    void setShownLines(int first, int last);
    /// Colours those of the lines first..last that are not coloured yet.
    void colourLines(int first, int last);
    /// Whether a line has its colours, rather than only its state.
    static bool isColoured(const QTextBlock &line);

protected:
    void highlightBlock(const QString &text) override;

private:
    void makeFormats();

    std::array<QTextCharFormat, SyntaxClassCount> m_formats;
    bool m_dark = false;
    int m_first = 0;
    int m_last = 99;
};
