// SPDX-License-Identifier: MIT
// The prompts layer: the standard error box, the filter form, and the real boxes in Russian.
#include "core/platform/zelmarerror.h"
#include "fakes/filedialogdriver.h"
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/qtprompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Tests the layer between commands and the user, first with scripted answers and then with real Qt
// message and file dialogs. The real dialogs block in their own event loop, so a timer or a
// FileDialogDriver has to be started before the call that opens them, and it plays the user from
// inside that loop. The file dialog tests compare the name returned, the questions asked and the
// files left in a temporary folder. The last two go through the main window, to see what a chosen
// name does to the pages.
class TestPrompts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standardErrorBox_data();
    void standardErrorBox();
    void guardLetsGoodCommandsRun();
    void fileFilter();
    void realBoxSpeaksRussian();
    void realFileDialogsReadNamesAsTyped_data();
    void realFileDialogsReadNamesAsTyped();
    void saveAsTakesTheClickedName();
    void realOpenOfAFileOpenOnAPageShowsThatPage();

private:
    // A member, so the folder lasts through all tests and is deleted when the test object is
    // destroyed.
    QTemporaryDir m_settings;
};

void TestPrompts::initTestCase()
{
    // Qt's file dialog keeps its state in the user's settings, whose folder Qt fixes once, at
    // first use, from HOME; a test that points HOME at its own folder would have every later
    // dialog write there again after that folder is gone. The settings get a folder of the
    // suite's own instead, removed at its end.
    QVERIFY(m_settings.isValid());
    // setPath() has no effect on QSettings objects that already exist, so this belongs in the
    // function that runs before the first test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

// The box ends its text with a full stop: one is added when the message has none, and a message
// that has one does not get a second.
void TestPrompts::standardErrorBox_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    tableRow(
        "stop added", "Unable to write to /tmp/zelmar.ini", "Unable to write to /tmp/zelmar.ini.");
    tableRow("stop kept", "Файл занят.", "Файл занят.");
}

// A command that throws ZelmarError must end at that step, and the guard must turn the exception
// into a single error box with an OK button. Nothing may escape run(), or the checks after it
// would not be reached.
void TestPrompts::standardErrorBox()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    ScriptedPrompts prompts;
    prompts.answerMessage(PromptAnswer::Ok);
    bool after = false;
    CommandGuard(prompts, ApplicationTitle).run([&] {
        throw ZelmarError(message);
        after = true; // never reached: the command ends at the failing step
    });
    // Shows that the guard does not resume the command after the failing step.
    QVERIFY(!after);
    QCOMPARE(prompts.messages().size(), 1);
    const auto box = prompts.messages().constFirst();
    QCOMPARE(box.text, shown);
    QCOMPARE(box.caption, QStringLiteral("Zelmar"));
    QCOMPARE(box.icon, PromptIcon::Error);
    QCOMPARE(box.buttons, PromptButtons::Ok);
}

// Counts the runs instead of setting a flag, so a command run twice would be noticed. No prompt
// may appear when nothing is thrown.
void TestPrompts::guardLetsGoodCommandsRun()
{
    ScriptedPrompts prompts;
    int runs = 0;
    CommandGuard(prompts, ApplicationTitle).run([&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(prompts.asked().isEmpty());
}

// The program writes a filter as label, patterns, label, patterns, divided by bars; Qt wants
// "label (patterns)" entries divided by two semicolons. Several patterns in one entry change their
// semicolon for a space: "*.exe;*.com" becomes "*.exe *.com". As a glob "*.*" asks for a dot in
// the name, so a file called noext would not be listed.
void TestPrompts::fileFilter()
{
    // The program's "*.*" is every file, Qt's "*".
    QCOMPARE(qtFileFilter(QStringLiteral("Исходники на ассемблере|*.asm|Все файлы|*.*")),
             QStringLiteral("Исходники на ассемблере (*.asm);;Все файлы (*)"));
    QCOMPARE(qtFileFilter(QStringLiteral("Программы|*.exe;*.com")),
             QStringLiteral("Программы (*.exe *.com)"));
}

void TestPrompts::realBoxSpeaksRussian()
{
    if (!installQtRussianTranslations())
        QSKIP("Qt's Russian translations are not installed");
    QStringList buttons;
    QString title;
    // With no delay the timer fires as soon as message() enters the box's event loop. It must be
    // set up beforehand, since message() returns after the box is closed.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            if (modal)
                modal->close(); // the answer then is not "Нет", and the test fails below
            return;
        }
        title = box->windowTitle();
        // The labels are read before the click that closes the box. The ampersand marks the
        // keyboard shortcut and is not part of the word.
        for (QAbstractButton *b : box->buttons())
            buttons << b->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::No)->click();
    });
    QtPrompts prompts;
    const PromptAnswer answer
        = prompts.message(QStringLiteral("В Редакторе не сохраненный текст. Сохранить его?"),
                          QStringLiteral("Внимание"),
                          PromptIcon::Warning,
                          PromptButtons::YesNoCancel);
    QCOMPARE(answer, PromptAnswer::No);
    QCOMPARE(title, QStringLiteral("Внимание"));
    // The order of the buttons in a message box depends on the platform's style, so the labels are
    // compared in sorted order.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Да", "Нет", "Отмена"}));
}

