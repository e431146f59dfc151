// SPDX-License-Identifier: MIT
#pragma once

#include "core/settings/tooloptions.h"
#include "core/shell/shellrules.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class TIniFile;

/// A key of the settings file that holds one of the options dialog's values.
struct OptionKey
{
    enum Kind { Bool, String };
    QString section;
    QString key;
    Kind kind;
};

/// Every key the options dialog's values are kept under, in the order they are written: the
/// three paths (section Path), the assembler's and the linker's switches each followed by its
/// additional parameters, then the run options (section Add).
QList<OptionKey> optionKeys();

/// A path is read with a single blank as default, which reads as empty.
inline const QString PathDefault = QStringLiteral(" ");

/// The tool paths: keys Tasm, Tlink and Debug of section Path.
ToolPaths readToolPaths(const TIniFile &ini);
void writeToolPaths(TIniFile &ini, const ToolPaths &paths);

/// The DOSBox that runs the DOS tools and programs: key DosBox of section Path, a bare name looked
/// up on the search path or a path. An empty or missing value means the default.
inline const QString DosBoxDefault = QStringLiteral("dosbox");
QString readDosBox(const TIniFile &ini);
/// Writes the key only when the value differs from its default, so that a settings file without
/// it stays as it is.
void writeDosBox(TIniFile &ini, const QString &dosbox);

/// Whether one DOSBox is kept running for the DOS runs of a session: key DosBoxWarm of section
/// Path, on unless it says 0. Written (as 0) only when it is off.
bool readDosBoxWarm(const TIniFile &ini);
void writeDosBoxWarm(TIniFile &ini, bool warm);

/// Whether the program may look for TASM, TLINK and TD where courses put them when no tool path
/// is set: key FindTools of section Path, written (as 0) only once the user has declined.
bool readFindTools(const TIniFile &ini);
void writeFindToolsDeclined(TIniFile &ini);

/// A tool's switches and additional parameters, in its table's section and order.
ToolSwitches readToolSwitches(const TIniFile &ini, const SwitchTable &table);
void writeToolSwitches(TIniFile &ini, const SwitchTable &table, const ToolSwitches &switches);

/// The run options of section Add; the debugger's path is kept with the tool paths.
RunOptions readRunOptions(const TIniFile &ini);
void writeRunOptions(TIniFile &ini, const RunOptions &options);

/// The exclusive-group rule. `checked` holds the states of one group's members after member
/// `changed` changed its state. When that member is now checked and another one is too, every
/// other member is cleared; otherwise nothing changes.
QList<bool> exclusiveGroupRule(QList<bool> checked, qsizetype changed);

/// Section Main: the main window, its outer size counted as mainLayout counts it.
struct StoredWindow
{
    int left = 167;
    int top = 120;
    int width = MinOuterWidth;
    int height = MinOuterHeight;
};
/// WindowState's values.
constexpr int WindowStateNormal = 0;
constexpr int WindowStateMinimised = 1;
constexpr int WindowStateMaximised = 2;

/// The main window's outer size for the stored one: never smaller than its minimum, never
/// larger than the desktop (`desktop`, the screens' available area; a null rectangle sets no
/// upper limit). Its place needs no such rule: the window is centred when first shown.
QSize mainWindowSize(const StoredWindow &stored, const QRect &desktop);

/// Section Font: the editor font.
inline const QString FontTypeDefault = QStringLiteral("Fixedsys");
constexpr int FontSizeDefault = 10;
/// Largest point size a stored font may have; the font dialog offers no larger one.
constexpr int FontSizeMax = 512;
/// The stored point size, or the default when it is no usable size.
int editorFontSize(int stored);
