// SPDX-License-Identifier: MIT
// A new user's first steps: the tools a course put in its usual place, found and offered when
// no tool path is set.
#include "core/platform/singleinstance.h"
#include "core/settings/toolsearch.h"
#include "fakes/formtestcase.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/dialogs/options.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/instancechannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

// Checks the search for tools in a made-up home folder, the offer to use them, the answers on the
// command line, and how a second copy of the program passes its file to the first. The tool tests
// call the form in this process and read the scripted prompts, the path globals and zelmar.ini.
// The command line tests start the real program. For the second copy both are combined: this
// process plays the running copy, with its own lock and channel, while the started program talks
// to it.
class TestFirstSteps : public FormTestCase
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and each data row. They stand
    // in for the base class's slots of the same names, so they have to call those themselves.
    void init();
    void cleanup();
    // Qt Test pairs a function with the one of the same name ending in _data and runs it once for
    // each row.
    void findsTheToolsWhereCoursesPutThem_data();
    void findsTheToolsWhereCoursesPutThem();
    void acceptedToolsAreTakenAsTheOptionsDialogTakesThem();
    void aDeclinedOfferIsNotMadeAgain();
    void nothingIsOfferedWithoutToolsOrWithPathsSet();
    void helpAndVersionNeedNoWindow_data();
    void helpAndVersionNeedNoWindow();
    void aSecondCopyHandsItsFileOver_data();
    void aSecondCopyHandsItsFileOver();
    void aSecondCopyDoesNotWaitForACopyThatDoesNotListen();

private:
    /// Starts the real program as a second copy, in `folder` with `arguments`, its lock folder
    /// `lockFolder`; returns when it has ended, its exit code.
    int
    runSecondCopy(const QString &lockFolder, const QString &folder, const QStringList &arguments);
    // With no name given this is the fake home folder itself.
    QString home(const QString &name = QString()) const
    {
        return folder().filePath(QStringLiteral("home/") + name);
    }
    /// Creates the files, relative to the fake home folder.
    void place(const QStringList &files) const;

    // Held by the object because HOME has to stay changed from init() through the test to
    // cleanup(), longer than a local would live.
    std::unique_ptr<ScopedEnvironment> m_home;
};

void TestFirstSteps::init()
{
    FormTestCase::init();
    // These folders lie outside the fake home, so changing HOME does not hide them and the
    // expected paths would be wrong.
    if (QFileInfo::exists(QStringLiteral("/opt/tasm/bin"))
        || QFileInfo::exists(QStringLiteral("/usr/local/tasm/bin")))
        QSKIP("this machine has TASM in a system folder, which every search finds");
    QDir().mkpath(home());
    // Set after the skip and after the folder exists; home() depends on folder(), which belongs to
    // the base class.
    m_home = std::make_unique<ScopedEnvironment>("HOME", home().toLocal8Bit());
}

void TestFirstSteps::cleanup()
{
    // The reverse order of init(). The pointer is still empty if init() skipped, and reset() then
    // does nothing.
    m_home.reset();
    FormTestCase::cleanup();
}

// Within this class the name hides the place() that puts a text in a page. The files hold just two
// bytes, as the tests look at paths and never run the tools.
void TestFirstSteps::place(const QStringList &files) const
{
    for (const QString &file : files)
        folder().write(QStringLiteral("home/") + file, "MZ");
}

