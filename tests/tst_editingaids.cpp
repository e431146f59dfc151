// SPDX-License-Identifier: MIT
// The editing aids: caret panels, page keys, Ctrl+Enter, the clipboard commands, the font and
// opening the file named at the caret.
#include "core/editor/caretrules.h"
#include "core/editor/sourcetext.h"
#include "core/settings/inifile.h"
#include "fakes/formtestcase.h"
#include "fakes/systemfixtures.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/qtprompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

// Runs the main window's form through its editing commands and compares the outcome with what the
// panels, page slots, clipboard and recorded prompts show. One helper loads text into the current
// page and sets the caret or selection, another reads the two caret panels as one string, and the
// tests in between trigger actions or send keys. Slots ending in _data fill the rows that the test
// of the same name then fetches one at a time. Answers to prompts are queued before the command
// that asks for them, because the command asks while it runs.
class TestEditingAids : public FormTestCase
{
    Q_OBJECT

private slots:
    void init();

    void caretPanels();
    void caretPanelsFollowTheProgram();
    void caretPanelsFollowTheCaretPosition();
    void clickShowsTheCaret();
    void pageKeys();
    void ctrlEnterNeverBreaksTheLine_data();
    void ctrlEnterNeverBreaksTheLine();
    void shiftEnterBreaksTheLineAsEnterDoes();
    void openFileUnderCaret();
    void nothingToOpen_data();
    void nothingToOpen();
    void noPageLeft();
    void unreadableFileUnderCaret_data();
    void unreadableFileUnderCaret();
    void clipboardCommands_data();
    void clipboardCommands();
    void shortcutsDoTheirJobOnce();
    void memosOwnClipboardKeysKeepNoBreakSpaces();
    void fontForAllMemos();
    void fontDialogOpensOnTheShownFace_data();
    void fontDialogOpensOnTheShownFace();
    void realFontDialogOpensOnTheShownFace();

private:
    /// The current memo with `text` and the caret (or a selection from `anchor`) placed.
    QPlainTextEdit *place(const QString &text, int position, int anchor = -1);
    QString panels() const;
};

// Qt Test runs this slot before each test function and, for table-driven ones, before each row. It
// takes the place of the base class's slot of the same name, so the base version has to be called
// explicitly.
void TestEditingAids::init()
{
    FormTestCase::init();
    // The clipboard belongs to the application and not to the form, so text copied in an earlier
    // row would otherwise still be there.
    QGuiApplication::clipboard()->clear();
}

// Loads into whichever page is current, so a test that wants another page switches first.
// Positions count document characters with a line break as one, and must lie within the text.
// Without an anchor both ends fall on the same position and nothing is selected; an anchor greater
// than the position gives a selection made upwards, as with position 18 and anchor 20.
QPlainTextEdit *TestEditingAids::place(const QString &text, int position, int anchor)
{
    QPlainTextEdit *memo = form().pages().currentMemo();
    form().pages().load(form().pages().current(), text);
    QTextCursor cursor(memo->document());
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    return memo;
}

// Joins the panels as column:line, both counted from 1. Position 11 in "one\ntwo\nthree" is three
// characters into the third line and reads "4:3".
QString TestEditingAids::panels() const
{
    return form().Panel1->text() + QLatin1Char(':') + form().Panel2->text();
}