// The rows fix how a typed name becomes a file name. An existing file of exactly that name wins,
// so "noext" stays "noext"; otherwise a name without an extension gets ".asm", and "prog" becomes
// "prog.asm"; a name with one is kept, as "new.old" is. A replace question comes when saving to a
// file that exists.
void TestPrompts::realFileDialogsReadNamesAsTyped_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("files"); // made in the dialog's folder; "name/" is a folder
    QTest::addColumn<QString>("filter");    // the filter picked; empty keeps the first
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // relative to the folder; empty when nothing was chosen
    QTest::addColumn<QStringList>("listed"); // names the dialog must list
    QTest::addColumn<int>("questions");      // replace questions asked (and answered Yes)
    const QString all = QStringLiteral("Все файлы (*)");
    const QStringList none;

    QTest::newRow("open: every file listed")
        << false << QStringList{"noext", "prog.asm", "notes.txt"} << all << "noext"
        << "noext" << QStringList{"noext", "prog.asm", "notes.txt"} << 0;
    QTest::newRow("open: sources listed") << false << QStringList{"noext", "prog.asm"} << ""
                                          << "prog.asm"
                                          << "prog.asm" << QStringList{"prog.asm"} << 0;
    QTest::newRow("open: existing name without extension") << false << QStringList{"noext"} << ""
                                                           << "noext"
                                                           << "noext" << none << 0;
    QTest::newRow("open: a source named without its extension")
        << false << QStringList{"prog.asm"} << ""
        << "prog"
        << "prog.asm" << none << 0;
    QTest::newRow("open: new name") << false << none << ""
                                    << "new"
                                    << "new.asm" << none << 0;
    QTest::newRow("open: new name with an extension") << false << none << ""
                                                      << "new.old"
                                                      << "new.old" << none << 0;
    QTest::newRow("open: double quotes") << false << QStringList{"q.asm", "it's \"q\".asm"} << ""
                                         << "it's \"q\".asm"
                                         << "it's \"q\".asm" << none << 0;
    // The quotes belong to the name. The file b.asm is there as a decoy: reading the quoted part
    // alone as the name would choose it.
    QTest::newRow("open: double quotes, new name") << false << QStringList{"b.asm"} << ""
                                                   << "a \"b\" c"
                                                   << "a \"b\" c.asm" << none << 0;
    // A pattern is not a name: it changes what the dialog lists, nothing is chosen, and the dialog
    // remains open.
    QTest::newRow("open: a pattern names no file") << false << QStringList{"noext"} << ""
                                                   << "*"
                                                   << "" << none << 0;

    QTest::newRow("save: no extension") << true << none << ""
                                        << "prog"
                                        << "prog.asm" << none << 0;
    QTest::newRow("save: an extension of its own") << true << none << ""
                                                   << "prog.old"
                                                   << "prog.old" << none << 0;
    // The dot in the folder's name must not pass for an extension; the last part, "prog", has none
    // and gets ".asm".
    QTest::newRow("save: dotted folder, no extension") << true << QStringList{"my.src/"} << ""
                                                       << "my.src/prog"
                                                       << "my.src/prog.asm" << none << 0;
    QTest::newRow("save: existing name without extension") << true << QStringList{"noext"} << ""
                                                           << "noext"
                                                           << "noext" << none << 1;
    QTest::newRow("save: a source named without its extension")
        << true << QStringList{"prog.asm"} << ""
        << "prog"
        << "prog.asm" << none << 1;
    // The test points HOME at its own folder, so "~/new" ends up there as new.asm. No file has
    // that name yet, so no question is asked.
    QTest::newRow("save: a name in the home folder") << true << QStringList{"prog.asm"} << ""
                                                     << "~/new"
                                                     << "new.asm" << none << 0;
    // With b.asm present, taking the quoted part for the name would ask to replace it; the row
    // expects no question.
    QTest::newRow("save: double quotes") << true << QStringList{"b.asm"} << ""
                                         << "a \"b\" c"
                                         << "a \"b\" c.asm" << none << 0;
    QTest::newRow("save: double quotes over an existing file")
        << true << QStringList{"b.asm", "x \"b\".asm"} << ""
        << "x \"b\".asm"
        << "x \"b\".asm" << none << 1;
    QTest::newRow("save: a pattern names no file") << true << none << ""
                                                   << "*.asm"
                                                   << "" << none << 0;
}

