// SPDX-License-Identifier: MIT
// A page and its file: the encoding a file is read in and written back in, the status control
// that shows it and changes it, characters an encoding cannot hold, files other programs change
// meanwhile, a file open on one page only, and the recent-files menu.
#include "core/editor/sourcetext.h"
#include "core/shell/shellrules.h"
#include "fakes/formtestcase.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/commands/buildcommands.h"
#include "gui/commands/encodingcommands.h"
#include "gui/commands/recentfilesmenu.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include <functional>

namespace {

// Expected text of the unsaved-text question. The tests put "Внимание|" in front of it, because
// messageTexts() gives a box as its caption, a bar and its text.
const QString UnsavedText = QStringLiteral("В Редакторе не сохраненный текст. Сохранить его?");

// Uses the program's own encoder, so comparing with its result shows which encoding was used, not
// that the code table is right. A few checks therefore use bytes made another way: Ж in CP866 as
// the single byte 0x86, and UTF-8 text from QString::toUtf8().
QByteArray encoded(const QString &text, SourceEncoding encoding, bool bom = false)
{
    return encodeSourceText(text, SourceFormat{encoding, bom});
}

// The Cyrillic letters have different bytes in UTF-8, CP866 and Windows-1251, so a file read in
// the wrong encoding gives a different text.
const QString RussianSource = QStringLiteral("; Вывод приветствия на экран\n"
                                             "Msg     db 'Здравствуй, мир!', 0Dh, 0Ah, '$'\n"
                                             "Start:  mov ah, 9       ; вывод строки\n"
                                             "        lea dx, Msg\n"
                                             "        int 21h\n");

} // namespace

// The tests drive the real form against files in the test's own folder. Answers to questions and
// file dialogs are queued in prompts() before the action that brings them up, since they are taken
// while that action runs. Afterwards a test compares three things: the bytes on disk, the state of
// the page (text, modified mark, encoding shown) and the questions that were asked. An empty list
// of messages is a check too: it means the program asked nothing.
class TestPageFiles : public FormTestCase
{
    Q_OBJECT

private slots:
    void init();

    void openReadsTheFilesEncoding_data();
    void openReadsTheFilesEncoding();
    void everyByteRoundTripsInEachEncoding_data();
    void everyByteRoundTripsInEachEncoding();
    void theEncodingControl();
    void reopenAsksAboutAModifiedPage_data();
    void reopenAsksAboutAModifiedPage();
    void saveInConvertsAtTheNextSave();
    void aCharacterTheEncodingCannotHold_data();
    void aCharacterTheEncodingCannotHold();
    void anotherProgramsChangeIsNotOverwritten_data();
    void anotherProgramsChangeIsNotOverwritten();
    void theRunAsksBeforeOverwriting_data();
    void theRunAsksBeforeOverwriting();
    void aFileOpenOnAPageIsNotOpenedTwice_data();
    void aFileOpenOnAPageIsNotOpenedTwice();
    void recentFiles();
    void recentFilesInTheSettingsFile();

private:
    QToolButton *encodingButton() const;
    /// Opens a menu with `open` (a real click, which may enter the menu's own event loop) and
    /// walks `path`: in each menu the arrow keys to its action and then Right for a sub-menu or
    /// Enter, or else a click on the action.
    void walkMenus(const std::function<void()> &open,
                   const QList<QPair<QMenu *, QAction *>> &path,
                   bool keys);
    /// Opens the status control's menu with a real click and picks `item` of its sub-menu
    /// `submenu` with the arrow keys and Enter, or with clicks.
    void chooseFromEncodingMenu(const char *submenu, const char *item, bool keys);
    QStringList recentItems() const;
    void openFile(const QString &name);
    int runs() const;

    // Optional because its value is a path in the test's folder, so it is built in init() and not
    // with the object. emplace() destroys the previous test's one before it makes the next.
    std::optional<ScopedEnvironment> m_toolLog;
};

// Qt Test calls this before every test and every data row. It has the base class's name, so the
// base's set-up happens only through the explicit call, which goes first because the rest asks
// folder() for paths.
void TestPageFiles::init()
{
    FormTestCase::init();
    // runs() reads this same path, so its count starts anew with the test's folder.
    m_toolLog.emplace("FAKETOOL_LOG", folder().filePath(QStringLiteral("runs.log")).toLocal8Bit());
    // QFile::copy() does not create directories, so this one has to exist before the copy.
    QDir().mkpath(folder().filePath(QStringLiteral("tools")));
    QFile::copy(QStringLiteral(FAKETOOL_PATH), folder().filePath(QStringLiteral("tools/TASM")));
    // BitBtn3 then starts the copied fake tool, which is how the tests can count runs.
    TasmPath = folder().filePath(QStringLiteral("tools/TASM"));
}

// Looked up at each call, so that after restart() it is the button of the present form.
QToolButton *TestPageFiles::encodingButton() const
{
    return control<QToolButton>(form(), "pageEncoding");
}

