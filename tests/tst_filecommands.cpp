// SPDX-License-Identifier: MIT
// Open, Save and Save As: the dialogs, the size and read-only tests, captions, bindings, the
// modified mark, the current directory and the bytes on disk.
#include "core/editor/sourcetext.h"
#include "fakes/formtestcase.h"
#include "fakes/systemfixtures.h"
#include "gui/app/mainform.h"
#include "gui/commands/filecommands.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <optional>

namespace {

// The recorder's messageTexts() gives a box as caption|text, so the tests put "Внимание|" in front
// of this constant before they compare.
const QString UnsavedText = QStringLiteral("В Редакторе не сохраненный текст. Сохранить его?");
// The limit is inclusive: the rows below open a file of 65535 bytes and expect this refusal at
// 65536.
const QString SizeText
    = QStringLiteral("Размер файла больше 65535 байт. Невозможно обработать файл.");
const QString ReadOnlyText = QStringLiteral("Ошибка при сохранении. Файл только для чтения.");

/// The box about a copy of the old text that an interrupted save left beside a file.
QString leftoverCopyText(const QString &file, const QString &copy)
{
    // The caption and its bar are already part of this string, unlike in the constants above. The
    // two-argument arg() fills both places in one pass, so a path that itself contains "%2" is not
    // substituted a second time.
    return QStringLiteral("Внимание|Сохранение файла \"%1\" было прервано, и рядом с ним осталась "
                          "копия его прежнего текста: \"%2\". Файл может содержать смесь нового и "
                          "прежнего текста.\n\nОткрыть прежний текст из копии? «Да» — открыть "
                          "текст копии (при сохранении он будет записан в файл), «Нет» — открыть "
                          "файл как есть, «Отмена» — не открывать. Копия будет удалена после "
                          "следующего сохранения файла.")
        .arg(file, copy);
}

// setPermissions() replaces the whole set of permissions instead of adding to it, so leaving out
// the write flags is what makes the file read-only.
void makeReadOnly(const QString &path)
{
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace

// The slots share one pattern: put files in the test folder, queue the answers that prompts() is
// to give, run a command of the form, then compare the recorded requests, the state of the page
// and the bytes on disk. Answers have to be queued before the command, because it asks while it is
// still running. The slots rely on starting with a single unbound page captioned "Новый_1". A slot
// with a _data partner runs once for each row of that table.
class TestFileCommands : public FormTestCase
{
    Q_OBJECT

private slots:
    void openLoads_data();
    void openLoads();
    void openLeavesThePageAsItWas_data();
    void openLeavesThePageAsItWas();
    void openMissingNameBindsOnly();
    void openAsksAboutUnsavedText();
    void textGivenUpKeepsItsMarkUntilReplaced_data();
    void textGivenUpKeepsItsMarkUntilReplaced();
    void saveBoundPage();
    void saveWithoutChangesDoesNothing();
    void saveUnboundPage();
    void saveAsUsesTheNameAsChosen_data();
    void saveAsUsesTheNameAsChosen();
    void readOnlyRefusal_data();
    void readOnlyRefusal();
    void failedWriteKeepsEverything_data();
    void failedWriteKeepsEverything();
    void everyByteRoundTrips();
    void folderThatTakesNoNewFile_data();
    void folderThatTakesNoNewFile();
    void leftoverSafetyCopyIsOffered_data();
    void leftoverSafetyCopyIsOffered();

private:
    /// Page 1 bound to old.asm with a text of its own and not modified.
    void bindFirstPage();
};

// The file exists on disk with the same text as the page, so a test can tell a write from no write
// by its bytes. The modified mark is cleared last, so the page ends unmodified whatever load()
// does to it.
void TestFileCommands::bindFirstPage()
{
    folder().write(QStringLiteral("old.asm"), "old text");
    TMainForm &f = form();
    f.pages().bind(0, folder().filePath(QStringLiteral("old.asm")));
    f.pages().setCaption(0, QStringLiteral("old.asm"));
    f.pages().load(0, QStringLiteral("old text"));
    f.pages().setModified(0, false);
}

// The column text is what the page must hold after decoding and after its line breaks are made
// uniform; caption is the file name as the tab shows it.
void TestFileCommands::openLoads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");

    // Byte 0x90 is U+0452 in Windows-1251. The two NULs have to arrive as characters and must not
    // end the text.
    const QString binaryText
        = QStringLiteral("MZ") + QChar(0) + QChar(0) + QChar(0x0452) + QChar(1);
    QTest::newRow("exactly 65535 bytes")
        << "big.asm" << QByteArray(65535, 'x') << "big.asm" << QString(65535, QLatin1Char('x'));
    // The length 6 is given because a QByteArray made from a plain char pointer would stop at the
    // first NUL and hold just "MZ".
    QTest::newRow("binary with NUL bytes")
        << "prog.com" << QByteArray("MZ\0\0\x90\x01", 6) << "prog.com" << binaryText;
    QTest::newRow("no break after the last line") << "a.asm" << QByteArray("a\r\nb") << "a.asm"
                                                  << "a\nb";
    // Each kind of break becomes one LF, and the pair LF CR counts as a single break. Were its two
    // characters counted apart, an empty line would appear between 3 and 4.
    QTest::newRow("lone CR, lone LF, LF CR") << "b.asm" << QByteArray("1\r2\n3\n\r4\r\n") << "b.asm"
                                             << "1\n2\n3\n4\n";
    QTest::newRow("capitals lowered") << "MyProg.ASM" << QByteArray("nop") << "myprog.asm"
                                      << "nop";
    // Lowering touches the Latin letters alone: ".ASM" becomes ".asm" while the capital "П" stays.
    // The six bytes are "Пример" in Windows-1251.
    QTest::newRow("cyrillic keeps its case")
        << "Пример.ASM" << QByteArray("\xcf\xf0\xe8\xec\xe5\xf0") << "Пример.asm"
        << "Пример";
    QTest::newRow("an ampersand shown as itself")
        << "R&D notes.asm" << QByteArray("nop") << "r&d notes.asm"
        << "nop";
}

void TestFileCommands::openLoads()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    TMainForm &f = form();
    folder().write(QStringLiteral("src/") + name, bytes);
    const QString path = folder().filePath(QStringLiteral("src/") + name);
    // Both this flag and the leftover dialog name below are set to values that a successful open
    // has to clear, so the later checks can't pass merely because nothing was set.
    f.pages().setParamFileLoaded(true);
    f.fileCommands().openDialog().fileName = QStringLiteral("left over");

