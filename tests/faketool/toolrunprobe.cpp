// SPDX-License-Identifier: MIT
// A helper for the tests of what a tool run leaves when the program is ended from outside: runs
// one tool as the program does, with the termination requests caught as the program catches
// them, and prints "started" once the tool has started and its status line once it has ended.
// With --cold a DOS tool runs in a DOSBox of its own instead of the one kept running; with
// --stay the helper goes on running after the tool (keeping that DOSBox) until it is ended.
//
//   toolrunprobe [--cold] [--stay] DOSBOX FOLDER TOOL [ARGUMENT...]
#include "core/platform/terminationsignals.h"
#include "core/toolchain/toolrun.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool cold = args.removeAll(QStringLiteral("--cold")) > 0;
    const bool stay = args.removeAll(QStringLiteral("--stay")) > 0;
    if (args.size() < 4) {
        std::fprintf(stderr,
                     "usage: toolrunprobe [--cold] [--stay] DOSBOX FOLDER TOOL [ARGUMENT...]\n");
        return 2;
    }
    TerminationSignals::instance().install();
    QDir::setCurrent(args.at(2));
    ToolRun run;
    run.setDosBox(args.at(1));
    run.setDosBoxWarm(!cold);
    QObject::connect(&run, &ToolRun::runStarted, [] {
        std::printf("started\n");
        std::fflush(stdout);
    });
    const QStringList arguments = args.mid(4);
    const ToolRun::Result result = run.run(
        {args.at(3) + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')), args.at(3), arguments});
    std::printf("%s\n", qPrintable(ToolRun::statusText(result)));
    std::fflush(stdout);
    if (stay)
        QCoreApplication::exec();
    return result.started ? 0 : 1;
}
