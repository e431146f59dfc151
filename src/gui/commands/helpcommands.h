// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <memory>

class HelpWindow;
class Prompts;
class QWidget;
class ShellOpener;
class TfrmAbout;

/// The help menu: the maker's home page and a support mail, handed to the desktop; the help,
/// which is a help file the user put in the current folder or else Zelmar's own manual in a
/// window of its own; and the about box. Where the build names no home page or support address,
/// the manual stands in for them.
class HelpCommands
{
public:
    /// `window` is the main window the about box is placed over; a null opener is the real one.
    HelpCommands(Prompts &prompts, const QWidget &window, ShellOpener *opener = nullptr);
    ~HelpCommands();

    /// The layer the requests go through; null puts the real one back. Not owned.
    void setShellOpener(ShellOpener *opener) { m_opener = opener; }
    /// The about box, once it exists (it is made after the main window); not owned.
    void setAboutBox(TfrmAbout *about) { m_about = about; }

    void homePage();
    void support();
    void helpContents();
    void about();

    /// The manual's window on one of its pages; made when first asked for.
    void showManual(const QString &page);
    /// Null until the manual was first shown.
    HelpWindow *manual() const { return m_manual.get(); }
    /// What the manual's link to the sample program does: it gets the sample's text.
    void setSampleOpener(std::function<void(const QString &text)> open)
    {
        m_openSample = std::move(open);
    }
    /// The sample program's text, decoded from the code page of the DOS console it is written in.
    static QString sampleProgram();

private:
    ShellOpener &opener();

    Prompts &m_prompts;
    const QWidget &m_window;
    ShellOpener *m_opener;
    TfrmAbout *m_about = nullptr;
    std::unique_ptr<HelpWindow> m_manual;
    std::function<void(const QString &text)> m_openSample;
};
