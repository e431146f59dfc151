// SPDX-License-Identifier: MIT
#include "linegutter.h"

#include "gui/editor/syntaxcolours.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>

namespace {

/// At least this many digits' room, so that the text does not move at the 10th or 100th line.
constexpr int MinimumDigits = 3;
// Pixels left free on each side of the numbers. sizeHint() and paintEvent() both count it, so a
// change to one must match the other.
constexpr int Padding = 4;

// Counts how often ten can be divided out: 1234 passes through 123 and 12 to 1, which gives 4.
// Zero gives 1.
int digitsOf(int number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

// `lines` is kept by reference, so it must live as long as the gutter is in use; MemoEdit passes
// itself.
LineGutter::LineGutter(QPlainTextEdit *editor, const Lines &lines)
    : QWidget(editor)
    , m_editor(editor)
    , m_lines(lines)
{
    setObjectName(QStringLiteral("LineGutter"));
    setAccessibleName(QStringLiteral("Номера строк"));
    setAutoFillBackground(false);
    // The text's own pointer would suggest that the numbers can be edited.
    setCursor(Qt::ArrowCursor);
}

// The sign column is as wide as a text line is high, so it grows with the editor's font.
int LineGutter::signWidth() const
{
    return m_editor->fontMetrics().height();
}

// The width follows the line count: 42 lines still get three digits, 1000 get four. With a font 16
// high and 8 wide per digit, three digits make 16 + 24 + 8 = 48. MemoEdit reads only the width and
// takes the height from its viewport.
QSize LineGutter::sizeHint() const
{
    const QFontMetrics metrics = m_editor->fontMetrics();
    const int digits = std::max(MinimumDigits, digitsOf(m_editor->document()->blockCount()));
    return {signWidth() + digits * metrics.horizontalAdvance(QLatin1Char('9')) + 2 * Padding, 0};
}

// Asks each cursor for the line it stands in now, so `line` is a present number. The index holds
// only until the list changes.
int LineGutter::signIndex(int line) const
{
    for (int i = 0; i < m_signs.size(); ++i) {
        if (m_signs[i].line.blockNumber() == line)
            return i;
    }
    return -1;
}

void LineGutter::setSign(int line, const QIcon &icon, const QString &toolTip, int tag)
{
    const QTextBlock block = m_editor->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    const int at = signIndex(line);
    Sign sign{QTextCursor(block), icon, toolTip, tag};
    if (at >= 0)
        m_signs[at] = sign;
    else
        m_signs.append(sign);
    update();
}

void LineGutter::clearSign(int line)
{
    const int at = signIndex(line);
    if (at >= 0) {
        m_signs.removeAt(at);
        update();
    }
}

// MemoEdit::replaceText() calls this before the old text goes, as cursors still in the list would
// all end up in the first line.
void LineGutter::clearSigns()
{
    if (m_signs.isEmpty())
        return;
    m_signs.clear();
    update();
}

QString LineGutter::signToolTip(int line) const
{
    const int at = signIndex(line);
    return at >= 0 ? m_signs[at].toolTip : QString();
}

// A sign set without a tag gives -1 too, so callers who must tell it from no sign need tags of
// their own.
int LineGutter::signTag(int line) const
{
    const int at = signIndex(line);
    return at >= 0 ? m_signs[at].tag : -1;
}

// `y` is compared with viewport heights as it is, which works because MemoEdit keeps the gutter
// level with its viewport.
int LineGutter::lineAt(int y) const
{
    for (QTextBlock block = m_lines.firstShownLine(); block.isValid(); block = block.next()) {
        const QRectF place = m_lines.lineGeometry(block);
        // Lines run downwards, so once one starts below `y` no later one can hold it.
        if (place.top() > y)
            break;
        if (block.isVisible() && place.bottom() >= y)
            return block.blockNumber();
    }
    return -1;
}

bool LineGutter::event(QEvent *event)
{
    // The wheel over the numbers scrolls the text, as it does over the text.
    if (event->type() == QEvent::Wheel)
        return QCoreApplication::sendEvent(m_editor->viewport(), event);
    // A release beside a line without a sign, or below the text where lineAt() gives -1, falls
    // through to QWidget.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const int line = lineAt(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        if (signIndex(line) >= 0) {
            emit signClicked(line);
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = signToolTip(lineAt(help->pos().y()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Handled even without a tip, so the request does not travel on to the editor.
        return true;
    }
    return QWidget::event(event);
}

QList<LineGutter::Row> LineGutter::rows(int top, int bottom) const
{
    QList<Row> out;
    const int current = m_editor->textCursor().blockNumber();
    for (QTextBlock block = m_lines.firstShownLine(); block.isValid(); block = block.next()) {
        const QRectF place = m_lines.lineGeometry(block);
        if (place.top() > bottom)
            break;
        if (!block.isVisible() || place.bottom() < top)
            continue;
        Row row;
        row.line = block.blockNumber();
        // One pixel short of the full width, so that row backgrounds leave the separating line at
        // the right edge uncovered.
        row.place = QRect(0, int(place.top()), width() - 1, int(place.height()));
        row.current = row.line == current;
        row.mark = m_lines.markOf(block);
        out.append(row);
    }
    // Signs are matched by their present line; one scrolled out of view finds no row.
    for (const Sign &sign : m_signs) {
        const int line = sign.line.blockNumber();
        for (Row &row : out) {
            if (row.line == line)
                row.sign = sign.icon;
        }
    }
    return out;
}

void LineGutter::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QPalette &colours = m_editor->palette();
    const QRect area = event->rect();
    painter.fillRect(area, colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(width() - 1, area.top(), width() - 1, area.bottom());

    painter.setFont(m_editor->font());
    // In the example of sizeHint(), the numbers start at 20 and get 48 - 20 - 4 = 24, just three
    // digits.
    const int numbersLeft = signWidth() + Padding;
    const int numbersWidth = width() - numbersLeft - Padding;
    // Numbers in a quieter colour than the text, the caret's line's in the text's own.
    const QColor text = colours.color(QPalette::WindowText);
    const QColor back = colours.color(QPalette::Window);
    // 35 parts background to 65 parts text: black on white gives 255 * 35 / 100 = 89 per channel.
    auto mix = [&](int from, int to) { return (from * 35 + to * 65) / 100; };
    const QColor quiet(mix(back.red(), text.red()),
                       mix(back.green(), text.green()),
                       mix(back.blue(), text.blue()));

    // The caret's line stands out as it does in the text: on the caret line's shade, its
    // number in the text's colour where the others are quieter.
    const QColor currentRow = currentLineBackground(colours);
    for (const Row &row : rows(area.top(), area.bottom())) {
        QColor pen = row.current ? text : quiet;
        // A mark wins over the caret's line when both fall on one row.
        if (row.mark.isValid()) {
            painter.fillRect(row.place, row.mark);
            // The mark's own light colour: its text is dark on any palette.
            pen = Qt::black;
        } else if (row.current) {
            painter.fillRect(row.place, currentRow);
        }
        painter.setPen(pen);
        painter.drawText(QRect(numbersLeft, row.place.top(), numbersWidth, row.place.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(row.line + 1));
        if (!row.sign.isNull()) {
            // A square no taller than its row, so that it stays off the next line's sign.
            const int side = std::min(signWidth(), row.place.height());
            row.sign.paint(&painter, QRect(Padding / 2, row.place.top(), side, side));
        }
    }
}
