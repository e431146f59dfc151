// SPDX-License-Identifier: MIT
#include "memoedit.h"

#include "core/editor/indentrules.h"
#include "gui/editor/asmhighlighter.h"
#include "gui/editor/syntaxcolours.h"
#include "gui/pages/memotext.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <utility>

namespace {

/// Lines around the screen that are coloured as they change, so that a small scroll finds
/// them coloured already.
constexpr int ColouredAround = 10;

/// The page's plain-text layout, which lays a typed line out once. Qt 6.4's own, when the
/// colours of the typed line change (as they do at nearly every key), lays it out twice and
/// the next line as well, and repaints the whole page: it counts the characters removed with
/// those added, so that the change reaches past the line's end; and it measures the line's old
/// height from lines the new colours have already dropped, so laying it out for nothing.
class PageLayout : public QPlainTextDocumentLayout
{
public:
    explicit PageLayout(QTextDocument *document)
        : QPlainTextDocumentLayout(document)
    {
        // Before anything else hears of a change, and so before the colours drop the line's
        // layout: its height as it stood.
        connect(document, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
            const QTextBlock line = this->document()->findBlock(from);
            m_heightBefore = line.isValid() && line.layout()->lineCount() > 0
                                     && line.contains(from + std::max(added - 1, 0))
                                 ? blockBoundingRect(line).height()
                                 : -1;
        });
    }

protected:
    void documentChanged(int from, int, int charsAdded) override
    {
        QTextDocument *doc = document();
        const QTextBlock line = doc->findBlock(from);
        const qreal before = std::exchange(m_heightBefore, -1);
        if (doc->blockCount() == m_lines && line.isValid()
            && line.contains(from + std::max(charsAdded - 1, 0))
            && line.layout()->lineCount() == 0) {
            // One line whose layout is gone (its colours changed) or was never made. A line
            // that was being typed in is laid out at once, and only it is painted again, as
            // long as it keeps its height. Any other (a line coloured as it comes onto the
            // screen, the colours of a new text or a new palette) is laid out when it is
            // painted, and the page is painted again.
            if (before < 0) {
                requestUpdate();
                return;
            }
            ensureBlockLayout(line);
            if (blockBoundingRect(line).height() == before)
                emit updateBlock(line);
            else
                requestUpdate();
            return;
        }
        QPlainTextDocumentLayout::documentChanged(from, 0, charsAdded);
        m_lines = doc->blockCount();
    }

private:
    qreal m_heightBefore = -1;
    int m_lines = -1;
};

} // namespace

MemoEdit::MemoEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *text = new QTextDocument(this);
    text->setDocumentLayout(new PageLayout(text));
    setDocument(text);
}

void MemoEdit::setUp()
{
    // The colours, the line numbers and the caret line's mark are made when the page is first
    // shown or given a text: most of the twelve pages never are.
    if (m_gutter)
        return;
    m_highlighter = new AsmHighlighter(document());
    m_highlighter->setDarkColours(isDarkPalette(palette()));
    m_gutter = new LineGutter(this, *this);
    m_gutter->setFont(font());
    m_gutter->show();

    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { showCurrentLine(); });
    connect(this, &QPlainTextEdit::blockCountChanged, this, &MemoEdit::updateMargins);
    // Every scroll of the text, by the scroll bar, the keys or the program, comes this way.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy != 0) {
            m_gutter->scroll(0, dy);
            colourShownLines();
        } else {
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
        }
    });
    updateMargins();
    showCurrentLine(true);
}

LineGutter *MemoEdit::gutter()
{
    setUp();
    return m_gutter;
}

AsmHighlighter *MemoEdit::highlighter()
{
    setUp();
    return m_highlighter;
}

void MemoEdit::showEvent(QShowEvent *event)
{
    setUp();
    QPlainTextEdit::showEvent(event);
}

QMimeData *MemoEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(memoSelection(this));
    return data;
}

