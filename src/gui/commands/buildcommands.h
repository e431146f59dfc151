// SPDX-License-Identifier: MIT
#pragma once

#include "core/settings/processvalues.h"
#include "core/settings/settingsrules.h"
#include "core/toolchain/messages/runmessages.h"
#include "core/toolchain/toolrun.h"

#include <QString>

#include <functional>

class CommandGuard;
class FileCommands;
class PageSlots;
class QWidget;
class ToolOutputWindow;
struct ToolCommand;

/// The "Транслятор" and "Компоновщик" buttons: assemble the current page, link it and start the
/// result. The switches and run options are read from the options at the moment of the command.
class BuildCommands
{
public:
    /// `window` is the main window, which takes no input while a tool runs; the tool output
    /// window opens beside it and never over `assembleButton` and `linkButton`.
    BuildCommands(PageSlots &pages,
                  FileCommands &files,
                  const CommandGuard &guard,
                  const ProcessValues &values,
                  QWidget *window,
                  const QWidget *assembleButton,
                  const QWidget *linkButton);
    ~BuildCommands();

    /// The options dialog, once it exists (it is made after the main window); until then every
    /// switch and run option is off. Not owned.
    void setOptions(const ToolOptionsSource *options) { m_options = options; }

    /// BitBtn3Click.
    void assemble() { assembleCurrentPage(); }
    /// BitBtn4Click.
    void link() { linkCurrentPage(false); }
    /// "Выполнить": assembles the current page, links it when the assembly succeeded, and starts
    /// the program when the link succeeded too: as the run options say, or plainly when neither
    /// is ticked.
    void buildAndRun();
    /// Runs the assembler or the linker for page `page` in the current directory and waits for
    /// it, its output shown in the tool output window, its messages listed there, and its
    /// outcome (from the messages and how it ended) at the output's end; returns how it ended.
    /// A tool that cannot run on its route is refused with a message box before anything starts.
    ToolRun::Result runTool(const ToolCommand &command, int page);
    /// Whether the last run that started succeeded, by its outcome.
    bool lastRunSucceeded() const { return m_lastRunSucceeded; }

    /// The messages of the last run.
    RunMessages &messages() { return m_messages; }
    /// The page the last run that started was for, and the file that page was bound to then;
    /// -1 before the first run.
    int messagesPage() const { return m_messagesPage; }
    const QString &messagesFile() const { return m_messagesFile; }
    /// What a double-click or Enter on a message of the output window's list does.
    void setMessageActivated(std::function<void(int row)> activated)
    {
        m_messageActivated = std::move(activated);
    }

    /// The last assembler command line, linker command line and program command line.
    const QString &CmdLine() const { return m_cmdLine; }
    const QString &LinkCmdLine() const { return m_linkCmdLine; }
    const QString &RunCmdLine() const { return m_runCmdLine; }
    /// The object or program file the linker command looked for last.
    const QString &TargetFileName() const { return m_targetFileName; }
    /// Null until the first tool run.
    ToolOutputWindow *toolOutput() const { return m_toolOutput; }

private:
    void showError(const QString &text, const QString &caption) const;
    /// A tool path with a folder that names no file: the box that says so and where to set it.
    bool refuseMissingTool(const QString &path, const QString &whose, const QString &caption) const;
    /// The assembler on the current page; true when it ran and succeeded.
    bool assembleCurrentPage();
    /// The linker on the current page, then the program as the run options say. With `toRun`
    /// the program starts only after a successful link, and plainly when no run option is
    /// ticked.
    void linkCurrentPage(bool toRun);
    /// Starts the program built from `source` as the run options say; false when there is none.
    bool startProgram(const QString &source, const RunOptions &run, bool underDebugger);

    PageSlots &m_pages;
    FileCommands &m_files;
    const CommandGuard &m_guard;
    ProcessValues m_values;
    QWidget *m_window;
    const QWidget *m_assembleButton;
    const QWidget *m_linkButton;
    const ToolOptionsSource *m_options = nullptr;
    ToolRun *m_toolRun = nullptr;
    ToolOutputWindow *m_toolOutput = nullptr;
    RunMessages m_messages;
    bool m_lastRunSucceeded = false;
    int m_commandPage = -1;
    int m_messagesPage = -1;
    QString m_messagesFile;
    std::function<void(int row)> m_messageActivated;
    QString m_cmdLine;
    QString m_linkCmdLine;
    QString m_runCmdLine;
    QString m_targetFileName;
};
