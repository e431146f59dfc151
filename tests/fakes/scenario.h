// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

/// A user's walk through the program as a list of steps, each a condition to wait for and what
/// the user then does. The steps run from a timer, so that they go on inside the program's
/// modal dialogs and tool runs as a user's hands do. A step whose condition does not come true
/// in time ends the walk with a failure that names it; a dialog it leaves open is closed, so that
/// nothing is left waiting.
class Scenario : public QObject
{
public:
    /// What the user does once the condition holds; returns false to be asked again at the next
    /// tick (for a step that takes more than one action), true when the step is done.
    using Action = std::function<bool()>;

    /// Adds a step; `what` names it in a failure.
    void step(const QString &what, std::function<bool()> condition, Action action);
    /// A step whose action always completes.
    void then(const QString &what, std::function<bool()> condition, std::function<void()> action);

    /// Starts the walk; every step gets `stepTimeoutMs` for its condition.
    void start(int stepTimeoutMs = 20000);
    bool finished() const { return m_finished; }
    /// Why the walk stopped early; empty when every step was done.
    const QString &failure() const { return m_failure; }
    /// Ends the walk with a failure (for checks inside an action).
    void fail(const QString &why);

private:
    struct Step
    {
        QString what;
        std::function<bool()> condition;
        Action action;
    };
    void tick();
    void screenshot(const QString &name) const;

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_timeoutMs = 20000;
    bool m_finished = false;
    QString m_failure;
};

/// Real input through the X server, as xdotool sends it: it reaches whichever window the window
/// manager gave the keyboard, and the widget under the pointer. Each returns false when xdotool
/// failed.
namespace RealInput {
bool keys(const QStringList &keys);
inline bool key(const QString &key)
{
    return keys({key});
}
/// Types text into the window that has the keyboard.
bool type(const QString &text);
/// Moves the pointer to the middle of a widget (or of `rect` inside it) and clicks it.
bool click(const QWidget *widget);
bool click(const QWidget *widget, const QRect &rect);
} // namespace RealInput
