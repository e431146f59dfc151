// SPDX-License-Identifier: MIT
#include "settingsrules.h"

#include "core/settings/inifile.h"

#include <algorithm>

namespace {

// Carries the options dialog's values between plain structs and the sections of the settings file,
// and holds the small rules for exclusive switches, window size and font size. One walk over a
// switch table, forEachKey, serves the listing, the reading and the writing of a tool's switches,
// so the three agree on key names and order. No state is kept between calls: the caller supplies
// the TIniFile and decides whether writes are batched, and an error raised by a write passes
// through to it.
const QString PathSection = QStringLiteral("Path");
const QString AssemblerPathKey = QStringLiteral("Tasm");
const QString LinkerPathKey = QStringLiteral("Tlink");
const QString DebuggerPathKey = QStringLiteral("Debug");
const QString DosBoxKey = QStringLiteral("DosBox");
const QString DosBoxWarmKey = QStringLiteral("DosBoxWarm");
const QString FindToolsKey = QStringLiteral("FindTools");

const QString RunSection = QStringLiteral("Add");
const QString ExecuteKey = QStringLiteral("Execute");
// The same key name stands in section Path, where it holds the debugger's path; here it holds a
// flag. Only the section tells the two apart, as it does for "adparam", which both tool tables use
// as well.
const QString DebugKey = QStringLiteral("Debug");
const QString DebuggerParamsKey = QStringLiteral("adparam");
const QString ProgramParamsKey = QStringLiteral("adprogparam");

/// The row whose check box the key at row `index` holds.
qsizetype keyBoxRow(const SwitchTable &table, qsizetype index)
{
    const char *box = table.rows.at(index).keyBox;
    if (!box)
        return index;
    // Finds the row by its check box's name, not by position: for the linker's "/t" at index 5,
    // keyBox is "CheckBox22", which is the check box of index 6, so 6 is returned.
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        if (qstrcmp(table.rows.at(i).checkBox, box) == 0)
            return i;
    }
    // When no row has the named box, the key falls back to its own row, so the result is a valid
    // index in every case.
    return index;
}

/// Visits a table's keys in the file's order: each row's key with the row whose box it holds,
/// the key of the row's field, and last the additional parameters' key (row -1).
template<typename BoolKey, typename TextKey>
void forEachKey(const SwitchTable &table, BoolKey boolKey, TextKey textKey)
{
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const SwitchRow &row = table.rows.at(i);
        boolKey(QString::fromLatin1(row.key), keyBoxRow(table, i));
        if (row.fieldKey)
            textKey(QString::fromLatin1(row.fieldKey), i);
    }
    // Row -1 tells the callbacks that this text belongs to the whole tool; they test for it before
    // they index a row.
    textKey(QString::fromLatin1(table.extraKey), qsizetype(-1));
}

} // namespace

QList<OptionKey> optionKeys()
{
    QList<OptionKey> keys;
    for (const QString &key : {AssemblerPathKey, LinkerPathKey, DebuggerPathKey})
        keys.append({PathSection, key, OptionKey::String});
    for (const SwitchTable *table : {&assemblerSwitchTable(), &linkerSwitchTable()}) {
        const QString section = QString::fromLatin1(table->section);
        // The row numbers are ignored here because only the names and kinds of the keys are
        // listed.
        forEachKey(
            *table,
            [&](const QString &key, qsizetype) {
                keys.append({section, key, OptionKey::Bool});
            },
            [&](const QString &key, qsizetype) {
                keys.append({section, key, OptionKey::String});
            });
    }
    for (const QString &key : {ExecuteKey, DebugKey})
        keys.append({RunSection, key, OptionKey::Bool});
    for (const QString &key : {DebuggerParamsKey, ProgramParamsKey})
        keys.append({RunSection, key, OptionKey::String});
    return keys;
}

ToolPaths readToolPaths(const TIniFile &ini)
{
    return {ini.ReadString(PathSection, AssemblerPathKey, PathDefault),
            ini.ReadString(PathSection, LinkerPathKey, PathDefault),
            ini.ReadString(PathSection, DebuggerPathKey, PathDefault)};
}

void writeToolPaths(TIniFile &ini, const ToolPaths &paths)
{
    ini.WriteString(PathSection, AssemblerPathKey, paths.assembler);
    ini.WriteString(PathSection, LinkerPathKey, paths.linker);
    ini.WriteString(PathSection, DebuggerPathKey, paths.debugger);
}

bool readFindTools(const TIniFile &ini)
{
    return ini.ReadBool(PathSection, FindToolsKey, true);
}

