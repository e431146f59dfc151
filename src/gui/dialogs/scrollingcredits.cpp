// SPDX-License-Identifier: MIT
#include "scrollingcredits.h"

#include <QFontMetrics>
#include <QPainter>

// Paints a block of text lines that a timer moves up one pixel per tick, clipped inside a
// one-pixel border. The state that ties it together is m_position, the top of the first line: step
// lowers it, setAnimate and a resize while stopped put it back to the widget's height, and
// paintEvent draws from it. The other setters store a value and request a repaint.
TScrollingCredits::TScrollingCredits(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &TScrollingCredits::step);
    m_position = height();
}

void TScrollingCredits::setCredits(const QStringList &credits)
{
    m_credits = credits;
    // What scrolls past is read out whole: a screen reader cannot follow the moving lines.
    setAccessibleName(QStringLiteral("Авторы и благодарности"));
    QStringList lines = credits;
    // Empty entries only space the block out on screen, so they are left out of the spoken text;
    // m_credits keeps them.
    lines.removeAll(QString());
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
    update();
}

void TScrollingCredits::setCreditsFont(const QFont &font)
{
    m_creditsFont = font;
    update();
}

void TScrollingCredits::setCreditsColor(const QColor &color)
{
    m_creditsColor = color;
    update();
}

void TScrollingCredits::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void TScrollingCredits::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void TScrollingCredits::setAnimate(bool animate)
{
    m_position = height();
    if (animate)
        m_timer.start();
    else
        m_timer.stop();
    update();
}

int TScrollingCredits::lineHeight() const
{
    return QFontMetrics(m_creditsFont).height();
}

int TScrollingCredits::blockHeight() const
{
    return int(m_credits.size()) * lineHeight();
}

void TScrollingCredits::step()
{
    --m_position;
    // Ten lines of 15 pixels make a block of 150, which restarts when the position reaches -150.
    if (m_position + blockHeight() <= 0)
        m_position = height();
    update();
}

void TScrollingCredits::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A panel that is not scrolling keeps its block waiting just below its bottom edge.
    if (!m_timer.isActive())
        m_position = height();
}

void TScrollingCredits::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.save();
    painter.setClipRect(inside);
    painter.setFont(m_creditsFont);
    painter.setPen(m_creditsColor);
    const int step = lineHeight();
    int top = m_position;
    for (const QString &line : m_credits) {
        // Lines wholly outside are skipped: with a step of 15, a top of -15 is not drawn, while
        // -14 still is.
        if (top + step > 0 && top < height())
            painter.drawText(QRect(0, top, width(), step), Qt::AlignHCenter | Qt::AlignTop, line);
        top += step;
    }
    // Lifts the clip, which shuts out the outermost pixels where the border goes.
    painter.restore();

    painter.setPen(m_borderColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
