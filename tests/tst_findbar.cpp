// SPDX-License-Identifier: MIT
// Find, find next and previous, replace, replace all and go to line through the find bar above
// the page, driven by the menu's keys, the bar's fields, boxes and buttons.
#include "fakes/formtestcase.h"
#include "gui/app/mainform.h"
#include "gui/commands/searchcommands.h"
#include "gui/editor/findbar.h"
#include "gui/pages/memoedit.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

// Runs the find bar of a shown form as a user would and reads the results back from the page, the
// bar's status text and the widget that holds the keyboard. All tests but the last put a text in
// the page with a caret or a selection, open the bar by key or menu, then press and click. The
// helpers look up the bar, its controls and the current page afresh on each call, since the bar
// moves from page to page. Steps within a test build on one another: the selection one search
// leaves is where the next one starts.
class TestFindBar : public FormTestCase
{
    Q_OBJECT

private slots:
    void findsFromTheCaretAndWraps();
    void caseAndWholeWord();
    void aSelectionIsWhatToFindOrWhereToFind();
    void replaceOneByOne();
    void goToLine();
    void escapeClosesTheBar();
    void theBarFollowsThePage();
    void keysInTheBarStayInTheBar();
    void everyControlHasAName();

private:
    // Goes through form() each time rather than keeping a pointer, so it holds for whichever form
    // the test has at that moment.
    FindBar &bar() const { return form().searchCommands().bar(); }
    // Looks a line edit up by object name. Fields hidden in the bar's present mode are found too,
    // which goToLine() needs to check that "FindText" is not shown.
    QLineEdit *field(const char *name) const { return control<QLineEdit>(bar(), name); }
    // The message the bar shows now. An empty string after a plain hit proves that the message of
    // an earlier search was cleared.
    QString status() const { return control<QLabel>(bar(), "FindStatus")->text(); }
    /// The selection of the current page as "start+length".
    QString selection() const;
};

QString TestFindBar::selection() const
{
    // Start and end come in text order whichever way the selection was made, so a hit found
    // backwards reads the same as one found forwards. With nothing selected the result is the
    // caret's position and "+0".
    const QTextCursor cursor = pages().currentMemo()->textCursor();
    return QStringLiteral("%1+%2")
        .arg(cursor.selectionStart())
        .arg(cursor.selectionEnd() - cursor.selectionStart());
}

