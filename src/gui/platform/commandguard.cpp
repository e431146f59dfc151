// SPDX-License-Identifier: MIT
#include "commandguard.h"

#include "core/platform/zelmarerror.h"
#include "gui/platform/inputblocker.h"
#include "gui/platform/prompts.h"

#include <QAbstractButton>
#include <QAction>

#include <new>

CommandGuard::CommandGuard(Prompts &prompts, QString title)
    : m_prompts(prompts)
    , m_title(std::move(title))
{}

void CommandGuard::showError(const QString &message) const
{
    m_prompts.message(withFullStop(message), m_title, PromptIcon::Error, PromptButtons::Ok);
}

void CommandGuard::run(const std::function<void()> &command) const
{
    // While a tool runs, the main window waits for it: a command that still gets here (the
    // accessibility interface presses buttons and triggers actions without any input event) is
    // refused like a key or a click.
    if (InputBlocker::isActive())
        return;
    try {
        command();
    } catch (const ZelmarError &e) {
        showError(e.message());
    } catch (const std::bad_alloc &) {
        showError(QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
}

void CommandGuard::bind(QAction *action, QObject *context, std::function<void()> command) const
{
    QObject::connect(
        action, &QAction::triggered, context, [guard = *this, command] { guard.run(command); });
}

void CommandGuard::bind(QAbstractButton *button,
                        QObject *context,
                        std::function<void()> command) const
{
    QObject::connect(button, &QAbstractButton::clicked, context, [guard = *this, command] {
        guard.run(command);
    });
}
