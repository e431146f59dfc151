// SPDX-License-Identifier: MIT
#pragma once

#include "core/settings/tooloptions.h"

#include <QString>
#include <QStringList>

/// A piece of the built program's or the debugger's command tail as the user gave it.
struct TailPiece
{
    enum Kind {
        Text, ///< a parameter text, which a DOS program gets as it stands
        File, ///< the program file the debugger is given
    };
    Kind kind = Text;
    QString text;
};

/// What is started: the composed command line as the program shows it, and the program with its
/// argument list that is actually run (never through a shell).
struct ToolCommand
{
    QString commandLine;
    QString program;
    QStringList arguments;
    /// For the built program and the debugger: the command tail in the pieces the user gave,
    /// in order, for a DOS program, which gets its parameters as one text. Empty for the
    /// assembler and the linker, whose arguments are each a switch, a folder, a file or a text.
    QList<TailPiece> typedTail = {};
};

/// The assembler's or the linker's command: the tool path, the ticked switches in the given
/// order (each with its field glued to it), the additional parameters when not empty, then the
/// file name when not empty. The additional parameters are split into arguments the way a
/// command line is; the file name stays one argument, blanks and all.
ToolCommand composeToolCommand(const QString &toolPath,
                               const QList<ToolSwitch> &switches,
                               const QString &extra,
                               const QString &fileName);

/// Starting the built program: its name, then its parameters when not empty.
ToolCommand composeProgramCommand(const QString &programName, const QString &programParams);

/// Starting it under the debugger: the debugger path and a blank, the debugger's parameters and a
/// blank when not empty, the program's name, then a blank and its parameters when not empty.
ToolCommand composeDebuggerCommand(const QString &debuggerPath,
                                   const QString &debuggerParams,
                                   const QString &programName,
                                   const QString &programParams);

/// The object or program file that the tools make from a source: the bare name with its
/// extension (from its last ".") replaced by `extension`, or with it appended when it has none.
QString targetFileName(const QString &bareSourceName, const QString &extension);

/// Splits a parameter text into arguments as a command line is split (blanks separate,
/// double quotes group).
QStringList splitParameters(const QString &text);
