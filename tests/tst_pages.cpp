// SPDX-License-Identifier: MIT
// The twelve page slots, their commands and the unsaved-pages check of closing and exiting.
#include "fakes/formtestcase.h"
#include "gui/app/mainform.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

// Drives the main form's twelve page slots through its command handlers, menu and tab popup
// actions, simulated input and accessibility presses, then checks the results in the page slots
// and the tab strip. Qt Test runs the private slots one by one, and a slot with a matching _data
// function runs once per row. The tests reach the same state from two sides: they prepare it
// through pages() and the queued answers of prompts(), then act through the form. Answers are
// queued before the command that asks for them. Slot indexes count from 0 while default captions
// count from 1, so index 2 is captioned Новый_3.
class TestPages : public FormTestCase
{
    Q_OBJECT

private slots:
    void newPageAndCloseKeepSlotOrder();
    void closingTheRightmostActivatesTheNewRightmost();
    void limits();
    void hiddenSlotsStayBlank();
    void newEmptiesAndUnbinds();
    void newAndCloseWithPrompt_data();
    void newAndCloseWithPrompt();
    void tabPopupItemsDoTheSame();
    void userTabChangeFocusesItsMemo();
    void hiddenPagesNeverBecomeCurrent_data();
    void hiddenPagesNeverBecomeCurrent();
    void accessibilityShowsAndPressesOnlyShownTabs();
    void unsavedCheckWalksInOrderAndCancelStops();
    void unsavedCheckAnswers_data();
    void unsavedCheckAnswers();
    void exitCommand();

private:
    void type(int index, const QString &text);
};

// Types through key events sent straight to the slot's memo, so the memo needs neither focus nor a
// shown window, and the slot need not be the current one. The page becomes modified as it would
// for a user, which the prompt tests depend on.
void TestPages::type(int index, const QString &text)
{
    QTest::keyClicks(form().pages().Memos()[index], text);
    QVERIFY(form().pages().isModified(index));
}

// Slots keep fixed positions: closing index 1 of 0, 1, 2 hides it without renumbering the others,
// so the caption Новый_3 stays on index 2. A new page reuses the lowest hidden index instead of
// being appended at the end.
void TestPages::newPageAndCloseKeepSlotOrder()
{
    TMainForm &f = form();
    f.mNewPageClick();
    f.mNewPageClick();
    QCOMPARE(visibleTabs(pages()), (QStringList{"Новый_1", "Новый_2", "Новый_3"}));
    QCOMPARE(f.pages().PageCount(), 3);
    QCOMPARE(f.pages().current(), 2);

    // The close command works on the current page, so the page to close is selected first.
    f.pages().setCurrent(1);
    f.mPageCloseClick();
    QCOMPARE(visibleTabs(pages()), (QStringList{"Новый_1", "Новый_3"}));
    QCOMPARE(f.pages().current(), 2);
    QCOMPARE(f.pages().PageCount(), 2);

    // The lowest hidden slot comes back, between tabs 1 and 3, empty.
    f.mNewPageClick();
    QCOMPARE(visibleTabs(pages()), (QStringList{"Новый_1", "Новый_2", "Новый_3"}));
    QCOMPARE(f.pages().current(), 1);
    // The tab strip keeps an entry for hidden slots too, so its index equals the slot index: the
    // middle tab is 1 on both sides.
    QCOMPARE(f.PageControl1->tabBar()->currentIndex(), 1);
    QVERIFY(memoText(f.pages().Memos()[1]).isEmpty());
    QVERIFY(!f.pages().isModified(1));
    QCOMPARE(f.pages().PageCount(), 3);
    QVERIFY(prompts().asked().isEmpty());
}

// Closing hands the current page to the next shown slot on the right, and turns to the left when
// there is none. With indexes 0 to 3 shown, closing 2 gives 3, and closing 3 then gives 1, because
// 2 is already hidden.
void TestPages::closingTheRightmostActivatesTheNewRightmost()
{
    TMainForm &f = form();
    f.mNewPageClick();
    f.mNewPageClick();
    f.mNewPageClick();
    f.pages().setCurrent(2);
    f.mPageCloseClick(); // tabs 1, 2, 4; slot 4 takes the closed tab's place
    QCOMPARE(f.pages().current(), 3);
    f.mPageCloseClick(); // tabs 1, 2; slot 4 was the rightmost
    QCOMPARE(visibleTabs(pages()), (QStringList{"Новый_1", "Новый_2"}));
    QCOMPARE(f.pages().current(), 1);
}

