// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The process-wide values that the settings reach, as the parts below the application see
/// them. The application owns them (TasmPath, TlinkPath, IniFileName, WorkDirReadOnly) and hands
/// this view to the parts that read or set them, which so need nothing above them.
struct ProcessValues
{
    /// The tool paths the build commands run: set from the settings file at start and from the
    /// options dialog's path fields each time it closes.
    QString &tasmPath;
    QString &tlinkPath;
    /// The DOSBox that runs DOS tools, read from the settings file at start.
    QString &dosboxPath;
    /// Whether one DOSBox is kept running for the DOS tools, read from the settings file at start.
    bool &dosboxWarm;
    /// The settings file: the start directory followed by "/zelmar.ini".
    const QString &iniFileName;
    /// True when no file could be created in the start directory: nothing is written then.
    const bool &workDirReadOnly;
};
