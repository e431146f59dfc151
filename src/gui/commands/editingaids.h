// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QFont>

class CaretPanels;
class CommandGuard;
class PageCommands;
class PageSlots;

/// The font dialog's state: its font is the editor font of all twelve memos.
struct FontDialogState
{
    QFont Font;
};

/// Return or the keypad's Enter.
bool isEnterKey(int key);

/// The aids around the twelve memos: the caret panels, the memos' own keys (page keys and
/// Ctrl+Enter), the clipboard, undo and select-all commands, the editor font and opening the file
/// named at the caret. The menu's and the pop-up menu's items of one kind do the same.
class EditingAids
{
public:
    EditingAids(PageSlots &pages,
                PageCommands &pageCommands,
                const CommandGuard &guard,
                const CaretPanels &caret);

    /// The editor font of all twelve memos (the font dialog's, FontDialog1): "Fixedsys" at 13
    /// pixels until the settings or the font command choose another.
    const QFont &editorFont() const { return m_fontDialog.Font; }
    /// Makes `font` the editor font of every memo, hidden ones too.
    void setEditorFont(const QFont &font);

    /// ShowCaretPos.
    void showCaretPos();
    void copy();
    void cut();
    void paste();
    void selectAll();
    void undo();
    void redo();
    /// mFontClick: the editor font of every memo, hidden ones too.
    void chooseFont();
    /// pmOpenFileClick: the file named from the caret to the end of its line, relative to the
    /// current directory, opened in a further page bound to no file.
    void openFileUnderCaret();

    /// Memo1KeyDown: the caret panels, then the page keys (Shift+F1 .. Shift+F12, Alt+Left,
    /// Alt+Right) and Ctrl+Enter.
    void keyDown(int key, Qt::KeyboardModifiers shift);
    /// Memo1KeyPress: `key` becomes Escape (27), which keeps it out of the text, when the key
    /// before asked for that.
    void keyPress(QChar &key);
    /// Memo1KeyUp and Memo1Click: the caret panels.
    void keyUp();
    void click();

    /// Set by Ctrl+Enter: the character its key types is kept out of the text.
    bool SuppressNextChar() const { return m_suppressNextChar; }

private:
    /// Switches to page `index` from a page key: only a shown page, the focus goes with it.
    void switchToPageByKey(int index);

    PageSlots &m_pages;
    PageCommands &m_pageCommands;
    const CommandGuard &m_guard;
    const CaretPanels &m_caret;
    FontDialogState m_fontDialog;
    bool m_suppressNextChar = false;
};
