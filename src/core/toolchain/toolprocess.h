// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/messages/runoutcome.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

/// How a tool run ended, on whatever route it ran: the exit status the outcome is decided from
/// (ToolExit), and why the tool could not start or its exit code is unknown.
struct ToolRunResult : ToolExit
{
    ToolRunResult() { started = false; }

    /// Why the tool could not be started, or why its exit code is unknown.
    QString error;
    /// The tool cannot run on its route (DOSBox or Wine missing, a name DOS cannot take, a
    /// command line DOS cannot hold): nothing was started, no signal was sent, and `error` is
    /// the whole message for the user.
    bool refused = false;
};
Q_DECLARE_METATYPE(ToolRunResult)

/// One start of a tool on one route (directly, through Wine, in DOSBox), reported one way: its
/// output line by line as it arrives, then finished() once, after the last line.
class ToolProcess : public QObject
{
    Q_OBJECT

public:
    using Result = ToolRunResult;
    using QObject::QObject;

    virtual bool isRunning() const = 0;
    /// Ends the running tool and everything it started; finished() follows with `stopped` set.
    virtual void stop() = 0;

signals:
    void outputLines(const QStringList &lines);
    void finished(const ToolRunResult &result);
};
