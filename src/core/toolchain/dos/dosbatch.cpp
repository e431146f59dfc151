// SPDX-License-Identifier: MIT
#include "dosbatch.h"

#include <QDir>
#include <QStringEncoder>
#include <QStringList>

namespace {

// A batch file and the autoexec are read by DOS's command interpreter, which expands %NAME%.
QString escapePercent(QString text)
{
    return text.replace(QLatin1Char('%'), QLatin1String("%%"));
}

} // namespace

QByteArray dosBatchFile(const DosPlan &plan, const DosBatchOptions &options)
{
    const QString command = plan.dosCommandLine();
    QStringList batch{QStringLiteral("@echo off")};
    if (options.visible)
        batch << QStringLiteral("keyb ru 866 > NUL") << QStringLiteral("cls");
    batch << QStringLiteral("set PATH=%1;Z:\\").arg(escapePercent(plan.toolFolder))
          << QStringLiteral("C:");
    if (plan.dosCurrent.size() > 3)
        batch << QStringLiteral("cd %1").arg(escapePercent(plan.dosCurrent.mid(2)));
    if (!options.visible) {
        // DOS keeps the old exit code, 0, when it cannot find the program.
        batch << QStringLiteral("if not exist %1 goto missing").arg(escapePercent(plan.dosTool));
        batch << escapePercent(command) + QStringLiteral(" > D:\\") + DosFiles::Output;
        // "if errorlevel N" holds for N and above: the last line that holds sets the code.
        batch << QStringLiteral("set R=0");
        for (int code = 1; code <= 255; ++code)
            batch << QStringLiteral("if errorlevel %1 set R=%1").arg(code);
        batch << QStringLiteral("echo %R%>D:\\") + DosFiles::Status << QStringLiteral("exit")
              << QStringLiteral(":missing")
              << QStringLiteral("echo DOS не нашёл программу %1.>D:\\")
                         .arg(escapePercent(plan.dosTool))
                     + DosFiles::Output;
    } else {
        batch << escapePercent(command);
        // DOSBox's own pause text is English; the window shows code page 866, loaded above.
        if (options.pauseAtEnd)
            batch << QStringLiteral("echo.")
                  << QStringLiteral("echo Нажмите любую клавишу, чтобы закрыть окно...")
                  << QStringLiteral("pause > NUL");
        batch << QStringLiteral("echo ended>D:\\") + DosFiles::Ended;
    }
    batch << QStringLiteral("exit");
    QStringEncoder dos("IBM866");
    return dos.encode(batch.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

QByteArray dosBoxConfig(const DosPlan &plan, const QString &privateFolder, bool visible)
{
    QString text = QStringLiteral("# Written by Zelmar for one run; DOSBox reads only this file.\n"
                                  "[sdl]\nautolock=false\n"
                                  "[dosbox]\nmemsize=16\n");
    // Measured: the dynamic core with a high fixed cycle count runs the tools fastest; a
    // window keeps DOSBox's own defaults, which debuggers and timing loops expect.
    text += visible ? QStringLiteral("[cpu]\ncore=auto\ncycles=auto\n")
                    : QStringLiteral("[cpu]\ncore=dynamic\ncycles=fixed 1000000\n");
    text += QStringLiteral("[mixer]\nnosound=true\n"
                           "[sblaster]\nsbtype=none\n"
                           "[gus]\ngus=false\n"
                           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
                           "[midi]\nmpu401=none\nmididevice=none\n"
                           "[dos]\nkeyboardlayout=none\n"
                           "[autoexec]\n@echo off\n");
    auto mount = [&text](QChar drive, const QString &root) {
        text += QStringLiteral("mount %1 \"%2\" > NUL\n")
                    .arg(drive)
                    .arg(escapePercent(QDir::toNativeSeparators(root)));
    };
    for (const DosPlan::Mount &m : plan.mounts)
        mount(m.drive, m.root);
    mount(QLatin1Char('D'), privateFolder);
    text += QStringLiteral("D:\\") + DosFiles::Batch + QLatin1Char('\n');
    return text.toUtf8();
}
