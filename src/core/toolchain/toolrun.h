// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"
#include "core/toolchain/directrun.h"
#include "core/toolchain/dos/dosboxrun.h"
#include "core/toolchain/toolprocess.h"

#include <QObject>

/// Runs the assembler or the linker: the program with its argument list (never a shell) in the
/// current directory, its standard input the null device, waited for without a time limit while
/// events are still handled, its output passed on line by line as it arrives.
///
/// How the tool is started follows its program file's content (chooseRoute): a DOS program runs
/// in DOSBox without a window (DosBoxRun: its output read from the file DOS writes, its exit code
/// from ERRORLEVEL; one DOSBox is kept running for the runs after the first), a Windows program
/// through Wine and anything else directly, each in its own process group (DirectRun). Every route
/// reports through the same ToolProcess signals and ends with the same result, which one wait loop
/// waits for.
class ToolRun : public QObject
{
    Q_OBJECT

public:
    explicit ToolRun(QObject *parent = nullptr);
    ~ToolRun() override;

    /// How the last run ended.
    using Result = ToolRunResult;

    /// The DOSBox that runs DOS tools: a bare name looked up on the search path, or a path.
    void setDosBox(const QString &dosbox) { m_dosbox = dosbox; }
    /// Whether DOS tools run in one DOSBox kept running between runs (on at first), or each in a
    /// DOSBox of its own.
    void setDosBoxWarm(bool warm) { m_dos.setKeepWarm(warm); }

    /// Starts the command and returns when it has ended (or could not be started). The run ends
    /// when the tool itself has ended and its output is read, whatever a process it started
    /// still holds open. While a run is going on, a further one is refused at once: it starts
    /// nothing and shows nothing.
    Result run(const ToolCommand &command);
    bool isRunning() const { return m_running; }
    /// How the names in the messages of the run that started last map back to this machine's
    /// files, where its route has names of its own for them (Wine's Z:\home\...); empty else.
    const ToolNameMapper &nameMapper() const { return m_nameMapper; }
    /// Ends a running tool and everything it started.
    void stop();

    /// The status line the output window shows for a result.
    static QString statusText(const Result &result);

signals:
    void runStarted(const QString &commandLine);
    void outputLines(const QStringList &lines);
    void runFinished(const QString &status);

private:
    DirectRun m_direct;
    DosBoxRun m_dos;
    ToolProcess *m_active = nullptr;
    QString m_dosbox = QStringLiteral("dosbox");
    ToolNameMapper m_nameMapper;
    bool m_running = false;
};

/// How a start of the built program or the debugger went.
struct DetachedStart
{
    bool started = false;
    /// When not empty, nothing was started and this says why, for a message box to the user.
    QString message;
};

/// Starts the built program or the debugger in the current directory and returns at once; it is
/// never waited for. The route follows the program file's content as for a tool run: a DOS
/// program opens in a DOSBox window of its own (`dosbox`), in the current folder, which stays
/// open after the program has ended until a key is pressed; a Windows program starts through
/// Wine; anything else starts directly, a bare name found in the current directory first. A
/// direct start that fails says nothing: the program or debugger is the user's to name, and
/// its missing window tells.
DetachedStart startDetachedTool(const ToolCommand &command, const QString &dosbox);
