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
} // namespace DosFiles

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
/// mounted by its autoexec, which then runs the batch file.
QByteArray dosBoxConfig(const DosPlan &plan, const QString &privateFolder, bool visible);