    prompts().answerOpen(path);
    f.mOpen->trigger();

    // No question comes before the file dialog, since the page is unmodified; the one recorded
    // request is the dialog itself.
    QCOMPARE(prompts().asked().size(), 1);
    const FileDialogRequest asked = prompts().asked().constFirst().file;
    QCOMPARE(asked.filter, QStringLiteral("Исходники на ассемблере|*.asm|Все файлы|*.*"));
    QCOMPARE(asked.defaultExt, QStringLiteral("asm"));
    QCOMPARE(asked.initialDir, folder().path());
    QVERIFY(asked.fileName.isEmpty());

    QCOMPARE(memoText(f.pages().Memos()[0]), text);
    QCOMPARE(f.pages().caption(0), caption);
    // The tab shows the caption as it is: an "&" in a name is no keyboard mnemonic.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(f.PageControl1->tabBar());
    QVERIFY(bar);
    QAccessibleInterface *firstTab = nullptr;
    // A tab bar can list its scroll buttons among its children too, so the role decides which
    // child is a tab. The loop ends at the first match, which belongs to page 0.
    for (int i = 0; i < bar->childCount() && !firstTab; ++i) {
        if (bar->child(i)->role() == QAccessible::PageTab)
            firstTab = bar->child(i);
    }
    QVERIFY(firstTab);
    QCOMPARE(firstTab->text(QAccessible::Name), caption);
    QCOMPARE(f.pages().FileNames()[0], path);
    QVERIFY(!f.pages().isModified(0));
    QVERIFY(!f.pages().ParamFileLoaded());
    // Opening moves the current directory to the file's folder. The dialog's initialDir follows,
    // but in a form with a slash at the end, so the two expected strings differ.
    QCOMPARE(QDir::currentPath(), folder().filePath(QStringLiteral("src")));
    QCOMPARE(f.fileCommands().openDialog().initialDir, folder().filePath(QStringLiteral("src/")));
}

// In the column box, %1 stands for the path of the test folder, which isn't known until the row
// runs.
void TestFileCommands::openLeavesThePageAsItWas_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("box"); // caption|text of the one box shown

    tableRow("65536 bytes", "big.asm", QStringLiteral("Внимание|") + SizeText);
    tableRow("a folder", "src", "Zelmar|Cannot open file \"%1/src\". Is a directory.");
    tableRow("a FIFO", "pipe.asm", "Zelmar|Cannot open file \"%1/pipe.asm\". Not a regular file.");
    tableRow("a device", "/dev/zero", "Zelmar|Cannot open file \"/dev/zero\". Not a regular file.");
    // A regular file that no user can read from its start, root included.
    tableRow("not readable",
             "/proc/self/mem",
             QString("Zelmar|Cannot read file \"/proc/self/mem\". " + systemErrorText(EIO) + '.'));
}

void TestFileCommands::openLeavesThePageAsItWas()
{
    QFETCH(QString, chosen);
    QFETCH(QString, box);
    TMainForm &f = form();
    bindFirstPage();
    folder().write(QStringLiteral("big.asm"), QByteArray(65536, 'x'));
    QDir().mkdir(folder().filePath(QStringLiteral("src")));
    // Nothing writes to this FIFO, so a blocking open for reading would wait without end. The row
    // therefore also requires that the kind of file is found out without such a wait.
    makeFifo(folder().filePath(QStringLiteral("pipe.asm")));
    // absoluteFilePath() returns a path that is already absolute unchanged. Names such as "src"
    // land in the test folder, while "/dev/zero" stays as it is.
    const QString path = QDir(folder().path()).absoluteFilePath(chosen);
    if (!QFileInfo::exists(path))
        QSKIP("this system has no such file");
    // A refused open must leave this flag set, in contrast to openLoads(), where success clears
    // it.
    f.pages().setParamFileLoaded(true);

    prompts().answerOpen(path);
    prompts().answerMessage(PromptAnswer::Ok);
    f.mOpen->trigger();

    // arg() is called just where there is a %1 to fill; on a text without a place marker it would
    // print a warning to the test log.
    QCOMPARE(prompts().messageTexts(),
             QStringList{box.contains(QLatin1String("%1")) ? box.arg(folder().path()) : box});
    // The caption tells the two kinds of box apart: "Zelmar" goes with the error icon, "Внимание"
    // with the warning icon.
    QCOMPARE(prompts().messages().constFirst().icon,
             box.startsWith(QStringLiteral("Zelmar")) ? PromptIcon::Error : PromptIcon::Warning);
    QCOMPARE(memoText(f.pages().Memos()[0]), QStringLiteral("old text"));
    QCOMPARE(f.pages().caption(0), QStringLiteral("old.asm"));
    QCOMPARE(f.pages().FileNames()[0], folder().filePath(QStringLiteral("old.asm")));
    QVERIFY(!f.pages().isModified(0));
    QVERIFY(f.pages().ParamFileLoaded());
}

