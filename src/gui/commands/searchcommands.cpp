// SPDX-License-Identifier: MIT
#include "searchcommands.h"

#include "core/editor/indentrules.h"
#include "gui/editor/findbar.h"
#include "gui/editor/syntaxcolours.h"
#include "gui/pages/memoedit.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QTextBlock>

namespace {

// Runs find, replace and go to line for the pages through one bar that moves to the current page.
// The commands bring the bar there with hostBar, take the text and options from it, let the search
// functions work on a plain copy of the memo's text, and turn the places found into selections or
// edits. A search can be held to a scope, a former selection kept as two cursors that follow the
// edits. The scope belongs to one memo and ends with a change of page, a new text in that memo or
// the closing of the bar.
QString notFound(const QString &needle, bool inScope)
{
    return inScope ? QStringLiteral("Текст «%1» в выделенном не найден").arg(needle)
                   : QStringLiteral("Текст «%1» не найден").arg(needle);
}

QString wrappedAround(bool forward, bool inScope)
{
    if (inScope)
        return forward
                   ? QStringLiteral("Достигнут конец выделенного, поиск продолжен с его начала")
                   : QStringLiteral("Достигнуто начало выделенного, поиск продолжен с его конца");
    return forward ? QStringLiteral("Достигнут конец текста, поиск продолжен с начала")
                   : QStringLiteral("Достигнуто начало текста, поиск продолжен с конца");
}

const QString NothingToFind = QStringLiteral("Введите текст для поиска");
const QString NothingSelected = QStringLiteral("Нет выделенного текста");

} // namespace

SearchCommands::SearchCommands(PageSlots &pages)
    : m_pages(pages)
{
    // The context object is the page set and not this class, so the connection would outlive the
    // commands and call into a dead object. It is kept in the list for the destructor to cut.
    m_connections << QObject::connect(
        &m_pages, &PageSlots::currentSlotChanged, &m_pages, [this] { pageChanged(); });
    // A new text in the page searched in ends the search in its selection.
    for (QPlainTextEdit *memo : m_pages.Memos()) {
        auto *edit = qobject_cast<MemoEdit *>(memo);
        m_connections << QObject::connect(edit, &MemoEdit::textReplaced, edit, [this, edit] {
            if (edit == m_scopeMemo)
                dropScope();
        });
    }
}

FindBar &SearchCommands::bar()
{
    // Made when first asked for, not at start: most runs never search.
    if (m_bar)
        return *m_bar;
    m_bar = new FindBar(m_pages.Memos()[0]);
    FindBar *bar = m_bar;
    m_connections
        << QObject::connect(bar, &FindBar::findNextRequested, bar, [this] { findNext(); })
        << QObject::connect(bar, &FindBar::findPreviousRequested, bar, [this] { findPrevious(); })
        << QObject::connect(bar, &FindBar::replaceRequested, bar, [this] { replaceOne(); })
        << QObject::connect(bar, &FindBar::replaceAllRequested, bar, [this] { replaceAll(); })
        << QObject::connect(bar, &FindBar::goToLineRequested, bar, [this] { jumpToLine(); })
        << QObject::connect(
               bar, &FindBar::inSelectionToggled, bar, [this](bool on) { selectionToggled(on); })
        << QObject::connect(bar, &FindBar::closeRequested, bar, [this] { closeBar(); })
        << QObject::connect(bar, &FindBar::closed, bar, [this] { dropScope(); });
    return *m_bar;
}

SearchCommands::~SearchCommands()
{
    // The bar belongs to the page it stands on and may outlive the commands, as the pages do.
    for (const QMetaObject::Connection &connection : m_connections)
        QObject::disconnect(connection);
}

MemoEdit *SearchCommands::currentMemo() const
{
    return qobject_cast<MemoEdit *>(m_pages.currentMemo());
}

// Moves the one bar to the current page's memo; the old host lets go of it before the new one
// takes it. Afterwards m_bar is set, which the commands that call this rely on.
void SearchCommands::hostBar()
{
    bar();
    MemoEdit *memo = currentMemo();
    if (m_host == memo)
        return;
    if (m_host)
        m_host->setTopWidget(nullptr);
    m_host = memo;
    memo->setTopWidget(m_bar);
}

