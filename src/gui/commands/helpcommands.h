// SPDX-License-Identifier: MIT
#pragma once

class Prompts;
class QWidget;
class ShellOpener;
class TfrmAbout;

/// The help menu: the maker's home page, a support mail and the help file, handed to the desktop,
/// and the about box.
class HelpCommands
{
public:
    /// `window` is the main window the about box is placed over; a null opener is the real one.
    HelpCommands(Prompts &prompts, const QWidget &window, ShellOpener *opener = nullptr);

    /// The layer the requests go through; null puts the real one back. Not owned.
    void setShellOpener(ShellOpener *opener) { m_opener = opener; }
    /// The about box, once it exists (it is made after the main window); not owned.
    void setAboutBox(TfrmAbout *about) { m_about = about; }

    void homePage();
    void support();
    void helpContents();
    void about();

private:
    ShellOpener &opener();

    Prompts &m_prompts;
    const QWidget &m_window;
    ShellOpener *m_opener;
    TfrmAbout *m_about = nullptr;
};
