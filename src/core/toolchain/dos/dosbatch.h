// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/dos/dosplan.h"

#include <QByteArray>
#include <QString>

/// The files of the private folder that a run reads and writes, by their DOS names.
namespace DosFiles {
inline const QLatin1String Config("dosbox.conf");
inline const QLatin1String Batch("ZELMAR.BAT");
inline const QLatin1String Output("OUTPUT.TXT");
inline const QLatin1String Status("STATUS.TXT");
inline const QLatin1String Ended("ENDED.TXT");
/// Written by a kept DOSBox's job after the exit code: the run has ended.
inline const QLatin1String Done("DONE.TXT");
} // namespace DosFiles

/// The files of a kept DOSBox's own folder, its drive B:, by their DOS names.
namespace WarmFiles {
inline const QChar Drive('B');
/// The batch file DOSBox loops in, waiting for jobs.
inline const QLatin1String Loop("LOOP.BAT");
/// A named pipe: DOSBox waits in its open until a job is there.
inline const QLatin1String Wake("WAKE");
/// A job waiting to be taken; it is written as JobDraft and renamed, so that it appears whole.
inline const QLatin1String Job("JOB.BAT");
inline const QLatin1String JobDraft("JOB.TMP");
/// The job DOSBox has taken and runs.
inline const QLatin1String Taken("RUN.BAT");
/// The text of DosFiles::Done.
inline const QLatin1String DoneText("done");
} // namespace WarmFiles

/// How the batch file ends the run.
struct DosBatchOptions
{
    /// The built program or the debugger in a window; else the assembler or the linker without
    /// one, its output redirected into the private folder and its exit code recorded there.
    bool visible = false;
    /// A window asks for a key before it closes, so that the output can be read.
    bool pauseAtEnd = true;
};

/// The batch file (code page 866, CR LF) that runs the plan's command inside DOS. The user's
/// text reaches DOS's command interpreter with every "%" doubled, so that none is read as a
/// variable.
QByteArray dosBatchFile(const DosPlan &plan, const DosBatchOptions &options);

/// DOSBox's configuration (UTF-8): no sound, the plan's drives and the private folder as D:
/// mounted by its autoexec, which then runs the batch file (and, without a window, ends DOSBox
/// after it).
QByteArray dosBoxConfig(const DosPlan &plan, const QString &privateFolder, bool visible);

/// The configuration of a DOSBox kept running without a window: the settings of a headless
/// run, its own folder `folder` as drive B:, and the loop batch there.
QByteArray warmDosBoxConfig(const QString &folder);
/// The loop batch of a kept DOSBox: takes each job that appears in its folder (renamed, so that
/// it runs once), runs it, and waits for the next.
QByteArray warmDosBoxLoop();
/// A job for a kept DOSBox: the drives of the plan mounted afresh (every other drive a plan may
/// use unmounted), the private folder as D:, the batch file, then the end mark.
QByteArray warmDosBoxJob(const DosPlan &plan, const QString &privateFolder);