void MemoEdit::setLayer(Layer layer, const QList<QTextEdit::ExtraSelection> &marks)
{
    QList<QTextEdit::ExtraSelection> &own = m_layers[std::size_t(layer)];
    own = marks;
    for (QTextEdit::ExtraSelection &mark : own)
        mark.format.setProperty(LayerProperty, int(layer));
    applyLayers();
    if (layer == Layer::Mark && m_gutter)
        m_gutter->update();
}

const QList<QTextEdit::ExtraSelection> &MemoEdit::layer(Layer layer) const
{
    return m_layers[std::size_t(layer)];
}

void MemoEdit::applyLayers()
{
    QList<QTextEdit::ExtraSelection> all;
    for (const QList<QTextEdit::ExtraSelection> &marks : m_layers)
        all += marks;
    setExtraSelections(all);
}

void MemoEdit::showCurrentLine(bool always)
{
    if (m_replacing)
        return;
    const QTextCursor caret = textCursor();
    QList<QTextEdit::ExtraSelection> &line = m_layers[std::size_t(Layer::CurrentLine)];
    if (!always && !line.isEmpty() && line.first().cursor.block() == caret.block())
        return;
    QTextEdit::ExtraSelection mark;
    mark.cursor = caret;
    mark.cursor.clearSelection();
    mark.format.setBackground(currentLineBackground(palette()));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    mark.format.setProperty(LayerProperty, int(Layer::CurrentLine));
    line = {mark};
    applyLayers();
    if (m_gutter)
        m_gutter->update();
}

void MemoEdit::setTopWidget(QWidget *widget)
{
    setUp();
    if (widget == m_topWidget)
        return;
    if (m_topWidget) {
        m_topWidget->removeEventFilter(this);
        m_topWidget->hide();
    }
    m_topWidget = widget;
    if (widget) {
        widget->setParent(this);
        // It speaks in the window's font, not in the page's.
        widget->setFont(window()->font());
        widget->installEventFilter(this);
    }
    updateMargins();
}

bool MemoEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_topWidget) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
            updateMargins();
            break;
        case QEvent::ParentChange:
            if (m_topWidget->parent() != this) {
                m_topWidget->removeEventFilter(this);
                m_topWidget = nullptr;
                updateMargins();
            }
            break;
        default:
            break;
        }
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

void MemoEdit::updateMargins()
{
    // The line count passes through one while a text is replaced; the strip's width follows
    // the new text once it is in.
    if (m_replacing || !m_gutter)
        return;
    const int left = m_gutter->sizeHint().width();
    const int top = m_topWidget && !m_topWidget->isHidden() ? m_topWidget->sizeHint().height() : 0;
    if (left != m_leftMargin || top != m_topMargin) {
        m_leftMargin = left;
        m_topMargin = top;
        setViewportMargins(left, top, 0, 0);
    }
    placeChildren();
}

void MemoEdit::placeChildren()
{
    if (!m_gutter)
        return;
    const QRect view = viewport()->geometry();
    m_gutter->setGeometry(view.left() - m_leftMargin, view.top(), m_leftMargin, view.height());
    if (m_topWidget)
        m_topWidget->setGeometry(view.left() - m_leftMargin,
                                 view.top() - m_topMargin,
                                 m_leftMargin + view.width(),
                                 m_topMargin);
}

std::pair<int, int> MemoEdit::shownLines() const
{
    const int first = firstVisibleBlock().blockNumber();
    const int rows = viewport()->height() / std::max(1, fontMetrics().height()) + 1;
    return {first, first + rows};
}

void MemoEdit::replaceText(const QString &text)
{
    // No marks while the text changes: Qt measures where a mark stood before it is moved, and a
    // mark's place carried to the end of a long new text costs screens of lines laid out for
    // nothing. The marks of the search and the message go with the text they were made on.
    setUp();
    m_replacing = true;
    m_layers[std::size_t(Layer::CurrentLine)].clear();
    m_layers[std::size_t(Layer::SearchScope)].clear();
    applyLayers();
    m_gutter->clearSigns();
    emit textReplaced();
    // Emptied first, so that the highlighter leaves a document of one line.
    document()->clear();
    m_highlighter->replaceText([&] { setPlainText(text); }, shownLines().second);
    m_highlighter->setShownLines(0, shownLines().second + ColouredAround);
    m_replacing = false;
    updateMargins();
    showCurrentLine(true);
}

