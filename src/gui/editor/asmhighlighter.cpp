// SPDX-License-Identifier: MIT
#include "asmhighlighter.h"

#include "gui/editor/syntaxcolours.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {

/// The mark of a line that has its colours.
class Coloured : public QTextBlockUserData
{
};

} // namespace

AsmHighlighter::AsmHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    makeFormats();
    // An edit made before the full pass over a new text (QSyntaxHighlighter leaves edits alone
    // until then) has the pass made at once.
    connect(document, &QTextDocument::contentsChange, this, [this] {
        if (m_statesPending && !m_firstLinesOnly)
            finishStates();
    });
}

void AsmHighlighter::makeFormats()
{
    for (const SyntaxColour &row : syntaxColours()) {
        QTextCharFormat format;
        format.setForeground(m_dark ? row.dark : row.light);
        if (row.style == SyntaxColour::Italic)
            format.setFontItalic(true);
        else if (row.style == SyntaxColour::Bold)
            format.setFontWeight(QFont::Bold);
        m_formats[std::size_t(row.kind)] = format;
    }
}

void AsmHighlighter::setDarkColours(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    makeFormats();
    m_statesPending = false;
    rehighlight();
}

void AsmHighlighter::setShownLines(int first, int last)
{
    // Only lines about the screen keep their glyphs: a line that leaves it gives them up (and
    // its layout, which is made again should it come back), so that a long page scrolled from
    // end to end does not keep the glyphs of every line it has shown.
    if (const QTextDocument *doc = document(); doc && m_last >= m_first) {
        for (QTextBlock line = doc->findBlockByNumber(std::max(m_first, 0));
             line.isValid() && line.blockNumber() <= m_last;
             line = line.next()) {
            const int number = line.blockNumber();
            QTextLayout *layout = line.layout();
            if ((number < first || number > last) && layout->cacheEnabled()) {
                layout->setCacheEnabled(false);
                layout->clearLayout();
            }
        }
    }
    m_first = first;
    m_last = last;
}

void AsmHighlighter::colourLines(int first, int last)
{
    const QTextDocument *doc = document();
    if (!doc)
        return;
    for (QTextBlock line = doc->findBlockByNumber(std::max(first, 0));
         line.isValid() && line.blockNumber() <= last;
         line = line.next()) {
        if (isColoured(line)) {
            // Back on the screen: its glyphs kept again once it is laid out.
            line.layout()->setCacheEnabled(true);
            continue;
        }
        // Below the first lines of a new text the lines carry no state yet: the pass through
        // the whole text comes first, and colours the shown lines as it goes.
        if (m_statesPending && line.previous().isValid() && line.previous().userState() < 0) {
            finishStates();
            if (isColoured(line))
                continue;
        }
        rehighlightBlock(line);
    }
}

void AsmHighlighter::replaceText(const std::function<void()> &putText, int shownLast)
{
    // Off the document while the text goes in, so that a long file is not gone through line by
    // line as it is put in; back on after, which makes QSyntaxHighlighter carry the state
    // through the whole text at its next turn of the event loop.
    QTextDocument *document = this->document();
    if (!document)
        return;
    setDocument(nullptr);
    putText();
    m_statesPending = false;
    setDocument(document);
    if (!document->isEmpty()) {
        // The lines on the screen now, before the first paint: one pass from the first line,
        // each line's state being new, up to the first line below them, which keeps "no state".
        setShownLines(0, shownLast);
        m_firstLinesOnly = true;
        rehighlightBlock(document->begin());
        m_firstLinesOnly = false;
        m_statesPending = true;
        // QSyntaxHighlighter's own pass is queued by now; once it has run, nothing is pending.
        QTimer::singleShot(0, this, [this, text = ++m_texts] {
            if (text == m_texts)
                m_statesPending = false;
        });
    }
}

void AsmHighlighter::finishStates()
{
    if (!m_statesPending)
        return;
    m_statesPending = false;
    rehighlight();
}

bool AsmHighlighter::isColoured(const QTextBlock &line)
{
    return dynamic_cast<const Coloured *>(line.userData()) != nullptr;
}

void AsmHighlighter::highlightBlock(const QString &text)
{
    const SyntaxState state = SyntaxState::fromInt(previousBlockState());
    const int number = currentBlock().blockNumber();
    if (m_firstLinesOnly && number > m_last)
        return;
    if (number < m_first || number > m_last) {
        // Off the screen: the state only. Whatever colours the line had are taken away by
        // leaving it without formats, and it is coloured again when it is shown.
        setCurrentBlockState(stateAfterLine(text, state).toInt());
        if (currentBlockUserData()) {
            setCurrentBlockUserData(nullptr);
            currentBlock().layout()->setCacheEnabled(false);
        }
        return;
    }
    // A coloured line keeps its shaped glyphs between layout and painting: drawn in several
    // runs, it would be shaped anew at every paint.
    currentBlock().layout()->setCacheEnabled(true);
    const LineSyntax syntax = classifyLine(text, state);
    // Stretches of one class with only blanks between them ("word ptr") are given one format:
    // each change of format costs Qt a run of its own to lay out and to draw.
    qsizetype runStart = -1;
    qsizetype runEnd = 0;
    SyntaxClass runKind = SyntaxClass::Plain;
    auto flush = [&] {
        if (runStart >= 0)
            setFormat(int(runStart), int(runEnd - runStart), m_formats[std::size_t(runKind)]);
    };
    for (const SyntaxSpan &span : syntax.spans) {
        const QStringView gap = QStringView(text).mid(runEnd, span.start - runEnd);
        if (runStart >= 0 && span.kind == runKind
            && std::all_of(gap.begin(), gap.end(), [](QChar c) { return c == u' '; })) {
            runEnd = span.start + span.length;
            continue;
        }
        flush();
        runStart = span.start;
        runEnd = span.start + span.length;
        runKind = span.kind;
    }
    flush();
    setCurrentBlockState(syntax.next.toInt());
    if (!currentBlockUserData())
        setCurrentBlockUserData(new Coloured);
}
