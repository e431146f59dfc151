// SPDX-License-Identifier: MIT
// Writes a source file the way the program's Save does, in a process of its own, so that a test
// can give that process a file-size limit and see how the write ends.
//   writeprobe [--prepared] FILE COUNT   writes COUNT letters "x" to FILE; prints "written" or
//                                        the error. With --prepared the process is first made
//                                        ready for the limit as the program's start makes it;
//                                        without, the system ends it at the limit, as a kill in
//                                        the middle of the write would.
#include "core/editor/sourcetext.h"
#include "core/platform/processsignals.h"
#include "core/platform/zelmarerror.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (!args.isEmpty() && args.constFirst() == QLatin1String("--prepared")) {
        keepRunningAtFileSizeLimit();
        args.removeFirst();
    }
    if (args.size() != 2)
        return 2;
    try {
        writeSourceFile(args.at(0), QString(args.at(1).toInt(), QLatin1Char('x')));
        std::puts("written");
    } catch (const ZelmarError &e) {
        std::puts(e.message().toUtf8().constData());
    }
    return 0;
}