void TestFileCommands::openMissingNameBindsOnly()
{
    TMainForm &f = form();
    QTest::keyClicks(f.pages().Memos()[0], QStringLiteral("text"));
    // Typing has marked the page modified. The mark is cleared so that Open goes straight to its
    // dialog and doesn't ask about unsaved text first.
    f.pages().setModified(0, false);
    const QString missing = folder().filePath(QStringLiteral("new/none.asm"));
    QDir().mkdir(folder().filePath(QStringLiteral("new")));
    f.pages().setParamFileLoaded(true);

    prompts().answerOpen(missing);
    f.mOpenClick();
    QVERIFY(prompts().messages().isEmpty());
    QCOMPARE(f.pages().FileNames()[0], missing);
    // Binding to a name with no file behind it leaves the caption alone. It changes to "none.asm"
    // further down, once a save has created the file.
    QCOMPARE(f.pages().caption(0), QStringLiteral("Новый_1"));
    QCOMPARE(memoText(f.pages().Memos()[0]), QStringLiteral("text"));
    QVERIFY(f.pages().ParamFileLoaded());
    QCOMPARE(QDir::currentPath(), folder().filePath(QStringLiteral("new")));

    // A later Save writes the page's text there without asking for a name.
    QTest::keyClicks(f.pages().Memos()[0], QStringLiteral("!"));
    f.mSaveClick();
    QCOMPARE(folder().read(QStringLiteral("new/none.asm")), QByteArray("text!"));
    QCOMPARE(f.pages().caption(0), QStringLiteral("none.asm"));
    QVERIFY(!f.pages().isModified(0));
}

// The four parts run on the same page and build on each other. The text typed in one part is still
// there in the next, so "mine" grows to "mine!" before it is finally saved.
void TestFileCommands::openAsksAboutUnsavedText()
{
    TMainForm &f = form();
    folder().write(QStringLiteral("b.asm"), "b");

    // Cancel: no dialog.
    QTest::keyClicks(f.pages().Memos()[0], QStringLiteral("mine"));
    prompts().answerMessage(PromptAnswer::Cancel);
    f.mOpenClick();
    // asked() counts message boxes and file dialogs together. A size of 1 is the question alone,
    // which proves that no open dialog followed.
    QCOMPARE(prompts().asked().size(), 1);
    QCOMPARE(prompts().messageTexts(), QStringList{QStringLiteral("Внимание|") + UnsavedText});
    QVERIFY(f.pages().isModified(0));

    // No, then the dialog cancelled: the old text stays, and it is still not on disk.
    prompts().clear();
    prompts().answerMessage(PromptAnswer::No);
    // An empty name is how a file dialog reports that it was cancelled.
    prompts().answerOpen(QString());
    f.mOpenClick();
    QCOMPARE(memoText(f.pages().Memos()[0]), QStringLiteral("mine"));
    QVERIFY(f.pages().isModified(0));

    // Yes on a page bound to no file: the save dialog is cancelled, so nothing is opened.
    QTest::keyClicks(f.pages().Memos()[0], QStringLiteral("!"));
    prompts().clear();
    prompts().answerMessage(PromptAnswer::Yes);
    prompts().answerSave(QString());
    f.mOpenClick();
    // The two requests are the question and the save dialog. An open dialog would have been the
    // third.
    QCOMPARE(prompts().asked().size(), 2);
    QVERIFY(f.pages().isModified(0));

    // Yes with a name: the text is saved first, then the chosen file is opened.
    prompts().clear();
    prompts().answerMessage(PromptAnswer::Yes);
    prompts().answerSave(folder().filePath(QStringLiteral("a.asm")));
    prompts().answerOpen(folder().filePath(QStringLiteral("b.asm")));
    f.mOpenClick();
    // The page's old text has gone to a.asm before b.asm replaces it. In the opposite order the
    // file would hold "b".
    QCOMPARE(folder().read(QStringLiteral("a.asm")), QByteArray("mine!"));
    QCOMPARE(memoText(f.pages().Memos()[0]), QStringLiteral("b"));
    QCOMPARE(f.pages().caption(0), QStringLiteral("b.asm"));
}