// Both ends of the range are quiet no-ops: the last page cannot be closed and a thirteenth cannot
// be opened. Neither case may raise a prompt or move the current page.
void TestPages::limits()
{
    TMainForm &f = form();
    f.mPageCloseClick(); // one page shown: nothing happens
    QCOMPARE(f.pages().PageCount(), 1);
    QVERIFY(f.pages().isShown(0));

    // One page is shown at the start, so eleven more fill the twelve slots exactly.
    for (int i = 0; i < 11; ++i)
        f.mNewPageClick();
    QCOMPARE(f.pages().PageCount(), 12);
    QCOMPARE(visibleTabs(pages()).size(), 12);
    f.pages().setCurrent(4);
    f.mNewPageClick(); // all twelve shown: nothing happens
    QCOMPARE(f.pages().PageCount(), 12);
    QCOMPARE(f.pages().current(), 4);
    QVERIFY(prompts().asked().isEmpty());

    // Closing pages works down to the last one.
    for (int i = 0; i < 15; ++i)
        f.mPageCloseClick();
    // Eleven of the fifteen closes take effect; the remaining four meet the single page left and
    // change nothing.
    QCOMPARE(f.pages().PageCount(), 1);
    QCOMPARE(visibleTabs(pages()).size(), 1);
}

// Works on PageSlots directly, below the form's handlers, to pin the rule that a hidden slot is
// blank. Opening a page relies on it: the slot shown again must not bring back an old file name,
// text, caption or modified mark.
void TestPages::hiddenSlotsStayBlank()
{
    PageSlots &p = form().pages();
    p.showNext(); // slots 1 and 2 shown, slot 2 current
    // A hidden slot takes no binding, text, caption or mark, and does not become current.
    p.bind(5, QStringLiteral("/x/six.asm"));
    p.load(5, QStringLiteral("six"));
    p.setCaption(5, QStringLiteral("six.asm"));
    p.setModified(5, true);
    p.setCurrent(5);
    QVERIFY(p.FileNames()[5].isEmpty());
    QVERIFY(memoText(p.Memos()[5]).isEmpty());
    QCOMPARE(p.caption(5), QStringLiteral("Новый_6"));
    QVERIFY(!p.isModified(5));
    QCOMPARE(p.current(), 1);

    // A closed slot is blanked as it is hidden, and comes back blank.
    p.bind(1, QStringLiteral("/x/two.asm"));
    p.load(1, QStringLiteral("two"));
    p.setCaption(1, QStringLiteral("two.asm"));
    p.setModified(1, true);
    // close() returns the index that becomes current. With 0 and 1 shown, closing 1 leaves 0. It
    // discards the modified text without asking, so prompting has to happen before this call.
    QCOMPARE(p.close(1), 0);
    QVERIFY(!p.isShown(1));
    QCOMPARE(p.showNext(), 1);
    QVERIFY(p.FileNames()[1].isEmpty());
    QVERIFY(memoText(p.Memos()[1]).isEmpty());
    QCOMPARE(p.caption(1), QStringLiteral("Новый_2"));
    QVERIFY(!p.isModified(1));

    // The one shown slot is never closed.
    QCOMPARE(p.close(1), 0);
    // -1 reports a refused close: index 0 is the one slot still shown, and it stays shown.
    QCOMPARE(p.close(0), -1);
    QCOMPARE(p.PageCount(), 1);
    QVERIFY(p.isShown(0));
    QVERIFY(prompts().asked().isEmpty());
}

