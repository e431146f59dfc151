// SPDX-License-Identifier: MIT
#include "parentdeath.h"

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

void endWithParent(long parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the request was made.
    if (::getppid() != pid_t(parent))
        ::_exit(127);
}