void TestFileCommands::textGivenUpKeepsItsMarkUntilReplaced_data()
{
    QTest::addColumn<QString>("chosen"); // in the test folder; empty cancels the dialog
    QTest::addColumn<QString>("box");    // caption|text of the box Open shows, if any
    QTest::addColumn<bool>("replaced");  // the file's text replaced the page's

    tableRow("dialog cancelled", "", "", false);
    tableRow("file too large", "big.asm", QStringLiteral("Внимание|") + SizeText, false);
    tableRow("a folder", "src", "Zelmar|Cannot open file \"%1/src\". Is a directory.", false);
    tableRow("a name that names no file", "none.asm", "", false);
    tableRow("a file", "b.asm", "", true);
}

// Answering "Нет" is a permission to lose the text, not the loss itself. The modified mark may go
// when the file's text has really taken its place, and four of the five rows stop short of that.
void TestFileCommands::textGivenUpKeepsItsMarkUntilReplaced()
{
    QFETCH(QString, chosen);
    QFETCH(QString, box);
    QFETCH(bool, replaced);
    TMainForm &f = form();
    folder().write(QStringLiteral("big.asm"), QByteArray(65536, 'x'));
    folder().write(QStringLiteral("b.asm"), "b");
    QDir().mkdir(folder().filePath(QStringLiteral("src")));
    QTest::keyClicks(f.pages().Memos()[0], QStringLiteral("mine"));

    // "Нет" gives the text up for the file about to be opened.
    prompts().answerMessage(PromptAnswer::No);
    prompts().answerOpen(chosen.isEmpty() ? QString() : folder().filePath(chosen));
    // An answer is queued just for the rows in which Open shows a second box after the question.
    if (!box.isEmpty())
        prompts().answerMessage(PromptAnswer::Ok);
    f.mOpen->trigger();
    // The expected boxes are listed in the order they appear: first the question about the unsaved
    // text, then the refusal of the chosen file.
    QStringList boxes{QStringLiteral("Внимание|") + UnsavedText};
    if (!box.isEmpty())
        boxes << (box.contains(QLatin1String("%1")) ? box.arg(folder().path()) : box);
    QCOMPARE(prompts().messageTexts(), boxes);
    QCOMPARE(memoText(f.pages().Memos()[0]),
             replaced ? QStringLiteral("b") : QStringLiteral("mine"));
    QCOMPARE(f.pages().isModified(0), !replaced);

    // Where the text stayed, leaving the program still asks about it.
    prompts().clear();
    if (!replaced)
        prompts().answerMessage(PromptAnswer::Cancel);
    // A result of true means the program may be left. With the text replaced there is nothing to
    // ask about; with the text kept, the queued Cancel turns the result to false.
    QCOMPARE(f.CheckUnsavedPages(), replaced);
    QCOMPARE(prompts().messageTexts(),
             replaced ? QStringList() : QStringList{QStringLiteral("Внимание|") + UnsavedText});
}

void TestFileCommands::saveBoundPage()
{
    TMainForm &f = form();
    // With two more pages there are three, and the one being saved is in the middle, so a
    // neighbour on either side can show an unwanted change.
    f.mNewPageClick();
    f.mNewPageClick();
    f.pages().setCurrent(1);
    QDir().mkdir(folder().filePath(QStringLiteral("Src")));
    // The capitals separate the name on disk from the caption: the file stays "Src/Prog.ASM" while
    // the caption becomes "prog.asm".
    const QString path = folder().filePath(QStringLiteral("Src/Prog.ASM"));
    f.pages().bind(1, path);
    f.pages().setCaption(1, QStringLiteral("whatever"));
    // The page holds LF breaks and the file gets CR LF, so the empty line before "Привет" comes
    // out as two CR LF pairs in a row. The last line has no break and must not gain one.
    f.pages().load(1, QStringLiteral("start:\n\tmov ax, 4C00h\n\tint 21h\n\nПривет"));
    f.pages().setModified(1, true);
    f.pages().setParamFileLoaded(true);

    f.mSave->trigger();
    QVERIFY(prompts().asked().isEmpty());
    QCOMPARE(folder().read(QStringLiteral("Src/Prog.ASM")),
             QByteArray("start:\r\n\tmov ax, 4C00h\r\n\tint 21h\r\n\r\n\xcf\xf0\xe8\xe2\xe5\xf2"));
    QCOMPARE(f.pages().caption(1), QStringLiteral("prog.asm"));
    QVERIFY(!f.pages().isModified(1));
    // No dialog was shown, yet the save dialog takes over the name and folder of the saved file,
    // ready for a later Save As.
    QCOMPARE(f.fileCommands().saveDialog().fileName, path);
    QCOMPARE(f.fileCommands().saveDialog().initialDir, folder().filePath(QStringLiteral("Src/")));
    QVERIFY(f.pages().ParamFileLoaded());
    QVERIFY(!f.fileCommands().FileReadOnly());
    // The other pages are not touched.
    QVERIFY(f.pages().FileNames()[0].isEmpty());
    QCOMPARE(f.pages().caption(2), QStringLiteral("Новый_3"));
}

void TestFileCommands::saveWithoutChangesDoesNothing()
{
    TMainForm &f = form();
    f.mSaveClick(); // bound to no file: no dialog
    bindFirstPage();
    // With the file removed, a write by Save would show itself by creating the file again.
    // Comparing bytes could not reveal it, since page and file hold the same text.
    QFile::remove(f.pages().FileNames()[0]);
    f.mSaveClick();
    QVERIFY(!QFileInfo::exists(f.pages().FileNames()[0]));
    QVERIFY(prompts().asked().isEmpty());

    // Save As writes regardless.
    prompts().answerSave(f.pages().FileNames()[0]);
    // The page is still unmodified here, so the file's return shows that Save As skips the test
    // for changes that Save makes.
    f.mSaveAs->trigger();
    QCOMPARE(folder().read(QStringLiteral("old.asm")), QByteArray("old text"));
}