// New reuses the current slot in place: the page count and the current index stay as they were,
// while text, caption, file binding and modified mark go back to those of a fresh page.
void TestPages::newEmptiesAndUnbinds()
{
    TMainForm &f = form();
    f.mNewPageClick();
    f.mNewPageClick();
    // Slot 3 bound to a file, slot 1 holding the command-line file.
    f.pages().bind(2, folder().filePath(QStringLiteral("prog.asm")));
    f.pages().setCaption(2, QStringLiteral("prog.asm"));
    f.pages().load(2, QStringLiteral("mov ax, bx"));
    // Cleared explicitly after loading, so that New has no reason to ask and the test covers the
    // path without a prompt.
    f.pages().setModified(2, false);
    // The flag belongs to the whole set of pages, not to one slot. It is set here so that New on
    // index 2 can be seen to clear it.
    f.pages().setParamFileLoaded(true);

    f.mNewClick(); // not modified: nothing asked
    QVERIFY(prompts().asked().isEmpty());
    QCOMPARE(f.pages().caption(2), QStringLiteral("Новый_3"));
    QVERIFY(f.pages().FileNames()[2].isEmpty());
    QVERIFY(memoText(f.pages().Memos()[2]).isEmpty());
    QVERIFY(!f.pages().isModified(2));
    QVERIFY(!f.pages().ParamFileLoaded());
    QCOMPARE(f.pages().PageCount(), 3);
    QCOMPARE(f.pages().current(), 2);
}

// The column "changed" tells whether the command went through, and "bound" whether the page has a
// file. A bound page can be saved on Yes without a save dialog; an unbound one needs a name first,
// which is how the "yes unsaved" rows make the save fail.
void TestPages::newAndCloseWithPrompt_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("changed");
    QTest::newRow("new, no") << false << PromptAnswer::No << true << true;
    QTest::newRow("new, cancel") << false << PromptAnswer::Cancel << true << false;
    QTest::newRow("new, yes saved") << false << PromptAnswer::Yes << true << true;
    // A Yes whose save does not happen (its save dialog cancelled) changes nothing, like Cancel.
    QTest::newRow("new, yes unsaved") << false << PromptAnswer::Yes << false << false;
    QTest::newRow("close, no") << true << PromptAnswer::No << true << true;
    QTest::newRow("close, cancel") << true << PromptAnswer::Cancel << true << false;
    QTest::newRow("close, yes saved") << true << PromptAnswer::Yes << true << true;
    QTest::newRow("close, yes unsaved") << true << PromptAnswer::Yes << false << false;
}

// New and Close share one question about unsaved text, so both run through the same steps. A
// refused command must leave every checked property as it was; a completed one must blank the
// slot, whether the text was saved or given up.
void TestPages::newAndCloseWithPrompt()
{
    QFETCH(bool, close);
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, bound);
    QFETCH(bool, changed);
    TMainForm &f = form();
    f.mNewPageClick();
    const QString file = folder().filePath(QStringLiteral("two.asm"));
    if (bound) {
        f.pages().bind(1, file);
        f.pages().setCaption(1, QStringLiteral("two.asm"));
    }
    // Taken after the optional binding, so it holds two.asm or Новый_2 depending on the row, and
    // the unchanged branch can compare against either.
    const QString caption = f.pages().caption(1);
    f.pages().setParamFileLoaded(true);
    type(1, QStringLiteral("nop"));

    prompts().answerMessage(answer);
    // Only this combination reaches the save dialog, so only here is an answer queued for it. The
    // empty name stands for a cancelled dialog.
    if (answer == PromptAnswer::Yes && !bound)
        prompts().answerSave(QString());
    if (close)
        f.mPageCloseClick();
    else
        f.mNewClick();
    // Comparing the whole list also proves that the question was asked exactly once. Each entry
    // joins title and text with a bar.
    QCOMPARE(prompts().messageTexts(),
             QStringList{"Внимание|В Редакторе не сохраненный текст. Сохранить его?"});
    const auto box = prompts().messages().constFirst();
    QCOMPARE(box.icon, PromptIcon::Warning);
    QCOMPARE(box.buttons, PromptButtons::YesNoCancel);
    // Only a Yes writes the page, and only to its own file.
    QCOMPARE(folder().read(QStringLiteral("two.asm")),
             answer == PromptAnswer::Yes && bound ? QByteArray("nop") : QByteArray());

    // Rows where the command must not go through end here: after Cancel or a failed save the typed
    // text, mark, caption, binding, page count and command-line flag are all still in place.
    if (!changed) {
        QCOMPARE(memoText(f.pages().Memos()[1]), QStringLiteral("nop"));
        QVERIFY(f.pages().isModified(1));
        QCOMPARE(f.pages().caption(1), caption);
        QCOMPARE(f.pages().FileNames()[1], bound ? file : QString());
        QCOMPARE(f.pages().PageCount(), 2);
        QVERIFY(f.pages().isShown(1));
        QVERIFY(f.pages().ParamFileLoaded());
        return;
    }
    QVERIFY(memoText(f.pages().Memos()[1]).isEmpty());
    QVERIFY(!f.pages().isModified(1));
    QCOMPARE(f.pages().caption(1), QStringLiteral("Новый_2"));
    QVERIFY(f.pages().FileNames()[1].isEmpty());
    QCOMPARE(f.pages().PageCount(), close ? 1 : 2);
    QCOMPARE(f.pages().isShown(1), !close);
    // Only New gives up the command-line file's special standing.
    QCOMPARE(f.pages().ParamFileLoaded(), close);
}