void TestFirstSteps::findsTheToolsWhereCoursesPutThem_data()
{
    // Both columns are relative to the fake home. "found" has three entries in each row, since the
    // test reads it by index.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("found"); // assembler, linker, debugger; empty: not found
    tableRow("the usual folder, names in capitals",
             QStringList{"TASM/BIN/TASM.EXE", "TASM/BIN/TLINK.EXE", "TASM/BIN/TD.EXE"},
             QStringList{"TASM/BIN/TASM.EXE", "TASM/BIN/TLINK.EXE", "TASM/BIN/TD.EXE"});
    // The expected paths keep the spelling on the disk. There is no debugger here, and the other
    // two are still reported.
    tableRow("names in any letter case",
             QStringList{"tasm/bin/tasm.exe", "tasm/bin/Tlink.Exe"},
             QStringList{"tasm/bin/tasm.exe", "tasm/bin/Tlink.Exe", ""});
    // TASM/TLINK.EXE exists as well, but the assembler is in dosbox/TASM/BIN, so the linker in
    // that folder wins.
    tableRow("the linker and debugger beside the assembler first",
             QStringList{"TASM/TLINK.EXE",
                         "dosbox/TASM/BIN/TASM.EXE",
                         "dosbox/TASM/BIN/TLINK.EXE",
                         "dosbox/TASM/BIN/TD.EXE"},
             QStringList{"dosbox/TASM/BIN/TASM.EXE",
                         "dosbox/TASM/BIN/TLINK.EXE",
                         "dosbox/TASM/BIN/TD.EXE"});
    // Nothing but the assembler is in TASM/BIN; the linker one folder up is better than none.
    tableRow("else from another folder",
             QStringList{"TASM/BIN/TASM.EXE", "TASM/TLINK.EXE"},
             QStringList{"TASM/BIN/TASM.EXE", "TASM/TLINK.EXE", ""});
    // Writing a file "x" below it turns TASM.EXE into a folder.
    tableRow("a folder of that name is no tool",
             QStringList{"TASM/BIN/TASM.EXE/x"},
             QStringList{"", "", ""});
    // The search looks in certain folders and does not go through the whole home folder.
    tableRow(
        "elsewhere in the home folder", QStringList{"Downloads/TASM.EXE"}, QStringList{"", "", ""});
}

void TestFirstSteps::findsTheToolsWhereCoursesPutThem()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, found);
    place(files);
    const ToolPaths paths = findCourseTools(courseToolFolders(home()));
    // An empty entry must stay empty; passed to home() it would become the path of the home folder
    // and never match a tool that was not found.
    const auto expected = [&](int i) { return found[i].isEmpty() ? QString() : home(found[i]); };
    QCOMPARE(paths.assembler, expected(0));
    QCOMPARE(paths.linker, expected(1));
    QCOMPARE(paths.debugger, expected(2));
}

// Follows an accepted offer through to all the places that hold the paths: the globals, the fields
// of the options dialog and zelmar.ini.
void TestFirstSteps::acceptedToolsAreTakenAsTheOptionsDialogTakesThem()
{
    place({"TASM/BIN/TASM.EXE", "TASM/BIN/TLINK.EXE"});
    // A debugger set before stays, since none was found.
    options().eDebug->setText(QStringLiteral("/usr/bin/td"));
    // Queued in advance, as the box is asked and answered inside offerCourseTools().
    prompts().answerMessage(PromptAnswer::Yes);
    form().offerCourseTools();
    QCOMPARE(prompts().messages().size(), 1);
    const ScriptedPrompts::Asked box = prompts().messages().first();
    QCOMPARE(box.caption, QStringLiteral("Zelmar"));
    QCOMPARE(box.buttons, PromptButtons::YesNo);
    QCOMPARE(box.icon, PromptIcon::Information);
    QCOMPARE(box.text,
             QStringLiteral("На компьютере найдены программы для Zelmar:\n\n"
                            "Транслятор: %1\nКомпоновщик: %2\nОтладчик: не найден\n\n"
                            "Использовать их? Пути можно изменить в «Настройки → Главные» "
                            "(Ctrl+T).")
                 .arg(home(QStringLiteral("TASM/BIN/TASM.EXE")),
                      home(QStringLiteral("TASM/BIN/TLINK.EXE"))));
    QCOMPARE(TasmPath, home(QStringLiteral("TASM/BIN/TASM.EXE")));
    QCOMPARE(TlinkPath, home(QStringLiteral("TASM/BIN/TLINK.EXE")));
    QCOMPARE(options().eTasm->text(), TasmPath);
    QCOMPARE(options().eTlink->text(), TlinkPath);
    // Compared as bytes, so the CR LF line ends and the order of the keys count too. There is no
    // FindTools key after a yes.
    QCOMPARE(folder().read(QStringLiteral("zelmar.ini")),
             QStringLiteral("[Path]\r\nTasm=%1\r\nTlink=%2\r\nDebug=/usr/bin/td\r\n")
                 .arg(TasmPath, TlinkPath)
                 .toUtf8());
    // With paths set, the next start asks nothing.
    form().offerCourseTools();
    QCOMPARE(prompts().messages().size(), 1);
}

