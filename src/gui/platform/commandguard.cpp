// SPDX-License-Identifier: MIT
#include "commandguard.h"

#include "core/platform/zelmarerror.h"
#include "gui/app/globals.h"
#include "inputblocker.h"
#include "prompts.h"

#include <new>

void showStandardError(Prompts &prompts, const QString &message)
{
    prompts.message(withFullStop(message), ApplicationTitle, PromptIcon::Error, PromptButtons::Ok);
}

void runGuarded(Prompts &prompts, const std::function<void()> &command)
{
    // While a tool runs, the main window waits for it: a command that still gets here (the
    // accessibility interface presses buttons and triggers actions without any input event) is
    // refused like a key or a click.
    if (InputBlocker::isActive())
        return;
    try {
        command();
    } catch (const ZelmarError &e) {
        showStandardError(prompts, e.message());
    } catch (const std::bad_alloc &) {
        showStandardError(prompts, QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        showStandardError(prompts, QString::fromLocal8Bit(e.what()));
    }
}