void TestFileCommands::saveUnboundPage()
{
    TMainForm &f = form();
    f.mNewPageClick();
    QTest::keyClicks(f.pages().Memos()[1], QStringLiteral("nop"));
    QDir().mkdir(folder().filePath(QStringLiteral("out")));
    const QString path = folder().filePath(QStringLiteral("out/Two.asm"));

    // The cancelled dialog comes first to show that it leaves the mark, the binding, the caption
    // and the current directory alone. The same Save is then repeated with a name.
    prompts().answerSave(QString());
    f.mSave->trigger();
    QVERIFY(f.pages().isModified(1));
    QVERIFY(f.pages().FileNames()[1].isEmpty());
    QCOMPARE(f.pages().caption(1), QStringLiteral("Новый_2"));
    const FileDialogRequest asked = prompts().asked().constFirst().file;
    QCOMPARE(asked.filter, QStringLiteral("Исходник на ассемблере|*.asm|Все файлы|*.*"));
    QCOMPARE(asked.defaultExt, QStringLiteral("asm"));
    // The save dialog is asked to confirm replacing an existing file.
    QVERIFY(asked.overwritePrompt);
    QCOMPARE(QDir::currentPath(), folder().path());

    prompts().answerSave(path);
    f.mSave->trigger();
    QCOMPARE(folder().read(QStringLiteral("out/Two.asm")), QByteArray("nop"));
    QCOMPARE(f.pages().FileNames()[1], path);
    QCOMPARE(f.pages().caption(1), QStringLiteral("two.asm"));
    QVERIFY(!f.pages().isModified(1));
    QCOMPARE(QDir::currentPath(), folder().filePath(QStringLiteral("out")));
    // The dialog remembers the name; its folder stays where it was.
    QCOMPARE(f.fileCommands().saveDialog().fileName, path);
    // This differs from a save of a bound page and from Save As, which both move initialDir to the
    // file's folder.
    QCOMPARE(f.fileCommands().saveDialog().initialDir, folder().path());
}

void TestFileCommands::saveAsUsesTheNameAsChosen_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("bystander"); // a file the name must not be cut down to
    tableRow("one extension", "src/prog.asm", "prog.asm", "");
    // Cutting the last extension from "src/prog.old.asm" gives "src/prog.old", so a file of that
    // name is placed there to show any such write. In the next row the cut name would be
    // "my.src/prog".
    tableRow("two extensions", "src/prog.old.asm", "prog.old.asm", "src/prog.old");
    tableRow("dotted folder", "my.src/prog.asm", "prog.asm", "my.src/prog");
    // A dot in the folder's name must not be taken for the start of an extension, and no ".asm" is
    // added to the chosen name.
    tableRow("dotted folder, no extension", "my.src/prog", "prog", "");
}

void TestFileCommands::saveAsUsesTheNameAsChosen()
{
    QFETCH(QString, chosen);
    QFETCH(QString, caption);
    QFETCH(QString, bystander);
    TMainForm &f = form();
    bindFirstPage();
    const QString path = folder().filePath(chosen);
    // The folders of the chosen path are created first, as the rows name subfolders that don't
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!bystander.isEmpty())
        folder().write(bystander, "keep me");

    prompts().answerSave(path);
    f.mSaveAs->trigger();
    QCOMPARE(folder().read(chosen), QByteArray("old text"));
    if (!bystander.isEmpty())
        QCOMPARE(folder().read(bystander), QByteArray("keep me"));
    QCOMPARE(f.pages().FileNames()[0], path);
    QCOMPARE(f.pages().caption(0), caption);
    QVERIFY(!f.pages().isModified(0));
    QCOMPARE(QDir::currentPath(), QFileInfo(path).absolutePath());
    // The expected folder ends in a slash, while the current directory compared just above has
    // none.
    QCOMPARE(f.fileCommands().saveDialog().initialDir,
             QFileInfo(path).absolutePath() + QLatin1Char('/'));

    // The next Save As proposes the name chosen last.
    prompts().answerSave(QString());
    f.mSaveAsClick();
    QCOMPARE(prompts().asked().last().file.fileName, path);
}

void TestFileCommands::readOnlyRefusal_data()
{
    QTest::addColumn<QString>("command"); // "save bound", "save unbound" or "save as"
    QTest::newRow("save, bound page") << "save bound";
    QTest::newRow("save, name chosen") << "save unbound";
    QTest::newRow("save as") << "save as";
}

