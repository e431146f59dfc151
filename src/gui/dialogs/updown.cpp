// SPDX-License-Identifier: MIT
#include "updown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Two stacked arrow buttons change a number kept in m_position and copied into an attached line
// edit. Clicks and the field's Up and Down keys, caught by the event filter, both end in step,
// which reads the field, adds the increment, clamps the result and writes it back. setPosition
// changes the stored number alone and leaves the field's text as it is.
TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeArrow = [this, layout](Qt::ArrowType arrow, int direction) {
        auto *button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // A click on an arrow leaves the keyboard focus in the field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        button->setFixedWidth(15);
        connect(button, &QToolButton::clicked, this, [this, direction] { step(direction); });
        layout->addWidget(button);
        return button;
    };
    m_up = makeArrow(Qt::UpArrow, 1);
    m_down = makeArrow(Qt::DownArrow, -1);
}

void TUpDown::setPosition(int position)
{
    m_position = std::clamp(position, Min, Max);
}

void TUpDown::setAssociate(QLineEdit *edit)
{
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = edit;
    if (m_associate) {
        m_associate->installEventFilter(this);
        // The two arrows share the field's height, as spin buttons beside it do.
        setFixedHeight(m_associate->sizeHint().height());
    }
}

void TUpDown::step(int direction)
{
    int current = m_position;
    if (m_associate) {
        bool ok = false;
        const int typed = m_associate->text().trimmed().toInt(&ok);
        // With Max at 100, a typed 250 counts as 100, so a step down gives 99; text that is no
        // number leaves m_position as the start.
        if (ok)
            current = std::clamp(typed, Min, Max);
    }
    // Added up in 64 bits, so that a step near the limits of int is clamped instead of
    // overflowing.
    const qint64 next = qint64(current) + qint64(direction) * Increment;
    m_position = int(std::clamp<qint64>(next, Min, Max));
    if (m_associate)
        m_associate->setText(QString::number(m_position));
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_associate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
