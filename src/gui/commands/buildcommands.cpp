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

QWidget *optionsControl(const char *name)
{
    return frmOptions ? frmOptions->findChild<QWidget *>(QLatin1String(name)) : nullptr;
}

bool isTicked(const char *checkBox)
{
    const QWidget *box = optionsControl(checkBox);
    return box && box->property("checked").toBool();
}

QString fieldText(const char *edit)
{
    const QWidget *field = optionsControl(edit);
    return field ? field->property("text").toString() : QString();
}

template<std::size_t N>
QList<ToolSwitch> readSwitches(const SwitchDef (&table)[N])
{
    QList<ToolSwitch> switches;
    for (const SwitchDef &d : table) {
        switches << ToolSwitch{
            isTicked(d.checkBox), QLatin1String(d.text), d.edit ? fieldText(d.edit) : QString()};
    }
    return switches;
}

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
    const ToolCommand command = composeToolCommand(TasmPath,
                                                   readSwitches(AsmSwitchTable),
                                                   fieldText("Edit4"),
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

    const ToolCommand link = composeToolCommand(
        TlinkPath, readSwitches(LinkSwitchTable), fieldText("Edit5"), TargetFileName);
    LinkCmdLine = link.commandLine;
    runTool(link);

    // The program is looked for as .exe first, then as .com, whatever the linker was told.
    auto findProgram = [&]() -> bool {
        for (const char *extension : {"exe", "com"}) {
            TargetFileName = targetFileName(source, QLatin1String(extension));
            if (existsHere(TargetFileName))
                return true;
        }
        return false;
    };
    const QString programParams = fieldText("Edit6");
    if (isTicked("cbExecute")) {
        if (findProgram()) {
            const ToolCommand run = composeProgramCommand(TargetFileName, programParams);
            RunCmdLine = run.commandLine;
            startDetachedProgram(run.program, run.arguments);
            Memos[current]->setFocus();
            return;
        }
        showBuildError(m_prompts, QStringLiteral("Исполняемый Файл не найден."), ApplicationTitle);
    }
    if (isTicked("cbDebug")) {
        if (findProgram()) {
            const ToolCommand run = composeDebuggerCommand(
                fieldText("eDebug"), fieldText("Edit7"), TargetFileName, programParams);
            RunCmdLine = run.commandLine;
            startDetachedProgram(run.program, run.arguments);
            Memos[current]->setFocus();
            return;
        }
        showBuildError(m_prompts, QStringLiteral("Исполняемый Файл не найден."), ApplicationTitle);
    }
    Memos[current]->setFocus();
}