void TestEditingAids::caretPanels()
{
    TMainForm &f = shownForm();
    QPlainTextEdit *memo = f.pages().Memos()[0];
    QCOMPARE(panels(), QStringLiteral("1:1"));

    // A tab counts as a single column here, whatever width it is drawn with, so one press takes
    // the column from 1 to 2.
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(panels(), QStringLiteral("2:1"));

    QString text;
    for (int i = 1; i <= 9; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    place(text + QStringLiteral("mov ax, bx"), 63);
    // A change made by the program shows at once.
    QCOMPARE(panels(), QStringLiteral("1:10"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(memo, Qt::Key_Right);
    QCOMPARE(panels(), QStringLiteral("5:10"));

    // A selection made upwards: the column runs from the caret's line start to the selection's
    // end, the line is the end's.
    place(QStringLiteral("abc\ndef"), 6);
    // Shift+Up takes the caret from 6 to 2 and leaves the anchor at 6. The expected 8 fits a break
    // counted as two characters: 3 for "abc", 2 for the break, 2 for "de", and 1 because columns
    // start at 1.
    QTest::keyClick(memo, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(memo->textCursor().position(), 2);
    QCOMPARE(panels(), QStringLiteral("8:2"));

    // A menu command that moves the caret shows too: select all ends at the text's end.
    f.mSelAll->trigger();
    // The caret's line is now the last one, so the column is measured from the start of "def"
    // only: three characters and 1 make 4.
    QCOMPARE(panels(), QStringLiteral("4:2"));
}

void TestEditingAids::caretPanelsFollowTheProgram()
{
    TMainForm &f = shownForm();
    const QString path = folder().filePath(QStringLiteral("prog.asm"));
    folder().write(QStringLiteral("prog.asm"), "mov ax, bx\r\nint 21h\r\n");

    // Open puts the caret at the start of the file.
    place(QStringLiteral("one\ntwo\nthree"), 11);
    QCOMPARE(panels(), QStringLiteral("4:3"));
    // The answer has to be waiting before the action is triggered, since the open prompt is asked
    // inside the trigger call.
    prompts().answerOpen(path);
    f.mOpen->trigger();
    QCOMPARE(f.pages().FileNames()[0], path);
    QCOMPARE(panels(), QStringLiteral("1:1"));

    // A page the program switches to shows its own caret: a new page, then the page keys'
    // and the program's own switches back.
    place(QStringLiteral("mov ax, bx"), 7);
    // This caret is the one the first page must still have after the switch to a new page and
    // back.
    QCOMPARE(panels(), QStringLiteral("8:1"));
    f.mNewPageClick();
    QCOMPARE(f.pages().current(), 1);
    QCOMPARE(panels(), QStringLiteral("1:1"));
    f.pages().setCurrent(0);
    QCOMPARE(panels(), QStringLiteral("8:1"));

    // A page that is not current does not speak for the panels.
    f.pages().Memos()[1]->insertPlainText(QStringLiteral("abc"));
    QCOMPARE(panels(), QStringLiteral("8:1"));

    // Undo and redo from the menu move the caret with the text.
    QPlainTextEdit *memo = f.pages().Memos()[0];
    memo->setFocus();
    // The caret goes from 7 to 9, shown as 10. The two letters were typed in one run and form a
    // single undo step, so one undo returns straight to column 8 and one redo to column 10.
    QTest::keyClicks(memo, QStringLiteral("xy"));
    QCOMPARE(panels(), QStringLiteral("10:1"));
    f.mUndo->trigger();
    QCOMPARE(panels(), QStringLiteral("8:1"));
    f.mRedo->trigger();
    QCOMPARE(panels(), QStringLiteral("10:1"));
}

// Compares two independent calculations over each pair of anchor and caret, so selections in both
// directions and empty ones are covered. A text of 7 characters such as "abc\ndef" gives 8 * 8 =
// 64 pairs.
void TestEditingAids::caretPanelsFollowTheCaretPosition()
{
    // The panels read the memo's lines directly; for every caret and selection they must show
    // what caretPosIn gives over the memo's whole text.
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("abc\ndef"),
        QStringLiteral("\n\n"),
        QStringLiteral("\tmov ax, bx\n\nint 21h\n"),
        QStringLiteral("строка\u00a0один\nдва 😀\nx"),
    };
    // The samples cover an empty text, empty lines, a trailing break, a no-break space and an
    // emoji. The emoji takes two UTF-16 units, so the loops also ask for the position between its
    // halves.
    for (const QString &text : texts) {
        QPlainTextEdit *memo = place(text, 0);
        // The loop bounds and the expected value come from what the memo holds after loading, so
        // both sides of the comparison work on the same characters.
        const QString held = memoText(memo);
        for (int anchor = 0; anchor <= held.size(); ++anchor) {
            for (int position = 0; position <= held.size(); ++position) {
                place(text, position, anchor);
                // Called directly, so that the comparison does not depend on a cursor signal
                // having refreshed the panels first.
                form().ShowCaretPos();
                const CaretPos expected = caretPosIn(held, position, anchor);
                // caretPosIn counts columns and lines from 0, the panels from 1, hence the two
                // additions.
                const QString want
                    = QStringLiteral("%1:%2").arg(expected.X + 1).arg(expected.Y + 1);
                // Failing by hand puts the text, caret and anchor into the message; a plain
                // comparison would show only the two panel strings and not which of the many pairs
                // went wrong.
                if (panels() != want)
                    QFAIL(qPrintable(QStringLiteral("text \"%1\", caret %2, anchor %3: %4, not %5")
                                         .arg(text)
                                         .arg(position)
                                         .arg(anchor)
                                         .arg(panels(), want)));
            }
        }
    }
}

void TestEditingAids::clickShowsTheCaret()
{
    TMainForm &f = shownForm();
    QPlainTextEdit *memo = place(QStringLiteral("first\nsecond line\nthird"), 0);
    QTextCursor target(memo->document());
    // "first" and its break take six characters, so 6 is the start of the second line and three
    // more give column 4.
    target.setPosition(6 + 3); // after "sec"
    // cursorRect answers in viewport coordinates, which is why the click below is sent to the
    // viewport and not to the memo itself.
    const QPoint point = memo->cursorRect(target).center();
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, point);
    QTRY_COMPARE(panels(), QStringLiteral("4:2"));
    QCOMPARE(f.pages().current(), 0);
}

void TestEditingAids::pageKeys()
{
    TMainForm &f = shownForm();
    for (int i = 0; i < 4; ++i)
        f.mNewPageClick();
    // Page indexes count from 0, the function keys from 1. Closing index 2 and then index 3, which
    // becomes current, leaves indexes 0, 1 and 4, so the page keys have a gap to skip.
    f.pages().setCurrent(2);
    f.mPageCloseClick(); // slot 4 takes the closed tab's place
    f.mPageCloseClick(); // pages 1, 2 and 5 are shown
    QCOMPARE(f.pages().PageCount(), 3);
    f.pages().setCurrent(1);
    f.pages().Memos()[1]->setFocus();
    // The key helper below sends to the widget that has the focus, and focus may arrive only after
    // some events are processed. Going on too early would send the first key elsewhere.
    QTRY_COMPARE(QApplication::focusWidget(), f.pages().Memos()[1]);
    f.pages().load(4, QStringLiteral("a\nb"));

    // Looks the focus widget up at the time of each press, because a page switch moves the focus
    // to another memo.
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // The neighbour is the next page shown, not the next index: from 1 the switch goes to 4, over
    // the hidden 2 and 3.
    press(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f.pages().current(), 4);
    QTRY_COMPARE(QApplication::focusWidget(), f.pages().Memos()[4]);
    QCOMPARE(panels(), QStringLiteral("1:1"));
    press(Qt::Key_Right, Qt::AltModifier); // no page to the right, no wrap-around
    QCOMPARE(f.pages().current(), 4);
    press(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.pages().current(), 1);
    press(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.pages().current(), 0);
    press(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.pages().current(), 0);

    press(Qt::Key_F4, Qt::ShiftModifier); // page 4 is hidden
    QCOMPARE(f.pages().current(), 0);
    // Shift with F5 means index 4, the page's fixed slot. Counted by tabs there would be no fifth
    // page, since only three are shown.
    press(Qt::Key_F5, Qt::ShiftModifier);
    QCOMPARE(f.pages().current(), 4);
    QTRY_COMPARE(QApplication::focusWidget(), f.pages().Memos()[4]);
    press(Qt::Key_F2, Qt::ShiftModifier | Qt::ControlModifier); // other modifiers may be down
    QCOMPARE(f.pages().current(), 1);
    press(Qt::Key_F12, Qt::ShiftModifier);
    QCOMPARE(f.pages().current(), 1);
    press(Qt::Key_F5, Qt::NoModifier); // without Shift: no page key
    QCOMPARE(f.pages().current(), 1);
    // The keys put nothing into the text.
    QVERIFY(memoText(f.pages().Memos()[1]).isEmpty());
    QVERIFY(!f.pages().isModified(1));
    QVERIFY(prompts().asked().isEmpty());
}

// In "include macros.inc" the name begins at position 8, so 12 is inside it and 0 is before the
// first word. The last column tells whether a second page must appear; the line itself must stay
// whole in each row.
void TestEditingAids::ctrlEnterNeverBreaksTheLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");
    tableRow("start of the line",
             "include macros.inc",
             0,
             Qt::KeyboardModifiers(Qt::ControlModifier),
             false);
    tableRow("no such file",
             "include nothere.inc",
             12,
             Qt::KeyboardModifiers(Qt::ControlModifier),
             false);
    tableRow(
        "file opened", "include macros.inc", 12, Qt::KeyboardModifiers(Qt::ControlModifier), true);
    tableRow("with Shift as well",
             "include macros.inc",
             12,
             Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
             true);
}

void TestEditingAids::ctrlEnterNeverBreaksTheLine()
{
    QFETCH(QString, line);
    QFETCH(int, position);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);
    TMainForm &f = shownForm();
    // Written with a CRLF break; the opened page is expected to hold a single "\n" in its place.
    folder().write(QStringLiteral("macros.inc"), "print macro\r\nendm");
    QPlainTextEdit *memo = place(line, position);
    memo->setFocus();

    QTest::keyClick(memo, Qt::Key_Return, modifiers);
    QCOMPARE(memoText(memo), line);
    // The flag that swallows the character following the command must be down again once the key
    // has been handled, or the next letter typed would be lost.
    QVERIFY(!f.editingAids().SuppressNextChar());
    QCOMPARE(f.pages().PageCount(), opens ? 2 : 1);
    QCOMPARE(f.pages().current(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(memoText(f.pages().Memos()[1]), QStringLiteral("print macro\nendm"));

    // The next character is typed as usual.
    QTest::keyClick(memo, Qt::Key_X);
    QCOMPARE(memoText(memo), line.left(position) + QLatin1Char('x') + line.mid(position));
}

void TestEditingAids::shiftEnterBreaksTheLineAsEnterDoes()
{
    TMainForm &f = shownForm();
    QPlainTextEdit *memo = f.pages().Memos()[0];
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo, QStringLiteral("b"));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memoText(memo), QStringLiteral("a\nb\n"));
    // Qt's plain text editor by default answers Shift+Enter with a line separator inside the same
    // block. Two breaks giving three blocks show that both keys made real paragraphs, which the
    // text alone might not tell apart.
    QCOMPARE(memo->blockCount(), 3);
}

