// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

/// One key of the settings file that the options dialog keeps in one of its controls.
struct OptionKey
{
    enum Kind { Bool, String };
    QString section;
    QString key;
    Kind kind;
    QString control; ///< the control's object name in the options dialog
};

/// The three tool paths (section Path), in the order they are read and written.
const QList<OptionKey> &pathKeys();

/// Every switch and run option (sections TasmOptions, TlinkOptions and Add), in the order the
/// dialog reads and writes them. The linker keys "/t" and "/v" are crossed: "/t" holds the box
/// captioned "/v" and "/v" the box captioned "/t", as files of earlier runs have them.
const QList<OptionKey> &optionKeys();

/// A path is read with a single blank as default, which reads as empty.
inline const QString PathDefault = QStringLiteral(" ");

/// The groups of check boxes (object names) of which at most one may be checked.
const QList<QStringList> &exclusiveGroups();

/// The exclusive-group rule. `checked` holds the states of one group's members after member
/// `changed` changed its state. When that member is now checked and another one is too, every
/// other member is cleared; otherwise nothing changes.
QList<bool> exclusiveGroupRule(QList<bool> checked, qsizetype changed);

/// Section Main: the main window, its outer size counted as the resize rule counts it.
struct StoredWindow
{
    int left = 167;
    int top = 120;
    int width = 465;
    int height = 358;
};
/// WindowState's values.
constexpr int WindowStateNormal = 0;
constexpr int WindowStateMinimised = 1;
constexpr int WindowStateMaximised = 2;

/// Where the main window goes for the stored place and size: never smaller than its minimum,
/// never larger than the desktop (`desktop`, the screens' available area; a null rectangle
/// sets no upper limit), and wholly on the desktop where it fits there.
struct WindowPlacement
{
    QPoint topLeft;
    QSize outer;
};
WindowPlacement placeMainWindow(const StoredWindow &stored, const QRect &desktop);

/// Section Font: the editor font.
inline const QString FontTypeDefault = QStringLiteral("Fixedsys");
constexpr int FontSizeDefault = 10;
/// Largest point size a stored font may have; the font dialog offers no larger one.
constexpr int FontSizeMax = 512;
/// The stored point size, or the default when it is no usable size.
int editorFontSize(int stored);