// A timer plays the user: at each tick it looks at the active popup and, if that is the menu the
// current stage waits for, makes one choice and moves to the next stage. For the path
// {pageEncodingMenu, reopenIn}, {reopenIn, reopenInCp866}, stage 0 presses Right, stage 1 presses
// Enter, and stage 2 equals the path's size, which ends the walk. This works whether `open`
// returns at once or blocks until the menu closes.
void TestPageFiles::walkMenus(const std::function<void()> &open,
                              const QList<QPair<QMenu *, QAction *>> &path,
                              bool keys)
{
    qsizetype stage = 0;
    // Kept for later instead of checked on the spot: QVERIFY inside the timer's lambda would leave
    // only the lambda, with the menu still open.
    QString failure;
    // Times the whole walk, not a single menu; it starts before `open`, which may block.
    QElapsedTimer clock;
    clock.start();
    // Presses Down until the action is the active one, with no press if it is already. The limit
    // of 20 ends the loop when the action cannot be reached.
    const auto moveTo = [](QMenu *menu, QAction *action) {
        for (int k = 0; k < 20 && menu->activeAction() != action; ++k)
            QTest::keyClick(menu, Qt::Key_Down);
        return menu->activeAction() == action;
    };
    // The user's hand, also inside a menu's own event loop, which `open` may enter.
    QTimer hand;
    hand.setInterval(10);
    // The lambda holds the locals above by reference. `hand` is declared after them and so
    // destroyed before them, and no tick can come when they are gone, even if a check below
    // returns early.
    QObject::connect(&hand, &QTimer::timeout, [&] {
        // Null when no popup is up, and also when the active popup is not a menu.
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Gives up after ten seconds. Setting the stage to the end makes the following ticks close
        // what is open, so that an `open` blocked in a menu's event loop can return.
        if (stage < path.size() && clock.elapsed() > 10000) {
            failure
                = QStringLiteral("menu %1 did not come up").arg(path.at(stage).first->objectName());
            stage = path.size();
        }
        // The walk is over, by success or by failure. A tick closes the active popup, and a menu
        // under it is left to a later tick.
        if (stage >= path.size()) {
            if (popup)
                popup->close();
            return;
        }
        const auto [menu, action] = path.at(stage);
        // The expected menu is not up yet; the stage stays as it is and the next tick looks again.
        if (popup != menu)
            return;
        // A disabled item would ignore the key or the click, so it is reported by name.
        if (!action->isEnabled()) {
            failure = QStringLiteral("%1 is disabled").arg(action->text());
        } else if (keys) {
            if (!moveTo(menu, action))
                failure = QStringLiteral("the arrow keys did not reach %1").arg(action->text());
            // Right opens the sub-menu of an action that has one; Enter triggers a plain item.
            QTest::keyClick(menu, action->menu() ? Qt::Key_Right : Qt::Key_Return);
        } else {
            // actionGeometry() is in the menu's own coordinates, which are those mouseClick()
            // takes.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
        ++stage;
    });
    // Started before `open`: if `open` blocks in the menu's event loop, the ticks inside that loop
    // are what makes the choices.
    hand.start();
    open();
    // When `open` has returned at once, the ticks come while this waits. It also waits for the
    // last popup to go, so that the next step of the test does not meet an open menu.
    QTRY_VERIFY(stage >= path.size() && !QApplication::activePopupWidget());
    hand.stop();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Two stages for walkMenus(): the sub-menu's own action in pageEncodingMenu, then the item in the
// sub-menu. The form has to be shown first, since the button gets a real click.
void TestPageFiles::chooseFromEncodingMenu(const char *submenu, const char *item, bool keys)
{
    QMenu *sub = control<QMenu>(form(), submenu);
    walkMenus([this] { QTest::mouseClick(encodingButton(), Qt::LeftButton); },
              {{control<QMenu>(form(), "pageEncodingMenu"), sub->menuAction()},
               {sub, control<QAction>(form(), item)}},
              keys);
}

// Hidden actions are left out, so this is the list as the user sees it. The texts keep their "&"
// marks: "&1 " is the number and its access key.
QStringList TestPageFiles::recentItems() const
{
    QStringList out;
    const QList<QAction *> items = form().recentFiles().menu()->actions();
    for (const QAction *item : items) {
        if (item->isVisible())
            out << item->text();
    }
    return out;
}

// Goes through the Open command with the dialog's answer queued first. The file comes up in the
// current page, so a test that wants it on another page makes or selects that page before; a
// modified page brings up the unsaved-text question, whose answer must be queued too.
void TestPageFiles::openFile(const QString &name)
{
    prompts().answerOpen(folder().filePath(name));
    form().mOpen->trigger();
}

int TestPageFiles::runs() const
{
    return fakeToolRuns(folder().filePath(QStringLiteral("runs.log"))).size();
}

// `bytes` is the file's content, `encoding` the name the control must show and `text` what the
// page must hold; `route` picks a branch of the test.
void TestPageFiles::openReadsTheFilesEncoding_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    const auto utf8 = SourceEncoding::Utf8;
    const auto dos = SourceEncoding::Cp866;
    const auto windows = SourceEncoding::Windows1251;
    const QString ascii = QStringLiteral("start:\n\tmov ax, 4C00h\n\tint 21h");
    tableRow("Open, UTF-8", "open", encoded(RussianSource, utf8), "UTF-8", RussianSource);
    // The control shows "UTF-8" with or without the mark, so only the bytes of the saved copy tell
    // whether the mark was kept.
    tableRow("Open, UTF-8 with a byte order mark",
             "open",
             encoded(RussianSource, utf8, true),
             "UTF-8",
             RussianSource);
    tableRow("Open, Windows-1251",
             "open",
             encoded(RussianSource, windows),
             "Windows-1251",
             RussianSource);
    tableRow("Open, CP866", "open", encoded(RussianSource, dos), "CP866", RussianSource);
    // ASCII characters have the same bytes in all three encodings, so nothing in the file decides;
    // the page then shows Windows-1251, as an empty page does.
    tableRow("Open, ASCII", "open", encoded(ascii, windows), "Windows-1251", ascii);
    tableRow(
        "command line, CP866", "command line", encoded(RussianSource, dos), "CP866", RussianSource);
    tableRow("command line, UTF-8",
             "command line",
             encoded(RussianSource, utf8),
             "UTF-8",
             RussianSource);
    tableRow(
        "message jump, CP866", "message jump", encoded(RussianSource, dos), "CP866", RussianSource);
    tableRow("file under the caret, UTF-8",
             "file under the caret",
             encoded(RussianSource, utf8, true),
             "UTF-8",
             RussianSource);
}

// Each route must end with macros.inc on page `page`, which is 0 where the file takes the current
// page and 1 where it is reached from another page's text or message. The checks after the
// branches are common to all routes.
void TestPageFiles::openReadsTheFilesEncoding()
{
    QFETCH(QString, route);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    folder().write(QStringLiteral("macros.inc"), bytes);
    const QString path = folder().filePath(QStringLiteral("macros.inc"));
    int page = 0;
    if (route == QLatin1String("open")) {
        openFile(QStringLiteral("macros.inc"));
    } else if (route == QLatin1String("command line")) {
        // The first argument is the program's name, the second the file to open at the start.
        restart({QStringLiteral("zelmar"), path});
    } else if (route == QLatin1String("message jump")) {
        folder().write(QStringLiteral("prog.asm"), "include macros.inc\r\n");
        openFile(QStringLiteral("prog.asm"));
        // The assembler names the include as DOS tools do, in capitals.
        const ScopedEnvironment messages("FAKETOOL_MESSAGES", "MACROS.INC");
        // The run produces the messages that goToToolMessage() then uses, so it has to come first.
        form().BitBtn3->click();
        // The message says MACROS.INC and the file is macros.inc, so the jump has to find it in
        // spite of the case.
        form().goToToolMessage(1);
        page = 1;
    } else {
        form().pages().load(0, QStringLiteral("include macros.inc"));
        // A QTextCursor is a copy: moving it leaves the editor's caret alone until
        // setTextCursor(). The caret goes to the end so that it stands at the file name when
        // Ctrl+Enter is pressed.
        QTextCursor end(form().pages().Memos()[0]->document());
        end.movePosition(QTextCursor::End);
        form().pages().Memos()[0]->setTextCursor(end);
        QTest::keyClick(form().pages().Memos()[0], Qt::Key_Return, Qt::ControlModifier);
        page = 1;
    }
    // Checked first, because Save As and the encoding control below both work on the current page.
    QCOMPARE(form().pages().current(), page);
    QCOMPARE(memoText(form().pages().Memos()[page]), text);
    QCOMPARE(encodingButton()->text(), encoding);
    QCOMPARE(encodingButton()->toolTip(), QStringLiteral("Кодировка страницы: ") + encoding);

    // Saved unedited, the file keeps every byte, a byte order mark too.
    prompts().answerSave(folder().filePath(QStringLiteral("copy.inc")));
    form().mSaveAs->trigger();
    QCOMPARE(folder().read(QStringLiteral("copy.inc")), bytes);
    QVERIFY(prompts().messages().isEmpty());
}

// `item` is the object name of the menu's action, `encoding` the label the control must show after
// it.
void TestPageFiles::everyByteRoundTripsInEachEncoding_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("keys");
    tableRow("UTF-8, by the keyboard", "reopenInUtf8", "UTF-8", true);
    tableRow("CP866, by the keyboard", "reopenInCp866", "CP866", true);
    // The page is in Windows-1251 already, so this row covers reading a file again in the encoding
    // it has.
    tableRow("Windows-1251, by the keyboard", "reopenInWindows1251", "Windows-1251", true);
    tableRow("UTF-8, by the mouse", "reopenInUtf8", "UTF-8", false);
    tableRow("CP866, by the mouse", "reopenInCp866", "CP866", false);
}