void MemoEdit::colourShownLines()
{
    if (!m_highlighter)
        return;
    const auto [first, last] = shownLines();
    m_highlighter->setShownLines(first - ColouredAround, last + ColouredAround);
    m_highlighter->colourLines(first, last);
}

void MemoEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeChildren();
    colourShownLines();
}

void MemoEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (!m_gutter)
        return;
    if (event->type() == QEvent::FontChange) {
        m_gutter->setFont(font());
        updateMargins();
        colourShownLines();
    } else if (event->type() == QEvent::PaletteChange) {
        m_highlighter->setDarkColours(isDarkPalette(palette()));
        colourShownLines();
        showCurrentLine(true);
    }
}

void MemoEdit::paintEvent(QPaintEvent *event)
{
    // Whatever brought a line onto the screen without passing the places above (a large edit,
    // an undo), it is not shown uncoloured.
    colourShownLines();
    QPlainTextEdit::paintEvent(event);
}

QTextBlock MemoEdit::firstShownLine() const
{
    return firstVisibleBlock();
}

QRectF MemoEdit::lineGeometry(const QTextBlock &line) const
{
    return blockBoundingGeometry(line).translated(contentOffset());
}

QColor MemoEdit::markOf(const QTextBlock &line) const
{
    for (const QTextEdit::ExtraSelection &mark : m_layers[std::size_t(Layer::Mark)]) {
        if (mark.cursor.block() == line)
            return mark.format.background().color();
    }
    return {};
}

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!isReadOnly() && plain) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            breakLine();
            event->accept();
            return;
        case Qt::Key_Tab: {
            const QTextCursor caret = textCursor();
            if (!(mods & Qt::ShiftModifier)
                && document()->findBlock(caret.selectionStart())
                       == document()->findBlock(caret.selectionEnd()))
                break; // one line: the tab goes into the text as always
            indentLines(!(mods & Qt::ShiftModifier));
            event->accept();
            return;
        }
        case Qt::Key_Backtab:
            indentLines(false);
            event->accept();
            return;
        case Qt::Key_Escape:
            if (m_topWidget && !m_topWidget->isHidden()) {
                m_topWidget->hide();
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::breakLine()
{
    QTextCursor cursor = textCursor();
    const QTextBlock line = document()->findBlock(cursor.selectionStart());
    const QString indent = carriedIndent(line.text(), cursor.selectionStart() - line.position());
    // One step to undo: the break and the indentation together.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertBlock();
    cursor.insertText(indent);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void MemoEdit::indentLines(bool deeper)
{
    QTextDocument *doc = document();
    const QTextCursor caret = textCursor();
    const int start = caret.selectionStart();
    const int end = caret.selectionEnd();
    const QTextBlock startLine = doc->findBlock(start);
    const QTextBlock endLine = doc->findBlock(end);
    const bool several = startLine != endLine;
    const LineSpan lines
        = coveredLines(startLine.blockNumber(), endLine.blockNumber(), end - endLine.position());
    const bool endsAtLineStart = several && end == endLine.position();

    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (qsizetype n = lines.first; n <= lines.last; ++n) {
        const QTextBlock line = doc->findBlockByNumber(int(n));
        edit.setPosition(line.position());
        if (deeper) {
            edit.insertText(IndentStep.toString());
            continue;
        }
        const qsizetype width = unindentWidth(line.text());
        if (width == 0)
            continue;
        edit.setPosition(line.position() + int(width), QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    }
    edit.endEditBlock();

    if (several) {
        // The selection covers the lines it touched, whole.
        const QTextBlock first = doc->findBlockByNumber(int(lines.first));
        const QTextBlock last = doc->findBlockByNumber(int(lines.last));
        QTextCursor selection(doc);
        selection.setPosition(first.position());
        selection.setPosition(endsAtLineStart ? last.next().position()
                                              : last.position() + last.length() - 1,
                              QTextCursor::KeepAnchor);
        setTextCursor(selection);
    }
    ensureCursorVisible();
}
