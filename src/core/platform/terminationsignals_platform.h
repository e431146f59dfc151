// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

/// The system's side of TerminationSignals.
namespace TerminationPlatform {

/// Starts catching the requests; each one calls `arrived` with its number from the event loop.
/// Returns an object that stops catching them when destroyed.
std::shared_ptr<void> install(std::function<void(int)> arrived);

/// Ends the program as the request `signal` would have ended it.
[[noreturn]] void endBy(int signal);

} // namespace TerminationPlatform