// Walks round the three "mov" at 0, 10 and 20 in both directions. The caret starts at 12, inside
// the second one, so the first hit has to be the third.
void TestFindBar::findsFromTheCaretAndWraps()
{
    TMainForm &f = shownForm();
    //                         0         1          2         3
    //                         0123456789 0123456789 0123456789 01234
    MemoEdit *edit = place(QStringLiteral("mov ax, 1\nmov bx, 2\nmov cx, 3\nint 21h"), 12);
    // Taken before the bar opens, as the difference from this value is what shows the room made
    // for the bar.
    const int topWithout = edit->viewport()->geometry().top();
    windowKey(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(bar().isVisible());
    // The bar is a child of the page's editor, not of the form; theBarFollowsThePage() checks that
    // it changes parent with the page.
    QCOMPARE(bar().parentWidget(), edit);
    QCOMPARE(QApplication::focusWidget(), field("FindText"));
    // The page makes room for the bar: the text starts below it.
    QCOMPARE(edit->viewport()->geometry().top(), topWithout + bar().height());

    QTest::keyClicks(field("FindText"), QStringLiteral("mov"));
    QTest::keyClick(field("FindText"), Qt::Key_Return);
    // From 12 the next "mov" is at 20, the start of the third line. A search from the start of the
    // text would have given 0.
    QCOMPARE(selection(), QStringLiteral("20+3"));
    QCOMPARE(status(), QString());
    QCOMPARE(f.Panel2->text(), QStringLiteral("3"));
    // F3 from wherever the keyboard is: past the end, on from the start, and the bar says so.
    windowKey(Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("0+3"));
    QCOMPARE(status(), QStringLiteral("Достигнут конец текста, поиск продолжен с начала"));
    // The second hit after the wrap is an ordinary one, so the message about the wrap must go.
    windowKey(Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("10+3"));
    QCOMPARE(status(), QString());
    // Backwards: Ctrl+F3, Shift+Enter in the field, the bar's button.
    windowKey(Qt::Key_F3, Qt::ControlModifier);
    QCOMPARE(selection(), QStringLiteral("0+3"));
    QTest::keyClick(field("FindText"), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selection(), QStringLiteral("20+3"));
    QCOMPARE(status(), QStringLiteral("Достигнуто начало текста, поиск продолжен с конца"));
    // Back from 20 to 10 and then forward to 20 again: the buttons start from the same selection
    // as the keys do.
    QTest::mouseClick(control<QPushButton>(bar(), "FindPrevious"), Qt::LeftButton);
    QCOMPARE(selection(), QStringLiteral("10+3"));
    QTest::mouseClick(control<QPushButton>(bar(), "FindNext"), Qt::LeftButton);
    QCOMPARE(selection(), QStringLiteral("20+3"));

    // Nothing to find: the selection stays, the bar says what was not found.
    field("FindText")->setText(QStringLiteral("dx"));
    QTest::keyClick(field("FindText"), Qt::Key_Return);
    QCOMPARE(selection(), QStringLiteral("20+3"));
    QCOMPARE(status(), QStringLiteral("Текст «dx» не найден"));
    // An empty field is a case of its own: no search is made, the bar asks for a text and the
    // keyboard is in the field to type it.
    field("FindText")->clear();
    windowKey(Qt::Key_F3);
    QCOMPARE(status(), QStringLiteral("Введите текст для поиска"));
    QCOMPARE(QApplication::focusWidget(), field("FindText"));
    // Finding changes no text.
    QCOMPARE(memoText(edit), QStringLiteral("mov ax, 1\nmov bx, 2\nmov cx, 3\nint 21h"));
    QVERIFY(!f.pages().isModified(0));
}

// Narrows one search step by step over three candidates: "mov" inside "mov_ax" at 0, "MOV" at 8
// and "mov" at 19. Each box that is ticked rules out one more of them.
void TestFindBar::caseAndWholeWord()
{
    shownForm();
    place(QStringLiteral("mov_ax: MOV ax, bx\nmov ax, cx"), 0);
    windowKey(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClicks(field("FindText"), QStringLiteral("mov"));
    QTest::keyClick(field("FindText"), Qt::Key_Return);
    // With both boxes clear, part of a word is a hit and the letter case does not matter.
    QCOMPARE(selection(), QStringLiteral("0+3"));
    // The boxes are clicked as the user clicks them.
    QTest::mouseClick(control<QCheckBox>(bar(), "WholeWord"), Qt::LeftButton);
    QVERIFY(bar().options().wholeWord);
    // The underscore counts as part of a word, so "mov_ax" is no longer a match. "MOV" at 8 is,
    // because case is still ignored.
    windowKey(Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("8+3"));
    QTest::mouseClick(control<QCheckBox>(bar(), "MatchCase"), Qt::LeftButton);
    QVERIFY(bar().options().caseSensitive);
    // The first line has 18 characters and a line break, so the second starts at 19. Only the
    // "mov" there passes both boxes.
    windowKey(Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("19+3"));
    // The sole match is found again by going round the whole text. The selection does not change,
    // so the status is what tells that a search took place.
    windowKey(Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("19+3"));
    QCOMPARE(status(), QStringLiteral("Достигнут конец текста, поиск продолжен с начала"));
}

// The same selection means two things, depending on whether it crosses a line break. The text has
// four lines of ten positions each, line break included, with "ax" at 4, 14, 24 and 34.
void TestFindBar::aSelectionIsWhatToFindOrWhereToFind()
{
    TMainForm &f = shownForm();
    const QString text = QStringLiteral("mov ax, 1\nmov ax, 2\nmov ax, 3\nmov ax, 4");
    // Within one line the selection is the text to find.
    MemoEdit *edit = place(text, 17, 14);
    f.mFind->trigger();
    QCOMPARE(field("FindText")->text(), QStringLiteral("ax,"));
    QVERIFY(!control<QCheckBox>(bar(), "InSelection")->isChecked());
    // The text put in the field is itself selected, so typing replaces it at once.
    QCOMPARE(field("FindText")->selectedText(), QStringLiteral("ax,"));

    // Over several lines it is where to find: lines 2 and 3 here.
    edit->setTextCursor([&] {
        QTextCursor c(edit->document());
        c.setPosition(10);
        c.setPosition(29, QTextCursor::KeepAnchor);
        return c;
    }());
    windowKey(Qt::Key_H, Qt::ControlModifier);
    QVERIFY(control<QCheckBox>(bar(), "InSelection")->isChecked());
    // The scope is marked in a layer of its own in the editor. It has to outlive the selection,
    // which the first hit replaces.
    QVERIFY(!edit->layer(MemoEdit::Layer::SearchScope).isEmpty());
    QVERIFY(control<QLineEdit>(bar(), "ReplaceText")->isVisible());
    field("FindText")->setText(QStringLiteral("ax"));
    field("ReplaceText")->setText(QStringLiteral("dx"));
    windowKey(Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("14+2"));
    windowKey(Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("24+2"));
    // After 24 the next "ax" in the text is at 34, outside the scope, so the search returns to 14.
    windowKey(Qt::Key_F3);
    QCOMPARE(selection(), QStringLiteral("14+2"));
    QCOMPARE(status(), QStringLiteral("Достигнут конец выделенного, поиск продолжен с его начала"));

    QTest::mouseClick(control<QPushButton>(bar(), "ReplaceAll"), Qt::LeftButton);
    QCOMPARE(memoText(edit), QStringLiteral("mov ax, 1\nmov dx, 2\nmov dx, 3\nmov ax, 4"));
    QCOMPARE(status(), QStringLiteral("Заменено: 2"));
    QTest::mouseClick(control<QPushButton>(bar(), "ReplaceAll"), Qt::LeftButton);
    QCOMPARE(status(), QStringLiteral("Текст «ax» в выделенном не найден"));
    // One step to undo all of it.
    f.mUndo->trigger();
    QCOMPARE(memoText(edit), text);

    // Cleared, the box lets the whole text be searched again.
    QTest::mouseClick(control<QCheckBox>(bar(), "InSelection"), Qt::LeftButton);
    QVERIFY(edit->layer(MemoEdit::Layer::SearchScope).isEmpty());
    // After the undo all four "ax" are back, and with no scope all four are replaced.
    QTest::mouseClick(control<QPushButton>(bar(), "ReplaceAll"), Qt::LeftButton);
    QCOMPARE(memoText(edit), QStringLiteral("mov dx, 1\nmov dx, 2\nmov dx, 3\nmov dx, 4"));
    QCOMPARE(status(), QStringLiteral("Заменено: 4"));
    // A new text ends the search in the old one's selection.
    edit->selectAll();
    QTest::mouseClick(control<QCheckBox>(bar(), "InSelection"), Qt::LeftButton);
    QVERIFY(!edit->layer(MemoEdit::Layer::SearchScope).isEmpty());
    // The answer has to be queued before mNewClick(), which asks its question while it runs.
    prompts().answerMessage(PromptAnswer::No); // the page is modified
    f.mNewClick();
    QVERIFY(memoText(edit).isEmpty());
    QVERIFY(!control<QCheckBox>(bar(), "InSelection")->isChecked());
    QVERIFY(edit->layer(MemoEdit::Layer::SearchScope).isEmpty());
    // Ticked with nothing selected, it clears itself and says why.
    edit->moveCursor(QTextCursor::Start);
    QTest::mouseClick(control<QCheckBox>(bar(), "InSelection"), Qt::LeftButton);
    QVERIFY(!control<QCheckBox>(bar(), "InSelection")->isChecked());
    QCOMPARE(status(), QStringLiteral("Нет выделенного текста"));
}

// Steps through the two "ax" at 5 and 21. The search text is typed as "AX" while the text has
// "ax", so the hits also depend on case being ignored.
void TestFindBar::replaceOneByOne()
{
    TMainForm &f = shownForm();
    MemoEdit *edit = place(QStringLiteral("push ax\npush bx\npush ax"), 0);
    windowKey(Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(field("FindText"), QStringLiteral("AX"));
    // Tab goes from field to field, then round the bar's controls, never out of the bar.
    windowKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field("ReplaceText"));
    windowKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(bar(), "MatchCase"));
    // Shift+Tab reaches a Qt widget as Key_Backtab, so that key is sent together with the
    // modifier. Two steps go from "MatchCase" back over "ReplaceText" to "FindText".
    windowKey(Qt::Key_Backtab, Qt::ShiftModifier);
    windowKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), field("FindText"));
    // One step back from the first field comes to the close button, the last stop of the round;
    // the next Tab is at the first field again.
    windowKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(bar(), "CloseFindBar"));
    windowKey(Qt::Key_Tab);
    windowKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field("ReplaceText"));
    QTest::keyClicks(field("ReplaceText"), QStringLiteral("cx"));
    // The first press finds what it would replace; each press after replaces it and finds the
    // next one.
    auto *replaceOne = control<QPushButton>(bar(), "ReplaceOne");
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    // The first press only selects: "push " takes positions 0 to 4, so the hit is 5+2 and the text
    // is still the same.
    QCOMPARE(selection(), QStringLiteral("5+2"));
    QCOMPARE(memoText(edit), QStringLiteral("push ax\npush bx\npush ax"));
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    QCOMPARE(memoText(edit), QStringLiteral("push cx\npush bx\npush ax"));
    // The third line starts at 16, so its "ax" is at 21. The selection has already moved there,
    // ready for the next press.
    QCOMPARE(selection(), QStringLiteral("21+2"));
    // Enter in the replace field replaces too.
    QTest::keyClick(field("ReplaceText"), Qt::Key_Return);
    QCOMPARE(memoText(edit), QStringLiteral("push cx\npush bx\npush cx"));
    QCOMPARE(status(), QStringLiteral("Текст «AX» не найден"));
    QVERIFY(f.pages().isModified(0));
    // Each single replacement is an undo step of its own: only the last one is taken back. Replace
    // all, by contrast, is undone as a whole.
    f.mUndo->trigger();
    QCOMPARE(memoText(edit), QStringLiteral("push cx\npush bx\npush ax"));
}