// Reads one file of awkward bytes in a chosen encoding and checks that writing the page gives the
// same bytes, once through Save As and once through a run.
void TestPageFiles::everyByteRoundTripsInEachEncoding()
{
    QFETCH(QString, item);
    QFETCH(QString, encoding);
    QFETCH(bool, keys);
    shownForm();
    const QByteArray bytes = everyByteInLines();
    folder().write(QStringLiteral("all.bin"), bytes);
    openFile(QStringLiteral("all.bin"));
    // The starting point: the UTF-8 and CP866 rows have to change the encoding to pass.
    QCOMPARE(encodingButton()->text(), QStringLiteral("Windows-1251"));

    chooseFromEncodingMenu("reopenIn", item.toLatin1().constData(), keys);
    QCOMPARE(encodingButton()->text(), encoding);
    // Reading the file again is no edit, although it may change the text.
    QVERIFY(!pages().isModified(0));
    // The expected text comes from the program's own decoder, so this shows that the page holds
    // the whole file in the chosen encoding. That nothing is lost in decoding is shown by the byte
    // comparisons that follow.
    QCOMPARE(memoText(pages().Memos()[0]),
             decodeSourceBytes(
                 bytes,
                 sourceFormatIn(encoding == QLatin1String("UTF-8")   ? SourceEncoding::Utf8
                                : encoding == QLatin1String("CP866") ? SourceEncoding::Cp866
                                                                     : SourceEncoding::Windows1251,
                                bytes)));

    // Unedited, the page reaches its file and another one with every byte as it was: by Save
    // As, and by the run that writes every bound page.
    prompts().answerSave(folder().filePath(QStringLiteral("copy.bin")));
    form().mSaveAs->trigger();
    QCOMPARE(folder().read(QStringLiteral("copy.bin")), bytes);
    // all.bin is opened again so that the run writes this file and not the copy. Opening chooses
    // the encoding afresh, so the menu choice is repeated.
    prompts().answerOpen(folder().filePath(QStringLiteral("all.bin")));
    form().mOpen->trigger();
    chooseFromEncodingMenu("reopenIn", item.toLatin1().constData(), keys);
    form().BitBtn3->click();
    QCOMPARE(runs(), 1);
    QCOMPARE(folder().read(QStringLiteral("all.bin")), bytes);
    QVERIFY(prompts().messages().isEmpty());
}