// Creates the files of the row, lets the driver type the name into a real open or save dialog, and
// checks the result against the folder.
void TestPrompts::realFileDialogsReadNamesAsTyped()
{
    QFETCH(bool, save);
    QFETCH(QStringList, files);
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QStringList, listed);
    QFETCH(int, questions);
    TestFolder folder;
    // "~" is the home folder, here the test's folder.
    const ScopedEnvironment home("HOME", folder.path().toLocal8Bit());
    for (const QString &file : std::as_const(files)) {
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(folder.path()).mkdir(file));
        else
            folder.write(file, "text");
        // A file system may refuse names with quotes; the row is then skipped, as it could say
        // nothing about the dialog.
        if (!QFileInfo::exists(folder.filePath(file)))
            QSKIP("this file system cannot hold such a name");
    }
    // The main window's open and save dialogs.
    FileDialogRequest request;
    request.filter = save ? QStringLiteral("Исходник на ассемблере|*.asm|Все файлы|*.*")
                          : QStringLiteral("Исходники на ассемблере|*.asm|Все файлы|*.*");
    request.defaultExt = QStringLiteral("asm");
    request.initialDir = folder.path();
    // An open dialog has nothing to overwrite, so the replace question is requested for saving
    // alone.
    request.overwritePrompt = save;

    FileDialogDriver driver;
    driver.filter = filter;
    driver.waitFor = listed;
    driver.typed = typed;
    driver.answer = QMessageBox::Yes;
    // The next call blocks until the dialog is closed, so the driver has to be running first.
    driver.start();
    QtPrompts prompts;
    const QString got = save ? prompts.saveFileName(request) : prompts.openFileName(request);

    QVERIFY2(driver.found, "Qt's own file dialog was not shown");
    QCOMPARE(driver.filters.constLast(), QStringLiteral("Все файлы (*)"));
    for (const QString &name : std::as_const(listed))
        QVERIFY2(driver.listed.contains(name), qPrintable(name));
    // A cancelled dialog gives an empty string, otherwise the full path of the file is expected,
    // with "~" resolved.
    QCOMPARE(got, chosen.isEmpty() ? QString() : folder.filePath(chosen));
    QCOMPARE(driver.questions.size(), questions);
    // The question has to name the file that would be replaced, not the text typed: for "prog" it
    // must mention prog.asm.
    if (questions > 0)
        QVERIFY(driver.questions.constFirst().contains(QFileInfo(chosen).fileName()));
    // A pattern lists what it matches and leaves the dialog open; the user then cancelled it.
    QCOMPARE(driver.stayedOpen, chosen.isEmpty());
    if (chosen.isEmpty())
        QCOMPARE(driver.filterAfter, typed);
    // Nothing was written by the dialog itself.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
             files.size());
}

