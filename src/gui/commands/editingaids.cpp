// SPDX-License-Identifier: MIT
#include "editingaids.h"

#include "core/editor/caretrules.h"
#include "core/editor/sourcetext.h"
#include "gui/commands/pagecommands.h"
#include "gui/commands/pagefiles.h"
#include "gui/pages/caretpanels.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/prompts.h"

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

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

EditingAids::EditingAids(PageSlots &pages,
                         PageCommands &pageCommands,
                         const CommandGuard &guard,
                         const CaretPanels &caret)
    : m_pages(pages)
    , m_pageCommands(pageCommands)
    , m_guard(guard)
    , m_caret(caret)
{
    QFont font(QStringLiteral("Fixedsys"));
    font.setPixelSize(13);
    font.setStyleHint(QFont::TypeWriter);
    setEditorFont(font);
}

void EditingAids::setEditorFont(const QFont &font)
{
    m_fontDialog.Font = font;
    for (QPlainTextEdit *memo : m_pages.Memos())
        setMemoFont(memo, font);
}

void EditingAids::showCaretPos()
{
    m_caret.show();
}

void EditingAids::copy()
{
    copySelection(m_pages.currentMemo());
}

void EditingAids::cut()
{
    cutSelection(m_pages.currentMemo());
}

void EditingAids::paste()
{
    m_pages.currentMemo()->paste();
}

void EditingAids::selectAll()
{
    m_pages.currentMemo()->selectAll();
}

void EditingAids::undo()
{
    m_pages.currentMemo()->undo();
}

void EditingAids::redo()
{
    m_pages.currentMemo()->redo();
}

void EditingAids::chooseFont()
{
    // The dialog opens on the face the memos really show. A stored face that is not installed
    // ("Fixedsys" on most systems) is shown through the fixed-pitch fallback, and the dialog,
    // which lists installed faces only, would otherwise start on some unrelated face.
    const QFont stored = m_fontDialog.Font;
    const QFontInfo shown(stored);
    QFont offered = stored;
    offered.setFamily(shown.family());
    // And on its style: by weight alone the dialog may pick another style of the face.
    offered.setStyleName(shown.styleName());
    QFont font = offered;
    if (!m_guard.prompts().chooseFont(font))
        return;
    if (font.family().compare(offered.family(), Qt::CaseInsensitive) == 0) {
        // The face was left as offered: the stored face stays, with whatever size and style
        // were chosen, so that a confirmed dialog changes neither the editor nor the file.
        font.setFamily(stored.family());
        font.setStyleHint(stored.styleHint());
        font.setStyleName(QString());
    }
    // Every slot, hidden ones too, so that a page shown later has the chosen font.
    setEditorFont(font);
}

void EditingAids::openFileUnderCaret()
{
    const QPlainTextEdit *memo = m_pages.currentMemo();
    const QTextCursor cursor = memo->textCursor();
    const QString text = memoText(memo);
    const CaretPos pos = caretPosIn(text, cursor.position(), cursor.anchor());
    const QString name = nameUnderCaret(lineOf(text, pos.Y), pos.X);
    // Taken as written, relative to the current directory; a folder is no file.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return;
    // A file that a page holds already is shown there, not read into one more.
    const int shown = pageShowing(m_pages, name);
    if (shown >= 0) {
        switchToPageByKey(shown);
        return;
    }
    if (m_pages.PageCount() >= SlotCount) {
        m_guard.prompts().message(QStringLiteral("Не хватает страницы для открытия файла"),
                                  m_guard.title(),
                                  PromptIcon::Error,
                                  PromptButtons::Ok);
        return;
    }
    // The page is given first: a file that cannot be read leaves it shown, blank.
    m_pageCommands.newPage();
    const int i = m_pages.current();
    m_pages.load(i, loadSourceFile(name));
    // Captioned with the name as it stands in the text; the page stays bound to no file.
    m_pages.setCaption(i, name);
}

void EditingAids::switchToPageByKey(int index)
{
    if (!m_pages.isShown(index))
        return;
    m_pages.setCurrent(index);
    m_pages.Memos()[index]->setFocus();
}

void EditingAids::keyDown(int key, Qt::KeyboardModifiers shift)
{
    showCaretPos();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12 && (shift & Qt::ShiftModifier)) {
        switchToPageByKey(key - Qt::Key_F1);
    } else if (key == Qt::Key_Right && (shift & Qt::AltModifier)) {
        for (int j = m_pages.current() + 1; j < SlotCount; ++j) {
            if (m_pages.isShown(j)) {
                switchToPageByKey(j);
                break;
            }
        }
    } else if (key == Qt::Key_Left && (shift & Qt::AltModifier)) {
        for (int j = m_pages.current() - 1; j >= 0; --j) {
            if (m_pages.isShown(j)) {
                switchToPageByKey(j);
                break;
            }
        }
    } else if (isEnterKey(key) && (shift & Qt::ControlModifier)) {
        m_suppressNextChar = true;
        openFileUnderCaret();
    }
}

void EditingAids::keyPress(QChar &key)
{
    if (m_suppressNextChar) {
        key = QChar(Escape);
        m_suppressNextChar = false;
    }
    showCaretPos();
}

void EditingAids::keyUp()
{
    showCaretPos();
}

void EditingAids::click()
{
    showCaretPos();
}