// The popup actions must act on the current page just as the command handlers do. Nothing is
// typed, so no page is modified and no answer has to be queued.
void TestPages::tabPopupItemsDoTheSame()
{
    TMainForm &f = form();
    f.mNewPageClick();
    f.pages().bind(1, QStringLiteral("/x/two.asm"));
    f.pages().setCaption(1, QStringLiteral("two.asm"));
    f.pmClear->trigger();
    QCOMPARE(f.pages().caption(1), QStringLiteral("Новый_2"));
    QVERIFY(f.pages().FileNames()[1].isEmpty());
    f.pmClose->trigger();
    QCOMPARE(f.pages().PageCount(), 1);
    QVERIFY(!f.pages().isShown(1));
    // The menu items reach the same handlers.
    f.mNewPage->trigger();
    QCOMPARE(f.pages().PageCount(), 2);
    f.mPageClose->trigger();
    QCOMPARE(f.pages().PageCount(), 1);
}

// Choosing a tab with the mouse must move keyboard focus into that page's memo, so the user can
// type at once.
void TestPages::userTabChangeFocusesItsMemo()
{
    TMainForm &f = form();
    f.show();
    // A focus widget exists only while one of the application's windows is active, so the focus
    // checks below would fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.mNewPageClick();
    f.mNewPageClick();
    // Focus may arrive only after events are processed, so the QTRY form keeps the event loop
    // running until it matches or times out.
    QTRY_COMPARE(QApplication::focusWidget(), f.pages().Memos()[2]);
    QTabBar *bar = f.PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(f.pages().current(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), f.pages().Memos()[1]);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTRY_COMPARE(QApplication::focusWidget(), f.pages().Memos()[0]);
}

// How the user can ask the page control for another tab, through the real widgets.
enum class TabGesture {
    CtrlTab,
    CtrlShiftTab,
    // Sent to the tab widget itself, whereas the two gestures above enter through the window and
    // reach whichever widget has focus.
    CtrlTabOnTabWidget,
    WheelDown,
    WheelUp,
    RightOnTabBar,
    LeftOnTabBar,
    TabBarToldToSelectSlot2 // any other way that selects a tab regardless of its state
};

// Each row gives the shown slots, the starting index, one gesture and the index that must be
// current afterwards. Where a single page is shown, the expected index is always 0, since there is
// nowhere to go.
void TestPages::hiddenPagesNeverBecomeCurrent_data()
{
    QTest::addColumn<QList<int>>("shown"); // slots shown besides slot 1, which is always shown
    QTest::addColumn<int>("current");
    QTest::addColumn<TabGesture>("gesture");
    QTest::addColumn<int>("expected");
    const QList<int> alone;
    // Braces make a list with the single element 2, the index of the third slot. Parentheses would
    // make a list of two elements instead.
    const QList<int> withThird{2};
    tableRow("one page, Ctrl+Tab", alone, 0, TabGesture::CtrlTab, 0);
    tableRow("one page, Ctrl+Shift+Tab", alone, 0, TabGesture::CtrlShiftTab, 0);
    tableRow("one page, Ctrl+Tab to the tab widget", alone, 0, TabGesture::CtrlTabOnTabWidget, 0);
    tableRow("one page, wheel down", alone, 0, TabGesture::WheelDown, 0);
    tableRow("one page, wheel up", alone, 0, TabGesture::WheelUp, 0);
    tableRow("one page, Right on the tabs", alone, 0, TabGesture::RightOnTabBar, 0);
    tableRow("one page, Left on the tabs", alone, 0, TabGesture::LeftOnTabBar, 0);
    // With slots 1 and 3 shown, every step skips the hidden slot 2 (and 4 to 12).
    tableRow("Ctrl+Tab skips hidden", withThird, 0, TabGesture::CtrlTab, 2);
    // Ctrl+Tab is cyclic: from index 2 it passes the hidden 3 to 11 and comes round to 0. The
    // wheel and the arrow keys are not, so their rows "at the last" stay on 2.
    tableRow("Ctrl+Tab wraps past hidden", withThird, 2, TabGesture::CtrlTab, 0);
    tableRow("Ctrl+Shift+Tab skips hidden", withThird, 2, TabGesture::CtrlShiftTab, 0);
    tableRow("Ctrl+Shift+Tab wraps past hidden", withThird, 0, TabGesture::CtrlShiftTab, 2);
    tableRow("wheel down skips hidden", withThird, 0, TabGesture::WheelDown, 2);
    tableRow("wheel down at the last", withThird, 2, TabGesture::WheelDown, 2);
    tableRow("wheel up skips hidden", withThird, 2, TabGesture::WheelUp, 0);
    tableRow("Right skips hidden", withThird, 0, TabGesture::RightOnTabBar, 2);
    tableRow("Right at the last", withThird, 2, TabGesture::RightOnTabBar, 2);
    tableRow("Left skips hidden", withThird, 2, TabGesture::LeftOnTabBar, 0);
    tableRow("hidden tab selected directly", withThird, 0, TabGesture::TabBarToldToSelectSlot2, 0);
}