void TestEditingAids::openFileUnderCaret()
{
    TMainForm &f = form();
    // The six letters are stored as one byte each and followed by CRLF. The page must show them as
    // the Cyrillic word compared below, with a plain break, so both decoding and line ends are
    // covered.
    folder().write(QStringLiteral("lib/IO.INC"), "\xcf\xf0\xe8\xec\xe5\xf0\r\n");
    f.mNewPageClick();
    f.mNewPageClick();
    f.pages().setCurrent(1);
    f.mPageCloseClick(); // pages 1 and 3; slot 2 is the lowest free one
    QCOMPARE(f.pages().current(), 2);
    // The first line takes 5 characters and "  include " another 10, so the name runs from 15 to
    // 25 and position 18 is inside it, right after "lib".
    place(QStringLiteral("; io\n  include lib/IO.INC\nend"), 18);

    f.pmOpenFile->trigger();
    QCOMPARE(f.pages().PageCount(), 3);
    QCOMPARE(f.pages().current(), 1);
    QCOMPARE(f.pages().caption(1), QStringLiteral("lib/IO.INC"));
    QCOMPARE(memoText(f.pages().Memos()[1]), QStringLiteral("Пример\n"));
    QVERIFY(!f.pages().isModified(1));
    // The page is captioned with the name as written in the line but gets no file name of its own,
    // unlike a page filled by the Open command.
    QVERIFY(f.pages().FileNames()[1].isEmpty());
    QCOMPARE(memoText(f.pages().Memos()[2]), QStringLiteral("; io\n  include lib/IO.INC\nend"));
    QVERIFY(prompts().asked().isEmpty());

    // Relative names follow the current directory, which the file dialogs move.
    folder().write(QStringLiteral("lib/OTHER.INC"), "other");
    QDir::setCurrent(folder().filePath(QStringLiteral("lib")));
    f.pages().setCurrent(2);
    // The caret stands at the very end, 8 + 9 = 17, which still counts as being on the name.
    place(QStringLiteral("include OTHER.INC"), 17);
    f.pmOpenFileClick();
    QCOMPARE(f.pages().PageCount(), 4);
    QCOMPARE(f.pages().caption(3), QStringLiteral("OTHER.INC"));

    // A file a page holds already, however it is named, is shown there and read no second time.
    f.pages().setCurrent(2);
    // With lib as the current directory, "./IO.INC" is the file already opened as "lib/IO.INC".
    // The two spellings differ, so comparing names as text would open a further page.
    place(QStringLiteral("include ./IO.INC"), 16);
    QTest::keyClick(f.pages().Memos()[2], Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(f.pages().PageCount(), 4);
    QCOMPARE(f.pages().current(), 1);
    QCOMPARE(memoText(f.pages().Memos()[2]), QStringLiteral("include ./IO.INC"));
}

// Rows in which the command must do nothing at all. The anchor equals the position except in the
// last row, where a real selection is needed.
void TestEditingAids::nothingToOpen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("anchor");
    tableRow("caret inside the first word", "include macros.inc", 3, 3);
    // The name is taken up to the end of the line, so the remark after it becomes part of the name
    // and no such file exists.
    tableRow("the rest of the line names no file", "include macros.inc ; helpers", 12, 12);
    tableRow("a name alone on its line", "macros.inc", 5, 5);
    tableRow("a folder", "include lib", 11, 11);
    // Opening a FIFO for reading normally waits for a writer, and reading /dev/zero never reaches
    // an end. Both must be turned down before any reading starts, or the test would hang.
    tableRow("a FIFO", "include pipe.inc", 16, 16);
    tableRow("a device", "include /dev/zero", 17, 17);
    // Selected upwards over two lines: the column lies beyond the end of the caret's line.
    tableRow("column beyond the line's end", "include macros.inc\nx", 18, 20);
}

