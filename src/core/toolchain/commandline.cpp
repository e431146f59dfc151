// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <QProcess>

// Turns tool paths, switches and parameter texts into a ToolCommand. The compose functions build
// two forms side by side in the same order: commandLine, joined with blanks and without added
// quotes, for showing, and arguments, for running. Parameter texts go through splitParameters(),
// while switches and file names are added whole, so a part added to one form needs its match in
// the other.
QStringList splitParameters(const QString &text)
{
    return QProcess::splitCommand(text);
}

ToolCommand composeToolCommand(const QString &toolPath,
                               const QList<ToolSwitch> &switches,
                               const QString &extra,
                               const QString &fileName)
{
    ToolCommand c;
    c.commandLine = toolPath;
    c.program = toolPath;
    for (const ToolSwitch &s : switches) {
        if (!s.on)
            continue;
        c.commandLine += QLatin1Char(' ') + s.text + s.value;
        // One argument even when the value has blanks: text "/i" with value "a b" gives the single
        // argument "/ia b".
        c.arguments << s.text + s.value;
    }
    if (!extra.isEmpty()) {
        c.commandLine += QLatin1Char(' ') + extra;
        c.arguments << splitParameters(extra);
    }
    if (!fileName.isEmpty()) {
        c.commandLine += QLatin1Char(' ') + fileName;
        c.arguments << fileName;
    }
    return c;
}

ToolCommand composeProgramCommand(const QString &programName, const QString &programParams)
{
    ToolCommand c;
    c.commandLine = programName;
    c.program = programName;
    if (!programParams.isEmpty()) {
        c.commandLine += QLatin1Char(' ') + programParams;
        c.arguments << splitParameters(programParams);
        // Kept unsplit, since splitting loses the quotes and the exact blanks that the user typed.
        c.typedTail.append({TailPiece::Text, programParams});
    }
    return c;
}

ToolCommand composeDebuggerCommand(const QString &debuggerPath,
                                   const QString &debuggerParams,
                                   const QString &programName,
                                   const QString &programParams)
{
    ToolCommand c;
    c.commandLine = debuggerPath + QLatin1Char(' ');
    c.program = debuggerPath;
    if (!debuggerParams.isEmpty()) {
        c.commandLine += debuggerParams + QLatin1Char(' ');
        c.arguments << splitParameters(debuggerParams);
        c.typedTail.append({TailPiece::Text, debuggerParams});
    }
    c.commandLine += programName;
    c.arguments << programName;
    c.typedTail.append({TailPiece::File, programName});
    if (!programParams.isEmpty()) {
        c.commandLine += QLatin1Char(' ') + programParams;
        c.arguments << splitParameters(programParams);
        c.typedTail.append({TailPiece::Text, programParams});
    }
    return c;
}

QString targetFileName(const QString &bareSourceName, const QString &extension)
{
    // From the last dot, as the tools name what they write: "my.prog.asm" makes "my.prog.obj".
    const qsizetype dot = bareSourceName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return bareSourceName + QLatin1Char('.') + extension;
    // The name must come without folders: in "src.v2/prog" the last dot is at 3, so "obj" would
    // give "src.obj".
    return bareSourceName.left(dot + 1) + extension;
}