// Checks the control in three respects: its place at the smallest window, its following of the
// current page, and the items of its menu.
void TestPageFiles::theEncodingControl()
{
    TMainForm &f = shownForm();
    // The expected places below are computed for this size, so the window must really have it.
    QCOMPARE(f.outerSize(), QSize(MinOuterWidth, MinOuterHeight));
    QToolButton *button = encodingButton();
    QCOMPARE(f.PageControl1->cornerWidget(Qt::TopRightCorner), button);
    QCOMPARE(button->accessibleName(), QStringLiteral("Кодировка страницы"));
    QCOMPARE(button->text(), QStringLiteral("Windows-1251"));
    // Without focus of its own, the button does not take the keyboard from the text when clicked.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);

    // At the window's smallest, with every page shown, the control stands beside the tabs,
    // whole, and the controls of the window keep their places.
    for (int k = 2; k <= 12; ++k)
        f.mNewPageClick();
    // Layout work is posted as events; they must be handled before geometries are read.
    QApplication::processEvents();
    const MainLayout layout = mainLayout(MinOuterWidth, MinOuterHeight);
    QCOMPARE(f.PageControl1->geometry(), layout.pageControl);
    QCOMPARE(pages().Memos()[0]->geometry(), layout.memo);
    QCOMPARE(f.Panel1->geometry(), layout.panel1);
    QCOMPARE(f.BitBtn3->geometry(), layout.bitBtn3);
    QVERIFY(button->isVisible());
    // Mapped to the tab widget's coordinates, which are also those of the tab bar's geometry, so
    // that the two rectangles can be compared.
    const QRect place(button->mapTo(f.PageControl1, QPoint(0, 0)), button->size());
    QVERIFY(f.PageControl1->rect().contains(place));
    // At least the size hint's width, or the encoding's name would be cut.
    QVERIFY(button->width() >= button->sizeHint().width());
    const QRect tabs = f.PageControl1->tabBar()->geometry();
    QVERIFY(!tabs.intersects(place));
    QVERIFY(place.bottom() <= tabs.bottom());

    // It shows the current page's encoding; a page with no file has nothing to read again.
    folder().write(QStringLiteral("dos.asm"), encoded(RussianSource, SourceEncoding::Cp866));
    // The last page made is current, so the file comes up on page 11, the twelfth.
    openFile(QStringLiteral("dos.asm"));
    QCOMPARE(button->text(), QStringLiteral("CP866"));
    // Page 0 names no file: the control goes back to its encoding and the sub-menu for reading
    // again is disabled.
    pages().setCurrent(0);
    QCOMPARE(button->text(), QStringLiteral("Windows-1251"));
    QVERIFY(!control<QMenu>(f, "reopenIn")->menuAction()->isEnabled());
    // A real click on the tab, so that the control is seen to follow the user's choice as well as
    // setCurrent().
    QTest::mouseClick(f.PageControl1->tabBar(),
                      Qt::LeftButton,
                      {},
                      f.PageControl1->tabBar()->tabRect(11).center());
    QCOMPARE(pages().current(), 11);
    QCOMPARE(button->text(), QStringLiteral("CP866"));
    QVERIFY(control<QMenu>(f, "reopenIn")->menuAction()->isEnabled());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    // The accessible name stays what the control is for, while its visible text is the encoding.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Кодировка страницы"));

    // The menu's items, as the user sees them.
    QStringList items;
    for (const QAction *a : button->menu()->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{"&Открыть заново в…", "&Сохранять в…"}));
    items.clear();
    // The tick is added here for a checked action, so one comparison covers the names, their order
    // and which one is marked.
    for (const QAction *a : control<QMenu>(f, "saveIn")->actions())
        items << a->text() + (a->isChecked() ? QStringLiteral(" ✓") : QString());
    QCOMPARE(items, (QStringList{"&UTF-8", "&CP866 (DOS) ✓", "&Windows-1251"}));
}

// The file is in Windows-1251 and is read again in CP866, so the text changes visibly: П is byte
// 0xCF, which CP866 shows as ╧. Cancel leaves everything, No drops the typed "!" and Yes saves it
// first, still in Windows-1251, before the file is read in CP866.
void TestPageFiles::reopenAsksAboutAModifiedPage_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("encoding");
    const QByteArray bytes = encoded(QStringLiteral("; Привет"), SourceEncoding::Windows1251);
    tableRow("Cancel", PromptAnswer::Cancel, QStringLiteral("!; Привет"), bytes, "Windows-1251");
    tableRow("No",
             PromptAnswer::No,
             decodeSourceBytes(bytes, {SourceEncoding::Cp866, false}),
             bytes,
             "CP866");
    tableRow("Yes",
             PromptAnswer::Yes,
             decodeSourceBytes(QByteArray("!" + bytes), {SourceEncoding::Cp866, false}),
             QByteArray("!" + bytes),
             "CP866");
}

