// SPDX-License-Identifier: MIT
// Zelmar's start up to the main window's first paint, as the real entry does it but without the
// single-instance lock, so that runs never wait on each other or on a running copy. Prints one
// line (see firstpaint.h) and ends.
#include "firstpaint.h"

#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/qtprompts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    const std::int64_t launchStamp = startbench::takeLaunchStamp(argc, argv);

    // The runner starts every run in a fresh empty folder. Started by hand, the program makes
    // one of its own, so that its settings file never lands in the folder it was started from.
    std::unique_ptr<QTemporaryDir> ownFolder;
    if (launchStamp < 0) {
        ownFolder = std::make_unique<QTemporaryDir>();
        if (!ownFolder->isValid() || !QDir::setCurrent(ownFolder->path())) {
            std::fputs("zelmarstart: cannot make a temporary working folder\n", stderr);
            return 1;
        }
    }

    QApplication app(argc, argv);

    prepareApplication();

    QtPrompts prompts;
    int status = 1;
    CommandGuard(prompts, ApplicationTitle).run([&] {
        ZelmarWindows windows(prompts, QCoreApplication::arguments());
        new startbench::FirstPaintWatcher(*windows.main, launchStamp);
        windows.main->show();
        status = QApplication::exec();
    });
    return status;
}
