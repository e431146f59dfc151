// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

/// While it lives, collects Qt's warnings about child processes ("QProcess: Destroyed while
/// process ... is still running", "QProcess::start: Process is already running"): each is a run
/// that was left behind or started twice. Every message still reaches the previous handler.
/// Made after Qt Test has installed its own handler (in init(), not with the test object).
class ProcessWarnings
{
public:
    ProcessWarnings();
    ~ProcessWarnings();
    ProcessWarnings(const ProcessWarnings &) = delete;
    ProcessWarnings &operator=(const ProcessWarnings &) = delete;

    /// The warnings since the last call, which empties the list.
    QStringList take();
};