void TestPageFiles::reopenAsksAboutAModifiedPage()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(QString, text);
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, encoding);
    shownForm();
    folder().write(QStringLiteral("a.asm"),
                   encoded(QStringLiteral("; Привет"), SourceEncoding::Windows1251));
    openFile(QStringLiteral("a.asm"));
    // After opening, the caret is at the start, so the page holds "!; Привет".
    QTest::keyClicks(pages().Memos()[0], QStringLiteral("!"));

    prompts().answerMessage(answer);
    chooseFromEncodingMenu("reopenIn", "reopenInCp866", true);
    QCOMPARE(prompts().messageTexts(), QStringList{QStringLiteral("Внимание|") + UnsavedText});
    QCOMPARE(memoText(pages().Memos()[0]), text);
    // After No and Yes the page has just been read from its file; only Cancel leaves the edit
    // unsaved.
    QCOMPARE(pages().isModified(0), answer == PromptAnswer::Cancel);
    QCOMPARE(folder().read(QStringLiteral("a.asm")), onDisk);
    QCOMPARE(encodingButton()->text(), encoding);
}

// Choosing an encoding to save in changes the page's label and mark at once, and the file only at
// the next save.
void TestPageFiles::saveInConvertsAtTheNextSave()
{
    shownForm();
    const QString text = QStringLiteral("; Привет\nmov ax, 1");
    folder().write(QStringLiteral("a.asm"), encoded(text, SourceEncoding::Windows1251));
    openFile(QStringLiteral("a.asm"));

    chooseFromEncodingMenu("saveIn", "saveInCp866", false);
    QCOMPARE(encodingButton()->text(), QStringLiteral("CP866"));
    // The file holds the old encoding until the page is saved, so the page is modified.
    QVERIFY(pages().isModified(0));
    QCOMPARE(folder().read(QStringLiteral("a.asm")), encoded(text, SourceEncoding::Windows1251));
    form().mSave->trigger();
    QCOMPARE(folder().read(QStringLiteral("a.asm")), encoded(text, SourceEncoding::Cp866));
    QVERIFY(!pages().isModified(0));

    chooseFromEncodingMenu("saveIn", "saveInUtf8", true);
    form().mSave->trigger();
    // Expected bytes come from Qt and not from encoded(): UTF-8 without a byte order mark, with
    // line ends written as CR LF.
    QCOMPARE(folder().read(QStringLiteral("a.asm")), text.toUtf8().replace("\n", "\r\n"));
    // Choosing the encoding the page has changes nothing.
    chooseFromEncodingMenu("saveIn", "saveInUtf8", false);
    QVERIFY(!pages().isModified(0));
    QVERIFY(control<QAction>(form(), "saveInUtf8")->isChecked());

    // A page with no file gets the encoding for its first save, and is not made modified.
    form().mNewPageClick();
    chooseFromEncodingMenu("saveIn", "saveInCp866", true);
    // There is no file that differs from the page, so the choice alone leaves nothing to save.
    QVERIFY(!pages().isModified(1));
    pages().Memos()[1]->insertPlainText(QStringLiteral("Ж"));
    prompts().answerSave(folder().filePath(QStringLiteral("b.asm")));
    form().mSave->trigger();
    // One character gives one byte: Ж is 0x86 in CP866, and no line end is added.
    QCOMPARE(folder().read(QStringLiteral("b.asm")), QByteArray("\x86"));
    QVERIFY(prompts().messages().isEmpty());
}

// `bound` tells a page that came from a.asm from a new page that gets its name in the save dialog.
void TestPageFiles::aCharacterTheEncodingCannotHold_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<PromptAnswer>("answer");
    tableRow("bound, switched to UTF-8", true, PromptAnswer::Yes);
    tableRow("bound, kept for a fix", true, PromptAnswer::No);
    tableRow("named in the dialog, switched to UTF-8", false, PromptAnswer::Yes);
    tableRow("named in the dialog, kept for a fix", false, PromptAnswer::No);
}