void TestFirstSteps::aDeclinedOfferIsNotMadeAgain()
{
    // The assembler alone is enough for an offer.
    place({"TASM/BIN/TASM.EXE"});
    prompts().answerMessage(PromptAnswer::No);
    form().offerCourseTools();
    QCOMPARE(prompts().messages().size(), 1);
    QVERIFY(TasmPath.isEmpty());
    QVERIFY(options().eTasm->text().isEmpty());
    // A refusal leaves the paths empty, so the paths cannot tell the next start to keep quiet.
    // FindTools=0 is what does.
    QCOMPARE(folder().read(QStringLiteral("zelmar.ini")), QByteArray("[Path]\r\nFindTools=0\r\n"));
    restart({QStringLiteral("zelmar")});
    // The count is still 1 after the restart: it includes the question from before, and no second
    // one has come.
    form().offerCourseTools();
    QCOMPARE(prompts().messages().size(), 1);
}

void TestFirstSteps::nothingIsOfferedWithoutToolsOrWithPathsSet()
{
    // Called before any file is placed: nothing found, nothing asked.
    form().offerCourseTools();
    place({"TASM/BIN/TASM.EXE"});
    // One path is enough to stop the offer, even that of another tool than the one found, and even
    // if no such file exists.
    TlinkPath = QStringLiteral("/somewhere/TLINK.EXE");
    form().offerCourseTools();
    QVERIFY(prompts().asked().isEmpty());
    // No offer means no answer to remember, so the settings file is not created.
    QVERIFY(!QFile::exists(folder().filePath(QStringLiteral("zelmar.ini"))));
}

void TestFirstSteps::helpAndVersionNeedNoWindow_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("firstLine");
    // ZELMAR_VERSION is a string literal from the build and is joined to the name before it.
    tableRow("version", "--version", "Zelmar " ZELMAR_VERSION);
    tableRow("help", "--help", "Использование: zelmar [ФАЙЛ]");
}

void TestFirstSteps::helpAndVersionNeedNoWindow()
{
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);
    // No display at all: the answer must come before anything needs one.
    QProcess zelmar;
    // QT_QPA_PLATFORM has to go as well: inherited from the test run, it could name a platform
    // that works without a display. The runtime folder is moved to the test's own, away from the
    // sockets and locks of the user's session.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder().path());
    zelmar.setProcessEnvironment(environment);
    zelmar.start(QStringLiteral(ZELMAR_PATH), {argument});
    QVERIFY(zelmar.waitForFinished(10000));
    QCOMPARE(zelmar.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zelmar.exitCode(), 0);
    // The help text is Russian and is decoded by the locale's encoding.
    const QString out = QString::fromLocal8Bit(zelmar.readAllStandardOutput());
    QCOMPARE(out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY(out.endsWith(QLatin1Char('\n')));
    // A complaint about the absent display would show up here even if the exit code were 0.
    QCOMPARE(zelmar.readAllStandardError(), QByteArray());
    QVERIFY(!QFile::exists(folder().filePath(QStringLiteral("zelmar.ini"))));
}