void SearchCommands::openFor(int mode)
{
    hostBar();
    MemoEdit *memo = currentMemo();
    const QTextCursor caret = memo->textCursor();
    if (caret.hasSelection()) {
        // A selection within one line is taken as the text to find, while one that reaches over
        // several lines becomes the part to search in.
        if (caret.block() == memo->document()->findBlock(caret.anchor()))
            m_bar->setFindText(memoSelection(memo));
        else if (takeScope(memo))
            m_bar->setInSelection(true);
    }
    m_bar->open(FindBar::Mode(mode));
}

void SearchCommands::find()
{
    openFor(int(FindBar::Mode::Find));
}

void SearchCommands::replace()
{
    openFor(int(FindBar::Mode::Replace));
}

void SearchCommands::goToLine()
{
    hostBar();
    m_bar->open(FindBar::Mode::GoToLine);
    m_bar->setStatus(
        QStringLiteral("Строк в тексте: %1").arg(currentMemo()->document()->blockCount()));
}

void SearchCommands::findNext()
{
    search(true);
}

void SearchCommands::findPrevious()
{
    search(false);
}

bool SearchCommands::search(bool forward)
{
    hostBar();
    const QString needle = m_bar->findText();
    if (needle.isEmpty()) {
        m_bar->open(FindBar::Mode::Find);
        m_bar->setStatus(NothingToFind);
        return false;
    }
    // Found from the keys with the bar closed, the bar shows what happened; the keyboard stays.
    if (m_bar->isHidden() || m_bar->mode() == FindBar::Mode::GoToLine)
        m_bar->open(FindBar::Mode::Find, false);
    MemoEdit *memo = currentMemo();
    const QString text = memoText(memo);
    const QTextCursor caret = memo->textCursor();
    const std::optional<SearchRange> range = scope();
    const SearchRange where = range.value_or(SearchRange{});
    // Starting behind the selection keeps the last match from being found again: with 10 to 14
    // selected, the search goes on from 14, or backwards from 10.
    qsizetype from = forward ? caret.selectionEnd() : caret.selectionStart();
    // The part to search still selected, as the bar found it: the search starts at its start
    // (backwards, its end), not past it.
    if (range && caret.selectionStart() == range->start && caret.selectionEnd() == range->end)
        from = forward ? range->start : range->end;
    const TextMatch match = forward ? findForward(text, needle, m_bar->options(), from, where)
                                    : findBackward(text, needle, m_bar->options(), from, where);
    if (!match.found()) {
        m_bar->setStatus(notFound(needle, range.has_value()));
        return false;
    }
    QTextCursor found(memo->document());
    found.setPosition(int(match.start));
    found.setPosition(int(match.start + match.length), QTextCursor::KeepAnchor);
    memo->setTextCursor(found);
    memo->ensureCursorVisible();
    // The empty text clears what an earlier search left in the status.
    m_bar->setStatus(match.wrapped ? wrappedAround(forward, range.has_value()) : QString());
    return true;
}

// Replaces the selection only when it is itself a match, then goes on to the next one. With the
// caret elsewhere, the first call thus only selects a match and the second replaces it. A bar not
// yet open for replacing is just opened, and the text stays as it is.
void SearchCommands::replaceOne()
{
    hostBar();
    if (m_bar->isHidden() || m_bar->mode() != FindBar::Mode::Replace) {
        m_bar->open(FindBar::Mode::Replace);
        return;
    }
    const QString needle = m_bar->findText();
    if (needle.isEmpty()) {
        m_bar->setStatus(NothingToFind);
        return;
    }
    MemoEdit *memo = currentMemo();
    QTextCursor caret = memo->textCursor();
    const int start = caret.selectionStart();
    const int length = caret.selectionEnd() - start;
    const std::optional<SearchRange> range = scope();
    // A match must lie wholly in the scope: with a scope of 10 to 30, one at 28 to 32 is left
    // alone.
    const bool inRange = !range || (start >= range->start && start + length <= range->end);
    if (inRange && isMatchAt(memoText(memo), needle, m_bar->options(), start, length)) {
        caret.insertText(m_bar->replaceText());
        // The caret now stands behind the inserted text, so the search below starts after the
        // replacement and not within it.
        memo->setTextCursor(caret);
        showScope();
    }
    search(true);
}

