// SPDX-License-Identifier: MIT
#include "detachedstart.h"

#include "core/platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString resolveProgram(const QString &program)
{
    if (program.isEmpty() || lastSeparator(program) >= 0)
        return program;
    const QFileInfo here(QDir::current(), program);
    if (here.isFile())
        return here.absoluteFilePath();
    const QString onPath = QStandardPaths::findExecutable(program);
    return onPath.isEmpty() ? program : onPath;
}

bool startDetachedProgram(const ToolCommand &command)
{
    const QString program = resolveProgram(command.program);
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, command.arguments, QDir::currentPath());
}
