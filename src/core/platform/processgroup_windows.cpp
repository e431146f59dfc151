// SPDX-License-Identifier: MIT
#include "processgroup.h"

#include <QProcess>

#include <windows.h>

struct ProcessGroup::Private
{
    HANDLE job = nullptr;
    /// The handles of the process being started, as QProcess keeps them while it runs.
    PROCESS_INFORMATION *starting = nullptr;
};

ProcessGroup::ProcessGroup()
    : d(std::make_unique<Private>())
{}

ProcessGroup::~ProcessGroup()
{
    release();
}

void ProcessGroup::prepare(QProcess &process)
{
    Private *p = d.get();
    process.setCreateProcessArgumentsModifier([p](QProcess::CreateProcessArguments *args) {
        // Created held, so that it cannot start anything before it is in the job.
        args->flags |= CREATE_SUSPENDED;
        p->starting = args->processInformation;
    });
}

void ProcessGroup::started(QProcess &)
{
    PROCESS_INFORMATION *info = d->starting;
    d->starting = nullptr;
    if (!info)
        return;
    release();
    d->job = CreateJobObjectW(nullptr, nullptr);
    // The job's processes end when its last handle closes: when this program ends, however it
    // ends.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (d->job
        && (!SetInformationJobObject(
                d->job, JobObjectExtendedLimitInformation, &limits, sizeof limits)
            || !AssignProcessToJobObject(d->job, info->hProcess))) {
        CloseHandle(d->job);
        d->job = nullptr;
    }
    ResumeThread(info->hThread);
}

void ProcessGroup::terminate()
{
    if (d->job)
        TerminateJobObject(d->job, 1);
}

void ProcessGroup::release()
{
    d->starting = nullptr;
    if (d->job) {
        // What the tool left running is left alone: the job no longer ends it on closing.
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        SetInformationJobObject(d->job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        CloseHandle(d->job);
        d->job = nullptr;
    }
}
