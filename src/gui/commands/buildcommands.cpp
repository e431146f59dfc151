// SPDX-License-Identifier: MIT
#include "buildcommands.h"

#include "core/platform/paths.h"
#include "core/platform/safefile.h"
#include "core/platform/zelmarerror.h"
#include "core/toolchain/commandline.h"
#include "core/toolchain/messages/runoutcome.h"
#include "core/toolchain/toolrun.h"
#include "gui/commands/filecommands.h"
#include "gui/commands/pagefiles.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/inputblocker.h"
#include "gui/platform/prompts.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

/// An entry of that name in the current directory, whatever it is.
bool existsHere(const QString &name)
{
    const QFileInfo entry(QDir::current(), name);
    return entry.exists() || entry.isSymLink();
}

/// Where the user sets the tool paths, said after a box about them.
const QString WhereToSetPaths = QStringLiteral("\nПуть задаётся в «Настройки → Главные» (Ctrl+T).");

/// A widget's place on the screen.
QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

BuildCommands::BuildCommands(PageSlots &pages,
                             FileCommands &files,
                             const CommandGuard &guard,
                             const ProcessValues &values,
                             QWidget *window,
                             const QWidget *assembleButton,
                             const QWidget *linkButton)
    : m_pages(pages)
    , m_files(files)
    , m_guard(guard)
    , m_values(values)
    , m_window(window)
    , m_assembleButton(assembleButton)
    , m_linkButton(linkButton)
{}

BuildCommands::~BuildCommands() = default;

void BuildCommands::showError(const QString &text, const QString &caption) const
{
    m_guard.prompts().message(text, caption, PromptIcon::Error, PromptButtons::Ok);
}

bool BuildCommands::refuseMissingTool(const QString &path,
                                      const QString &whose,
                                      const QString &caption) const
{
    // A bare name is looked for on the search path by the run itself.
    if (!path.contains(QLatin1Char('/')) && !path.contains(QDir::separator()))
        return false;
    if (QFileInfo(path).isFile())
        return false;
    showError(QStringLiteral("Файл %1 не найден: %2.").arg(whose, QDir::toNativeSeparators(path))
                  + WhereToSetPaths,
              caption);
    return true;
}

ToolRun::Result BuildCommands::runTool(const ToolCommand &command, int page)
{
    if (!m_toolRun) {
        m_toolRun = new ToolRun(m_window);
        m_toolOutput = new ToolOutputWindow(m_window, &m_messages);
        // The list starts afresh only when a tool really starts (before the window clears its
        // output), so that a refused run leaves the last run's messages beside its output. The
        // tool runs in the current directory; its messages name files from there.
        QObject::connect(m_toolRun, &ToolRun::runStarted, &m_messages, [this] {
            m_messages.beginRun(QDir::currentPath(), m_toolRun->nameMapper());
            m_messagesPage = m_commandPage;
            m_messagesFile = m_commandPage >= 0 ? m_pages.FileNames()[m_commandPage] : QString();
        });
        connectToolOutput(*m_toolRun, *m_toolOutput);
        QObject::connect(m_toolRun, &ToolRun::outputLines, &m_messages, &RunMessages::addLines);
        QObject::connect(
            m_toolOutput, &ToolOutputWindow::messageActivated, m_window, [this](int row) {
                if (m_messageActivated)
                    m_messageActivated(row);
            });
    }
    if (m_toolRun->isRunning())
        return {};
    m_commandPage = page;
    m_lastRunSucceeded = false;
    // Beside the main window where it is now, and never over the tool buttons.
    m_toolOutput->placeBeside(m_window, onScreen(m_assembleButton).united(onScreen(m_linkButton)));
    m_toolRun->setDosBox(m_values.dosboxPath);
    m_toolRun->setDosBoxWarm(m_values.dosboxWarm);
    ToolRun::Result result;
    {
        // The window keeps painting while the tool runs, but takes no input and runs no command;
        // the output window with its stop button stays usable.
        InputBlocker blocker(m_window, m_toolOutput);
        result = m_toolRun->run(command);
    }
    // A tool that cannot run on its route (DOSBox or Wine missing, a name DOS cannot take) is
    // refused before anything starts, with the reason and what to do.
    if (result.refused) {
        showError(result.error, m_guard.title());
        return result;
    }
    m_messages.flush();
    const RunOutcome outcome = runOutcome(m_messages.counts(), result);
    m_lastRunSucceeded = outcome.success;
    m_toolOutput->showOutcome(outcome);
    // Where the user looked at the output or pressed Stop, the keyboard comes back to the main
    // window, whose page the command then gives it to.
    if (QApplication::activeWindow() == m_toolOutput)
        m_window->activateWindow();
    return result;
}