// The three commands reach the read-only test by different ways: Save with a name already bound,
// Save with a name from the dialog, and Save As. All three must leave the file untouched and the
// page modified.
void TestFileCommands::readOnlyRefusal()
{
    QFETCH(QString, command);
    TMainForm &f = form();
    folder().write(QStringLiteral("locked.asm"), "locked");
    const QString locked = folder().filePath(QStringLiteral("locked.asm"));
    makeReadOnly(locked);
    if (command == QStringLiteral("save bound")) {
        f.pages().bind(0, locked);
        f.pages().setCaption(0, QStringLiteral("locked.asm"));
    } else {
        prompts().answerSave(locked);
    }
    // For Save As the page starts out bound to old.asm. After the refusal it is bound to no file,
    // because the name chosen in the dialog is given up and the earlier one isn't restored.
    if (command == QStringLiteral("save as"))
        bindFirstPage();
    // Typing sets the modified mark. Without it the two Save rows would end before reaching the
    // read-only test.
    QTest::keyClicks(f.pages().Memos()[0], QStringLiteral("new "));
    prompts().answerMessage(PromptAnswer::Ok);
    if (command == QStringLiteral("save as"))
        f.mSaveAsClick();
    else
        f.mSaveClick();

    QCOMPARE(prompts().messageTexts(), QStringList{QStringLiteral("Внимание|") + ReadOnlyText});
    QCOMPARE(prompts().messages().constFirst().icon, PromptIcon::Warning);
    QCOMPARE(prompts().messages().constFirst().buttons, PromptButtons::Ok);
    QCOMPARE(folder().read(QStringLiteral("locked.asm")), QByteArray("locked"));
    QVERIFY(f.pages().isModified(0));
    // The flag reports that the last save was refused; saveBoundPage() expects it to be false
    // after a successful one.
    QVERIFY(f.fileCommands().FileReadOnly());
    QVERIFY(f.fileCommands().saveDialog().fileName.isEmpty());
    // A page bound before keeps its file; a newly chosen name is given up.
    QCOMPARE(f.pages().FileNames()[0],
             command == QStringLiteral("save bound") ? locked : QString());

    // The save dialog proposes no name next time.
    prompts().clear();
    prompts().answerSave(QString());
    f.mSaveAsClick();
    QVERIFY(prompts().asked().constFirst().file.fileName.isEmpty());
}

// The rows fail at different stages: creating the file, encoding the text, and writing the bytes.
// The same checks follow in every case, because a failed save has to leave page and disk as they
// were.
void TestFileCommands::failedWriteKeepsEverything_data()
{
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::addColumn<bool>("bound");     // bound already, or chosen in the save dialog
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");    // the standard error box's text
    QTest::addColumn<qint64>("sizeLimit"); // for every file written, as on a full disk; 0: none
    QTest::addColumn<bool>("encodable");   // else the page is refused before a name is asked for

    QTest::newRow("folder gone, bound")
        << "gone/a.asm" << true << "nop"
        << QString("Cannot create file \"%1/gone/a.asm\". " + systemErrorText(ENOENT) + '.')
        << qint64(0) << true;
    // file.txt is a regular file used as if it were a folder, so the system answers ENOTDIR here,
    // not the ENOENT of the row above.
    QTest::newRow("under a regular file, chosen")
        << "file.txt/a.asm" << false << "nop"
        << QString("Cannot create file \"%1/file.txt/a.asm\". " + systemErrorText(ENOTDIR) + '.')
        << qint64(0) << true;
    // A surrogate without its partner: no encoding holds it, so none is offered.
    QTest::newRow("character no encoding holds, bound")
        << "old.asm" << true << QStringLiteral("mov ax, 1\n; ok €\nlea dx, ") + QChar(0xD800)
        << "Текст не сохранён: символ U+D800 в строке 3 нельзя записать в кодировке "
           "Windows-1251."
        << qint64(0) << false;
    QTest::newRow("character no encoding holds, chosen")
        << "old.asm" << false << QStringLiteral("a") + QChar(0xDFFF)
        << "Текст не сохранён: символ U+DFFF в строке 1 нельзя записать в кодировке "
           "Windows-1251."
        << qint64(0) << false;
    // Small texts are where a buffered write used to fail unnoticed.
    QTest::newRow("the disk fills up, bound")
        << "old.asm" << true << "mov ax, 4C00h"
        << QString("Cannot create file \"%1/old.asm\". " + systemErrorText(EFBIG) + '.')
        << qint64(10) << true;
    // The text takes 13 bytes and the limit is 10, so the write breaks off part of the way. The 8
    // bytes of "old text" must still be in old.asm afterwards.
    QTest::newRow("the disk fills up, chosen")
        << "old.asm" << false << "mov ax, 4C00h"
        << QString("Cannot create file \"%1/old.asm\". " + systemErrorText(EFBIG) + '.')
        << qint64(10) << true;
}

