// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <QProcess>

const SwitchDef AsmSwitchTable[16] = {
    {"CheckBox1", "/a", nullptr},   {"CheckBox2", "/s", nullptr},   {"CheckBox3", "/d", "Edit1"},
    {"CheckBox4", "/e", nullptr},   {"CheckBox5", "/r", nullptr},   {"CheckBox11", "/i", "Edit2"},
    {"CheckBox6", "/l", nullptr},   {"CheckBox7", "/la", nullptr},  {"CheckBox8", "/ml", nullptr},
    {"CheckBox9", "/mx", nullptr},  {"CheckBox10", "/mu", nullptr}, {"CheckBox12", "/m", "Edit3"},
    {"CheckBox13", "/t", nullptr},  {"CheckBox14", "/z", nullptr},  {"CheckBox15", "/zi", nullptr},
    {"CheckBox16", "/zd", nullptr},
};

const SwitchDef LinkSwitchTable[8] = {
    {"CheckBox17", "/3", nullptr}, {"CheckBox18", "/c", nullptr}, {"CheckBox19", "/d", nullptr},
    {"CheckBox20", "/l", nullptr}, {"CheckBox21", "/s", nullptr}, {"CheckBox23", "/t", nullptr},
    {"CheckBox22", "/v", nullptr}, {"CheckBox24", "/x", nullptr},
};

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
    }
    c.commandLine += programName;
    c.arguments << programName;
    if (!programParams.isEmpty()) {
        c.commandLine += QLatin1Char(' ') + programParams;
        c.arguments << splitParameters(programParams);
    }
    return c;
}

QString targetFileName(const QString &bareSourceName, const QString &extension)
{
    const qsizetype dot = bareSourceName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return bareSourceName + QLatin1Char('.') + extension;
    return bareSourceName.left(dot + 1) + extension;
}