void TestEditingAids::nothingToOpen()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, anchor);
    TMainForm &f = form();
    // The file, the folder and the FIFO are made for each row, so a row passes because the line is
    // refused and not because its target is absent.
    folder().write(QStringLiteral("macros.inc"), "m");
    QDir().mkdir(folder().filePath(QStringLiteral("lib")));
    makeFifo(folder().filePath(QStringLiteral("pipe.inc")));
    place(text, position, anchor);
    f.pmOpenFile->trigger();
    QCOMPARE(f.pages().PageCount(), 1);
    QCOMPARE(f.pages().current(), 0);
    QVERIFY(prompts().asked().isEmpty());
}

// Eleven new pages beside the first leave no free slot. A missing file must still pass silently,
// so its existence is looked at before the lack of a page is reported.
void TestEditingAids::noPageLeft()
{
    TMainForm &f = form();
    folder().write(QStringLiteral("macros.inc"), "m");
    for (int i = 0; i < 11; ++i)
        f.mNewPageClick();
    f.pages().setCurrent(4);

    place(QStringLiteral("include nothere.inc"), 12);
    f.pmOpenFileClick();
    QVERIFY(prompts().asked().isEmpty());

    place(QStringLiteral("include macros.inc"), 12);
    // Queued only after the silent case, so the single message counted below belongs to the second
    // call.
    prompts().answerMessage(PromptAnswer::Ok);
    f.pmOpenFileClick();
    QCOMPARE(prompts().messages().size(), 1);
    const auto box = prompts().messages().constFirst();
    QCOMPARE(box.text, QStringLiteral("Не хватает страницы для открытия файла"));
    QCOMPARE(box.caption, QStringLiteral("Zelmar"));
    QCOMPARE(box.icon, PromptIcon::Error);
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(f.pages().current(), 4);
    // A command that gave up too late could have loaded the file over some page; page 4 is left
    // out because it holds the line just placed.
    for (int i = 0; i < SlotCount; ++i) {
        if (i != 4)
            QVERIFY(memoText(f.pages().Memos()[i]).isEmpty());
    }
}