void SearchCommands::replaceAll()
{
    hostBar();
    const QString needle = m_bar->findText();
    if (needle.isEmpty()) {
        m_bar->setStatus(NothingToFind);
        return;
    }
    MemoEdit *memo = currentMemo();
    const std::optional<SearchRange> range = scope();
    // The matches are all gathered before the first edit, so a replacement that contains the text
    // sought is not replaced again.
    const QList<TextMatch> matches
        = findAll(memoText(memo), needle, m_bar->options(), range.value_or(SearchRange{}));
    if (matches.isEmpty()) {
        m_bar->setStatus(notFound(needle, range.has_value()));
        return;
    }
    // From the last match back, so that the places of the others stay; one step to undo.
    const QString replacement = m_bar->replaceText();
    QTextCursor edit(memo->document());
    edit.beginEditBlock();
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        edit.setPosition(int(match->start));
        edit.setPosition(int(match->start + match->length), QTextCursor::KeepAnchor);
        edit.insertText(replacement);
    }
    edit.endEditBlock();
    showScope();
    m_bar->setStatus(QStringLiteral("Заменено: %1").arg(matches.size()));
}

void SearchCommands::jumpToLine()
{
    hostBar();
    MemoEdit *memo = currentMemo();
    const int lines = memo->document()->blockCount();
    const int number = lineNumberFrom(m_bar->lineText(), lines);
    if (number == 0) {
        m_bar->setStatus(QStringLiteral("Введите номер строки от 1 до %1").arg(lines));
        return;
    }
    memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(number - 1)));
    memo->centerCursor();
    closeBar();
}

void SearchCommands::closeBar()
{
    dropScope();
    if (m_bar)
        m_bar->hide();
    if (MemoEdit *memo = currentMemo())
        memo->setFocus();
}

// The scope goes even when the bar is hidden, because its cursors belong to the page just left. A
// hidden bar is not moved; the next command brings it over.
void SearchCommands::pageChanged()
{
    dropScope();
    if (!m_bar || m_bar->isHidden())
        return;
    const FindBar::Mode mode = m_bar->mode();
    hostBar();
    m_bar->open(mode, false);
}

void SearchCommands::selectionToggled(bool on)
{
    if (!on) {
        dropScope();
        return;
    }
    // With nothing selected there is no scope to take, so the bar's mark is taken back and the
    // status tells why.
    if (!takeScope(currentMemo())) {
        bar().setInSelection(false);
        bar().setStatus(NothingSelected);
    }
}

bool SearchCommands::takeScope(MemoEdit *memo)
{
    const QTextCursor caret = memo->textCursor();
    // This test comes before the old scope is dropped, so a call without a selection changes
    // nothing.
    if (!caret.hasSelection())
        return false;
    dropScope();
    m_scopeMemo = memo;
    m_scopeStart = QTextCursor(memo->document());
    m_scopeStart.setPosition(caret.selectionStart());
    // Text inserted right at the start must stay inside the scope, while the end cursor moves
    // along with insertions as usual. With a scope of 5 to 9, replacing 5 to 7 by six characters
    // gives 5 to 13; without this the start would move to 11.
    m_scopeStart.setKeepPositionOnInsert(true);
    m_scopeEnd = QTextCursor(memo->document());
    m_scopeEnd.setPosition(caret.selectionEnd());
    showScope();
    return true;
}

// May be called with no scope set. The highlight is removed while m_scopeMemo still names the memo
// that shows it.
void SearchCommands::dropScope()
{
    if (m_scopeMemo)
        m_scopeMemo->setLayer(MemoEdit::Layer::SearchScope, {});
    m_scopeMemo = nullptr;
    m_scopeStart = QTextCursor();
    m_scopeEnd = QTextCursor();
    if (m_bar)
        m_bar->setInSelection(false);
}

void SearchCommands::showScope()
{
    if (!m_scopeMemo)
        return;
    // The highlight is built anew from the two cursors' present positions, which is why the
    // replace commands call this after their edits.
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(m_scopeMemo->document());
    mark.cursor.setPosition(m_scopeStart.position());
    mark.cursor.setPosition(m_scopeEnd.position(), QTextCursor::KeepAnchor);
    mark.format.setBackground(searchScopeBackground(m_scopeMemo->palette()));
    m_scopeMemo->setLayer(MemoEdit::Layer::SearchScope, {mark});
}

std::optional<SearchRange> SearchCommands::scope() const
{
    // A scope in another page's memo does not count, since its positions mean nothing in the
    // current text.
    if (!m_scopeMemo || m_scopeMemo != currentMemo())
        return std::nullopt;
    return SearchRange{m_scopeStart.position(), m_scopeEnd.position()};
}