// Checks that no way of changing tabs lands on a hidden slot, then types a character to show that
// input reaches the visible page. Text in a hidden slot would be out of the user's sight and would
// break the rule that hidden slots are blank.
void TestPages::hiddenPagesNeverBecomeCurrent()
{
    QFETCH(QList<int>, shown);
    QFETCH(int, current);
    QFETCH(TabGesture, gesture);
    QFETCH(int, expected);
    TMainForm &f = form();
    // Slot 1 holds the user's program, bound to its file.
    folder().write(QStringLiteral("prog.asm"), "mov ax, 4c00h");
    f.pages().bind(0, folder().filePath(QStringLiteral("prog.asm")));
    f.pages().setCaption(0, QStringLiteral("prog.asm"));
    f.pages().load(0, QStringLiteral("mov ax, 4c00h"));
    // Without a modified mark, the check after typing at the end proves that the key press itself
    // changed the page, even when the expected page is this one.
    f.pages().setModified(0, false);
    // Show slots up to the highest one asked for, then close the others again.
    while (!shown.isEmpty() && !f.pages().isShown(shown.constLast()))
        f.mNewPageClick();
    // New pages fill the lowest hidden slot, so index 2 cannot be shown without first showing 1.
    // For the list {2} the loop above shows 1 and 2, and this one closes 1 again. Index 0 is
    // skipped because it stays shown in every row.
    for (int slot = 1; slot < SlotCount; ++slot) {
        if (f.pages().isShown(slot) && !shown.contains(slot)) {
            f.pages().setCurrent(slot);
            f.mPageCloseClick();
        }
    }
    f.pages().setCurrent(current);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Keys sent to the window go to the focus widget, so the Ctrl+Tab gestures start inside the
    // editor, as they would for a user who is typing.
    f.pages().Memos()[current]->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.pages().Memos()[current]);

    QTabBar *bar = f.PageControl1->tabBar();
    // Builds one wheel step over the current tab. The delta is in eighths of a degree, so 120 is
    // 15 degrees, a usual mouse notch; a negative value turns towards the user and moves to the
    // next tab.
    const auto wheel = [bar](int delta) {
        const QPointF at = bar->tabRect(bar->currentIndex()).center();
        QWheelEvent event(at,
                          bar->mapToGlobal(at),
                          QPoint(),
                          QPoint(0, delta),
                          Qt::NoButton,
                          Qt::NoModifier,
                          Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(bar, &event);
    };
    const auto onBar = [bar](Qt::Key key) {
        // The arrow keys change tabs only when the tab bar has focus, so it is taken from the memo
        // first.
        bar->setFocus();
        QTRY_VERIFY(bar->hasFocus());
        QTest::keyClick(bar, key);
    };
    switch (gesture) {
    case TabGesture::CtrlTab:
        QTest::keyClick(f.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
        break;
    case TabGesture::CtrlShiftTab:
        // Qt reports Shift+Tab as Key_Backtab, so the backward gesture uses that key together with
        // both modifiers.
        QTest::keyClick(f.windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case TabGesture::CtrlTabOnTabWidget:
        QTest::keyClick(f.PageControl1, Qt::Key_Tab, Qt::ControlModifier);
        break;
    case TabGesture::WheelDown:
        wheel(-120);
        break;
    case TabGesture::WheelUp:
        wheel(120);
        break;
    case TabGesture::RightOnTabBar:
        onBar(Qt::Key_Right);
        break;
    case TabGesture::LeftOnTabBar:
        onBar(Qt::Key_Left);
        break;
    case TabGesture::TabBarToldToSelectSlot2:
        // Goes to the tab bar directly, past PageSlots::setCurrent() and its refusal of hidden
        // slots. The form has to notice the change and return to index 0.
        bar->setCurrentIndex(1);
        break;
    }
    // The slot model and the tab widget are checked separately, since a rejected change could
    // leave one of them on the hidden page.
    QCOMPARE(f.pages().current(), expected);
    QVERIFY(f.pages().isShown(f.pages().current()));
    QCOMPARE(f.PageControl1->currentWidget(), f.pages().Sheets()[expected]);

    // What the user types goes into the page the tab strip shows.
    f.pages().currentMemo()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.pages().currentMemo());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QVERIFY(f.pages().isModified(expected));
    // Looks at every hidden memo, not just the one a gesture might have hit; a failure prints the
    // slot number counted from 1.
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (!f.pages().isShown(slot))
            QVERIFY2(memoText(f.pages().Memos()[slot]).isEmpty(),
                     qPrintable(QString::number(slot + 1)));
    }
}

