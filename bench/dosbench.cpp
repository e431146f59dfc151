// SPDX-License-Identifier: MIT
// The DOS route in DOSBox against the same DOSBox command started by hand, both sides
// alternately in one run:
//   dosbox.start     a DOS program that ends at once, through DosBoxRun (preparing the session,
//                    DOSBox's start, reading the output, the exit code, cleaning up), against
//                    DOSBox started by hand with the same configuration and a batch file that
//                    only exits: DOSBox's own headless start;
//   dosbox.assemble  the fake assembler on "my prog.asm" with an include file, through
//                    DosBoxRun from the start, against the DOSBox command the session generates
//                    for it, prepared once and started by hand;
//   dosbox.warm      the same assembly through DosBoxRun in the DOSBox it keeps running, against
//                    DosBoxRun starting a DOSBox of its own for it;
//   dosbox.idlecpu   the processor time the kept DOSBox uses while it waits, in per cent of one
//                    core over 30 s, against a headless DOSBox left at its prompt (10 s);
//   dosbox.rss       the kept DOSBox's resident memory then, in MiB, against that DOSBox's.
//
//   dosbench --dosbox PATH --standins DIR [--iterations N]
//
// Prints lines "result ID us N BASELINE_MEDIAN BASELINE_MIN BASELINE_MAX ZELMAR_MEDIAN
// ZELMAR_MIN ZELMAR_MAX", as workbench does (the idle rows in per cent and MiB, not us).
#include "benchresult.h"
#include "dosbenchsupport.h"

#include "core/toolchain/dos/dosbatch.h"
#include "core/toolchain/dos/dosboxrun.h"
#include "core/toolchain/dos/dossession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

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

// Runs the command in `run` (kept warm or not) and gives the microseconds until it ended.
double
timedRun(DosBoxRun &run, const ToolCommand &command, const QString &folder, const QString &dosbox)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    int code = -1;
    const auto done
        = QObject::connect(&run, &DosBoxRun::finished, &loop, [&](const DosBoxRun::Result &result) {
              code = result.exitCode;
              loop.quit();
          });
    if (!run.start(command, folder, dosbox))
        fail(run.error());
    loop.exec();
    QObject::disconnect(done);
    const double us = double(timer.nsecsElapsed()) / 1000.0;
    if (code != 0)
        fail(QStringLiteral("the DOS program ended with %1").arg(code));
    return us;
}

// The processor time a process has used so far (user and system), in seconds, from /proc.
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(stat.fileName()));
    const QByteArray text = stat.readAll();
    // The fields after the name in parentheses; utime and stime are the 14th and 15th of all.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble())
           / double(sysconf(_SC_CLK_TCK));
}

// The resident memory of a process, in MiB, from /proc.
double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(status.fileName()));
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Per cent of one core the process uses over `ms`, the event loop running meanwhile.
double idlePercent(qint64 pid, int ms)
{
    const double before = processorSeconds(pid);
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double used = processorSeconds(pid) - before;
    return 100.0 * used / (double(timer.nsecsElapsed()) / 1e9);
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

    // The same assembly in the kept DOSBox and in one of its own, the sides taking turns; the
    // kept one's start is its first run, left out as a warm-up.
    Pair warmRuns;
    DosBoxRun kept;
    kept.setKeepWarm(true);
    timedRun(kept, assemble, src, dosbox);
    for (int i = 0; i < warmup + iterations; ++i) {
        double cold = 0;
        double warm = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (i % 2 == 0)) {
                DosBoxRun own;
                cold = timedRun(own, assemble, src, dosbox);
            } else {
                warm = timedRun(kept, assemble, src, dosbox);
            }
        }
        if (i >= warmup) {
            warmRuns.baseline.push_back(cold);
            warmRuns.zelmar.push_back(warm);
        }
    }

    // The kept DOSBox waiting, against a headless DOSBox left at its prompt: the same
    // configuration without the batch file and the exit after it.
    Pair idle, memory;
    const qint64 waiting = kept.warmProcessId();
    if (waiting == 0)
        fail(QStringLiteral("no DOSBox was kept"));
    idle.zelmar.push_back(idlePercent(waiting, 30000));
    memory.zelmar.push_back(residentMiB(waiting));
    QFile config(QDir(start.folder()).filePath(DosFiles::Config));
    if (!config.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(config.fileName()));
    QByteArray atPrompt = config.readAll();
    atPrompt.truncate(atPrompt.lastIndexOf("call "));
    const QString promptConfig = QDir(start.folder()).filePath(QStringLiteral("PROMPT.CNF"));
    writeBytes(promptConfig, atPrompt);
    QProcess prompt;
    prompt.setProcessEnvironment(start.launch().environment);
    prompt.setStandardInputFile(QProcess::nullDevice());
    prompt.setStandardOutputFile(QProcess::nullDevice());
    prompt.setStandardErrorFile(QProcess::nullDevice());
    prompt.start(start.launch().program,
                 {QStringLiteral("-noconsole"), QStringLiteral("-conf"), promptConfig});
    if (!prompt.waitForStarted())
        fail(QStringLiteral("DOSBox did not start"));
    // Its own start over first.
    idlePercent(prompt.processId(), 2000);
    idle.baseline.push_back(idlePercent(prompt.processId(), 10000));
    memory.baseline.push_back(residentMiB(prompt.processId()));
    prompt.kill();
    prompt.waitForFinished();

    return printResult("dosbox.start", starts) && printResult("dosbox.assemble", assemblies)
                   && printResult("dosbox.warm", warmRuns) && printResult("dosbox.idlecpu", idle)
                   && printResult("dosbox.rss", memory)
               ? 0
               : 1;
}
