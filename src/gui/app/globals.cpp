// SPDX-License-Identifier: MIT
#include "globals.h"

// Defines the application's shared state: the window pointers, null until assigned, and the tool
// and settings values that processValues bundles for other code.
TMainForm *MainForm = nullptr;
TfrmAbout *frmAbout = nullptr;
TfrmOptions *frmOptions = nullptr;

QString TasmPath;
QString TlinkPath;
QString DosBoxPath = DosBoxDefault;
bool DosBoxWarm = true;

QString IniFileName;
bool WorkDirReadOnly = false;

const QString ApplicationTitle = QStringLiteral("Zelmar");
QString ApplicationHelpFile;

ProcessValues processValues()
{
    return {TasmPath, TlinkPath, DosBoxPath, DosBoxWarm, IniFileName, WorkDirReadOnly};
}
