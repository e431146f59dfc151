// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"
#include "core/toolchain/dos/dosnamemap.h"
#include "core/toolchain/dos/dosplan.h"
#include "core/toolchain/dos/dosstaging.h"
#include "core/toolchain/messages/messagefile.h"
#include "core/toolchain/toolroute.h"

#include <QDir>

/// One run of a DOS program in DOSBox, prepared on this computer before anything starts: the
/// plan (planDosRun: drives, short-named copies, the DOS command line), the private folder with
/// the copies, the generated DOSBox configuration and batch file (stageDosRun), and afterwards
/// the results under their real names (putBackResults). The private folder also receives the
/// program's redirected output and its exit code.
class DosSession
{
public:
    enum class Mode {
        Headless, ///< the assembler or the linker: no window, output and exit code recorded
        Visible,  ///< the built program or the debugger: a DOSBox window, not waited for
    };

    struct Options
    {
        QString dosbox = QStringLiteral("dosbox"); ///< DOSBox: a bare name or a path
        Mode mode = Mode::Headless;
        /// A visible window asks for a key before it closes, so that the output can be read.
        bool pauseAtEnd = true;
    };

    DosSession() = default;
    /// Removes the private folder, unless a visible run was started from it.
    ~DosSession();
    DosSession(const DosSession &) = delete;
    DosSession &operator=(const DosSession &) = delete;

    /// Checks the command and makes the private folder, the copies and the generated files.
    /// Returns false, with error() saying why in Russian, when the program cannot be run this
    /// way; then nothing has been created. Sweeps the folders of ended sessions first.
    bool prepare(const ToolCommand &command, const QString &currentDir, const Options &options);
    const QString &error() const { return m_error; }

    /// The DOSBox process to start (prepare() succeeded).
    const ProcessLaunch &launch() const { return m_launch; }
    /// The DOS command the batch file runs, as DOS sees it.
    QString dosCommandLine() const { return m_plan.dosCommandLine(); }
    const QString &folder() const { return m_staging.folder; }
    /// Where a headless run's output goes; it grows while the program runs.
    QString outputFile() const;
    /// The exit code (0–255) the batch file recorded, or -1 when it recorded none.
    int exitCode() const;
    /// What a kept DOSBox runs for this headless session (WarmDosBox): the plan's drives, the
    /// batch file, and the end mark after it.
    QByteArray warmJob() const;
    /// True once a kept DOSBox's job has written its end mark whole; the exit code and the
    /// output are complete then.
    bool warmJobDone() const;

    /// The text with the names DOS knows replaced by the names the user knows: the short names
    /// of copies ("D:\ZS123ABC.ASM(12)" becomes "my prog.asm(12)") and of sources an object file
    /// names, and paths through any drive the session mounted ("F:\STD.INC(1)" becomes the
    /// include file's path).
    QString toUserNames(const QString &text) const;
    /// The same for one name as a tool wrote it: the real file, or an empty text.
    ToolNameMapper nameMapper() const;

    /// After a headless run: puts the results under their real names and removes the private
    /// folder. Returns a line for each result that could not be put back.
    QStringList finish();

    /// Starts a visible session's DOSBox detached and hands the private folder to it: the folder
    /// records DOSBox's process and goes as soon as that has ended, however its window was
    /// closed. Returns false, with error() set, when DOSBox could not be started.
    bool startDetached();

    /// Cleans up the private folders under `root` that no one owns any more: a window's whose
    /// DOSBox has ended; a headless run's whose program ended without finishing it (its results
    /// are put back in the source folder first, as finish() would have); and any other left a
    /// day ago or longer. Only this user's folders are touched.
    static void sweep(const QString &root = QDir::tempPath());

    /// The message shown when `dosbox` (the default, or the one the settings file names) cannot
    /// be found.
    static QString dosboxMissingMessage(const QString &dosbox = QStringLiteral("dosbox"));

private:
    bool fail(QString message);
    void removeFolder();
    /// Cleans up one private folder as sweep() does; true when it is gone.
    static bool sweepFolder(const QString &folder);
    /// Removes a started window's folder as soon as its DOSBox has ended, while the program runs.
    static void watchWindow(const QString &folder);

    QString m_error;
    DosPlan m_plan;
    DosStaging m_staging;
    ProcessLaunch m_launch;
    DosNameMap m_names;
};
