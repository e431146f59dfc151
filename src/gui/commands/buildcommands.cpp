// SPDX-License-Identifier: MIT
// The "Транслятор" and "Компоновщик" buttons: assemble the current page, link it and start the
// result. The switches are read from the options dialog's controls at the moment of the command.
#include "core/editor/pagerules.h"
#include "core/editor/sourcetext.h"
#include "core/platform/detachedstart.h"
#include "core/platform/paths.h"
#include "core/platform/safefile.h"
#include "core/platform/zelmarerror.h"
#include "core/toolchain/commandline.h"
#include "core/toolchain/toolrun.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/dialogs/options.h"
#include "gui/pages/memotext.h"
#include "gui/platform/inputblocker.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

/// An entry of that name in the current directory, whatever it is.
bool existsHere(const QString &name)
{
    const QFileInfo entry(QDir::current(), name);
    return entry.exists() || entry.isSymLink();
}

void showBuildError(Prompts &prompts, const QString &text, const QString &caption)
{
    prompts.message(text, caption, PromptIcon::Error, PromptButtons::Ok);
}

} // namespace

bool TMainForm::runTool(const ToolCommand &command)
{
    if (!m_toolRun) {
        m_toolRun = new ToolRun(this);
        m_toolOutput = new ToolOutputWindow(this);
        connectToolOutput(*m_toolRun, *m_toolOutput);
    }
    if (m_toolRun->isRunning())
        return false;
    // Beside this window when the screen has room, and never over the tool buttons.
    const QRect buttons = BitBtn3->geometry().united(BitBtn4->geometry());
    m_toolOutput->placeBeside(frameGeometry(),
                              QRect(m_central->mapToGlobal(buttons.topLeft()), buttons.size()));
    bool started = false;
    {
        // The window keeps painting while the tool runs, but takes no input and runs no command;
        // the output window with its stop button stays usable.
        InputBlocker blocker(this, m_toolOutput);
        started = m_toolRun->run(command).started;
    }
    // Where the user looked at the output or pressed Stop, the keyboard comes back to this
    // window, whose page the command then gives it to.
    if (QApplication::activeWindow() == m_toolOutput)
        activateWindow();
    return started;
}

void TMainForm::BitBtn3Click()
{
    if (TasmPath.isEmpty()) {
        showBuildError(
            m_prompts, QStringLiteral("Не указан путь к Транслятору."), QStringLiteral("Ошибка!"));
        return;
    }
    const int current = activeIndex();
    if (isModified(current))
        mSaveClick();

    // Every bound page reaches its file, as Save writes it; no modified mark changes.
    for (int i = 0; i < SlotCount; ++i) {
        if (FileNames[i].isEmpty())
            continue;
        if (isReadOnlyFile(FileNames[i]))
            throw ZelmarError(QStringLiteral("Cannot create file \"%1\". Access is denied")
                                  .arg(QFileInfo(FileNames[i]).absoluteFilePath()));
        writeSourceFile(FileNames[i], memoText(Memos[i]));
    }

    const QString &fileName = FileNames[current];
    const ToolSwitches switches = frmOptions ? frmOptions->assemblerSwitches() : ToolSwitches();
    const ToolCommand command = composeToolCommand(TasmPath,
                                                   switches.switches,
                                                   switches.extra,
                                                   ParamFileLoaded ? fileName : bareName(fileName));
    CmdLine = command.commandLine;
    runTool(command);
    Memos[current]->setFocus();
}

void TMainForm::BitBtn4Click()
{
    const int current = activeIndex();
    if (TlinkPath.isEmpty()) {
        showBuildError(
            m_prompts, QStringLiteral("Не указан путь к Компоновщику."), ApplicationTitle);
        return;
    }
    if (FileNames[current].isEmpty()) {
        showBuildError(m_prompts,
                       QStringLiteral("Не указан файл или текст в Редакторе не сохранен. "
                                      "Сохраните его и оттранслируйте файл."),
                       ApplicationTitle);
        Memos[current]->setFocus();
        return;
    }
    const QString source = bareName(FileNames[current]);
    TargetFileName = targetFileName(source, QStringLiteral("obj"));
    if (!existsHere(TargetFileName)) {
        showBuildError(
            m_prompts,
            QStringLiteral("Объектный файл не найден. Возможно исходник не оттранслирован."),
            ApplicationTitle);
        return;
    }

    const ToolSwitches switches = frmOptions ? frmOptions->linkerSwitches() : ToolSwitches();
    const ToolCommand link
        = composeToolCommand(TlinkPath, switches.switches, switches.extra, TargetFileName);
    LinkCmdLine = link.commandLine;
    runTool(link);

    // Each ticked run option starts the program, or says it is missing; the dialog keeps at most
    // one of them ticked.
    const RunOptions run = frmOptions ? frmOptions->runOptions() : RunOptions();
    for (const bool underDebugger : {false, true}) {
        if (!(underDebugger ? run.debug : run.execute))
            continue;
        if (startProgram(source, run, underDebugger)) {
            Memos[current]->setFocus();
            return;
        }
        showBuildError(m_prompts, QStringLiteral("Исполняемый Файл не найден."), ApplicationTitle);
    }
    Memos[current]->setFocus();
}

bool TMainForm::startProgram(const QString &source, const RunOptions &run, bool underDebugger)
{
    // The program is looked for as .exe first, then as .com, whatever the linker was told.
    for (const char *extension : {"exe", "com"}) {
        TargetFileName = targetFileName(source, QLatin1String(extension));
        if (!existsHere(TargetFileName))
            continue;
        const ToolCommand command
            = underDebugger ? composeDebuggerCommand(
                  run.debuggerPath, run.debuggerParams, TargetFileName, run.programParams)
                            : composeProgramCommand(TargetFileName, run.programParams);
        RunCmdLine = command.commandLine;
        startDetachedProgram(command.program, command.arguments);
        return true;
    }
    return false;
}
