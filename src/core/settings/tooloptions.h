// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

/// One switch of a tool: how the options dialog shows it, where the settings file keeps it and
/// what the tool's command line gets. A tool's switches are one table of these rows; adding a
/// switch is adding a row.
struct SwitchRow
{
    const char *text;     ///< the switch as the tool gets it ("/d"), its field's text glued on
    const char *checkBox; ///< object name of its check box in the options dialog
    const char *caption;  ///< the check box's caption
    const char *field;    ///< object name of the text field that follows the switch, or null
    const char *spin;     ///< object name of spin buttons beside the field, or null
    const char *key;      ///< settings key at this row's place in the tool's section
    const char *fieldKey; ///< settings key of the field, or null
    /// The check box whose state `key` holds, where it is not the row's own: the linker's "/t"
    /// and "/v" keys hold each other's box, and settings files of earlier versions have them so.
    const char *keyBox;
    int group; ///< of the rows sharing a group number at most one is ticked; 0 for no group
    /// The label at the left of the row's line in the dialog; null where the row stands beside
    /// the one before it, or on a line of its own under the label of the line above.
    const char *label;
    bool besidePrevious; ///< on the previous row's line, to its right
};

/// A tool's switch table: its rows in the order the switches go onto the command line, which is
/// also the order of their keys in the settings file, and its additional-parameter field.
struct SwitchTable
{
    const char *section;    ///< the settings file's section
    QList<SwitchRow> rows;  ///< in command-line order
    const char *extraField; ///< object name of the additional parameters' field
    const char *extraKey;   ///< its settings key
};

/// The assembler's switches ("Транслятор" tab, section TasmOptions).
const SwitchTable &assemblerSwitchTable();
/// The linker's switches ("Компоновщик" tab, section TlinkOptions).
const SwitchTable &linkerSwitchTable();

/// One tool switch as the options dialog holds it: on or off, its text ("/d") and the text of the
/// field that follows it directly ("DEBUG"; empty for switches without a field).
struct ToolSwitch
{
    bool on = false;
    QString text;
    QString value;
};

/// A tool's switches at one moment: one entry per row of its table, in the table's order, and
/// the additional parameters.
struct ToolSwitches
{
    QList<ToolSwitch> switches;
    QString extra;
};

/// What "Компоновщик" does after linking: start the program, or start it under the debugger
/// (the dialog keeps at most one of the two ticked), with their parameter texts.
struct RunOptions
{
    bool execute = false;
    bool debug = false;
    QString programParams;
    QString debuggerPath; ///< kept in the settings file with the tool paths
    QString debuggerParams;
};

/// The paths of the assembler, the linker and the debugger.
struct ToolPaths
{
    QString assembler;
    QString linker;
    QString debugger;
};

/// Where the build commands read the switches and run options at the moment of a command (the
/// options dialog's controls, which are their live store).
class ToolOptionsSource
{
public:
    virtual ~ToolOptionsSource() = default;
    virtual ToolSwitches assemblerSwitches() const = 0;
    virtual ToolSwitches linkerSwitches() const = 0;
    virtual RunOptions runOptions() const = 0;
};