// Assistive technology sees the tabs through a separate interface, which must agree with the
// screen: hidden tabs are reported invisible, and pressing one must not make its page current.
void TestPages::accessibilityShowsAndPressesOnlyShownTabs()
{
    TMainForm &f = form();
    f.mNewPageClick();
    f.mNewPageClick();
    f.pages().setCurrent(1);
    f.mPageCloseClick(); // slots 1 and 3 shown, slot 3 current
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    // The tab bar's accessible children: one page tab per slot, besides its scroll buttons.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f.PageControl1->tabBar());
    QVERIFY(bar);
    QList<QAccessibleInterface *> tabs;
    // Keeps only the page tabs, in child order, so that a position in the list can serve as a slot
    // index below. The scroll buttons would otherwise shift the count.
    for (int i = 0; i < bar->childCount(); ++i) {
        if (bar->child(i)->role() == QAccessible::PageTab)
            tabs << bar->child(i);
    }
    QCOMPARE(tabs.size(), SlotCount);
    QStringList showing;
    for (QAccessibleInterface *tab : std::as_const(tabs)) {
        if (!tab->state().invisible)
            showing << tab->text(QAccessible::Name);
    }
    QCOMPARE(showing, (QStringList{"Новый_1", "Новый_3"}));

    // Pressing a hidden tab through its accessible interface leaves the shown page current.
    const auto press = [&](int slot) {
        // A tab may offer no action interface at all; pressing it then does nothing, which also
        // satisfies the check for hidden tabs.
        if (QAccessibleActionInterface *action = tabs.at(slot)->actionInterface())
            action->doAction(QAccessibleActionInterface::pressAction());
    };
    // Covers a hidden slot between the shown ones (1), one just after the last shown (3) and the
    // very last slot (11).
    for (int hidden : {1, 3, 11}) {
        press(hidden);
        QCOMPARE(f.pages().current(), 2);
        QCOMPARE(f.PageControl1->currentWidget(), f.pages().Sheets()[2]);
    }
    // A shown one may be pressed.
    press(0);
    QCOMPARE(f.pages().current(), 0);
}

