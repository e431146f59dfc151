// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/toolroute.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

/// The folder of a DOS benchmark, made in the current directory: the DOSBox sessions' private
/// folders under tmp/ (TMPDIR points there), the tests' fake DOS assembler as tools/TASM.EXE,
/// and src/ holding "my prog.asm" with an include file. `error` says what could not be made.
struct DosBenchFolder
{
    QString tasm;
    QString src;
    QString error;
};

inline DosBenchFolder makeDosBenchFolder(const QString &standins)
{
    DosBenchFolder made;
    const QDir here = QDir::current();
    here.mkpath(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(here.filePath(QStringLiteral("tmp"))));
    here.mkpath(QStringLiteral("tools"));
    here.mkpath(QStringLiteral("src"));
    made.tasm = here.filePath(QStringLiteral("tools/TASM.EXE"));
    made.src = here.filePath(QStringLiteral("src"));
    if (!QFile::copy(standins + QStringLiteral("/FAKEASM.EXE"), made.tasm)) {
        made.error = QStringLiteral("no FAKEASM.EXE in %1").arg(standins);
        return made;
    }
    const std::pair<const char *, QByteArray> files[]
        = {{"/my prog.asm", "include macros.inc\r\nnop\r\n"}, {"/macros.inc", "nop\r\n"}};
    for (const auto &[name, bytes] : files) {
        QFile file(made.src + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            made.error = QStringLiteral("cannot write %1").arg(file.fileName());
    }
    return made;
}

/// Starts a prepared DOSBox command as one would by hand and waits for it: the baseline of the
/// DOS route's benchmarks. Returns the microseconds it took, or -1 when it did not end within a
/// minute.
inline double dosboxByHand(const ProcessLaunch &launch)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessEnvironment(launch.environment);
    process.setWorkingDirectory(launch.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(launch.program, launch.arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return double(timer.nsecsElapsed()) / 1000.0;
}