void TestPrompts::saveAsTakesTheClickedName()
{
    // Beside a source of the same name, a file without extension, clicked once in the list of
    // every file: it is that file that Save As replaces, after Qt's question.
    TestFolder folder;
    folder.write(QStringLiteral("noext"), "old");
    folder.write(QStringLiteral("noext.asm"), "old source");
    QtPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    PageSlots &pages = windows.main->pages();
    pages.load(0, QStringLiteral("mov ax, bx"));

    FileDialogDriver driver;
    driver.filter = QStringLiteral("Все файлы (*)");
    driver.waitFor = QStringList{QStringLiteral("noext"), QStringLiteral("noext.asm")};
    driver.clicked = QStringLiteral("noext");
    driver.answer = QMessageBox::Yes;
    driver.start();
    windows.main->mSaveAsClick();

    QVERIFY2(driver.found, "Qt's own file dialog was not shown");
    // Clicking a name in the list must put it in the field unchanged; with ".asm" added, the
    // neighbour would be the one replaced.
    QCOMPARE(driver.fieldAfterClick, QStringLiteral("noext"));
    // The expected text goes through Qt's translation as the dialog's own does, so the comparison
    // holds with or without the Russian translations that another test may have installed.
    QCOMPARE(driver.questions,
             QStringList{QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                             .arg(QStringLiteral("noext"))});
    QVERIFY(!driver.stayedOpen);
    // Two names before and two after: the save replaced a file and left nothing else behind.
    QCOMPARE(fileNamesIn(folder.path()), (QStringList{"noext", "noext.asm"}));
    QCOMPARE(folder.read(QStringLiteral("noext")), QByteArray("mov ax, bx"));
    // The source beside it keeps its text, which shows that the default extension was not added to
    // an existing name.
    QCOMPARE(folder.read(QStringLiteral("noext.asm")), QByteArray("old source"));
    QCOMPARE(pages.FileNames()[0], folder.filePath(QStringLiteral("noext")));
    QCOMPARE(pages.caption(0), QStringLiteral("noext"));
    QVERIFY(!pages.isModified(0));
}

// First prog.asm is opened in slot 0, edited, and slot 1 is added. Opening link.asm from the empty
// slot 1 must switch back to slot 0, where the second edit lands, and then slot 2 is added.
void TestPrompts::realOpenOfAFileOpenOnAPageShowsThatPage()
{
    // The name typed into Qt's own dialog is a link to the file page 1 holds: page 1 is shown,
    // and the file is not read into a second page.
    TestFolder folder;
    folder.write(QStringLiteral("prog.asm"), "prog\r\n");
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("prog.asm")),
                        folder.filePath(QStringLiteral("link.asm"))));
    QtPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    PageSlots &pages = windows.main->pages();
    for (const char *typed : {"prog.asm", "link.asm"}) {
        // A new driver for each dialog, so nothing recorded for the first name can satisfy the
        // checks for the second.
        FileDialogDriver driver;
        driver.waitFor = QStringList{QStringLiteral("prog.asm"), QStringLiteral("link.asm")};
        driver.typed = QLatin1String(typed);
        driver.start();
        windows.main->mOpenClick();
        QVERIFY2(driver.found, "Qt's own file dialog was not shown");
        QVERIFY(!driver.stayedOpen);
        // Typed into whichever page is current after opening, so the text itself records which
        // page was shown.
        QTest::keyClicks(pages.Memos()[pages.current()], QStringLiteral("edited "));
        windows.main->mNewPageClick();
    }
    QCOMPARE(pages.PageCount(), 3);
    QCOMPARE(pages.current(), 2);
    pages.setCurrent(1);
    // Both edits are in slot 0, in front of the file's text. Had the link been read as a second
    // file, slots 0 and 1 would each hold a single "edited ". The file's CRLF appears as one
    // newline in the memo.
    QCOMPARE(memoText(pages.Memos()[0]), QStringLiteral("edited edited prog\n"));
    QCOMPARE(memoText(pages.Memos()[1]), QString());
    // The slot that was current when the link was opened stays without text and without a file
    // name.
    QVERIFY(pages.FileNames()[1].isEmpty());
}

// The class is defined in this .cpp file, so the moc code for its slots is included after it.
QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
