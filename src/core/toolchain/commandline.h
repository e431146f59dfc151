// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// One tool switch as the options dialog holds it: on or off, its text ("/d") and the text of the
/// field that follows it directly ("DEBUG"; empty for switches without a field).
struct ToolSwitch
{
    bool on = false;
    QString text;
    QString value;
};

/// A switch of the options dialog: its check box, the switch text it adds, and the edit field
/// whose text follows the switch (or null).
struct SwitchDef
{
    const char *checkBox;
    const char *text;
    const char *edit;
};

/// The assembler's switches in the order they are appended.
extern const SwitchDef AsmSwitchTable[16];
/// The linker's switches in the order they are appended ("/t" before "/v").
extern const SwitchDef LinkSwitchTable[8];

/// What is started: the composed command line as the program shows it, and the program with its
/// argument list that is actually run (never through a shell).
struct ToolCommand
{
    QString commandLine;
    QString program;
    QStringList arguments;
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