// Both files exist but cannot be loaded, each for its own reason, so the page is taken first and
// the reading fails afterwards.
void TestEditingAids::unreadableFileUnderCaret_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // A regular file that no user can read from its start, root included.
    tableRow("not readable",
             "/proc/self/mem",
             QString("Cannot read file \"/proc/self/mem\". " + systemErrorText(EIO) + '.'));
    tableRow("larger than any source",
             "huge.inc",
             "Размер файла больше 33554432 байт. Невозможно обработать файл.");
}

void TestEditingAids::unreadableFileUnderCaret()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    TMainForm &f = form();
    QFile huge(folder().filePath(QStringLiteral("huge.inc")));
    // One byte over the limit is the smallest size that must be refused. resize sets the length
    // without writing content, and the file is closed before the form reads it.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MaxSourceReadSize + 1));
    huge.close();
    // The huge file was just made, so this skip can only concern the /proc entry, which not every
    // system has.
    if (!QFileInfo::exists(name))
        QSKIP("this system has no such file");
    const QString line = QStringLiteral("include ") + name;
    QPlainTextEdit *memo = place(line, int(line.size()));
    prompts().answerMessage(PromptAnswer::Ok);
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(prompts().messages().size(), 1);
    QCOMPARE(prompts().messages().constFirst().text, message);
    // The page was already given: it stays, empty, under its own caption.
    QCOMPARE(f.pages().PageCount(), 2);
    QCOMPARE(f.pages().caption(1), QStringLiteral("Новый_2"));
    QVERIFY(memoText(f.pages().Memos()[1]).isEmpty());
    // The failed command does not swallow the next character.
    QVERIFY(!f.editingAids().SuppressNextChar());
    QTest::keyClick(memo, Qt::Key_X);
    QCOMPARE(memoText(memo), line + QLatin1Char('x'));
}

