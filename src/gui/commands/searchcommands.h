// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/textsearch.h"
#include "gui/editor/findbar.h"
#include "gui/pages/memoedit.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>

#include <optional>

class PageSlots;

/// Find, find next and previous, replace, replace all and go to line on the current page,
/// through the find bar above its text. A search starts from the caret (after the selection
/// going forwards, before it going backwards) and, at the end of the text, goes on from the
/// other end and says so. With "В выделенном" ticked it works inside the selection that was
/// made when the bar opened (or when the box was ticked), which stays marked meanwhile. The
/// bar follows the current page; a page switch drops the selection it worked in.
class SearchCommands
{
public:
    explicit SearchCommands(PageSlots &pages);
    ~SearchCommands();

    FindBar &bar();

    /// "Найти...": the bar, the keyboard in its find field. A selection within one line becomes
    /// the text to find; one over several lines the part of the text to search.
    void find();
    /// "Заменить...": the same, with the replace row.
    void replace();
    /// "Перейти к строке...": the bar's line field.
    void goToLine();
    void findNext();
    void findPrevious();
    /// The bar's "Заменить": replaces the selection when it is a match, then finds the next one.
    void replaceOne();
    void replaceAll();
    /// The bar's "Перейти": the caret to the start of the typed line, and the bar closes.
    void jumpToLine();
    /// Closes the bar and gives the keyboard back to the page.
    void closeBar();

private:
    MemoEdit *currentMemo() const;
    /// Puts the bar above the current page's text.
    void hostBar();
    void openFor(int mode);
    void pageChanged();
    void selectionToggled(bool on);
    /// Makes the memo's selection the part of the text to search in; false when it has none.
    bool takeScope(MemoEdit *memo);
    void dropScope();
    void showScope();
    std::optional<SearchRange> scope() const;
    /// Finds the next (or previous) match and selects it; false when there is none.
    bool search(bool forward);

    PageSlots &m_pages;
    QPointer<FindBar> m_bar;
    QPointer<MemoEdit> m_host;
    QPointer<MemoEdit> m_scopeMemo;
    /// The part of the text searched, as two cursors that follow the edits: its start stays
    /// before text put in at it, its end moves after it.
    QTextCursor m_scopeStart;
    QTextCursor m_scopeEnd;
    QList<QMetaObject::Connection> m_connections;
};
