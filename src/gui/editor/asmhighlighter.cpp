// SPDX-License-Identifier: MIT
#include "asmhighlighter.h"

#include "gui/editor/syntaxcolours.h"

#include <QTextBlock>
#include <QTextDocument>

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
    rehighlight();
}

void AsmHighlighter::setShownLines(int first, int last)
{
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
        if (!isColoured(line))
            rehighlightBlock(line);
    }
}

bool AsmHighlighter::isColoured(const QTextBlock &line)
{
    return dynamic_cast<const Coloured *>(line.userData()) != nullptr;
}

void AsmHighlighter::highlightBlock(const QString &text)
{
    const SyntaxState state = SyntaxState::fromInt(previousBlockState());
    const int number = currentBlock().blockNumber();
    if (number < m_first || number > m_last) {
        // Off the screen: the state only. Whatever colours the line had are taken away by
        // leaving it without formats, and it is coloured again when it is shown.
        setCurrentBlockState(stateAfterLine(text, state).toInt());
        if (currentBlockUserData())
            setCurrentBlockUserData(nullptr);
        return;
    }
    const LineSyntax syntax = classifyLine(text, state);
    for (const SyntaxSpan &span : syntax.spans)
        setFormat(int(span.start), int(span.length), m_formats[std::size_t(span.kind)]);
    setCurrentBlockState(syntax.next.toInt());
    if (!currentBlockUserData())
        setCurrentBlockUserData(new Coloured);
}
