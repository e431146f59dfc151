// SPDX-License-Identifier: MIT
#include "commandguard.h"

#include "app/globals.h"
#include "prompts.h"
#include "zelmarerror.h"

#include <new>

// Runs a command and turns the exceptions it throws into an error box, so that the caller simply
// carries on after a failed command.
void showStandardError(Prompts &prompts, const QString &message)
{
    prompts.message(withFullStop(message), ApplicationTitle, PromptIcon::Error, PromptButtons::Ok);
}

void runGuarded(Prompts &prompts, const std::function<void()> &command)
{
    try {
        command();
    } catch (const ZelmarError &e) {
        showStandardError(prompts, e.message());
    } catch (const std::bad_alloc &) {
        // Caught ahead of std::exception, its base class, or the user would see the library's own
        // wording.
        showStandardError(prompts, QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        showStandardError(prompts, QString::fromLocal8Bit(e.what()));
    }
}
