// SPDX-License-Identifier: MIT
#include "detachedstart.h"

#include "core/platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// Finds the program to run and launches it detached: startDetachedProgram hands whatever
// resolveProgram returns to QProcess.
QString resolveProgram(const QString &program)
{
    if (program.isEmpty() || lastSeparator(program) >= 0)
        return program;
    const QFileInfo here(QDir::current(), program);
    if (here.isFile())
        return here.absoluteFilePath();
    const QString onPath = QStandardPaths::findExecutable(program);
    // A name found nowhere is returned unchanged, so only an empty name makes startDetachedProgram
    // give up before QProcess tries it.
    return onPath.isEmpty() ? program : onPath;
}

bool startDetachedProgram(const QString &program, const QStringList &arguments)
{
    const QString found = resolveProgram(program);
    if (found.isEmpty())
        return false;
    return QProcess::startDetached(found, arguments, QDir::currentPath());
}
