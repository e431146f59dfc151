// SPDX-License-Identifier: MIT
#pragma once

#include "core/settings/processvalues.h"
#include "core/settings/settingsrules.h"

#include <QString>

class TMainForm;
class TfrmAbout;
class TfrmOptions;

/// The three windows, one of each for the whole run, created by the start-up in this order.
extern TMainForm *MainForm;
extern TfrmAbout *frmAbout;
extern TfrmOptions *frmOptions;

/// Paths of the assembler and of the linker: filled from the settings file at start and from the
/// options dialog's path fields each time it closes.
extern QString TasmPath;
extern QString TlinkPath;
/// The DOSBox that runs the DOS tools and programs: read from the settings file at start.
extern QString DosBoxPath;
/// Whether one DOSBox is kept running for the DOS tools: read from the settings file at start.
extern bool DosBoxWarm;

/// The settings file: the start directory followed by "/zelmar.ini"; never changes afterwards.
extern QString IniFileName;
/// True when no file could be created in the start directory: the settings file is then never
/// written.
extern bool WorkDirReadOnly;

/// The application's title: the main window's caption and that of the standard error box.
extern const QString ApplicationTitle;
/// The application's help file setting, set at start.
extern QString ApplicationHelpFile;

/// TasmPath, TlinkPath, DosBoxPath, DosBoxWarm, IniFileName and WorkDirReadOnly, as the parts below
/// the application get them.
ProcessValues processValues();
