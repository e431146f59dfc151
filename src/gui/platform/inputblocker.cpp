// SPDX-License-Identifier: MIT
#include "inputblocker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

int activeBlockers = 0;

} // namespace

InputBlocker::InputBlocker(QWidget *window, QWidget *front)
    : m_window(window)
    , m_front(front)
{
    ++activeBlockers;
    QCoreApplication::instance()->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    QCoreApplication::instance()->removeEventFilter(this);
    --activeBlockers;
}

bool InputBlocker::isActive()
{
    return activeBlockers > 0;
}

void InputBlocker::bringFrontBack()
{
    if (!m_front)
        return;
    if (m_front->isMinimized())
        m_front->showNormal();
    else
        m_front->show();
    m_front->raise();
    m_front->activateWindow();
}

bool InputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
    // A drop is input as well: text dragged from the output window must not reach the page.
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    if (event->type() == QEvent::Shortcut) {
        // The window's menu commands are actions owned by it.
        if (!watched->isWidgetType() && watched->parent() == m_window)
            return true;
    }
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed for the widget, so that no shortcut fires; the key itself is then dropped.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress)
        bringFrontBack();
    event->ignore();
    return true;
}