// In the text used, the break is character 6 and the second line starts at 7. Cutting from 2 to 9
// therefore takes the "v", the no-break space, "ax", the break and "in", which leaves "mo" joined
// to "t 21h".
void TestEditingAids::clipboardCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");      // afterwards
    QTest::addColumn<QString>("clipboard"); // afterwards
    // The page holds "mov\u00a0ax\nint 21h"; the clipboard holds "CLIP".
    const QString nbsp = QStringLiteral("mov\u00a0ax");
    const QString whole = nbsp + QStringLiteral("\nint 21h");
    // The same four rows run for the main menu's actions and the pop-up's, whose names differ only
    // in the prefix. The row's name doubles as the action name the test looks up.
    for (const char *prefix : {"m", "pm"}) {
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QLatin1String(prefix) + QLatin1String(name)))
                   << QLatin1String(prefix) + QLatin1String(name);
        };
        row("Copy") << 0 << 9 << whole << QString(nbsp + "\nin");
        row("Cut") << 2 << 9 << QStringLiteral("mot 21h") << QStringLiteral("v\u00a0ax\nin");
        row("Paste") << 4 << 6 << QStringLiteral("mov\u00a0CLIP\nint 21h") << "CLIP";
        row("SelAll") << 1 << 1 << whole << "CLIP";
    }
    // Copy and cut with nothing selected change nothing.
    tableRow("mCopy, no selection", "mCopy", 3, 3, whole, "CLIP");
    tableRow("pmCut, no selection", "pmCut", 3, 3, whole, "CLIP");
}

void TestEditingAids::clipboardCommands()
{
    QFETCH(QString, action);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    TMainForm &f = form();
    f.mNewPageClick(); // the commands act on the current page
    QGuiApplication::clipboard()->setText(QStringLiteral("CLIP"));
    // The helper takes the caret first and the anchor second, the reverse of the column order in
    // the table.
    QPlainTextEdit *memo = place(QStringLiteral("mov\u00a0ax\nint 21h"), position, anchor);

    auto *item = f.findChild<QAction *>(action);
    // Stops the row when no action has this object name, before the pointer is used.
    QVERIFY(item);
    item->trigger();
    QCOMPARE(memoText(memo), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    if (action.endsWith(QLatin1String("SelAll"))) {
        QCOMPARE(memo->textCursor().selectionStart(), 0);
        QCOMPARE(memo->textCursor().selectionEnd(), int(text.size()));
    }
    QVERIFY(memoText(f.pages().Memos()[0]).isEmpty());

    // Undo takes back the last edit.
    if (text != QStringLiteral("mov\u00a0ax\nint 21h")) {
        // Reached only by the rows that changed the text, cut and paste. A paste over a selection
        // must come back in one step, with the replaced "ax" restored.
        f.pmUndo->trigger();
        QCOMPARE(memoText(memo), QStringLiteral("mov\u00a0ax\nint 21h"));
    }
}

void TestEditingAids::shortcutsDoTheirJobOnce()
{
    TMainForm &f = shownForm();
    QPlainTextEdit *memo = place(QStringLiteral("ab\u00a0c"), 0);
    memo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    // The menu and the memo both know these keys. A count of one shows that the key reached the
    // menu's action and ran it a single time.
    QSignalSpy selAll(f.mSelAll, &QAction::triggered);
    QSignalSpy copy(f.mCopy, &QAction::triggered);
    QSignalSpy cut(f.mCut, &QAction::triggered);
    QSignalSpy paste(f.mPaste, &QAction::triggered);

    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selAll.size(), 1);
    QCOMPARE(memo->textCursor().selectionEnd(), 4);
    QCOMPARE(memo->textCursor().selectionStart(), 0);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copy.size(), 1);
    // The menu's copy ran, not the memo's own: the no-break space is kept.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab\u00a0c"));

    // The selection made by Ctrl+A is still in place, as copying does not touch it, so the cut
    // empties the memo and the paste starts from nothing.
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(cut.size(), 1);
    QVERIFY(memoText(memo).isEmpty());
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(paste.size(), 1);
    QCOMPARE(memoText(memo), QStringLiteral("ab\u00a0c"));

    // Undo is the memo's own key.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(memoText(memo).isEmpty());
}

