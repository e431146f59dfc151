// SPDX-License-Identifier: MIT
// The DOS route in DOSBox against the same DOSBox command started by hand, both sides
// alternately in one run:
//   dosbox.start     a DOS program that ends at once, through DosBoxRun (preparing the session,
//                    DOSBox's start, reading the output, the exit code, cleaning up), against
//                    DOSBox started by hand with the same configuration and a batch file that
//                    only exits: DOSBox's own headless start;
//   dosbox.assemble  the fake assembler on "my prog.asm" with an include file, through
//                    DosBoxRun from the start, against the DOSBox command the session generates
//                    for it, prepared once and started by hand.
//
//   dosbench --dosbox PATH --standins DIR [--iterations N]
//
// Prints lines "result ID us N BASELINE_MEDIAN BASELINE_MIN BASELINE_MAX ZELMAR_MEDIAN
// ZELMAR_MIN ZELMAR_MAX", as workbench does.
#include "benchresult.h"
#include "dosbenchsupport.h"

#include "core/toolchain/dos/dosboxrun.h"
#include "core/toolchain/dos/dossession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "dosbench: %s\n", qPrintable(message));
    std::exit(1);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

double byHand(const ProcessLaunch &launch)
{
    const double us = dosboxByHand(launch);
    if (us < 0)
        fail(QStringLiteral("DOSBox by hand did not end"));
    return us;
}

double throughZelmar(const ToolCommand &command, const QString &folder, const QString &dosbox)
{
    QElapsedTimer timer;
    timer.start();
    DosBoxRun run;
    QEventLoop loop;
    int code = -1;
    QObject::connect(&run, &DosBoxRun::finished, &loop, [&](const DosBoxRun::Result &result) {
        code = result.exitCode;
        loop.quit();
    });
    if (!run.start(command, folder, dosbox))
        fail(run.error());
    loop.exec();
    const double us = double(timer.nsecsElapsed()) / 1000.0;
    if (code != 0)
        fail(QStringLiteral("the DOS program ended with %1").arg(code));
    return us;
}

DosSession::Options headless(const QString &dosbox)
{
    DosSession::Options options;
    options.dosbox = dosbox;
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    auto option = [&args](const char *name) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    const QString dosbox = option("--dosbox");
    const QString standins = option("--standins");
    const int iterations = option("--iterations").isEmpty() ? 10 : option("--iterations").toInt();
    if (dosbox.isEmpty() || standins.isEmpty() || iterations < 1)
        fail(QStringLiteral("usage: dosbench --dosbox PATH --standins DIR [--iterations N]"));

    const DosBenchFolder made = makeDosBenchFolder(standins);
    if (!made.error.isEmpty())
        fail(made.error);
    const QString &tasm = made.tasm;
    const QString &src = made.src;
    // RET at the start of a .COM returns to the PSP's INT 20h: a program that ends at once.
    const QString quick = QDir::current().filePath(QStringLiteral("tools/QUICK.COM"));
    writeBytes(quick, "\xc3");

    const ToolCommand quickCommand{quick, quick, {}};
    const ToolCommand assemble{
        tasm + QStringLiteral(" my prog.asm"), tasm, {QStringLiteral("my prog.asm")}};

    DosSession start;
    if (!start.prepare(quickCommand, src, headless(dosbox)))
        fail(start.error());
    writeBytes(QDir(start.folder()).filePath(QStringLiteral("ZELMAR.BAT")),
               "@echo off\r\nexit\r\n");
    DosSession assembly;
    if (!assembly.prepare(assemble, src, headless(dosbox)))
        fail(assembly.error());

    Pair starts, assemblies;
    const int warmup = 2;
    for (int i = 0; i < warmup + iterations; ++i) {
        // The sides take turns going first.
        const bool handFirst = i % 2 == 0;
        double hand = 0;
        double zelmar = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == handFirst)
                hand = byHand(start.launch());
            else
                zelmar = throughZelmar(quickCommand, src, dosbox);
        }
        if (i >= warmup) {
            starts.baseline.push_back(hand);
            starts.zelmar.push_back(zelmar);
        }
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == handFirst)
                hand = byHand(assembly.launch());
            else
                zelmar = throughZelmar(assemble, src, dosbox);
        }
        if (!QFile::exists(src + QStringLiteral("/my prog.obj")))
            fail(QStringLiteral("the assembly left no my prog.obj"));
        if (i >= warmup) {
            assemblies.baseline.push_back(hand);
            assemblies.zelmar.push_back(zelmar);
        }
    }
    return printResult("dosbox.start", starts) && printResult("dosbox.assemble", assemblies) ? 0
                                                                                             : 1;
}
