// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTimer>
#include <QWidget>

/// A panel of credit lines that scroll upward: each line centred, in the credits' font and
/// colour on the background colour, inside a thin border. The block of lines enters from below
/// the bottom edge, one pixel every `Interval` milliseconds, and starts again from below once it
/// has wholly left the top.
class TScrollingCredits : public QWidget
{
    Q_OBJECT

public:
    explicit TScrollingCredits(QWidget *parent = nullptr);

    QStringList credits() const { return m_credits; }
    void setCredits(const QStringList &credits);
    QFont creditsFont() const { return m_creditsFont; }
    void setCreditsFont(const QFont &font);
    QColor creditsColor() const { return m_creditsColor; }
    void setCreditsColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

    bool animate() const { return m_timer.isActive(); }
    /// Either value puts the block back at its start below the panel; true starts the scrolling,
    /// false stops it.
    void setAnimate(bool animate);
    int interval() const { return m_timer.interval(); }
    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }

    /// Where the top of the first line stands, in pixels from the panel's top edge.
    int scrollPosition() const { return m_position; }
    /// The height of the whole block of lines.
    int blockHeight() const;
    /// One scroll step: the block moves one pixel up, or back to its start once it is gone.
    void step();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int lineHeight() const;

    QStringList m_credits;
    QFont m_creditsFont;
    QColor m_creditsColor = Qt::white;
    QColor m_backgroundColor = Qt::black;
    QColor m_borderColor = Qt::black;
    QTimer m_timer;
    int m_position = 0;
};