// Covers the older key pairs, which the memo handles itself. Qt's plain text conversion turns a
// no-break space into an ordinary one, so comparing with the original text shows whether the memo
// copies in its own way.
void TestEditingAids::memosOwnClipboardKeysKeepNoBreakSpaces()
{
    TMainForm &f = shownForm();
    const QString text = QStringLiteral("mov\u00a0ax, 1\nint\u00a021h");
    QPlainTextEdit *memo = place(text, int(text.size()), 0);
    memo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    QClipboard *clipboard = QGuiApplication::clipboard();

    QTest::keyClick(memo, Qt::Key_Insert, Qt::ControlModifier); // copy
    QCOMPARE(clipboard->text(), text);
    QCOMPARE(memoText(memo), text);
    // Emptied so that the cut has to fill the clipboard itself; otherwise the text left by the
    // copy would satisfy the next check.
    clipboard->clear();
    QTest::keyClick(memo, Qt::Key_Delete, Qt::ShiftModifier); // cut
    QCOMPARE(clipboard->text(), text);
    QVERIFY(memoText(memo).isEmpty());
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier); // paste
    QCOMPARE(memoText(memo), text);
    // The caret stays behind the pasted text and nothing is selected, so a second paste appends
    // and does not replace.
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(memoText(memo), text + text);
    QVERIFY(f.pages().isModified(0));
}

void TestEditingAids::fontForAllMemos()
{
    TMainForm &f = form();
    // QFont keeps the family that was asked for, while QFontInfo tells the face actually used. The
    // two differ when the requested family is not installed.
    const QString shown = QFontInfo(f.pages().Memos()[0]->font()).family();
    QFont chosen(testFontFamily());
    chosen.setPointSize(14);
    chosen.setBold(true);

    // An empty answer stands for a cancelled dialog: the editor font and the memos keep the face
    // they had.
    prompts().answerFont(std::nullopt);
    f.mFont->trigger();
    QCOMPARE(f.editingAids().editorFont().family(), QStringLiteral("Fixedsys"));
    QCOMPARE(f.pages().Memos()[3]->font().family(), QStringLiteral("Fixedsys"));

    prompts().answerFont(chosen);
    f.mFont->trigger();
    QCOMPARE(prompts().asked().size(), 2);
    // It starts from the face the memos show, "Fixedsys" not being installed.
    QCOMPARE(prompts().asked().at(1).text, shown);
    QCOMPARE(f.editingAids().editorFont(), chosen);
    for (const QPlainTextEdit *memo : f.pages().Memos())
        QCOMPARE(memo->font(), chosen);
    // A page shown later has it.
    f.mNewPageClick();
    QCOMPARE(f.pages().currentMemo()->font(), chosen);

    prompts().answerFont(std::nullopt);
    f.mFontClick();
    // The third prompt starts from the family chosen in the second, and cancelling it leaves that
    // choice alone.
    QCOMPARE(prompts().asked().at(2).text, testFontFamily());
}