// Polls the program's state while handling events, for 20 seconds at most. A result of -1 means it
// crashed or had to be killed, so a test that expects 0 fails in both cases.
int TestFirstSteps::runSecondCopy(const QString &lockFolder,
                                  const QString &workFolder,
                                  const QStringList &arguments)
{
    QProcess zelmar;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program takes its lock folder from this variable, so the copy meets the lock of the test
    // and not that of a Zelmar the user has open.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), lockFolder);
    zelmar.setProcessEnvironment(environment);
    zelmar.setWorkingDirectory(workFolder);
    // What the program prints goes to the test's own output, where it helps to explain a failure.
    zelmar.setProcessChannelMode(QProcess::ForwardedChannels);
    zelmar.start(QStringLiteral(ZELMAR_PATH), arguments);
    // The running copy is this test: its events must go on while the second copy talks to it.
    QDeadlineTimer deadline(20000);
    while (zelmar.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    // The loop ends for two reasons, so the state is asked again. After kill() the process is
    // waited for, so that the QProcess is not destroyed while it still runs.
    if (zelmar.state() != QProcess::NotRunning) {
        zelmar.kill();
        zelmar.waitForFinished();
        return -1;
    }
    return zelmar.exitStatus() == QProcess::NormalExit ? zelmar.exitCode() : -1;
}

void TestFirstSteps::aSecondCopyHandsItsFileOver_data()
{
    // How the running copy's pages stand before the request: one untouched page, one with typed
    // text, or the file already open on a second page.
    QTest::addColumn<QString>("before"); // "blank", "edited", "holding"
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("page");    // the page that then shows the file, -1 for none
    QTest::addColumn<QString>("box"); // a box the running copy shows, if any
    tableRow("into the blank first page", "blank", QStringList{"prog.asm"}, 0, "");
    tableRow("into the next page beside an edited one", "edited", QStringList{"prog.asm"}, 1, "");
    // Page 0 is made current beforehand, so reaching page 1 without a third page shows that the
    // open file was found again.
    tableRow("a page that holds it already", "holding", QStringList{"prog.asm"}, 1, "");
    tableRow("no file: only to the front", "edited", QStringList{}, -1, "");
    // The expected box is written as caption, bar and text. The running copy shows it, while the
    // second copy still ends with 0.
    tableRow("a file that is not there",
             "blank",
             QStringList{"gone.asm"},
             -1,
             "Ошибка!|Файл, указанный в параметрах, не найден.");
}

void TestFirstSteps::aSecondCopyHandsItsFileOver()
{
    QFETCH(QString, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, page);
    QFETCH(QString, box);
    const QString locks = folder().filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(locks));
    // The XDG rules want the runtime folder to be open to its owner only, and Qt checks this.
    QFile::setPermissions(locks,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    folder().write(QStringLiteral("lab/prog.asm"), "nop\r\n");
    const QString prog = folder().filePath(QStringLiteral("lab/prog.asm"));
    if (before == QLatin1String("edited")) {
        // Typed text makes page 0 no longer blank, so the file has to go to another page.
        QTest::keyClicks(pages().Memos()[0], QStringLiteral("mine"));
    } else if (before == QLatin1String("holding")) {
        form().mNewPageClick();
        prompts().answerOpen(prog);
        form().mOpenClick();
        form().pages().setCurrent(0);
    }
    // This test is the running copy: it holds the lock and listens.
    SingleInstance running(locks);
    QVERIFY(running.tryAcquire());
    InstanceChannel channel;
    QVERIFY(channel.listen(locks));
    // The request goes to the form's own handler, so what follows is the form's work and not the
    // test's.
    connect(&channel, &InstanceChannel::requestReceived, &form(), &TMainForm::secondCopyRequest);
    if (!box.isEmpty())
        prompts().answerMessage(PromptAnswer::Ok);
    const QString start = QDir::currentPath();

    // The file is named relative to "lab", the second copy's folder. The running copy is in
    // another one, so finding the file depends on that folder being passed along.
    QCOMPARE(runSecondCopy(locks, folder().filePath(QStringLiteral("lab")), arguments), 0);
    QCOMPARE(prompts().messageTexts(), box.isEmpty() ? QStringList() : QStringList{box});
    if (page < 0) {
        QCOMPARE(pages().PageCount(), before == QLatin1String("holding") ? 2 : 1);
        // With no file opened, the running copy keeps its current folder.
        QCOMPARE(QDir::currentPath(), start);
        return;
    }
    QCOMPARE(pages().current(), page);
    QCOMPARE(pages().FileNames()[page], prog);
    QCOMPARE(pages().caption(page), QStringLiteral("prog.asm"));
    // The file has CR LF; in the page a line ends with LF alone.
    QCOMPARE(memoText(pages().Memos()[page]), QStringLiteral("nop\n"));
    // In each row with a file its page is the last one: 1 page in all for page 0, 2 for page 1.
    QCOMPARE(pages().PageCount(), page + 1);
    // Opening the file moves the running copy to the file's folder.
    QCOMPARE(QDir::currentPath(), folder().filePath(QStringLiteral("lab")));
    if (before == QLatin1String("edited"))
        QCOMPARE(memoText(pages().Memos()[0]), QStringLiteral("mine"));
}

void TestFirstSteps::aSecondCopyDoesNotWaitForACopyThatDoesNotListen()
{
    // A running copy that holds the lock but takes no request (an older one, or one that hangs):
    // the second copy gives up soon and shows nothing.
    const QString locks = folder().filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(locks));
    QFile::setPermissions(locks,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only the lock is taken and no InstanceChannel listens, so the second copy finds a running
    // program that gives no answer.
    SingleInstance running(locks);
    QVERIFY(running.tryAcquire());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runSecondCopy(locks, folder().path(), {QStringLiteral("x.asm")}), 0);
    // Tighter than the 20 seconds after which runSecondCopy() kills the program: it must give up
    // by itself, and the time measured includes its start.
    QVERIFY(clock.elapsed() < 10000);
}

QTEST_MAIN(TestFirstSteps)
#include "tst_firststeps.moc"
