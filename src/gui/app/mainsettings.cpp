// SPDX-License-Identifier: MIT
#include "gui/app/mainform.h"

#include "core/settings/inifile.h"
#include "core/settings/settingsrules.h"
#include "gui/app/globals.h"
#include "gui/commands/recentfilesmenu.h"
#include "gui/dialogs/options.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

/// The area the screens offer to windows; a null rectangle when there is no screen.
QRect desktopArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableVirtualGeometry() : QRect();
}

/// The point size of the editor font; a font set in pixels (the editor's starting font is)
/// counts at 96 dots per inch: the stored size is in points, so that a settings file written on
/// Windows and one written here hold the same number for the same font.
int pointSizeOf(const QFont &font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    return qRound(font.pixelSize() * 72.0 / 96.0);
}

} // namespace

void TMainForm::LoadSettings()
{
    const TIniFile ini(IniFileName);
    const ToolPaths paths = readToolPaths(ini);
    TasmPath = paths.assembler;
    TlinkPath = paths.linker;
    DosBoxPath = readDosBox(ini);
    DosBoxWarm = readDosBoxWarm(ini);

    const QString main = QStringLiteral("Main");
    if (ini.ReadInteger(main, QStringLiteral("WindowState"), WindowStateNormal)
        == WindowStateMaximised) {
        setWindowState(Qt::WindowMaximized);
    } else {
        const StoredWindow defaults;
        StoredWindow stored;
        stored.left = ini.ReadInteger(main, QStringLiteral("Left"), defaults.left);
        stored.top = ini.ReadInteger(main, QStringLiteral("Top"), defaults.top);
        stored.width = ini.ReadInteger(main, QStringLiteral("Width"), defaults.width);
        stored.height = ini.ReadInteger(main, QStringLiteral("Height"), defaults.height);
        // The stored place, which the centring at the first showing replaces; the size at least
        // the minimum and at most the desktop, whatever the file says.
        move(stored.left, stored.top);
        const QSize outer = mainWindowSize(stored, desktopArea());
        setOuterSize(outer.width(), outer.height());
    }

    const QString font = QStringLiteral("Font");
    QFont editor = m_aids->editorFont();
    editor.setFamily(ini.ReadString(font, QStringLiteral("Type"), FontTypeDefault));
    editor.setPointSize(
        editorFontSize(ini.ReadInteger(font, QStringLiteral("Size"), FontSizeDefault)));
    m_aids->setEditorFont(editor);

    m_recent->read(ini);
}

void TMainForm::SaveSettings()
{
    if (WorkDirReadOnly)
        return;
    TIniFile ini(IniFileName);
    // All keys reach the file in one replacement of it, however large it is.
    ini.beginBatch();
    if (m_options) {
        m_options->writePaths(ini);
        writeDosBox(ini, DosBoxPath);
        writeDosBoxWarm(ini, DosBoxWarm);
        m_options->writeOptions(ini);
    }

    const QString main = QStringLiteral("Main");
    ini.WriteInteger(main, QStringLiteral("Left"), x());
    ini.WriteInteger(main, QStringLiteral("Top"), y());
    // The memo follows every resize, so its size gives the window's at its last resize.
    const QSize outer = outerSizeForMemo(m_pages->Memos()[0]->size());
    ini.WriteInteger(main, QStringLiteral("Width"), outer.width());
    ini.WriteInteger(main, QStringLiteral("Height"), outer.height());
    const int state = isMinimized()   ? WindowStateMinimised
                      : isMaximized() ? WindowStateMaximised
                                      : WindowStateNormal;
    ini.WriteInteger(main, QStringLiteral("WindowState"), state);

    const QString font = QStringLiteral("Font");
    ini.WriteString(font, QStringLiteral("Type"), m_aids->editorFont().family());
    ini.WriteInteger(font, QStringLiteral("Size"), pointSizeOf(m_aids->editorFont()));

    m_recent->write(ini);
    ini.commitBatch();
}
