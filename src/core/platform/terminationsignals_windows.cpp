// SPDX-License-Identifier: MIT
#include "terminationsignals_platform.h"

#include <cstdlib>

// A window program on Windows is ended by messages to its windows, which Qt handles, or
// without warning; there is nothing to catch. Its tools end with it through their job.
std::shared_ptr<void> TerminationPlatform::install(std::function<void(int)>)
{
    return {};
}

void TerminationPlatform::endBy(int signal)
{
    std::_Exit(128 + signal);
}