void TestFileCommands::failedWriteKeepsEverything()
{
    QFETCH(QString, target);
    QFETCH(bool, bound);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(qint64, sizeLimit);
    QFETCH(bool, encodable);
    TMainForm &f = form();
    folder().write(QStringLiteral("old.asm"), "old text");
    folder().write(QStringLiteral("file.txt"), "a file");
    const QString path = folder().filePath(target);
    // For a bound page the caption is just a label that the failed save must not change, so it
    // need not match the file's name.
    const QString caption = bound ? QStringLiteral("a.asm") : QStringLiteral("Новый_1");
    // The limit sits in an optional so that rows with 0 set none. It is declared at function level
    // and therefore still holds when the close event tries to save again.
    std::optional<FileSizeLimit> limit;
    if (sizeLimit > 0 && !limit.emplace(sizeLimit).isActive())
        QSKIP("this system limits no file sizes");
    if (bound) {
        f.pages().bind(0, path);
        f.pages().setCaption(0, caption);
    } else if (encodable) {
        // A page that can't be encoded is refused before the save dialog, so no name is queued for
        // it; an answer nobody takes would remain for a later prompt.
        prompts().answerSave(path);
    }
    f.pages().load(0, text);
    f.pages().setModified(0, true);

    prompts().answerMessage(PromptAnswer::Ok);
    f.mSave->trigger();
    const auto boxes = prompts().messages();
    QCOMPARE(boxes.size(), 1);
    // Just the file errors carry a %1; the encoding errors name no path.
    if (error.contains(QLatin1String("%1")))
        error = error.arg(folder().path());
    QCOMPARE(boxes.constFirst().text, error);
    QCOMPARE(boxes.constFirst().caption, QStringLiteral("Zelmar"));
    QCOMPARE(boxes.constFirst().icon, PromptIcon::Error);

    QCOMPARE(folder().read(QStringLiteral("old.asm")), QByteArray("old text"));
    QCOMPARE(folder().read(QStringLiteral("file.txt")), QByteArray("a file"));
    QVERIFY(f.pages().isModified(0));
    QCOMPARE(memoText(f.pages().Memos()[0]), text);
    QCOMPARE(f.pages().caption(0), caption);
    QCOMPARE(f.pages().FileNames()[0], bound ? path : QString());

    // Ending the program is refused: the Yes does not bring the text to disk.
    prompts().clear();
    // The answers follow the order of the prompts: Yes to the question, a name if the page has no
    // file yet, and Ok to the error box that comes up again.
    prompts().answerMessage(PromptAnswer::Yes);
    if (!bound && encodable)
        prompts().answerSave(path);
    prompts().answerMessage(PromptAnswer::Ok);
    // A close event starts out accepted, so finding it not accepted means the form turned it down.
    // sendEvent() returns after the form has handled it, so the result can be read at once.
    QCloseEvent close;
    QApplication::sendEvent(&f, &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(f.pages().isModified(0));
}

void TestFileCommands::folderThatTakesNoNewFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("bound");      // bound already, or chosen in the save dialog
    QTest::addColumn<bool>("secondName"); // the file has a second name (a hard link)
    QTest::addColumn<bool>("fileExists");

    QTest::newRow("a writable file, bound") << "w.asm" << true << false << true;
    QTest::newRow("a writable file, chosen") << "w.asm" << false << false << true;
    QTest::newRow("a writable file with a second name") << "w.asm" << true << true << true;
    QTest::newRow("a new file") << "new.asm" << false << false << false;
}

// The folder refuses new files while w.asm itself can still be written. The save has to stop there
// and must not fall back on writing over the old text directly.
void TestFileCommands::folderThatTakesNoNewFile()
{
    QFETCH(QString, target);
    QFETCH(bool, bound);
    QFETCH(bool, secondName);
    QFETCH(bool, fileExists);
    TMainForm &f = form();
    const QString sub = folder().filePath(QStringLiteral("closed"));
    folder().write(QStringLiteral("closed/w.asm"), "old text");
    // The && makes the link just for the row that wants one; the skip is reached when the link was
    // wanted but could not be made.
    if (secondName
        && !makeHardLink(sub + QStringLiteral("/w.asm"), sub + QStringLiteral("/w2.asm")))
        QSKIP("this system makes no hard links");
    // The listing is taken after the link is made, so w2.asm belongs to the expected names.
    const QStringList before = fileNamesIn(sub);
    const QString path = sub + QLatin1Char('/') + target;
    if (bound)
        f.pages().bind(0, path);
    else
        prompts().answerSave(path);
    f.pages().load(0, QStringLiteral("new text"));
    f.pages().setModified(0, true);

    // The folder is closed after its files are in place, since the setup itself has to create
    // them. The object stays alive to the end of the function, so the folder is still closed
    // during the save.
    FolderWithoutNewFiles closed(sub);
    if (!closed.isActive())
        QSKIP("this system cannot close a folder to new files");
    prompts().answerMessage(PromptAnswer::Ok);
    f.mSave->trigger();
    // The file itself could be written: what the folder refuses is the new file that the save
    // writes first. Where the new file is the file itself, the box says that it cannot be made.
    const QString expected
        = fileExists
              ? QStringLiteral("Файл \"%1\" не сохранён: в папке \"%2\" нельзя создавать файлы "
                               "(%3). Zelmar записывает текст сначала в новый файл рядом с "
                               "прежним, чтобы сбой не испортил прежний. Файл не изменён.")
                    .arg(path, sub, closed.reason())
              : QStringLiteral("Cannot create file \"%1\". %2.").arg(path, closed.reason());
    QCOMPARE(prompts().messageTexts(), QStringList{QStringLiteral("Zelmar|") + expected});
    // This confirms that the refusal came from the folder: the file's own permissions would have
    // allowed the write.
    QVERIFY(QFileInfo(sub + QStringLiteral("/w.asm")).isWritable());
    QCOMPARE(folder().read(QStringLiteral("closed/w.asm")), QByteArray("old text"));
    // Equal listings show that no half-made file was left beside the old one.
    QCOMPARE(fileNamesIn(sub), before);
    QVERIFY(f.pages().isModified(0));
}