// Closing the window asks about modified pages in slot order, making the page in question current
// so the user sees which text is meant. Indexes 0 to 5 are shown and 1 and 4 are modified, so
// Cancel at 1 ends the walk there.
void TestPages::unsavedCheckWalksInOrderAndCancelStops()
{
    TMainForm &f = form();
    for (int i = 0; i < 5; ++i)
        f.mNewPageClick();
    type(1, QStringLiteral("two"));
    type(4, QStringLiteral("five"));
    f.pages().setCurrent(0);

    prompts().answerMessage(PromptAnswer::Cancel);
    // The event is sent by hand so that its verdict can be read afterwards. A QCloseEvent starts
    // out accepted, so a refusal shows that the form ignored it.
    QCloseEvent refused;
    QApplication::sendEvent(&f, &refused);
    QVERIFY(!refused.isAccepted());
    QCOMPARE(prompts().messages().size(), 1); // page 5 is not asked
    QCOMPARE(f.pages().current(), 1);
    QVERIFY(f.pages().isModified(1));
    QVERIFY(f.pages().isModified(4));

    // Drops the recorded first question as well, so the count of 2 below belongs to the second
    // walk alone.
    prompts().clear();
    prompts().answerMessage(PromptAnswer::No);
    prompts().answerMessage(PromptAnswer::No);
    QCloseEvent accepted;
    QApplication::sendEvent(&f, &accepted);
    QVERIFY(accepted.isAccepted());
    QCOMPARE(prompts().messages().size(), 2);
    // The walk ends on the last shown slot; the texts are given up, not emptied.
    QCOMPARE(f.pages().current(), 5);
    QCOMPARE(memoText(f.pages().Memos()[4]), QStringLiteral("five"));
}

// Two rows carry the same answers, Yes and No, and differ only in mayEnd, which the test also uses
// to choose whether the save dialog gives a name or is cancelled.
void TestPages::unsavedCheckAnswers_data()
{
    QTest::addColumn<QList<PromptAnswer>>("answers");
    QTest::addColumn<bool>("mayEnd");
    tableRow("nothing modified", QList<PromptAnswer>{}, true);
    tableRow("no, no", QList<PromptAnswer>{PromptAnswer::No, PromptAnswer::No}, true);
    // A Yes whose save did not happen refuses, but only after the walk has gone on.
    tableRow("yes unsaved, no", QList<PromptAnswer>{PromptAnswer::Yes, PromptAnswer::No}, false);
    tableRow("yes saved, no", QList<PromptAnswer>{PromptAnswer::Yes, PromptAnswer::No}, true);
    tableRow("no, cancel", QList<PromptAnswer>{PromptAnswer::No, PromptAnswer::Cancel}, false);
}

// Calls the check directly, without a close event. Indexes 0 and 2 are modified and 1 is left
// alone, so one answer is used per modified page and the unmodified one in between must not ask.
void TestPages::unsavedCheckAnswers()
{
    QFETCH(QList<PromptAnswer>, answers);
    QFETCH(bool, mayEnd);
    TMainForm &f = form();
    f.mNewPageClick();
    f.mNewPageClick();
    if (!answers.isEmpty()) {
        type(0, QStringLiteral("one"));
        type(2, QStringLiteral("three"));
    }
    // A Yes on a page bound to no file opens the save dialog: cancelled, or given a name.
    const QString saved = folder().filePath(QStringLiteral("one.asm"));
    for (PromptAnswer a : answers) {
        prompts().answerMessage(a);
        if (a == PromptAnswer::Yes)
            prompts().answerSave(mayEnd ? saved : QString());
    }
    QCOMPARE(f.CheckUnsavedPages(), mayEnd);
    // For "yes unsaved, no" this expects two messages: the failed save at index 0 already decides
    // the result, yet index 2 is still asked.
    QCOMPARE(prompts().messages().size(), answers.size());
    // value() copes with the empty list of the first row, where at() would assert. The file is
    // read back to tie the result to what was written: "one" after a successful save, nothing
    // after a cancelled dialog.
    if (answers.value(0) == PromptAnswer::Yes)
        QCOMPARE(folder().read(QStringLiteral("one.asm")),
                 mayEnd ? QByteArray("one") : QByteArray());
}

// Exit goes through the same unsaved check and announces the end by a signal, which lets the test
// observe it without the application quitting.
void TestPages::exitCommand()
{
    TMainForm &f = form();
    // The spy collects over both attempts: still 0 after the cancelled one, then 1 after the one
    // that goes through.
    QSignalSpy terminated(&f, &TMainForm::terminateRequested);
    type(0, QStringLiteral("x"));
    prompts().answerMessage(PromptAnswer::Cancel);
    f.mExit->trigger();
    QCOMPARE(terminated.size(), 0);

    prompts().clear();
    // Removes the mark but not the text, showing that the question depends on the mark and not on
    // whether the memo is empty.
    f.pages().setModified(0, false);
    f.mExit->trigger();
    QCOMPARE(terminated.size(), 1);
    QVERIFY(prompts().asked().isEmpty());
}

// Supplies main() with the application object the widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestPages)
#include "tst_pages.moc"