// Covers a number just past the end, then a good one. The 40 lines are joined without a final line
// break, so the text has exactly 40 lines.
void TestFindBar::goToLine()
{
    TMainForm &f = shownForm();
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("nop ; %1").arg(i);
    MemoEdit *edit = place(lines.join(QLatin1Char('\n')), 0);
    windowKey(Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), field("LineNumber"));
    QVERIFY(!field("FindText")->isVisible());
    QCOMPARE(status(), QStringLiteral("Строк в тексте: 40"));
    // 41 is the smallest number that is too large. It is refused with the range, the bar stays
    // open to correct it and the caret does not move.
    QTest::keyClicks(field("LineNumber"), QStringLiteral("41"));
    QTest::keyClick(field("LineNumber"), Qt::Key_Return);
    QCOMPARE(status(), QStringLiteral("Введите номер строки от 1 до 40"));
    QVERIFY(bar().isVisible());
    QCOMPARE(edit->textCursor().position(), 0);

    field("LineNumber")->setText(QStringLiteral("25"));
    QTest::mouseClick(control<QPushButton>(bar(), "GoToLine"), Qt::LeftButton);
    QCOMPARE(edit->textCursor().blockNumber(), 24);
    QCOMPARE(edit->textCursor().positionInBlock(), 0);
    QVERIFY(!bar().isVisible());
    QCOMPARE(QApplication::focusWidget(), edit);
    // The form shows column and line counted from 1: the caret at the start of block 24 is "1:25".
    QCOMPARE(f.Panel1->text() + QLatin1Char(':') + f.Panel2->text(), QStringLiteral("1:25"));
    QVERIFY(edit->shownLines().first <= 24 && 24 <= edit->shownLines().second);
}

