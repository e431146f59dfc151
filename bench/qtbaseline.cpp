// SPDX-License-Identifier: MIT
// The floor for a Qt Widgets program: a main window with one plain-text editor, shown, up to its
// first paint. Prints one line (see firstpaint.h) and ends.
#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char **argv)
{
    const std::int64_t launchStamp = startbench::takeLaunchStamp(argc, argv);

    QApplication app(argc, argv);

    QMainWindow window;
    window.setCentralWidget(new QPlainTextEdit);
    new startbench::FirstPaintWatcher(window, launchStamp);
    window.show();
    return QApplication::exec();
}