void TestPageFiles::aCharacterTheEncodingCannotHold()
{
    QFETCH(bool, bound);
    QFETCH(PromptAnswer, answer);
    // No encoding is chosen for the bound page, so Open itself has to recognise these bytes as
    // CP866 for the question below to name it.
    const QByteArray old = encoded(QStringLiteral("; цена\n"), SourceEncoding::Cp866);
    folder().write(QStringLiteral("a.asm"), old);
    openFile(QStringLiteral("a.asm"));
    if (!bound) {
        form().mNewPageClick();
        // A new page has no bytes to recognise an encoding from, so it is set directly.
        pages().setFormat(1, SourceFormat{SourceEncoding::Cp866, false});
    }
    const int page = bound ? 0 : 1;
    QPlainTextEdit *memo = pages().Memos()[page];
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    memo->setTextCursor(end);
    // CP866 has neither "€" nor the long dash after it; the question must name the first of them.
    memo->insertPlainText(QStringLiteral("db '10 € — много'"));
    const QString text = memoText(memo);

    prompts().answerMessage(answer);
    // A file name is needed only where an unbound page goes on to be saved; with No the save ends
    // at the question.
    if (answer == PromptAnswer::Yes && !bound)
        prompts().answerSave(folder().filePath(QStringLiteral("b.asm")));
    form().mSave->trigger();
    const QList<ScriptedPrompts::Asked> boxes = prompts().messages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Символ «€» (U+20AC) в строке %1 нельзя записать в кодировке CP866. "
                            "Сохранить файл в кодировке UTF-8?\n\n«Нет» — оставить CP866 и "
                            "исправить текст.")
                 .arg(bound ? 2 : 1));
    QCOMPARE(boxes[0].caption, QStringLiteral("Внимание"));
    QCOMPARE(boxes[0].icon, PromptIcon::Warning);
    QCOMPARE(boxes[0].buttons, PromptButtons::YesNo);
    const QString target = bound ? QStringLiteral("a.asm") : QStringLiteral("b.asm");
    if (answer == PromptAnswer::Yes) {
        QCOMPARE(encodingButton()->text(), QStringLiteral("UTF-8"));
        // The whole text goes out in UTF-8, the line that was in CP866 before included.
        QCOMPARE(folder().read(target), text.toUtf8().replace("\n", "\r\n"));
        QVERIFY(!pages().isModified(page));
        return;
    }
    // Nothing is written; the character waits, selected, for the user to change it.
    QCOMPARE(encodingButton()->text(), QStringLiteral("CP866"));
    QCOMPARE(folder().read(QStringLiteral("a.asm")), old);
    QVERIFY(!QFile::exists(folder().filePath(QStringLiteral("b.asm"))));
    QVERIFY(pages().isModified(page));
    QCOMPARE(memoSelection(memo), QStringLiteral("€"));

    // The program does not end with the text unsaved.
    prompts().clear();
    // Closing asks about the unsaved text; Yes leads to the save, which meets the same character
    // and asks again; No there must stop the closing. Hence two questions.
    prompts().answerMessage(PromptAnswer::Yes);
    prompts().answerMessage(PromptAnswer::No);
    // A close event starts out accepted, so the form has to refuse it for the check to pass.
    QCloseEvent close;
    QApplication::sendEvent(&form(), &close);
    QVERIFY(!close.isAccepted());
    QCOMPARE(prompts().messages().size(), 2);
}

// Where `asks` is false no answer is queued, and the `answer` column has no effect.
void TestPageFiles::anotherProgramsChangeIsNotOverwritten_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<PromptAnswer>("answer");
    tableRow("other bytes, overwritten", "other", true, PromptAnswer::Yes);
    tableRow("other bytes, kept", "other", true, PromptAnswer::No);
    // The file is written anew with the content it had, so the question has to depend on the bytes
    // and not on the file having been touched.
    tableRow("the same bytes written again", "same", false, PromptAnswer::Ok);
    // With the file gone there is nothing to overwrite, and saving makes it again.
    tableRow("removed", "removed", false, PromptAnswer::Ok);
    tableRow("made where the page named no file, kept", "made", true, PromptAnswer::No);
}

void TestPageFiles::anotherProgramsChangeIsNotOverwritten()
{
    QFETCH(QString, change);
    QFETCH(bool, asks);
    QFETCH(PromptAnswer, answer);
    const QString name
        = change == QLatin1String("made") ? QStringLiteral("new.asm") : QStringLiteral("a.asm");
    const QString path = folder().filePath(name);
    if (change != QLatin1String("made"))
        folder().write(name, "mine\r\n");
    // In the "made" row the file does not exist yet: the page comes up empty but bound to that
    // path, and the file appears before the first save.
    openFile(name);
    QTest::keyClicks(pages().Memos()[0], QStringLiteral("my "));
    QByteArray theirs = "theirs\r\n";
    if (change == QLatin1String("other") || change == QLatin1String("made"))
        folder().write(name, theirs);
    else if (change == QLatin1String("same"))
        folder().write(name, theirs = "mine\r\n");
    else
        QVERIFY(QFile::remove(path));

    if (asks)
        prompts().answerMessage(answer);
    form().mSave->trigger();
    // Saved without a question: "my " typed before "mine" gives "my mine" with the file's CR LF
    // kept.
    if (!asks) {
        QVERIFY(prompts().messages().isEmpty());
        QCOMPARE(folder().read(name), QByteArray("my mine\r\n"));
        QVERIFY(!pages().isModified(0));
        return;
    }
    const QList<ScriptedPrompts::Asked> boxes = prompts().messages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Файл %1 изменён другой программой. Перезаписать?").arg(path));
    QCOMPARE(boxes[0].caption, QStringLiteral("Внимание"));
    QCOMPARE(boxes[0].buttons, PromptButtons::YesNo);
    const bool written = answer == PromptAnswer::Yes;
    // In the "made" row the page held just what was typed, so the file would be "my " with no line
    // end.
    QCOMPARE(folder().read(name),
             written ? QByteArray(change == QLatin1String("made") ? "my " : "my mine\r\n")
                     : theirs);
    QCOMPARE(pages().isModified(0), !written);
    if (!written)
        return;
    // Once written, the page's own text is no change of another program.
    prompts().clear();
    // The save must have made the page's own bytes the ones later saves compare with, or this
    // second save would ask again.
    QTest::keyClicks(pages().Memos()[0], QStringLiteral("again "));
    form().mSave->trigger();
    QVERIFY(prompts().messages().isEmpty());
}

void TestPageFiles::theRunAsksBeforeOverwriting_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<PromptAnswer>("answer");
    tableRow("a page as read, overwritten", false, PromptAnswer::Yes);
    tableRow("a page as read, kept", false, PromptAnswer::No);
    tableRow("an edited page, overwritten", true, PromptAnswer::Yes);
    tableRow("an edited page, kept", true, PromptAnswer::No);
}