void TestFindBar::escapeClosesTheBar()
{
    shownForm();
    // Positions 0 to 4 cross line breaks, so opening the bar makes this selection a scope and
    // there is one for Escape to remove.
    MemoEdit *edit = place(QStringLiteral("a\nb\nc"), 4, 0);
    const int topWithout = edit->viewport()->geometry().top();
    windowKey(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!edit->layer(MemoEdit::Layer::SearchScope).isEmpty());
    QTest::keyClick(field("FindText"), Qt::Key_Escape);
    QVERIFY(bar().isHidden());
    // Closing gives back all that opening took: the keyboard, the room above the text and the
    // scope's marking.
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->viewport()->geometry().top(), topWithout);
    QVERIFY(edit->layer(MemoEdit::Layer::SearchScope).isEmpty());
    // Escape in the page closes it too; without a bar the page has Escape to itself.
    windowKey(Qt::Key_H, Qt::ControlModifier);
    // With the keyboard in the page and the bar still open, Escape comes from the other side.
    edit->setFocus();
    windowKey(Qt::Key_Escape);
    QVERIFY(bar().isHidden());
    QCOMPARE(memoText(edit), QStringLiteral("a\nb\nc"));
    // And its close button.
    windowKey(Qt::Key_G, Qt::ControlModifier);
    QTest::mouseClick(control<QAbstractButton>(bar(), "CloseFindBar"), Qt::LeftButton);
    QVERIFY(bar().isHidden());
    QCOMPARE(QApplication::focusWidget(), edit);
}