// Where only the size or the style changes, the requested family must survive, although the dialog
// was offered the substitute face. Only picking a truly different face replaces the stored name.
void TestEditingAids::fontDialogOpensOnTheShownFace_data()
{
    QTest::addColumn<QString>("face"); // the face confirmed; empty for the one offered
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("stored"); // the face kept and written to the settings file
    QTest::newRow("confirmed unchanged") << QString() << 10 << false << "Fixedsys";
    QTest::newRow("another size") << QString() << 14 << false << "Fixedsys";
    QTest::newRow("bold") << QString() << 10 << true << "Fixedsys";
    QTest::newRow("another face") << testFontFamily() << 12 << false << testFontFamily();
}

void TestEditingAids::fontDialogOpensOnTheShownFace()
{
    QFETCH(QString, face);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(QString, stored);
    TMainForm &f = form();
    const QString shown = QFontInfo(f.pages().Memos()[0]->font()).family();
    // If the substitute were the tests' own font, the row that picks another face could not be
    // told from one that confirms the face offered.
    if (shown == testFontFamily())
        QSKIP("the system shows the tests' own font for Fixedsys");
    QFont answer(face.isEmpty() ? shown : face, size);
    answer.setBold(bold);
    prompts().answerFont(answer);
    f.mFont->trigger();

    // Offered: the face the memos show, at the stored size.
    const QFont offered = prompts().asked().constLast().font;
    QCOMPARE(offered.family(), shown);
    QCOMPARE(offered.pointSize(), 10);
    QCOMPARE(f.editingAids().editorFont().family(), stored);
    QCOMPARE(f.editingAids().editorFont().pointSize(), size);
    QCOMPARE(f.editingAids().editorFont().bold(), bold);
    for (const QPlainTextEdit *memo : f.pages().Memos()) {
        QCOMPARE(memo->font(), f.editingAids().editorFont());
        QCOMPARE(QFontInfo(memo->font()).family(), face.isEmpty() ? shown : face);
    }
    f.SaveSettings();
    // Read back from the file itself, with defaults that match no row, so a setting that was never
    // written fails the comparison.
    const TIniFile ini(IniFileName);
    QCOMPARE(ini.ReadString(QStringLiteral("Font"), QStringLiteral("Type"), QString()), stored);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("Size"), 0), size);
}

// Uses real prompts and a form of its own, because the queued answers of the other tests open no
// dialog. The prompts object is declared before the form that refers to it and so is destroyed
// after it.
void TestEditingAids::realFontDialogOpensOnTheShownFace()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QtPrompts prompts;
    TMainForm f(prompts, {QStringLiteral("zelmar")});
    const QFont before = f.pages().Memos()[0]->font();
    const QString shown = QFontInfo(before).family();

    // Qt's own dialog: note the font it opens on, then confirm it untouched.
    QFont opened;
    bool found = false;
    // The font command does not return while its modal dialog is open, so the dialog has to be
    // handled from inside its own event loop. The timer fires there, looks for a modal window
    // every 10 ms and keeps trying until one exists.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped before the dialog is accepted or closed, so the handler cannot run a second
        // time.
        poll.stop();
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        if (!dialog) {
            modal->close(); // not Qt's own font dialog: closed, and the test fails below
            return;
        }
        found = true;
        opened = dialog->currentFont();
        dialog->accept();
    });
    poll.start(10);
    f.mFontClick();
    // Still false if the window that appeared was not Qt's font dialog, in which case the font
    // noted above was never filled in.
    QVERIFY(found);

    QCOMPARE(opened.family(), shown);
    QCOMPARE(opened.pointSize(), 10);
    QCOMPARE(f.editingAids().editorFont().family(), QStringLiteral("Fixedsys"));
    QCOMPARE(f.editingAids().editorFont().pointSize(), 10);
    // The dialog opened on the style shown too, so that nothing of the editor font changed.
    QCOMPARE(QFontInfo(opened).styleName(), QFontInfo(before).styleName());
    const QFontInfo after(f.pages().Memos()[0]->font());
    // The checks use the resolved face and not just the requested name, since a confirmed dialog
    // could keep the family and still change weight, slant or style.
    QCOMPARE(after.family(), shown);
    QCOMPARE(after.styleName(), QFontInfo(before).styleName());
    QCOMPARE(after.italic(), QFontInfo(before).italic());
    QCOMPARE(after.weight(), QFontInfo(before).weight());
    QCOMPARE(after.fixedPitch(), QFontInfo(before).fixedPitch());
}

QTEST_MAIN(TestEditingAids)
#include "tst_editingaids.moc"

#include <cerrno>
