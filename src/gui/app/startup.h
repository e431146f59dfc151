// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <memory>

class Prompts;
class TMainForm;
class TfrmAbout;
class TfrmOptions;

/// The program's three windows, created in their fixed order: the main window (whose creation
/// handler loads the settings and the command-line file), the about box, the options dialog
/// (which fills itself from the settings file). The process-wide pointers follow them.
struct ZelmarWindows
{
    ZelmarWindows(Prompts &prompts, const QStringList &arguments);
    ~ZelmarWindows();

    std::unique_ptr<TMainForm> main;
    std::unique_ptr<TfrmAbout> about;
    std::unique_ptr<TfrmOptions> options;
};

/// The application's name and help file, and Qt's Russian texts where they are installed.
void prepareApplication();

/// Gives every window of the program Zelmar's icon, and names the desktop entry the program is
/// listed under, so that a desktop shows its windows under that entry and its icon.
void setDesktopIdentity();

/// The process entry: the process prepared for a file-size limit, one copy at a time, the
/// application's title and help file, the three windows in their order, the message loop.
/// Returns 0 on every path.
int runZelmar(int argc, char **argv);