// Has inc.asm on page 0 and prog.asm on page 1, the current one, and changes prog.asm behind the
// program's back before a run. One refused file must stop the whole run.
void TestPageFiles::theRunAsksBeforeOverwriting()
{
    QFETCH(bool, modified);
    QFETCH(PromptAnswer, answer);
    folder().write(QStringLiteral("inc.asm"), "inc\r\n");
    folder().write(QStringLiteral("prog.asm"), "prog\r\n");
    openFile(QStringLiteral("inc.asm"));
    form().mNewPageClick();
    openFile(QStringLiteral("prog.asm"));
    if (modified)
        QTest::keyClicks(pages().Memos()[1], QStringLiteral("my "));
    // Written after the page was read, so the page and the disk now differ even where the page is
    // not edited.
    folder().write(QStringLiteral("prog.asm"), "theirs\r\n");

    // One question, whether Save or the run's writing of every page asks it.
    prompts().answerMessage(answer);
    form().BitBtn3->click();
    QCOMPARE(prompts().messageTexts(),
             QStringList{QStringLiteral("Внимание|Файл %1 изменён другой программой. Перезаписать?")
                             .arg(folder().filePath(QStringLiteral("prog.asm")))});
    if (answer == PromptAnswer::No) {
        // Nothing is written, and nothing runs.
        QCOMPARE(runs(), 0);
        QCOMPARE(folder().read(QStringLiteral("prog.asm")), QByteArray("theirs\r\n"));
        // Refusing leaves the modified mark as it was, set or not.
        QCOMPARE(pages().isModified(1), modified);
        return;
    }
    QCOMPARE(runs(), 1);
    // A run writes an unedited page as well, so after Yes "theirs" is replaced even there.
    QCOMPARE(folder().read(QStringLiteral("prog.asm")),
             modified ? QByteArray("my prog\r\n") : QByteArray("prog\r\n"));
    QCOMPARE(folder().read(QStringLiteral("inc.asm")), QByteArray("inc\r\n"));
    // The next run finds the files as the pages left them.
    prompts().clear();
    form().BitBtn3->click();
    QCOMPARE(runs(), 2);
    QVERIFY(prompts().messages().isEmpty());
}

// The second opening uses another route or another name for prog.asm; the program has to see that
// it is the same file.
void TestPageFiles::aFileOpenOnAPageIsNotOpenedTwice_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("name"); // the name the second opening uses
    tableRow("Open", "open", "prog.asm");
    tableRow("Open, by a link", "open", "link.asm");
    tableRow("Open, by another spelling", "open", "src/../prog.asm");
    // Here `name` is used only in the text typed on page 1; the file itself is chosen from the
    // menu.
    tableRow("recent files", "recent", "prog.asm");
    tableRow("file under the caret", "caret", "link.asm");
}

void TestPageFiles::aFileOpenOnAPageIsNotOpenedTwice()
{
    QFETCH(QString, route);
    QFETCH(QString, name);
    // The directory must exist for "src/../prog.asm" to lead anywhere.
    QDir().mkdir(folder().filePath(QStringLiteral("src")));
    folder().write(QStringLiteral("prog.asm"), "prog\r\n");
    QVERIFY(QFile::link(folder().filePath(QStringLiteral("prog.asm")),
                        folder().filePath(QStringLiteral("link.asm"))));
    openFile(QStringLiteral("prog.asm"));
    // An unsaved edit, which would be lost if the file were read again.
    QTest::keyClicks(pages().Memos()[0], QStringLiteral("edited "));
    form().mNewPageClick();
    QTest::keyClicks(pages().Memos()[1], QStringLiteral("include ") + name);

    if (route == QLatin1String("open")) {
        // Open asks about the current page first, as always; the text given up stays, and so
        // does its mark, since no file replaced it.
        prompts().answerMessage(PromptAnswer::No);
        openFile(name);
        QCOMPARE(prompts().messageTexts(), QStringList{QStringLiteral("Внимание|") + UnsavedText});
    } else if (route == QLatin1String("recent")) {
        // prog.asm is the only file opened so far, hence item 0. Unlike Open, this route asks
        // nothing about page 1 when the file is already on a page.
        form().recentFiles().menu()->actions().at(0)->trigger();
        QVERIFY(prompts().messages().isEmpty());
    } else {
        QTest::keyClick(pages().Memos()[1], Qt::Key_Return, Qt::ControlModifier);
    }
    QCOMPARE(pages().current(), 0);
    QCOMPARE(pages().PageCount(), 2);
    QCOMPARE(memoText(pages().Memos()[0]), QStringLiteral("edited prog\n"));
    QVERIFY(pages().isModified(0));
    QCOMPARE(memoText(pages().Memos()[1]), QStringLiteral("include ") + name);
    QVERIFY(pages().isModified(1));
    // Page 1 must not have been bound to the file on the way.
    QVERIFY(pages().FileNames()[1].isEmpty());
}