// The same question is put on two routes, the open command and a file named on the command line.
void TestFileCommands::leftoverSafetyCopyIsOffered_data()
{
    QTest::addColumn<bool>("commandLine"); // else the open command
    QTest::addColumn<PromptAnswer>("answer");
    QTest::newRow("open, the copy's text") << false << PromptAnswer::Yes;
    QTest::newRow("open, the file as it is") << false << PromptAnswer::No;
    QTest::newRow("open, cancelled") << false << PromptAnswer::Cancel;
    QTest::newRow("command line, the copy's text") << true << PromptAnswer::Yes;
    QTest::newRow("command line, cancelled") << true << PromptAnswer::Cancel;
}

// The rows check three outcomes. Yes loads the copy's text and marks the page modified, No loads
// the file as it is, and Cancel leaves the page unbound and both files in place. After Yes or No
// the copy must survive until the next save and be gone after it.
void TestFileCommands::leftoverSafetyCopyIsOffered()
{
    QFETCH(bool, commandLine);
    QFETCH(PromptAnswer, answer);
    // What a save of a file with two names leaves when the program is ended half-way: the file
    // with the new text and a byte of the old one, and the copy of the old text beside it.
    folder().write(QStringLiteral("src/w.asm"), "new text\r\nD");
    folder().write(QStringLiteral("src/w.asm.zelmar-backup"), "old text\r\nold end");
    const QString path = folder().filePath(QStringLiteral("src/w.asm"));
    const QString copy = folder().filePath(QStringLiteral("src/w.asm.zelmar-backup"));
    if (commandLine) {
        // The answer is queued before restart(), because the question comes up while the program
        // is starting. This function calls form() and pages() anew each time and keeps no
        // reference across the restart.
        prompts().answerMessage(answer);
        restart({QStringLiteral("zelmar"), path});
    } else {
        // The text is loaded without setting the modified mark, so the leftover copy is the one
        // thing asked about. It also lets the Cancel row see that the page kept what it had.
        pages().load(0, QStringLiteral("before"));
        prompts().answerOpen(path);
        prompts().answerMessage(answer);
        form().mOpenClick();
    }
    QCOMPARE(prompts().messageTexts(), QStringList{leftoverCopyText(path, copy)});
    QCOMPARE(prompts().messages().constFirst().icon, PromptIcon::Warning);
    QCOMPARE(prompts().messages().constFirst().buttons, PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Cancel) {
        // After a cancelled start from the command line the page is empty, as no text was loaded
        // before it.
        QCOMPARE(memoText(pages().Memos()[0]), commandLine ? QString() : QStringLiteral("before"));
        QVERIFY(pages().FileNames()[0].isEmpty());
        QCOMPARE(pages().caption(0), QStringLiteral("Новый_1"));
        QCOMPARE(fileNamesIn(folder().filePath(QStringLiteral("src"))),
                 (QStringList{"w.asm", "w.asm.zelmar-backup"}));
        return;
    }
    const bool old = answer == PromptAnswer::Yes;
    QCOMPARE(memoText(pages().Memos()[0]),
             old ? QStringLiteral("old text\nold end") : QStringLiteral("new text\nD"));
    QCOMPARE(pages().FileNames()[0], path);
    QCOMPARE(pages().caption(0), QStringLiteral("w.asm"));
    // The page holds what the file does not: it is modified, and Save puts the text in the file.
    QCOMPARE(pages().isModified(0), old);
    // Opening changes nothing on disk: even after Yes the file still holds the mixed text until
    // Save runs.
    QCOMPARE(folder().read(QStringLiteral("src/w.asm")), QByteArray("new text\r\nD"));
    // After No the page is unmodified and Save would do nothing. Setting the mark makes both rows
    // perform a real save, which is what removes the copy.
    pages().setModified(0, true);
    form().mSaveClick();
    QCOMPARE(folder().read(QStringLiteral("src/w.asm")),
             old ? QByteArray("old text\r\nold end") : QByteArray("new text\r\nD"));
    QCOMPARE(fileNamesIn(folder().filePath(QStringLiteral("src"))), QStringList{"w.asm"});
}

// The bytes go through a full decode and encode, from the file to the page's text and back into
// another file. Values such as NUL, or 0x98, which Windows-1251 leaves unassigned, have to survive
// as well.
void TestFileCommands::everyByteRoundTrips()
{
    TMainForm &f = form();
    // Every byte value, with the line breaks in the one form the page keeps: CR LF.
    QByteArray bytes;
    // A round gives 254 values and 4 bytes of line breaks, 258 in all, so two rounds and the 9
    // bytes of the last line make 525. The second round puts the values after a break and an empty
    // line.
    for (int round = 0; round < 2; ++round) {
        for (int b = 0; b < 256; ++b) {
            // CR and LF are left out of the run because a lone one would be read as a break and
            // written back as CR LF, and the files would then differ.
            if (b != '\r' && b != '\n')
                bytes.append(char(b));
        }
        bytes.append("\r\n\r\n");
    }
    // The text ends without a break, so a save that added one would be noticed.
    bytes.append("last line");
    folder().write(QStringLiteral("all.bin"), bytes);

    prompts().answerOpen(folder().filePath(QStringLiteral("all.bin")));
    f.mOpenClick();
    prompts().answerSave(folder().filePath(QStringLiteral("copy.bin")));
    f.mSaveAsClick();
    QCOMPARE(folder().read(QStringLiteral("copy.bin")), bytes);
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
