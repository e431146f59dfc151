// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/asmsyntax.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>
#include <functional>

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
    /// Has `putText` replace the whole text of the document, to be shown from its first line:
    /// lines 0 .. `shownLast` are coloured at once, the state of the lines below is carried
    /// through them at the next turn of the event loop, or as soon as anything needs it. Best
    /// called on an empty document, which the highlighter leaves at no cost.
    void replaceText(const std::function<void()> &putText, int shownLast);
    /// Whether a line has its colours, rather than only its state.
    static bool isColoured(const QTextBlock &line);

protected:
    void highlightBlock(const QString &text) override;

private:
    void makeFormats();
    /// Carries the state through the lines of a new text now, when that is still to do.
    void finishStates();

    std::array<QTextCharFormat, SyntaxClassCount> m_formats;
    bool m_dark = false;
    /// While the first lines of a new text are coloured: the lines below keep "no state", so
    /// that the colouring stops at the last one instead of running through the whole text.
    bool m_firstLinesOnly = false;
    /// A new text's lines below its first ones carry no state yet.
    bool m_statesPending = false;
    /// Counts the texts put in, so that a later one's pass is not taken for an earlier one's.
    unsigned m_texts = 0;
    int m_first = 0;
    int m_last = 99;
};
