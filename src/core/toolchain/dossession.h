// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"
#include "core/toolchain/toolroute.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>

/// One run of a DOS program in DOSBox, prepared on this computer before anything starts.
///
/// The current folder is drive C: and the DOS current folder (C: is mounted higher when include
/// files reach above it with ".."), a private folder of the session is drive D:, every other
/// folder a name on the command line needs gets a drive of its own (E:, F:, ...). A file named
/// on the command line whose name DOS cannot take is copied into the private folder under a
/// short name of its own (ZS123ABC.ASM), and the results the program leaves under that short
/// name are put back under the real name once it has ended; files that DOS could name but came
/// out in capitals (PROG.OBJ for prog.asm) get the case the build commands look for (prog.obj).
/// The private folder holds the generated DOSBox configuration and batch file, the program's
/// redirected output and its exit code. A file gets the same short name in every session where
/// that name is free.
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
    const QString &dosCommandLine() const { return m_dosCommandLine; }
    const QString &folder() const { return m_folder; }
    /// Where a headless run's output goes; it grows while the program runs.
    QString outputFile() const;
    /// The exit code (0–255) the batch file recorded, or -1 when it recorded none.
    int exitCode() const;

    /// The text with the short names of copies replaced by the names the user knows
    /// ("D:\ZS123ABC.ASM(12)" becomes "my prog.asm(12)").
    QString toUserNames(const QString &text) const;

    /// After a headless run: puts the results under their real names and removes the private
    /// folder. Returns a line for each result that could not be put back.
    QStringList finish();

    /// Starts a visible session's DOSBox detached and leaves the private folder to a later
    /// sweep. Returns false, with error() set, when DOSBox could not be started.
    bool startDetached();

    /// Removes the private folders under `root` of sessions that have ended (a visible window
    /// that was closed after its key) or were left a day ago or longer.
    static void sweep(const QString &root = QDir::tempPath());

    /// The message shown when `dosbox` (the default, or the one the settings file names) cannot
    /// be found.
    static QString dosboxMissingMessage(const QString &dosbox = QStringLiteral("dosbox"));

private:
    struct Copy
    {
        QString shortBase;  ///< ZS123ABC
        QString fileName;   ///< ZS123ABC.ASM, in the private folder
        QString userText;   ///< the name as the command gave it
        QString realFile;   ///< the real file, absolute
        QString realBase;   ///< "my prog"
        QString realFolder; ///< the folder of the real file
        QRegularExpression pattern;
    };
    struct Input
    {
        QString realBase; ///< "prog" for prog.asm
    };
    struct Snapshot
    {
        qint64 size = 0;
        QDateTime modified;
    };

    bool fail(const QString &message);
    void removeFolder();
    QString stagedName(const QString &realFile, const QString &extension);
    /// For a program the debugger gets under a short name: its source (the same base name,
    /// extension .asm) under the short name the assembler read it by, so that the debugger can
    /// show it.
    void stageSourceOf(const QFileInfo &program);

    QString m_error;
    QString m_currentDir;
    QString m_folder;
    ProcessLaunch m_launch;
    QString m_dosCommandLine;
    QList<Copy> m_copies;
    QList<Input> m_inputs;
    QHash<QString, Snapshot> m_before;
};
