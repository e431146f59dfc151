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
        // The batch returns to what called it: the configuration, which then ends DOSBox, or a
        // kept DOSBox's job, which marks the run's end.
        batch << QStringLiteral("echo %R%>D:\\") + DosFiles::Status << QStringLiteral("goto end")
              << QStringLiteral(":missing")
              << QStringLiteral("echo DOS не нашёл программу %1.>D:\\")
                         .arg(escapePercent(plan.dosTool))
                     + DosFiles::Output
              << QStringLiteral(":end");
    } else {
        batch << escapePercent(command);
        // DOSBox's own pause text is English; the window shows code page 866, loaded above.
        if (options.pauseAtEnd)
            batch << QStringLiteral("echo.")
                  << QStringLiteral("echo Нажмите любую клавишу, чтобы закрыть окно...")
                  << QStringLiteral("pause > NUL");
        batch << QStringLiteral("echo ended>D:\\") + DosFiles::Ended << QStringLiteral("exit");
    }
    QStringEncoder dos("IBM866");
    return dos.encode(batch.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

namespace {

// DOSBox's settings before the autoexec: no sound, and the CPU as the run wants it.
QString configHead(bool visible)
{
    QString text = QStringLiteral("# Written by Zelmar; DOSBox reads only this file.\n"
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
    return text;
}

// DOSBox's own MOUNT, as the autoexec and a batch file give it.
QString mountLine(QChar drive, const QString &root)
{
    return QStringLiteral("mount %1 \"%2\" > NUL\n")
        .arg(drive)
        .arg(escapePercent(QDir::toNativeSeparators(root)));
}

QString crlf(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

QByteArray dosBoxConfig(const DosPlan &plan, const QString &privateFolder, bool visible)
{
    QString text = configHead(visible);
    for (const DosPlan::Mount &m : plan.mounts)
        text += mountLine(m.drive, m.root);
    text += mountLine(QLatin1Char('D'), privateFolder);
    if (visible)
        text += QStringLiteral("D:\\") + DosFiles::Batch + QLatin1Char('\n');
    else
        text += QStringLiteral("call D:\\") + DosFiles::Batch + QStringLiteral("\nexit\n");
    return text.toUtf8();
}

QByteArray warmDosBoxConfig(const QString &folder)
{
    const QString drive(WarmFiles::Drive);
    const QString text = configHead(false) + mountLine(WarmFiles::Drive, folder) + drive
                         + QStringLiteral(":\n") + drive + QStringLiteral(":\\") + WarmFiles::Loop
                         + QLatin1Char('\n');
    return text.toUtf8();
}

QByteArray warmDosBoxLoop()
{
    const QString at = QString(WarmFiles::Drive) + QStringLiteral(":\\");
    // DOSBox keeps what it read of a folder: RESCAN makes it look again for a new job. Between
    // jobs it waits in TYPE, whose open of the named pipe returns only when the pipe is opened
    // for writing, so that a waiting DOSBox uses no processor time.
    return crlf(QStringLiteral("@echo off\n"
                               ":loop\n"
                               "rescan > NUL\n"
                               "if exist %1%2 goto job\n"
                               "type %1%3 > NUL\n"
                               "goto loop\n"
                               ":job\n"
                               "ren %1%2 %4\n"
                               "call %1%4\n"
                               "%5:\n"
                               "del %1%4\n"
                               "goto loop\n")
                    .arg(at, WarmFiles::Job, WarmFiles::Wake, WarmFiles::Taken)
                    .arg(WarmFiles::Drive))
        .toUtf8();
}

QByteArray warmDosBoxJob(const DosPlan &plan, const QString &privateFolder)
{
    // Every drive a plan may use goes, whatever the last job mounted; then the plan's own.
    QString text = QStringLiteral("@echo off\n");
    for (char drive = 'C'; drive <= 'Y'; ++drive)
        text += QStringLiteral("mount -u %1 > NUL\n").arg(QLatin1Char(drive));
    for (const DosPlan::Mount &m : plan.mounts)
        text += mountLine(m.drive, m.root);
    text += mountLine(QLatin1Char('D'), privateFolder);
    // The exit code is written by the batch file; the end mark comes after it, last.
    text += QStringLiteral("call D:\\") + DosFiles::Batch + QLatin1Char('\n')
            + QStringLiteral("echo %1>D:\\").arg(WarmFiles::DoneText) + DosFiles::Done
            + QLatin1Char('\n');
    return crlf(text).toUtf8();
}
