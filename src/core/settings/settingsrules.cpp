// SPDX-License-Identifier: MIT
#include "settingsrules.h"

#include "core/shell/shellrules.h"

#include <algorithm>

const QList<OptionKey> &pathKeys()
{
    static const QList<OptionKey> keys{
        {"Path", "Tasm", OptionKey::String, "eTasm"},
        {"Path", "Tlink", OptionKey::String, "eTlink"},
        {"Path", "Debug", OptionKey::String, "eDebug"},
    };
    return keys;
}

const QList<OptionKey> &optionKeys()
{
    static const QList<OptionKey> keys{
        {"TasmOptions", "a", OptionKey::Bool, "CheckBox1"},
        {"TasmOptions", "s", OptionKey::Bool, "CheckBox2"},
        {"TasmOptions", "d", OptionKey::Bool, "CheckBox3"},
        {"TasmOptions", "dtext", OptionKey::String, "Edit1"},
        {"TasmOptions", "e", OptionKey::Bool, "CheckBox4"},
        {"TasmOptions", "r", OptionKey::Bool, "CheckBox5"},
        {"TasmOptions", "i", OptionKey::Bool, "CheckBox11"},
        {"TasmOptions", "itext", OptionKey::String, "Edit2"},
        {"TasmOptions", "l", OptionKey::Bool, "CheckBox6"},
        {"TasmOptions", "la", OptionKey::Bool, "CheckBox7"},
        {"TasmOptions", "ml", OptionKey::Bool, "CheckBox8"},
        {"TasmOptions", "mx", OptionKey::Bool, "CheckBox9"},
        {"TasmOptions", "mu", OptionKey::Bool, "CheckBox10"},
        {"TasmOptions", "m", OptionKey::Bool, "CheckBox12"},
        {"TasmOptions", "mtext", OptionKey::String, "Edit3"},
        {"TasmOptions", "t", OptionKey::Bool, "CheckBox13"},
        {"TasmOptions", "z", OptionKey::Bool, "CheckBox14"},
        {"TasmOptions", "zi", OptionKey::Bool, "CheckBox15"},
        {"TasmOptions", "zd", OptionKey::Bool, "CheckBox16"},
        {"TasmOptions", "adparam", OptionKey::String, "Edit4"},

        {"TlinkOptions", "/3", OptionKey::Bool, "CheckBox17"},
        {"TlinkOptions", "/c", OptionKey::Bool, "CheckBox18"},
        {"TlinkOptions", "/d", OptionKey::Bool, "CheckBox19"},
        {"TlinkOptions", "/l", OptionKey::Bool, "CheckBox20"},
        {"TlinkOptions", "/s", OptionKey::Bool, "CheckBox21"},
        {"TlinkOptions", "/t", OptionKey::Bool, "CheckBox22"}, // the box captioned "/v"
        {"TlinkOptions", "/v", OptionKey::Bool, "CheckBox23"}, // the box captioned "/t"
        {"TlinkOptions", "/x", OptionKey::Bool, "CheckBox24"},
        {"TlinkOptions", "adparam", OptionKey::String, "Edit5"},

        {"Add", "Execute", OptionKey::Bool, "cbExecute"},
        {"Add", "Debug", OptionKey::Bool, "cbDebug"},
        {"Add", "adparam", OptionKey::String, "Edit7"},
        {"Add", "adprogparam", OptionKey::String, "Edit6"},
    };
    return keys;
}

const QList<QStringList> &exclusiveGroups()
{
    static const QList<QStringList> groups{
        {"CheckBox1", "CheckBox2"},               // segment order
        {"CheckBox4", "CheckBox5"},               // floating point
        {"CheckBox6", "CheckBox7"},               // listing
        {"CheckBox8", "CheckBox9", "CheckBox10"}, // case
        {"CheckBox15", "CheckBox16"},             // debug information
        {"cbExecute", "cbDebug"},                 // run mode
    };
    return groups;
}

QList<bool> exclusiveGroupRule(QList<bool> checked, qsizetype changed)
{
    if (!checked.value(changed))
        return checked;
    for (qsizetype i = 0; i < checked.size(); ++i) {
        if (i != changed)
            checked[i] = false;
    }
    return checked;
}

WindowPlacement placeMainWindow(const StoredWindow &stored, const QRect &desktop)
{
    int width = std::max(stored.width, MinOuterWidth);
    int height = std::max(stored.height, MinOuterHeight);
    QPoint topLeft(stored.left, stored.top);
    if (desktop.isValid()) {
        width = std::min(width, std::max(desktop.width(), MinOuterWidth));
        height = std::min(height, std::max(desktop.height(), MinOuterHeight));
        // qBound would refuse a window wider than the desktop; such a window starts at its edge.
        topLeft.setX(std::max(desktop.left(), std::min(stored.left, desktop.right() + 1 - width)));
        topLeft.setY(std::max(desktop.top(), std::min(stored.top, desktop.bottom() + 1 - height)));
    }
    return {topLeft, QSize(width, height)};
}

int editorFontSize(int stored)
{
    return stored >= 1 && stored <= FontSizeMax ? stored : FontSizeDefault;
}