void writeFindToolsDeclined(TIniFile &ini)
{
    ini.WriteBool(PathSection, FindToolsKey, false);
}

QString readDosBox(const TIniFile &ini)
{
    const QString dosbox = ini.ReadString(PathSection, DosBoxKey, QString());
    // The default is applied after the read, so a key that is present but empty gives it too.
    return dosbox.isEmpty() ? DosBoxDefault : dosbox;
}

void writeDosBox(TIniFile &ini, const QString &dosbox)
{
    if (dosbox != DosBoxDefault)
        ini.WriteString(PathSection, DosBoxKey, dosbox);
}

bool readDosBoxWarm(const TIniFile &ini)
{
    return ini.ReadBool(PathSection, DosBoxWarmKey, true);
}

void writeDosBoxWarm(TIniFile &ini, bool warm)
{
    if (!warm)
        ini.WriteBool(PathSection, DosBoxWarmKey, false);
}

ToolSwitches readToolSwitches(const TIniFile &ini, const SwitchTable &table)
{
    ToolSwitches read;
    // One entry per row must exist before the keys are read, because a key may fill a later row
    // than its own: the linker's "/t" key sets entry 6 while the walk is at row 5.
    for (const SwitchRow &row : table.rows)
        read.switches.append({false, QString::fromLatin1(row.text), QString()});
    const QString section = QString::fromLatin1(table.section);
    forEachKey(
        table,
        [&](const QString &key, qsizetype box) {
            read.switches[box].on = ini.ReadBool(section, key, false);
        },
        [&](const QString &key, qsizetype field) {
            QString &value = field < 0 ? read.extra : read.switches[field].value;
            value = ini.ReadString(section, key, QString());
        });
    return read;
}

void writeToolSwitches(TIniFile &ini, const SwitchTable &table, const ToolSwitches &switches)
{
    const QString section = QString::fromLatin1(table.section);
    forEachKey(
        table,
        [&](const QString &key, qsizetype box) {
            // QList::value gives a default entry for an index beyond the list, so a list shorter
            // than the table writes its missing switches as off with empty text.
            ini.WriteBool(section, key, switches.switches.value(box).on);
        },
        [&](const QString &key, qsizetype field) {
            ini.WriteString(
                section, key, field < 0 ? switches.extra : switches.switches.value(field).value);
        });
}

RunOptions readRunOptions(const TIniFile &ini)
{
    // debuggerPath stays empty here; it comes from readToolPaths, and a caller that needs it has
    // to fill it in.
    RunOptions read;
    read.execute = ini.ReadBool(RunSection, ExecuteKey, false);
    read.debug = ini.ReadBool(RunSection, DebugKey, false);
    read.debuggerParams = ini.ReadString(RunSection, DebuggerParamsKey, QString());
    read.programParams = ini.ReadString(RunSection, ProgramParamsKey, QString());
    return read;
}

void writeRunOptions(TIniFile &ini, const RunOptions &options)
{
    ini.WriteBool(RunSection, ExecuteKey, options.execute);
    ini.WriteBool(RunSection, DebugKey, options.debug);
    ini.WriteString(RunSection, DebuggerParamsKey, options.debuggerParams);
    ini.WriteString(RunSection, ProgramParamsKey, options.programParams);
}

QList<bool> exclusiveGroupRule(QList<bool> checked, qsizetype changed)
{
    // An index outside the list counts as unchecked and leaves the list as it is. With {true,
    // false, true} and changed 2 the result is {false, false, true}.
    if (!checked.value(changed))
        return checked;
    for (qsizetype i = 0; i < checked.size(); ++i) {
        if (i != changed)
            checked[i] = false;
    }
    return checked;
}

QSize mainWindowSize(const StoredWindow &stored, const QRect &desktop)
{
    int width = std::max(stored.width, MinOuterWidth);
    int height = std::max(stored.height, MinOuterHeight);
    // The upper limit is itself raised to the minimum, so on a desktop smaller than the minimum
    // size the minimum wins. On a desktop 1920 wide, a stored width of 3000 becomes 1920, provided
    // the minimum is not above that.
    if (desktop.isValid()) {
        width = std::min(width, std::max(desktop.width(), MinOuterWidth));
        height = std::min(height, std::max(desktop.height(), MinOuterHeight));
    }
    return QSize(width, height);
}

int editorFontSize(int stored)
{
    // An unusable size is replaced, not clamped: 0 and 513 both give 10, while 1 and 512 are kept.
    return stored >= 1 && stored <= FontSizeMax ? stored : FontSizeDefault;
}
