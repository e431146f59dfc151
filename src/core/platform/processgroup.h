// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class QProcess;

/// Keeps a tool and every process it starts together, so that stopping the tool ends them all: a
/// process group of its own on POSIX systems, a job object on Windows. The tool also ends with
/// this program, however it ends (endWithParent on POSIX systems; on Windows the job ends with
/// its last handle). One group serves one run at a time.
class ProcessGroup
{
public:
    ProcessGroup();
    ~ProcessGroup();
    ProcessGroup(const ProcessGroup &) = delete;
    ProcessGroup &operator=(const ProcessGroup &) = delete;

    /// Set on `process` once, before any start: every process it starts begins a group.
    void prepare(QProcess &process);
    /// After a successful start: the group of the process just started.
    void started(QProcess &process);
    /// Ends every process of the group. Only while the tool itself has not been waited for, so
    /// that the group cannot name anything else.
    void terminate();
    /// After the tool has ended: the group is let go; what the tool left running is left alone.
    void release();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
