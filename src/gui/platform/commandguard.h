// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class Prompts;
class QAbstractButton;
class QAction;
class QObject;

/// Runs the program's commands. An error raised inside a command ends it at that step and is
/// shown in the application's standard error box, captioned with the application's title; it
/// never crosses Qt's event loop. While a tool runs (an InputBlocker lives), every command is
/// refused and nothing runs.
class CommandGuard
{
public:
    CommandGuard(Prompts &prompts, QString title);

    Prompts &prompts() const { return m_prompts; }
    /// The application's title, which captions the standard error box and the program's other
    /// error boxes.
    const QString &title() const { return m_title; }

    void run(const std::function<void()> &command) const;
    /// The standard error box: the title as caption, error icon, OK, and the message with a full
    /// stop added when it has none.
    void showError(const QString &message) const;

    /// Runs `command` inside the guard each time `action` is triggered, for as long as `context`
    /// lives.
    void bind(QAction *action, QObject *context, std::function<void()> command) const;
    /// The same for a button's clicks.
    void bind(QAbstractButton *button, QObject *context, std::function<void()> command) const;

private:
    Prompts &m_prompts;
    QString m_title;
};
