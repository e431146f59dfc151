// SPDX-License-Identifier: MIT
// Takes the single-instance marker in a folder the way the program does.
//   instanceprobe hold FOLDER   takes it, prints "locked", keeps it until standard input closes
//   instanceprobe try FOLDER    prints "acquired" or "busy"; exits 0 either way
#include "core/platform/singleinstance.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    SingleInstance instance(args.at(2));
    const bool acquired = instance.tryAcquire();
    if (args.at(1) == QLatin1String("try")) {
        std::puts(acquired ? "acquired" : "busy");
        return 0;
    }
    std::puts(acquired ? "locked" : "busy");
    std::fflush(stdout);
    QFile in;
    if (in.open(stdin, QIODevice::ReadOnly))
        in.readAll();
    return 0;
}
