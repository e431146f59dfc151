// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class Prompts;
class QString;

/// The application's standard error box: captioned with the application title, error icon,
/// OK, the message with a full stop added when it has none.
void showStandardError(Prompts &prompts, const QString &message);

/// Runs one command. An error raised inside it ends the command at that step and is shown in
/// the standard error box; it never crosses Qt's event loop. While a tool runs (an InputBlocker
/// lives), every command is refused and nothing runs.
void runGuarded(Prompts &prompts, const std::function<void()> &command);
