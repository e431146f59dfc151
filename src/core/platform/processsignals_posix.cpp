// SPDX-License-Identifier: MIT
#include "processsignals.h"

#include <csignal>

namespace {

void noteFileSizeLimit(int) {}

} // namespace

void keepRunningAtFileSizeLimit()
{
    // Caught by a handler that does nothing rather than ignored: the write still fails with
    // EFBIG, and a caught signal goes back to its default in every program this process starts
    // (exec resets it), where an ignored one would stay ignored in the tools, DOSBox and the
    // built program.
    struct sigaction action = {};
    action.sa_handler = noteFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}
