// SPDX-License-Identifier: MIT
#include "processgroup.h"

#include "core/platform/parentdeath.h"

#include <QProcess>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

struct ProcessGroup::Private
{
    pid_t leader = 0;
};

ProcessGroup::ProcessGroup()
    : d(std::make_unique<Private>())
{}

ProcessGroup::~ProcessGroup() = default;

void ProcessGroup::prepare(QProcess &process)
{
    // Runs in the child between fork and exec; setpgid and endWithParent are safe to call there.
    const long parent = long(::getpid());
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        endWithParent(parent);
    });
}

void ProcessGroup::started(QProcess &process)
{
    d->leader = pid_t(process.processId());
    // Also from this side, so that the group exists whichever side runs first; once the child
    // has started its program this fails harmlessly, the child having done it.
    if (d->leader > 0)
        ::setpgid(d->leader, d->leader);
}

void ProcessGroup::terminate()
{
    if (d->leader > 0)
        ::kill(-d->leader, SIGKILL);
}

void ProcessGroup::release()
{
    d->leader = 0;
}
