// SPDX-License-Identifier: MIT
#pragma once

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

/// The settings file: the start directory followed by "/zelmar.ini"; never changes afterwards.
extern QString IniFileName;
/// True when no file could be created in the start directory: the settings file is then never
/// written.
extern bool WorkDirReadOnly;

/// The application's title (the standard error box's caption) and its help file.
extern QString ApplicationTitle;
extern QString ApplicationHelpFile;