// There is one bar for all pages. A new page takes it over with its search text, and the old page
// gets back the room it had given up.
void TestFindBar::theBarFollowsThePage()
{
    TMainForm &f = shownForm();
    MemoEdit *first = place(QStringLiteral("mov ax, 1"), 0);
    const int topWithout = first->viewport()->geometry().top();
    windowKey(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClicks(field("FindText"), QStringLiteral("ax"));
    f.mNewPageClick();
    // The new page is at index 1, after the one the form started with.
    auto *second = qobject_cast<MemoEdit *>(f.pages().Memos()[1]);
    QCOMPARE(bar().parentWidget(), second);
    QVERIFY(bar().isVisible());
    QCOMPARE(first->viewport()->geometry().top(), topWithout);
    QCOMPARE(second->viewport()->geometry().top(), topWithout + bar().height());
    QCOMPARE(field("FindText")->text(), QStringLiteral("ax"));
    // The search is the new page's.
    place(QStringLiteral("xor ax, ax"), 0);
    windowKey(Qt::Key_F3);
    // In "xor ax, ax" the first "ax" is at 4. The search text was typed on the other page.
    QCOMPARE(selection(), QStringLiteral("4+2"));
    // Back by the page key, from the bar's field.
    field("FindText")->setFocus();
    QTest::keyClick(field("FindText"), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(f.pages().current(), 0);
    QCOMPARE(bar().parentWidget(), first);
}

// The bar is a child of the editor, and Qt passes a key that a widget ignores on to its parent.
// Without a stop in the bar, the page would act on such keys.
void TestFindBar::keysInTheBarStayInTheBar()
{
    shownForm();
    MemoEdit *edit = place(QStringLiteral("mov ax, bx"), 3);
    windowKey(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QLineEdit *find = field("FindText");
    // Keys the field does not take do not reach the page under it.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Tab, Qt::Key_Return})
        QTest::keyClick(find, key);
    // Still addressed to the field, whichever widget the Tab above left the keyboard with.
    QTest::keyClicks(find, QStringLiteral("x"));
    QCOMPARE(memoText(edit), QStringLiteral("mov ax, bx"));
    QVERIFY(!pages().isModified(0));
    // The field's own editing keys are the field's: Ctrl+Z undoes in it, not in the page.
    QTest::keyClicks(field("FindText"), QStringLiteral("yz"));
    const QString typed = field("FindText")->text();
    // Sent to the window rather than to the field, so that the form's shortcuts and the keyboard
    // focus decide who gets it, as with a real key press.
    QTest::keyClick(form().windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    // How much one undo removes is left open; it is enough that the field changed and the page did
    // not.
    QVERIFY(field("FindText")->text() != typed);
    QCOMPARE(memoText(edit), QStringLiteral("mov ax, bx"));
}

// The names are what a screen reader speaks. The loop catches any new control left without one;
// the list after it pins the exact wording.
void TestFindBar::everyControlHasAName()
{
    shownForm();
    for (FindBar::Mode mode : {FindBar::Mode::Find, FindBar::Mode::Replace}) {
        // The two modes show different controls, so the check is made in both.
        mode == FindBar::Mode::Find ? form().mFindClick() : form().mReplaceClick();
        QCOMPARE(bar().accessibleName(), QStringLiteral("Поиск и замена"));
        for (QWidget *w : bar().findChildren<QWidget *>()) {
            if (w->isVisible() && w->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
    // Names are read here directly, hidden or not, which also covers those the loop passes over.
    // The order must match the expected list, as the lists are compared item by item.
    const QStringList names = {
        field("FindText")->accessibleName(),
        field("ReplaceText")->accessibleName(),
        field("LineNumber")->accessibleName(),
        control<QCheckBox>(bar(), "MatchCase")->accessibleName(),
        control<QCheckBox>(bar(), "WholeWord")->accessibleName(),
        control<QCheckBox>(bar(), "InSelection")->accessibleName(),
        control<QWidget>(bar(), "CloseFindBar")->accessibleName(),
        control<QWidget>(bar(), "FindStatus")->accessibleName(),
    };
    QCOMPARE(names,
             (QStringList{"Найти",
                          "Заменить на",
                          "Номер строки",
                          "С учётом регистра",
                          "Слово целиком",
                          "В выделенном",
                          "Закрыть панель поиска",
                          "Итог поиска"}));
}

// The class has Q_OBJECT and is defined in a .cpp file, so its moc code is included here, after
// the class.
QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