bool BuildCommands::assembleCurrentPage()
{
    if (m_values.tasmPath.isEmpty()) {
        showError(QStringLiteral("Не указан путь к Транслятору.") + WhereToSetPaths,
                  QStringLiteral("Ошибка!"));
        return false;
    }
    if (refuseMissingTool(
            m_values.tasmPath, QStringLiteral("Транслятора"), QStringLiteral("Ошибка!")))
        return false;
    const int current = m_pages.current();
    // On a page that a message jump opened (an include, say), the program whose run gave the
    // message is assembled.
    const int page = m_pages.buildPage(current);
    PageFiles &disk = m_files.pageFiles();
    if (m_pages.isModified(current)) {
        m_files.save();
        // Save did not replace a file that another program changed: the user has been asked,
        // and nothing is written or run.
        if (m_pages.isModified(current) && disk.changedOnDisk(current))
            return false;
    }

    // Every bound page reaches its file, as Save writes it; no modified mark changes. A page a
    // jump opened is written only when it was edited: an include the student only looked at is
    // never rewritten, so one that cannot be written never stops a run.
    const auto toWrite = [this](int i) {
        const QString &fileName = m_pages.FileNames()[i];
        return !fileName.isEmpty() && !(m_pages.isOpenedByJump(i) && !m_pages.isModified(i));
    };
    // A file that another program changed is replaced only when the user says so; a "Нет"
    // ends the run before anything is written.
    for (int i = 0; i < SlotCount; ++i) {
        if (toWrite(i) && !isReadOnlyFile(m_pages.FileNames()[i]) && !disk.confirmReplace(i))
            return false;
    }
    for (int i = 0; i < SlotCount; ++i) {
        if (!toWrite(i))
            continue;
        const QString &fileName = m_pages.FileNames()[i];
        if (isReadOnlyFile(fileName))
            throw ZelmarError(QStringLiteral("Cannot create file \"%1\". Access is denied")
                                  .arg(QFileInfo(fileName).absoluteFilePath()));
        disk.write(i, fileName);
    }

    // The command-line file is named as it was given; any other page by its bare name in the
    // current directory.
    const QString &fileName = m_pages.FileNames()[page];
    const ToolSwitches switches = m_options ? m_options->assemblerSwitches() : ToolSwitches();
    const ToolCommand command
        = composeToolCommand(m_values.tasmPath,
                             switches.switches,
                             switches.extra,
                             m_pages.ParamFileLoaded() ? fileName : bareName(fileName));
    m_cmdLine = command.commandLine;
    const bool succeeded = runTool(command, page).started && m_lastRunSucceeded;
    m_pages.Memos()[current]->setFocus();
    return succeeded;
}

void BuildCommands::buildAndRun()
{
    if (assembleCurrentPage())
        linkCurrentPage(true);
}

void BuildCommands::linkCurrentPage(bool toRun)
{
    const int current = m_pages.current();
    if (m_values.tlinkPath.isEmpty()) {
        showError(QStringLiteral("Не указан путь к Компоновщику.") + WhereToSetPaths,
                  m_guard.title());
        return;
    }
    if (refuseMissingTool(m_values.tlinkPath, QStringLiteral("Компоновщика"), m_guard.title()))
        return;
    const int page = m_pages.buildPage(current);
    if (m_pages.FileNames()[page].isEmpty()) {
        showError(QStringLiteral("Не указан файл или текст в Редакторе не сохранен. "
                                 "Сохраните его и оттранслируйте файл."),
                  m_guard.title());
        m_pages.Memos()[current]->setFocus();
        return;
    }
    const QString source = bareName(m_pages.FileNames()[page]);
    m_targetFileName = targetFileName(source, QStringLiteral("obj"));
    if (!existsHere(m_targetFileName)) {
        showError(QStringLiteral("Объектный файл не найден. Возможно исходник не оттранслирован."),
                  m_guard.title());
        return;
    }

    const ToolSwitches switches = m_options ? m_options->linkerSwitches() : ToolSwitches();
    const ToolCommand command = composeToolCommand(
        m_values.tlinkPath, switches.switches, switches.extra, m_targetFileName);
    m_linkCmdLine = command.commandLine;
    // A link the user stopped starts nothing: whatever program is there is not this link's. Nor
    // does a failed link when the program is to be run after a build.
    const ToolRun::Result linked = runTool(command, page);
    if (linked.stopped || (toRun && !(linked.started && m_lastRunSucceeded))) {
        m_pages.Memos()[current]->setFocus();
        return;
    }

    // Each ticked run option starts the program, or says it is missing; the dialog keeps at most
    // one of them ticked. A build that is to run starts the program plainly when neither is.
    RunOptions run = m_options ? m_options->runOptions() : RunOptions();
    if (toRun && !run.execute && !run.debug)
        run.execute = true;
    for (const bool underDebugger : {false, true}) {
        if (!(underDebugger ? run.debug : run.execute))
            continue;
        if (startProgram(source, run, underDebugger)) {
            m_pages.Memos()[current]->setFocus();
            return;
        }
        showError(QStringLiteral("Исполняемый Файл не найден."), m_guard.title());
    }
    m_pages.Memos()[current]->setFocus();
}

bool BuildCommands::startProgram(const QString &source, const RunOptions &run, bool underDebugger)
{
    // The program is looked for as .exe first, then as .com, whatever the linker was told.
    for (const char *extension : {"exe", "com"}) {
        m_targetFileName = targetFileName(source, QLatin1String(extension));
        if (!existsHere(m_targetFileName))
            continue;
        const ToolCommand command
            = underDebugger ? composeDebuggerCommand(
                  run.debuggerPath, run.debuggerParams, m_targetFileName, run.programParams)
                            : composeProgramCommand(m_targetFileName, run.programParams);
        m_runCmdLine = command.commandLine;
        const DetachedStart start = startDetachedTool(command, m_values.dosboxPath);
        if (!start.message.isEmpty())
            showError(start.message, m_guard.title());
        return true;
    }
    return false;
}
