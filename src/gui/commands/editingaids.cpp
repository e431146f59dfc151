// SPDX-License-Identifier: MIT
// The aids around the twelve memos: the caret panels, the memos' own keys, the clipboard, undo
// and select-all commands, the editor font and opening the file named at the caret.
#include "gui/app/mainform.h"

#include "core/editor/caretrules.h"
#include "core/editor/sourcetext.h"
#include "gui/pages/memotext.h"
#include "gui/platform/commandguard.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

constexpr char16_t Escape = 27;

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void copySelection(const QPlainTextEdit *memo)
{
    if (memo->textCursor().hasSelection())
        QGuiApplication::clipboard()->setText(memoSelection(memo));
}

void cutSelection(QPlainTextEdit *memo)
{
    QTextCursor cursor = memo->textCursor();
    if (!cursor.hasSelection())
        return;
    QGuiApplication::clipboard()->setText(memoSelection(memo));
    cursor.removeSelectedText();
    memo->setTextCursor(cursor);
}

} // namespace

void TMainForm::ShowCaretPos()
{
    const CaretPos pos = memoCaretPos(activeMemo());
    Panel1->setText(QString::number(pos.X + 1));
    Panel2->setText(QString::number(pos.Y + 1));
}

void TMainForm::mCopyClick()
{
    copySelection(activeMemo());
}

void TMainForm::pmCopyClick()
{
    copySelection(activeMemo());
}

void TMainForm::mCutClick()
{
    cutSelection(activeMemo());
}

void TMainForm::pmCutClick()
{
    cutSelection(activeMemo());
}

void TMainForm::mPasteClick()
{
    activeMemo()->paste();
}

void TMainForm::pmPasteClick()
{
    activeMemo()->paste();
}

void TMainForm::mSelAllClick()
{
    activeMemo()->selectAll();
}

void TMainForm::pmSelAllClick()
{
    activeMemo()->selectAll();
}

void TMainForm::pmUndoClick()
{
    activeMemo()->undo();
}

void TMainForm::mFontClick()
{
    // The dialog opens on the face the memos really show. A stored face that is not installed
    // ("Fixedsys" on most systems) is shown through the fixed-pitch fallback, and the dialog,
    // which lists installed faces only, would otherwise start on some unrelated face.
    const QFont stored = FontDialog1.Font;
    const QFontInfo shown(stored);
    QFont offered = stored;
    offered.setFamily(shown.family());
    // And on its style: by weight alone the dialog may pick another style of the face.
    offered.setStyleName(shown.styleName());
    QFont font = offered;
    if (!m_prompts.chooseFont(font))
        return;
    if (font.family().compare(offered.family(), Qt::CaseInsensitive) == 0) {
        // The face was left as offered: the stored face stays, with whatever size and style
        // were chosen, so that a confirmed dialog changes neither the editor nor the file.
        font.setFamily(stored.family());
        font.setStyleHint(stored.styleHint());
        font.setStyleName(QString());
    }
    FontDialog1.Font = font;
    // Every slot, hidden ones too, so that a page shown later has the chosen font.
    for (QPlainTextEdit *memo : Memos)
        setMemoFont(memo, font);
}

void TMainForm::pmOpenFileClick()
{
    const QPlainTextEdit *memo = activeMemo();
    const QTextCursor cursor = memo->textCursor();
    const QString text = memoText(memo);
    const CaretPos pos = caretPosIn(text, cursor.position(), cursor.anchor());
    const QString name = nameUnderCaret(lineOf(text, pos.Y), pos.X);
    // Taken as written, relative to the current directory; a folder is no file.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return;
    if (PageCount >= SlotCount) {
        m_prompts.message(QStringLiteral("Не хватает страницы для открытия файла"),
                          QStringLiteral("Zelmar"),
                          PromptIcon::Error,
                          PromptButtons::Ok);
        return;
    }
    mNewPageClick();
    const int i = activeIndex();
    setMemoText(Memos[i], readSourceFile(name));
    setModified(i, false);
    // Captioned with the name as it stands in the text; the page stays bound to no file.
    setPageCaption(i, name);
}

void TMainForm::switchToPageByKey(int index)
{
    if (!isShown(index))
        return;
    setActivePage(index);
    Memos[index]->setFocus();
}

void TMainForm::Memo1KeyDown(int key, Qt::KeyboardModifiers shift)
{
    ShowCaretPos();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12 && (shift & Qt::ShiftModifier)) {
        switchToPageByKey(key - Qt::Key_F1);
    } else if (key == Qt::Key_Right && (shift & Qt::AltModifier)) {
        for (int j = activeIndex() + 1; j < SlotCount; ++j) {
            if (isShown(j)) {
                switchToPageByKey(j);
                break;
            }
        }
    } else if (key == Qt::Key_Left && (shift & Qt::AltModifier)) {
        for (int j = activeIndex() - 1; j >= 0; --j) {
            if (isShown(j)) {
                switchToPageByKey(j);
                break;
            }
        }
    } else if (isEnterKey(key) && (shift & Qt::ControlModifier)) {
        SuppressNextChar = true;
        pmOpenFileClick();
    }
}

void TMainForm::Memo1KeyPress(QChar &key)
{
    if (SuppressNextChar) {
        key = QChar(Escape);
        SuppressNextChar = false;
    }
    ShowCaretPos();
}

void TMainForm::Memo1KeyUp(int, Qt::KeyboardModifiers)
{
    ShowCaretPos();
}

void TMainForm::Memo1Click()
{
    ShowCaretPos();
}

bool TMainForm::memoEvent(QPlainTextEdit *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A shortcut of the main menu runs its command before the key reaches the memo: the
        // memo would otherwise take Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A as keys of its own.
        // Left unaccepted, the event goes on to the window's shortcuts.
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        const QList<QAction *> windowActions = actions();
        for (const QAction *action : windowActions) {
            if (action->isEnabled() && !action->shortcut().isEmpty()
                && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        const Qt::KeyboardModifiers shift = keyEvent->modifiers();
        // The key's own commands, then the character it types; a failing command is shown and
        // the character step still runs, so the flag that Ctrl+Enter sets is always cleared.
        runGuarded(m_prompts, [&] { Memo1KeyDown(key, shift); });
        if (keyEvent->text().isEmpty() && !isEnterKey(key))
            return false;
        const QChar typed = keyEvent->text().isEmpty() ? QChar(u'\r') : keyEvent->text().at(0);
        QChar character = typed;
        Memo1KeyPress(character);
        if (character != typed)
            return true;
        // Shift+Enter breaks the line as Enter does; the memo would put in a line separator of
        // its own that a source file cannot hold.
        if (isEnterKey(key) && (shift & Qt::ShiftModifier))
            keyEvent->setModifiers(shift & ~Qt::ShiftModifier);
        return false;
    }
    case QEvent::KeyRelease: {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        Memo1KeyUp(keyEvent->key(), keyEvent->modifiers());
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Run once the memo has handled the release, which may still move the caret.
            QMetaObject::invokeMethod(
                this,
                [this] { runGuarded(m_prompts, [this] { Memo1Click(); }); },
                Qt::QueuedConnection);
        }
        return false;
    default:
        return false;
    }
}