// Follows one list through its life: empty, filled by Open and Save As, reordered by a choice,
// shortened when a file is gone and cut at ten.
void TestPageFiles::recentFiles()
{
    QMenu *file = control<QMenu>(form(), "mFile");
    QAction *recent = form().recentFiles().menuAction();
    QCOMPARE(file->actions().constLast(), recent);
    QVERIFY(file->actions().at(file->actions().size() - 2)->isSeparator());
    QCOMPARE(recent->text(), QStringLiteral("Последние &файлы"));
    QVERIFY(!recent->isEnabled());

    // The file's content is its own name, so the page's text tells which file was opened.
    // "R&D.asm" has an ampersand, which a menu would take for an access key unless it is doubled.
    for (const char *name : {"a.asm", "b.asm", "R&D.asm"})
        folder().write(QLatin1String(name), name);
    openFile(QStringLiteral("a.asm"));
    openFile(QStringLiteral("b.asm"));
    prompts().answerSave(folder().filePath(QStringLiteral("c.asm")));
    // Save As counts as a use of the new file, so c.asm enters the list above b.asm.
    form().mSaveAs->trigger();
    openFile(QStringLiteral("R&D.asm"));
    const QString dir = folder().path() + QLatin1Char('/');
    QVERIFY(recent->isEnabled());
    QCOMPARE(recentItems(),
             (QStringList{"&1 " + dir + "R&&D.asm",
                          "&2 " + dir + "c.asm",
                          "&3 " + dir + "b.asm",
                          "&4 " + dir + "a.asm"}));

    // An item opens its file in the current page as Open does, the unsaved text asked about
    // first; the file goes to the top. Chosen in the real menus, from the menu bar.
    shownForm();
    // Makes the page modified, so that choosing an item has to ask first.
    QTest::keyClicks(pages().Memos()[0], QStringLiteral("x"));
    prompts().answerMessage(PromptAnswer::No);
    QMenuBar *bar = form().menuBar();
    walkMenus(
        [&] {
            QTest::mouseClick(
                bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        },
        {{file, recent},
         {form().recentFiles().menu(), form().recentFiles().menu()->actions().at(3)}},
        true);
    QCOMPARE(prompts().messageTexts(), QStringList{QStringLiteral("Внимание|") + UnsavedText});
    QCOMPARE(memoText(pages().Memos()[0]), QStringLiteral("a.asm"));
    QCOMPARE(pages().caption(0), QStringLiteral("a.asm"));
    QCOMPARE(pages().FileNames()[0], dir + QStringLiteral("a.asm"));
    QVERIFY(!pages().isModified(0));
    QCOMPARE(recentItems().constFirst(), "&1 " + dir + "a.asm");
    QCOMPARE(recentItems().size(), 4);

    // A file that has gone is said so, and leaves the list.
    QVERIFY(QFile::remove(dir + QStringLiteral("b.asm")));
    prompts().clear();
    prompts().answerMessage(PromptAnswer::Ok);
    // The order is now a, R&D, c, b, so item 3 is the removed b.asm.
    form().recentFiles().menu()->actions().at(3)->trigger();
    QCOMPARE(prompts().messageTexts(), QStringList{"Внимание|Файл " + dir + "b.asm не найден."});
    QCOMPARE(recentItems(),
             (QStringList{"&1 " + dir + "a.asm", "&2 " + dir + "R&&D.asm", "&3 " + dir + "c.asm"}));

    // Ten at most, the latest first.
    for (int k = 1; k <= 11; ++k) {
        const QString name = QStringLiteral("f%1.asm").arg(k);
        folder().write(name, "f");
        openFile(name);
    }
    const QStringList items = recentItems();
    // Three names remained and eleven are added; ten stay, f11 down to f2, so f1 and the three
    // older ones have dropped out. The tenth item has the digit 0 as its access key.
    QCOMPARE(items.size(), 10);
    QCOMPARE(items.constFirst(), "&1 " + dir + "f11.asm");
    QCOMPARE(items.constLast(), "&0 " + dir + "f2.asm");
}

// The settings file may hold lines the program knows nothing of, so the comparisons are of whole
// bytes.
void TestPageFiles::recentFilesInTheSettingsFile()
{
    // A comment, an unknown section and a space after "value": a rewrite that tidied the file
    // would change one of them.
    const QByteArray start = "; my settings\r\n[Foreign]\r\nkey = value \r\n\r\n";
    folder().write(QStringLiteral("zelmar.ini"), start);
    restart({QStringLiteral("zelmar")});
    form().SaveSettings();
    // Taken after a first save, so that the program's other settings are already in it and only
    // the new section can differ below.
    const QByteArray before = folder().read(QStringLiteral("zelmar.ini"));
    QVERIFY(before.startsWith(start));
    // An empty list leaves no section behind.
    QVERIFY(!before.contains("RecentFiles"));

    // The list is a section of its own at the end; no other line changes.
    QDir().mkdir(folder().filePath(QStringLiteral("src")));
    folder().write(QStringLiteral("src/a.asm"), "a");
    folder().write(QStringLiteral("src/b.asm"), "b");
    openFile(QStringLiteral("src/a.asm"));
    openFile(QStringLiteral("src/b.asm"));
    form().SaveSettings();
    const QString src = folder().filePath(QStringLiteral("src/"));
    // The latest file is File1, and the paths are written in UTF-8.
    QCOMPARE(folder().read(QStringLiteral("zelmar.ini")),
             before + "[RecentFiles]\r\nFile1=" + (src + "b.asm").toUtf8()
                 + "\r\nFile2=" + (src + "a.asm").toUtf8() + "\r\n");

    // The next start lists them again, and writes them back unchanged.
    QDir::setCurrent(folder().path());
    restart({QStringLiteral("zelmar")});
    QCOMPARE(recentItems(), (QStringList{"&1 " + src + "b.asm", "&2 " + src + "a.asm"}));
    const QByteArray written = folder().read(QStringLiteral("zelmar.ini"));
    form().SaveSettings();
    // Reading the list and saving it must not reorder it or add a second section.
    QCOMPARE(folder().read(QStringLiteral("zelmar.ini")), written);
}

// Makes main() with an application object and runs the private slots as tests. The moc file is
// included after it because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestPageFiles)
#include "tst_pagefiles.moc"
