// SPDX-License-Identifier: MIT
// "Транслятор" and "Компоновщик" with fake tools: the checks and their boxes, the pages written,
// the command lines, the arguments and folder each tool gets, and the program or debugger started.
#include "fakes/formtestcase.h"
#include "fakes/systemfixtures.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/commands/buildcommands.h"
#include "gui/dialogs/options.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <optional>

// The tests press the real form's buttons, BitBtn3 for the assembler and BitBtn4 for the linker,
// while the tools behind them are copies of one fake program. Each copy adds its name, folder and
// arguments to a log, which runs() reads back. Dialogs are answered by prompts(), which also
// records the messages shown.
class TestBuildCommands : public FormTestCase
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so the rows
    // share no folder, log or tool paths set here.
    void init();

    void oneRequestEndToEnd();
    void everyAssemblerSwitchInTableOrder();
    void assemblerNeedsItsPath();
    void aToolPathThatNamesNoFileSaysWhereToSetIt_data();
    void aToolPathThatNamesNoFileSaysWhereToSetIt();
    void assemblerTakesTheStoredNameOfTheCommandLineFile();
    void assemblerWritesEveryBoundPage();
    void aFailedPageWriteStopsTheRun_data();
    void aFailedPageWriteStopsTheRun();
    void aToolThatCannotStartIsReportedInTheOutputWindow();
    void linkerChecks_data();
    void linkerChecks();
    void linkerSwitchesAndExeBeforeCom();
    void missingProgramIsReportedForEachOption();
    void debuggerCommand();
    void aPageAJumpOpenedBuildsItsProgram();
    void aJumpOpenedPageIsWrittenOnlyWhenEdited_data();
    void aJumpOpenedPageIsWrittenOnlyWhenEdited();
    void aJumpOpenedPageOutlivesItsProgramsPage_data();
    void aJumpOpenedPageOutlivesItsProgramsPage();
    void aStoppedLinkStartsNoProgram();
    void buildAndRun_data();
    void buildAndRun();
    void theBuildCommandsHaveKeys();
    void aCrashIsToldFromAStop();
    void mainWindowTakesNoInputWhileAToolRuns();
    void dropsWaitUntilTheToolEnds();
    void commandsAreRefusedWhileAToolRuns_data();
    void commandsAreRefusedWhileAToolRuns();
    void theKeyboardStaysWithThePage();
    void theOutputWindowFollowsTheMainWindow();
    void fileNamesReachTheToolsLiterally_data();
    void fileNamesReachTheToolsLiterally();
    void windowsToolsGoThroughWine();
    void aWindowsToolWineCannotLoadFails_data();
    void aWindowsToolWineCannotLoadFails();
    void windowsToolsNeedTheirWine_data();
    void windowsToolsNeedTheirWine();

private:
    QString tool(const QString &name) const;
    void tick(const char *name, bool on = true) const;
    void setText(const char *name, const QString &text) const;
    /// Page 1 bound to src/prog.asm, opened through the open command.
    void openProgram();
    // Reads the log afresh at each call, in the order the runs were recorded.
    QList<FakeToolRun> runs() const;
    /// Waits until the started program has recorded its run.
    bool waitForRuns(int count) const;
    /// Presses "Транслятор" with an assembler that prints a line and hangs; once the line is
    /// shown, `act` runs and then "Остановить" is pressed. Returns when the run has ended.
    void whileTheAssemblerHangs(const std::function<void(ToolOutputWindow &)> &act)
    {
        whileAToolHangs(form().BitBtn3, act);
    }
    /// The same with the tool that `button` starts.
    void whileAToolHangs(QPushButton *button, const std::function<void(ToolOutputWindow &)> &act);
    /// Page 1 bound to src/prog.asm, assembled with an assembler that reports an error in
    /// src/macros.inc (LF line ends, `includeBytes`), and the jump to that error made: page 2
    /// holds the include and is current.
    void jumpIntoTheInclude(const QByteArray &includeBytes = "line 1\nline 2\n");

    // Held in an optional because the value depends on the test folder, which is known only when
    // init() runs.
    std::optional<ScopedEnvironment> m_toolLog;
    // Kept as a member so that the fake assembler goes on reporting the same messages in the runs
    // that follow jumpIntoTheInclude().
    std::optional<ScopedEnvironment> m_messages;
};

void TestBuildCommands::init()
{
    // Qt Test calls this init() and not the base class's, so the base setup has to be run from
    // here. It comes first because the lines below already use folder() and the tool paths must
    // not be reset after they are set.
    FormTestCase::init();
    // Child processes inherit the environment, which is how the fake tools learn where to record
    // their runs.
    m_toolLog.emplace("FAKETOOL_LOG", folder().filePath(QStringLiteral("runs.log")).toLocal8Bit());
    QDir().mkpath(folder().filePath(QStringLiteral("tools")));
    // One executable plays the three tools. The log tells them apart by file name in lower case,
    // so the copy named TASM is recorded as "tasm". The debugger's path is not set here; tests
    // that need it fill in eDebug.
    for (const char *name : {"TASM", "TLINK", "td"})
        QFile::copy(QStringLiteral(FAKETOOL_PATH), tool(QLatin1String(name)));
    TasmPath = tool(QStringLiteral("TASM"));
    TlinkPath = tool(QStringLiteral("TLINK"));
}

QString TestBuildCommands::tool(const QString &name) const
{
    return folder().filePath(QStringLiteral("tools/") + name);
}

void TestBuildCommands::tick(const char *name, bool on) const
{
    auto *box = options().findChild<QCheckBox *>(QLatin1String(name));
    // A failed check returns from this helper alone. The failure is recorded, but the calling test
    // goes on with its next line.
    QVERIFY2(box, name);
    box->setChecked(on);
}

void TestBuildCommands::setText(const char *name, const QString &text) const
{
    auto *edit = options().findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->setText(text);
}

// Most tests begin here. The CRLF line ends matter, because the later checks compare the file byte
// by byte.
void TestBuildCommands::openProgram()
{
    folder().write(QStringLiteral("src/prog.asm"), "start:\r\n  int 21h");
    // The answer is queued before the command runs, because the command asks for the file name
    // while it is executing.
    prompts().answerOpen(folder().filePath(QStringLiteral("src/prog.asm")));
    form().mOpenClick();
    // Opening a file makes its folder the current one. The tools run there, which is why a bare
    // name such as prog.asm is enough on their command lines.
    QCOMPARE(QDir::currentPath(), folder().filePath(QStringLiteral("src")));
}

QList<FakeToolRun> TestBuildCommands::runs() const
{
    return fakeToolRuns(folder().filePath(QStringLiteral("runs.log")));
}

// A program or debugger is started without waiting for its end, so its entry can reach the log
// after the click has returned. This polls for at most ten seconds while events go on being
// processed.
bool TestBuildCommands::waitForRuns(int count) const
{
    QDeadlineTimer deadline(10000);
    while (runs().size() < count && !deadline.hasExpired())
        QTest::qWait(10);
    // Equality also catches a run too many, which a test for "at least" would let pass.
    return runs().size() == count;
}

void TestBuildCommands::oneRequestEndToEnd()
{
    openProgram();
    const QString src = folder().filePath(QStringLiteral("src"));
    // The caret stands at the start of a newly opened page, so the typed text goes before
    // "start:".
    QTest::keyClicks(form().pages().Memos()[0], QStringLiteral("nop "));
    tick("CheckBox15"); // /zi
    tick("CheckBox3");  // /d with its field
    setText("Edit1", QStringLiteral("DEBUG"));
    setText("Edit4", QStringLiteral("/w2 /jJUMPS"));

    // The click returns after the assembler has ended, so its results can be checked at once. The
    // page is saved before the tool starts.
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    QCOMPARE(folder().read(QStringLiteral("src/prog.asm")), QByteArray("nop start:\r\n  int 21h"));
    QVERIFY(!form().pages().isModified(0));
    // The switches follow the order of the table and not the order of ticking: /zi was ticked
    // first but comes after /d. The field's text is joined to its switch, as in /dDEBUG, and the
    // free switches of Edit4 come just before the file name.
    QCOMPARE(form().buildCommands().CmdLine(),
             TasmPath + QStringLiteral(" /dDEBUG /zi /w2 /jJUMPS prog.asm"));
    QCOMPARE(runs().size(), 1);
    QCOMPARE(runs()[0].tool, QStringLiteral("tasm"));
    QCOMPARE(runs()[0].cwd, src);
    QCOMPARE(runs()[0].args, (QStringList{"/dDEBUG", "/zi", "/w2", "/jJUMPS", "prog.asm"}));
    // The fake assembler leaves an object file, and the linker step below depends on it.
    QVERIFY(QFile::exists(folder().filePath(QStringLiteral("src/prog.obj"))));
    QVERIFY(form().buildCommands().toolOutput()->isVisible());
    QVERIFY(form().buildCommands().toolOutput()->text().startsWith(form().buildCommands().CmdLine()
                                                                   + QLatin1Char('\n')));
    QVERIFY(form().buildCommands().toolOutput()->text().endsWith(
        QStringLiteral("код завершения 0\nУспешно")));

    // Ticked in the order /v, /3 to show that the command line again follows the table.
    tick("CheckBox22"); // /v
    tick("CheckBox17"); // /3
    tick("cbExecute");
    // The quotes group words: the program gets two arguments, "a" and "b c", while the displayed
    // command line keeps the text as typed.
    setText("Edit6", QStringLiteral("a \"b c\""));
    form().BitBtn4->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    QCOMPARE(form().buildCommands().LinkCmdLine(), TlinkPath + QStringLiteral(" /3 /v prog.obj"));
    QCOMPARE(form().buildCommands().RunCmdLine(), QStringLiteral("prog.exe a \"b c\""));
    QCOMPARE(form().buildCommands().TargetFileName(), QStringLiteral("prog.exe"));
    // The third run is the program itself, which the form does not wait for. The first two are the
    // assembler and the linker.
    QVERIFY(waitForRuns(3));
    QCOMPARE(runs()[1].tool, QStringLiteral("tlink"));
    QCOMPARE(runs()[1].cwd, src);
    QCOMPARE(runs()[1].args, (QStringList{"/3", "/v", "prog.obj"}));
    QCOMPARE(runs()[2].tool, QStringLiteral("prog.exe"));
    QCOMPARE(runs()[2].cwd, src);
    QCOMPARE(runs()[2].args, (QStringList{"a", "b c"}));
}

void TestBuildCommands::everyAssemblerSwitchInTableOrder()
{
    openProgram();
    // Every box of the assembler's tab, past the rule that keeps one of each group, and every
    // field that follows a switch.
    const QList<QCheckBox *> boxes = options().tsTasm->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        // With its signals blocked the box still changes its state, but nothing that listens to it
        // can untick the others of its group.
        const QSignalBlocker pastTheRule(box);
        box->setChecked(true);
    }
    // These three fields complete the switches /d, /i and /m, giving /dDEBUG, /iinc and /m3.
    setText("Edit1", QStringLiteral("DEBUG"));
    setText("Edit2", QStringLiteral("inc"));
    setText("Edit3", QStringLiteral("3"));
    form().BitBtn3->click();
    QCOMPARE(runs().size(), 1);
    // Sixteen switches and the file name. The order is fixed, so a new switch in the table has to
    // be added here at the same place.
    QCOMPARE(runs()[0].args,
             (QStringList{"/a",
                          "/s",
                          "/dDEBUG",
                          "/e",
                          "/r",
                          "/iinc",
                          "/l",
                          "/la",
                          "/ml",
                          "/mx",
                          "/mu",
                          "/m3",
                          "/t",
                          "/z",
                          "/zi",
                          "/zd",
                          "prog.asm"}));
}

void TestBuildCommands::assemblerNeedsItsPath()
{
    openProgram();
    // The edit makes it visible whether the page was saved. The path is checked first, so a
    // refused run leaves the page modified and the file as it was.
    QTest::keyClicks(form().pages().Memos()[0], QStringLiteral("x"));
    TasmPath.clear();
    prompts().answerMessage(PromptAnswer::Ok);
    form().BitBtn3->click();
    QCOMPARE(prompts().messageTexts(),
             QStringList{"Ошибка!|Не указан путь к Транслятору.\n"
                         "Путь задаётся в «Настройки → Главные» (Ctrl+T)."});
    QCOMPARE(prompts().messages()[0].icon, PromptIcon::Error);
    QVERIFY(form().pages().isModified(0));
    QCOMPARE(folder().read(QStringLiteral("src/prog.asm")), QByteArray("start:\r\n  int 21h"));
    QVERIFY(runs().isEmpty());

    // A path of one blank passes the test and simply fails to start.
    TasmPath = QStringLiteral(" ");
    form().BitBtn3->click();
    // Still the one message from the empty path, so the second click has added none.
    QCOMPARE(prompts().messages().size(), 1);
    // Two blanks: the first is the path itself, the second separates it from the file name.
    QCOMPARE(form().buildCommands().CmdLine(), QStringLiteral("  prog.asm"));
}

void TestBuildCommands::aToolPathThatNamesNoFileSaysWhereToSetIt_data()
{
    QTest::addColumn<bool>("linker");
    QTest::addColumn<QString>("path"); // relative to the test folder
    QTest::addColumn<QString>("text");
    tableRow("the assembler",
             false,
             "nowhere/TASM.EXE",
             "Ошибка!|Файл Транслятора не найден: %1.\n"
             "Путь задаётся в «Настройки → Главные» (Ctrl+T).");
    // The path exists but is a folder, so a test for mere existence would not be enough.
    tableRow("the assembler, a folder",
             false,
             "tools",
             "Ошибка!|Файл Транслятора не найден: %1.\n"
             "Путь задаётся в «Настройки → Главные» (Ctrl+T).");
    // The linker's message has a different caption from the assembler's, and the rows fix both.
    tableRow("the linker",
             true,
             "nowhere/TLINK.EXE",
             "Zelmar|Файл Компоновщика не найден: %1.\n"
             "Путь задаётся в «Настройки → Главные» (Ctrl+T).");
}

void TestBuildCommands::aToolPathThatNamesNoFileSaysWhereToSetIt()
{
    QFETCH(bool, linker);
    QFETCH(QString, path);
    QFETCH(QString, text);
    openProgram();
    // The linker also refuses to run without an object file. With one in place the path is the
    // only thing left to report.
    folder().write(QStringLiteral("src/prog.obj"), "OBJ");
    (linker ? TlinkPath : TasmPath) = folder().filePath(path);
    prompts().answerMessage(PromptAnswer::Ok);
    (linker ? form().BitBtn4 : form().BitBtn3)->click();
    QCOMPARE(prompts().messageTexts(), QStringList{text.arg(folder().filePath(path))});
    QVERIFY(runs().isEmpty());
    // The check comes before a run is prepared, so the output window has not even been created.
    QVERIFY(!form().buildCommands().toolOutput());
}

// A file named on the program's own command line is passed to the assembler by its full stored
// path. A file opened through the command is passed by its bare name.
void TestBuildCommands::assemblerTakesTheStoredNameOfTheCommandLineFile()
{
    folder().write(QStringLiteral("src/Main.ASM"), "nop");
    restart({QStringLiteral("zelmar"), QStringLiteral("src/Main.ASM")});
    TasmPath = tool(QStringLiteral("TASM")); // the settings load emptied it
    const QString stored = folder().filePath(QStringLiteral("src/Main.ASM"));
    QCOMPARE(form().pages().FileNames()[0], stored);
    form().BitBtn3->click();
    QCOMPARE(runs().size(), 1);
    // The path keeps the letter case of the file, Main.ASM, as well as its folder.
    QCOMPARE(runs()[0].args, QStringList{stored});

    // After a New, the flag is gone: a bound page passes its bare name.
    form().mNewClick();
    // The same page is bound again, this time through the open command, and the argument is now
    // the bare name.
    openProgram();
    form().BitBtn3->click();
    QCOMPARE(runs().size(), 2);
    QCOMPARE(runs()[1].args, QStringList{"prog.asm"});
}

void TestBuildCommands::assemblerWritesEveryBoundPage()
{
    openProgram();
    // Page 2 bound to another file and changed; page 3 unbound, the current one, changed.
    form().mNewPageClick();
    folder().write(QStringLiteral("src/inc.asm"), "old");
    prompts().answerOpen(folder().filePath(QStringLiteral("src/inc.asm")));
    form().mOpenClick();
    QTest::keyClicks(form().pages().Memos()[1], QStringLiteral("new "));
    form().mNewPageClick();
    QTest::keyClicks(form().pages().Memos()[2], QStringLiteral("unbound"));

    prompts().answerSave(QString()); // the Save of the current page is cancelled
    form().BitBtn3->click();
    // The bound page that is not current is written too, so that the assembler would read the
    // edited text of an include.
    QCOMPARE(folder().read(QStringLiteral("src/inc.asm")), QByteArray("new old"));
    // Writing the bound pages does not clear their modified flag. In oneRequestEndToEnd() the flag
    // goes because the current page is saved first.
    QVERIFY(form().pages().isModified(1));
    QVERIFY(form().pages().isModified(2));
    QCOMPARE(runs().size(), 1);
    // Cancelling the save does not cancel the run. The page has no file name, so the assembler
    // starts with no arguments and its command line is the path alone.
    QCOMPARE(runs()[0].args, QStringList{});
    QCOMPARE(form().buildCommands().CmdLine(), TasmPath);
}

void TestBuildCommands::aFailedPageWriteStopsTheRun_data()
{
    QTest::addColumn<bool>("diskFull"); // else the file is read-only
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only") << false << "Access is denied";
    // The text depends on the system and its language, so it is taken from the same error code and
    // not written out here.
    QTest::newRow("disk full") << true << systemErrorText(EFBIG);
}

void TestBuildCommands::aFailedPageWriteStopsTheRun()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, reason);
    openProgram();
    const QString path = folder().filePath(QStringLiteral("src/prog.asm"));
    if (!diskFull)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    {
        // The page is not modified: only the write of every bound page meets the full disk.
        std::optional<FileSizeLimit> limit;
        // The limit is created for the disk-full row alone, since the left side of the condition
        // is false for the other. The page's 17 characters do not fit into 8. Where no limit can
        // be set the row is skipped.
        if (diskFull && !limit.emplace(8).isActive())
            QSKIP("this system limits no file sizes");
        // The block ends after the click, which lifts the limit before the results are read.
        prompts().answerMessage(PromptAnswer::Ok);
        form().BitBtn3->click();
    }
    QCOMPARE(
        prompts().messageTexts(),
        QStringList{QStringLiteral("Zelmar|Cannot create file \"%1\". %2.").arg(path, reason)});
    QVERIFY(runs().isEmpty());
    // The old contents survive the failed write: the file is neither emptied nor cut short at the
    // limit.
    QCOMPARE(folder().read(QStringLiteral("src/prog.asm")), QByteArray("start:\r\n  int 21h"));
}

void TestBuildCommands::aToolThatCannotStartIsReportedInTheOutputWindow()
{
    openProgram();
    // A file that is there but no program the system can start.
    TasmPath = folder().filePath(QStringLiteral("tools/TASM.EXE"));
    // Because the file exists, the path check lets it through and the failure comes from the start
    // itself. That is reported in the output window and not in a message box.
    folder().write(QStringLiteral("tools/TASM.EXE"), "just text");
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    const QStringList lines = form().buildCommands().toolOutput()->text().split(QLatin1Char('\n'));
    // The command, the reason and the outcome. The reason ends with the system's own words, so
    // only its beginning is compared below.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], TasmPath + QStringLiteral(" prog.asm"));
    QVERIFY(lines[1].startsWith(QStringLiteral("Не удалось запустить программу: ")));
    QCOMPARE(lines[2], QStringLiteral("Не удалось запустить"));
}

void TestBuildCommands::linkerChecks_data()
{
    // Each setup breaks one condition. Row 2 needs no extra step, because openProgram() creates
    // the source but no object file.
    QTest::addColumn<int>("setup"); // 0: no linker path, 1: unbound page, 2: no object file
    QTest::addColumn<QString>("text");
    tableRow("no path",
             0,
             "Не указан путь к Компоновщику.\nПуть задаётся в «Настройки → Главные» (Ctrl+T).");
    tableRow(
        "unbound page",
        1,
        "Не указан файл или текст в Редакторе не сохранен. Сохраните его и оттранслируйте файл.");
    tableRow("no object file", 2, "Объектный файл не найден. Возможно исходник не оттранслирован.");
}

void TestBuildCommands::linkerChecks()
{
    QFETCH(int, setup);
    QFETCH(QString, text);
    // Without openProgram() the form keeps its page without a file, which is the condition row 1
    // is about.
    if (setup != 1)
        openProgram();
    if (setup == 0)
        TlinkPath.clear();
    prompts().answerMessage(PromptAnswer::Ok);
    form().BitBtn4->click();
    QCOMPARE(prompts().messageTexts(), QStringList{QStringLiteral("Zelmar|") + text});
    QCOMPARE(prompts().messages()[0].icon, PromptIcon::Error);
    QVERIFY(runs().isEmpty());
}

void TestBuildCommands::linkerSwitchesAndExeBeforeCom()
{
    openProgram();
    folder().write(QStringLiteral("src/prog.obj"), "OBJ");
    // The boxes are ticked in the reverse of the order expected below, so an order of ticking
    // could not pass for the table's.
    for (const char *box : {"CheckBox24",
                            "CheckBox22",
                            "CheckBox23",
                            "CheckBox21",
                            "CheckBox20",
                            "CheckBox19",
                            "CheckBox18",
                            "CheckBox17"})
        tick(box);
    setText("Edit5", QStringLiteral("/Lc:\\lib"));
    form().BitBtn4->click();
    QCOMPARE(form().buildCommands().LinkCmdLine(),
             TlinkPath + QStringLiteral(" /3 /c /d /l /s /t /v /x /Lc:\\lib prog.obj"));
    QCOMPARE(runs().size(), 1);
    QCOMPARE(
        runs()[0].args,
        (QStringList{"/3", "/c", "/d", "/l", "/s", "/t", "/v", "/x", "/Lc:\\lib", "prog.obj"}));
    // With /t the fake linker writes prog.com, which leaves the folder without an .exe until the
    // copy below is made.
    QVERIFY(QFile::exists(folder().filePath(QStringLiteral("src/prog.com"))));

    // Both an .exe and a .com: the .exe is started.
    QFile::copy(QStringLiteral(FAKETOOL_PATH), folder().filePath(QStringLiteral("src/prog.exe")));
    // Now the run option is on and both programs exist, so the choice between them shows in
    // RunCmdLine().
    tick("cbExecute");
    form().BitBtn4->click();
    QCOMPARE(form().buildCommands().RunCmdLine(), QStringLiteral("prog.exe"));
    // Two links and one started program.
    QVERIFY(waitForRuns(3));
    QCOMPARE(runs()[2].tool, QStringLiteral("prog.exe"));
}

void TestBuildCommands::missingProgramIsReportedForEachOption()
{
    openProgram();
    folder().write(QStringLiteral("src/prog.obj"), "OBJ");
    // The copy named td records its run but writes no program, so the link succeeds and the
    // executable is still missing.
    TlinkPath = tool(QStringLiteral("td")); // links nothing
    // The dialog keeps at most one run option ticked, but the command tests each of them: both
    // are ticked here past the dialog's rule, and each reports the missing program.
    for (const char *name : {"cbExecute", "cbDebug"}) {
        auto *box = options().findChild<QCheckBox *>(QLatin1String(name));
        const QSignalBlocker pastTheRule(box);
        box->setChecked(true);
    }
    // One answer for each ticked option, because each of them shows its own message box.
    prompts().answerMessage(PromptAnswer::Ok);
    prompts().answerMessage(PromptAnswer::Ok);
    form().BitBtn4->click();
    QCOMPARE(prompts().messages().size(), 2);
    for (const auto &box : prompts().messages())
        QCOMPARE(box.caption + QLatin1Char('|') + box.text,
                 QStringLiteral("Zelmar|Исполняемый Файл не найден."));
}

void TestBuildCommands::debuggerCommand()
{
    openProgram();
    folder().write(QStringLiteral("src/prog.obj"), "OBJ");
    tick("cbDebug");
    // The debugger has no default path in init(), so it is given in its field.
    setText("eDebug", tool(QStringLiteral("td")));
    setText("Edit7", QStringLiteral("-x"));
    setText("Edit6", QStringLiteral("a b"));
    form().BitBtn4->click();
    // The order is the debugger, its own switches from Edit7, the program, and last the program's
    // arguments from Edit6. What follows prog.exe is meant for the program.
    QCOMPARE(form().buildCommands().RunCmdLine(),
             tool(QStringLiteral("td")) + QStringLiteral(" -x prog.exe a b"));
    // The link comes first and the debugger second. The program itself is not in the log, since
    // the fake debugger does not start it.
    QVERIFY(waitForRuns(2));
    QCOMPARE(runs()[1].tool, QStringLiteral("td"));
    QCOMPARE(runs()[1].cwd, folder().filePath(QStringLiteral("src")));
    QCOMPARE(runs()[1].args, (QStringList{"-x", "prog.exe", "a", "b"}));
}

void TestBuildCommands::jumpIntoTheInclude(const QByteArray &includeBytes)
{
    openProgram();
    folder().write(QStringLiteral("src/macros.inc"), includeBytes);
    // The assembler names the include as DOS tools do, in capitals.
    m_messages.emplace("FAKETOOL_MESSAGES", "MACROS.INC");
    form().BitBtn3->click();
    // The index passed to goToToolMessage() counts from zero, so 1 is the second of these three
    // messages, the one that points into the include.
    QCOMPARE(form().buildCommands().messages().rowCount(), 3);
    form().goToToolMessage(1);
    QCOMPARE(form().pages().current(), 1);
    // The page is bound to the name the file has on disk, macros.inc, although the message said
    // MACROS.INC.
    QCOMPARE(form().pages().FileNames()[1], folder().filePath(QStringLiteral("src/macros.inc")));
}

// A page opened by a jump belongs to the program whose messages led there. Building from it
// therefore assembles and links prog.asm, not the include.
void TestBuildCommands::aPageAJumpOpenedBuildsItsProgram()
{
    jumpIntoTheInclude();
    // The student fixes the include and presses the buttons on its page.
    QTest::keyClicks(form().pages().Memos()[1], QStringLiteral("fixed "));
    form().BitBtn3->click();
    // The first run is the one made in jumpIntoTheInclude().
    QCOMPARE(runs().size(), 2);
    QCOMPARE(runs()[1].args, QStringList{"prog.asm"});
    QCOMPARE(form().buildCommands().CmdLine(), TasmPath + QStringLiteral(" prog.asm"));
    QVERIFY(form().buildCommands().toolOutput()->text().startsWith(
        TasmPath + QStringLiteral(" prog.asm\n")));
    // The fix is saved under the include's own name, and the program is not renamed.
    QCOMPARE(folder().read(QStringLiteral("src/macros.inc")),
             QByteArray("line 1\r\nfixed line 2\r\n"));
    QVERIFY(!form().pages().isModified(1));
    QCOMPARE(form().pages().current(), 1);

    form().BitBtn4->click();
    QCOMPARE(runs().size(), 3);
    QCOMPARE(runs()[2].args, QStringList{"prog.obj"});
    QCOMPARE(form().buildCommands().LinkCmdLine(), TlinkPath + QStringLiteral(" prog.obj"));
    QVERIFY(prompts().messageTexts().isEmpty());

    // A jump from this run's messages into the include finds its page, which still belongs to
    // the program.
    form().goToToolMessage(1);
    QCOMPARE(form().pages().current(), 1);
    // The include's page is reused. A second page for the same file would make the count 3.
    QCOMPARE(form().pages().PageCount(), 2);
    form().BitBtn3->click();
    QCOMPARE(runs().last().args, QStringList{"prog.asm"});
}

void TestBuildCommands::aJumpOpenedPageIsWrittenOnlyWhenEdited_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("an include with LF line ends") << false;
    QTest::newRow("a read-only include") << true;
}

void TestBuildCommands::aJumpOpenedPageIsWrittenOnlyWhenEdited()
{
    QFETCH(bool, readOnly);
    jumpIntoTheInclude();
    const QString include = folder().filePath(QStringLiteral("src/macros.inc"));
    if (readOnly)
        QVERIFY(QFile::setPermissions(include, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // The fix is made in the program; the include was only looked at.
    QTest::keyClicks(form().pages().Memos()[0], QStringLiteral("nop "));
    form().BitBtn3->click();
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    // One run from the jump and two from the clicks. The read-only include stopped neither of
    // them.
    QCOMPARE(runs().size(), 3);
    // The LF line ends prove that the include was not written, since a write would have made them
    // CRLF.
    QCOMPARE(folder().read(QStringLiteral("src/macros.inc")), QByteArray("line 1\nline 2\n"));
    QCOMPARE(folder().read(QStringLiteral("src/prog.asm")), QByteArray("nop start:\r\n  int 21h"));
    if (!readOnly)
        return;

    // An edited read-only include is refused: Save says so, and the run stops there.
    QTest::keyClicks(form().pages().Memos()[1], QStringLiteral("x"));
    // Two answers for one click: the save of the current page fails first, then the write of the
    // bound pages fails on the same file.
    prompts().answerMessage(PromptAnswer::Ok);
    prompts().answerMessage(PromptAnswer::Ok);
    form().BitBtn3->click();
    QCOMPARE(
        prompts().messageTexts(),
        (QStringList{
            QStringLiteral("Внимание|Ошибка при сохранении. Файл только для чтения."),
            QStringLiteral("Zelmar|Cannot create file \"%1\". Access is denied.").arg(include)}));
    QCOMPARE(runs().size(), 3);
    QCOMPARE(folder().read(QStringLiteral("src/macros.inc")), QByteArray("line 1\nline 2\n"));
}

void TestBuildCommands::aJumpOpenedPageOutlivesItsProgramsPage_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("the program's page closed") << "close";
    QTest::newRow("another file opened in the program's page") << "open";
    QTest::newRow("the program saved under another name") << "save as";
}

// The tie between an include's page and its program ends as soon as the program's page is closed
// or bound to another file. After that the include's page builds itself.
void TestBuildCommands::aJumpOpenedPageOutlivesItsProgramsPage()
{
    QFETCH(QString, change);
    jumpIntoTheInclude();
    form().pages().setCurrent(0);
    // In all three cases the include stays at index 1, even when the page at index 0 is closed, so
    // the lines below can address it directly.
    if (change == QLatin1String("close")) {
        form().mPageCloseClick();
    } else if (change == QLatin1String("open")) {
        folder().write(QStringLiteral("src/other.asm"), "nop");
        prompts().answerOpen(folder().filePath(QStringLiteral("src/other.asm")));
        form().mOpenClick();
    } else {
        // The edit gives the saved copy a change of its own. The new name src/copy.asm is what
        // breaks the tie.
        QTest::keyClicks(form().pages().Memos()[0], QStringLiteral("nop "));
        prompts().answerSave(folder().filePath(QStringLiteral("src/copy.asm")));
        form().mSaveAsClick();
    }
    form().pages().setCurrent(1);
    QTest::keyClicks(form().pages().Memos()[1], QStringLiteral("x"));
    // Now the include's page is a page like any other: it is assembled itself, and an unedited
    // include is written again with the others.
    form().BitBtn3->click();
    // The argument is now the include's own name, where the same click gave prog.asm before the
    // change.
    QCOMPARE(runs().last().args, QStringList{"macros.inc"});
    QCOMPARE(folder().read(QStringLiteral("src/macros.inc")), QByteArray("line 1\r\nxline 2\r\n"));
    QVERIFY(prompts().messageTexts().isEmpty());
    // Even with that file bound to the program's page again.
    if (change == QLatin1String("open")) {
        // Binding prog.asm to its old page again must not bring the tie back, so the include is
        // still the file that gets assembled.
        form().pages().setCurrent(0);
        prompts().answerOpen(folder().filePath(QStringLiteral("src/prog.asm")));
        form().mOpenClick();
        form().pages().setCurrent(1);
        form().BitBtn3->click();
        QCOMPARE(runs().last().args, QStringList{"macros.inc"});
    }
}

void TestBuildCommands::aStoppedLinkStartsNoProgram()
{
    openProgram();
    folder().write(QStringLiteral("src/prog.obj"), "OBJ");
    // A program left by an earlier link.
    QFile::copy(QStringLiteral(FAKETOOL_PATH), folder().filePath(QStringLiteral("src/prog.exe")));
    tick("cbExecute");
    // Nothing needs to happen while the linker hangs, so the action is empty and the helper goes
    // straight on to pressing Stop.
    whileAToolHangs(form().BitBtn4, [](ToolOutputWindow &) {});
    QVERIFY(prompts().messageTexts().isEmpty());
    // A negative start counts from the end, so this takes the last two lines of the output.
    QCOMPARE(form().buildCommands().toolOutput()->text().section(QLatin1Char('\n'), -2),
             QStringLiteral("Программа прервана\nПрервано"));
    // Nothing was started after it.
    QVERIFY(form().buildCommands().RunCmdLine().isEmpty());
    QCOMPARE(runs().size(), 1);
    QCOMPARE(runs()[0].tool, QStringLiteral("tlink"));
}

void TestBuildCommands::buildAndRun_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("option");          // the run option ticked, if any
    QTest::addColumn<QStringList>("tools");       // what ran, in order
    QTest::addColumn<QStringList>("programArgs"); // the started program's arguments
    // Text that the fake assembler and linker accept. The last two rows use sources that make one
    // of them fail.
    const QByteArray good = "start:\r\n  int 21h\r\n";
    // Unlike the linker button, this command starts the program even when no run option is ticked.
    tableRow("no run option: the program plainly",
             good,
             "",
             QStringList{"tasm", "tlink", "prog.exe"},
             QStringList{"x", "y"});
    tableRow("under the debugger",
             good,
             "cbDebug",
             QStringList{"tasm", "tlink", "td"},
             QStringList{"prog.exe", "x", "y"});
    // The assembler reports an error for this source, and the chain stops before the linker.
    tableRow("a failed assembly links nothing",
             QByteArray("  bad ax\r\n"),
             "",
             QStringList{"tasm"},
             QStringList{});
    // The source assembles, but the name it declares as external is defined nowhere, so the linker
    // fails. The ticked run option does not start a program then.
    tableRow("a failed link starts nothing",
             QByteArray("extrn PRINTNUM:near\r\n"),
             "cbExecute",
             QStringList{"tasm", "tlink"},
             QStringList{});
}

void TestBuildCommands::buildAndRun()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, option);
    QFETCH(QStringList, tools);
    QFETCH(QStringList, programArgs);
    openProgram();
    // The page opened by openProgram() still holds the default source, and a build would write
    // that text back. So the file is rewritten and opened a second time to bring the row's source
    // into the page.
    folder().write(QStringLiteral("src/prog.asm"), source);
    prompts().answerOpen(folder().filePath(QStringLiteral("src/prog.asm")));
    form().mOpenClick();
    if (!option.isEmpty())
        tick(option.toLatin1().constData());
    // The debugger's path is given in every row, but it is used only where cbDebug is ticked.
    setText("eDebug", tool(QStringLiteral("td")));
    setText("Edit6", QStringLiteral("x y"));
    form().findChild<QAction *>(QStringLiteral("buildAndRunAction"))->trigger();
    // The action returns before the started program has recorded itself, so the log is awaited and
    // then compared in order.
    QVERIFY(waitForRuns(int(tools.size())));
    QStringList ran;
    for (const FakeToolRun &run : runs())
        ran << run.tool;
    QCOMPARE(ran, tools);
    // An empty list stands for "nothing was started". The check is then that no command line for a
    // program was composed.
    if (!programArgs.isEmpty())
        QCOMPARE(runs().last().args, programArgs);
    else
        QVERIFY(form().buildCommands().RunCmdLine().isEmpty());
    QVERIFY(prompts().messageTexts().isEmpty());
}

void TestBuildCommands::theBuildCommandsHaveKeys()
{
    openProgram();
    form().show();
    // Shortcuts work in the active window only, so the keys below would be lost without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QMenu *menu = form().findChild<QMenu *>(QStringLiteral("buildMenu"));
    QVERIFY(menu);
    QStringList items;
    // Builds one string per entry, such as "&Выполнить|F9", with "-" for a separator. The
    // comparison thus fixes the texts, the keys and the order together.
    for (const QAction *action : menu->actions())
        items << (action->isSeparator()
                      ? QStringLiteral("-")
                      : action->text() + QLatin1Char('|') + action->shortcut().toString());
    QCOMPARE(items,
             (QStringList{"&Транслятор|Alt+F9",
                          "&Компоновщик|Ctrl+F9",
                          "&Выполнить|F9",
                          "-",
                          "&Следующее сообщение|F8",
                          "&Предыдущее сообщение|F7"}));
    QCOMPARE(form().BitBtn3->toolTip(), QStringLiteral("Транслятор (Alt+F9)"));
    QCOMPARE(form().BitBtn4->toolTip(), QStringLiteral("Компоновщик (Ctrl+F9)"));

    // The keys as the window system delivers them to the page.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F9, Qt::AltModifier);
    QTRY_COMPARE(runs().size(), 1);
    QCOMPARE(runs()[0].tool, QStringLiteral("tasm"));
    // The output window appears during the run. The next key must wait until the main window is
    // active again.
    QTRY_COMPARE(QApplication::activeWindow(), &form());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F9, Qt::ControlModifier);
    QTRY_COMPARE(runs().size(), 2);
    QCOMPARE(runs()[1].tool, QStringLiteral("tlink"));
    QTRY_COMPARE(QApplication::activeWindow(), &form());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F9);
    // Two runs came from the keys before, and F9 adds three: assembler, linker and program.
    QTRY_COMPARE(runs().size(), 5);
    QCOMPARE(runs()[4].tool, QStringLiteral("prog.exe"));
}

void TestBuildCommands::aCrashIsToldFromAStop()
{
#ifdef Q_OS_WIN
    QSKIP("a crash ends a program by an exception code on Windows, not by a signal");
#endif
    openProgram();
    // Makes the fake tool end itself by signal 11. The object lives to the end of the test, so the
    // run below is covered.
    const ScopedEnvironment crash("FAKETOOL_SIGNAL", "11");
    form().BitBtn3->click();
    ToolOutputWindow *out = form().buildCommands().toolOutput();
    // A crash names its signal and has its own outcome, where a run ended by the user reads
    // "Прервано".
    QCOMPARE(out->text().section(QLatin1Char('\n'), -2),
             QStringLiteral("Программа завершилась аварийно: сигнал 11\nАварийное завершение"));
    QCOMPARE(out->windowTitle(), QStringLiteral("Вывод программы — Аварийное завершение"));
}

// The click on the button does not return until the tool has ended, so whatever should happen
// during the run has to come from a timer. The form keeps processing events meanwhile, which lets
// that timer fire.
void TestBuildCommands::whileAToolHangs(QPushButton *button,
                                        const std::function<void(ToolOutputWindow &)> &act)
{
    // Optionals allow the settings to be taken back as soon as the run is over, so tools started
    // later by the same test do not hang.
    std::optional<ScopedEnvironment> hang;
    std::optional<ScopedEnvironment> oneLine;
    hang.emplace("FAKETOOL_HANG", "1");
    oneLine.emplace("FAKETOOL_LINES", "1");
    bool acted = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        ToolOutputWindow *out = form().buildCommands().toolOutput();
        // The output window may not exist yet, or may still hold an earlier run's text or none.
        // The tool's first line is the sign that it is really running.
        if (!out || !out->text().contains(QStringLiteral("line 1")))
            return;
        // Stopped before the action, because the action may process events itself. The timer would
        // then fire again and run it a second time.
        poll.stop();
        act(*out);
        acted = true;
        // Pressing Stop ends the hanging tool, and with it the click below.
        out->stopButton()->click();
    });
    poll.start(10);
    // A run that goes on regardless is stopped, so that the test fails instead of hanging.
    bool stillRunning = false;
    QTimer::singleShot(10000, this, [&] {
        stillRunning = true;
        if (ToolOutputWindow *out = form().buildCommands().toolOutput())
            out->stopButton()->click();
    });
    button->click();
    oneLine.reset();
    hang.reset();
    // Fails when the tool ended without its line having been seen, in which case the action was
    // not tested at all.
    QVERIFY(acted);
    QVERIFY(!stillRunning);
}

void TestBuildCommands::mainWindowTakesNoInputWhileAToolRuns()
{
    openProgram();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    whileTheAssemblerHangs([this](ToolOutputWindow &out) {
        // Input is sent directly to the widgets of the waiting window. The checks after the run
        // show that neither the keys nor the click had an effect.
        QTest::keyClicks(form().pages().Memos()[0], QStringLiteral("zz"));
        QTest::mouseClick(form().BitBtn4, Qt::LeftButton);
        // A close request while the tool runs is refused: the program must not end under it.
        QCloseEvent close;
        // The event is sent by hand so that its accepted flag can be read afterwards. An ignored
        // close request leaves the window open.
        QApplication::sendEvent(&form(), &close);
        QVERIFY(!close.isAccepted());
        // Stop stays reachable: a click on the waiting window brings the output window back.
        out.showMinimized();
        QTest::mouseClick(form().pages().Memos()[0]->viewport(), Qt::LeftButton);
        QTRY_VERIFY(out.isVisible() && !out.isMinimized());
    });
    QVERIFY(!memoText(form().pages().Memos()[0]).contains(QStringLiteral("zz")));
    QVERIFY(prompts().messageTexts().isEmpty()); // the linker button did nothing
    // The assembler's own run. A linker started by the click would be the second, and without an
    // object file it would have shown a message.
    QCOMPARE(runs().size(), 1);
    QVERIFY(form().buildCommands().toolOutput()->text().endsWith(
        QStringLiteral("Программа прервана\nПрервано")));
}

/// Drags `text` onto a memo's viewport near its top left corner and drops it there, as the
/// window system delivers a drag: entering, moving, dropping. True when the memo took the drag
/// and the drop.
static bool dragAndDrop(QPlainTextEdit *memo, const QString &text)
{
    QMimeData data;
    data.setText(text);
    QWidget *target = memo->viewport();
    // A point this close to the corner lies before the first character, so dropped text lands at
    // the very start.
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // All three steps must be accepted. A refusal at any of them counts as "not taken".
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
}

void TestBuildCommands::dropsWaitUntilTheToolEnds()
{
    openProgram();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QPlainTextEdit *memo = form().pages().Memos()[0];
    const QString before = memoText(memo);

    // Text dragged from the output window while the assembler runs does not reach the page.
    bool taken = true;
    // The flag starts as true and is overwritten by the result, so the check below passes only if
    // the drag was tried and refused.
    whileTheAssemblerHangs(
        [&](ToolOutputWindow &) { taken = dragAndDrop(memo, QStringLiteral("line 1 ")); });
    QVERIFY(!taken);
    QCOMPARE(memoText(memo), before);
    QVERIFY(!form().pages().isModified(0));

    // Once it has ended, a drop puts the text where it is dropped.
    QVERIFY(dragAndDrop(memo, QStringLiteral("line 1 ")));
    // The refusal lasted only as long as the tool, and the text now goes in at the start of the
    // page.
    QCOMPARE(memoText(memo), QStringLiteral("line 1 ") + before);
    QVERIFY(form().pages().isModified(0));
}

void TestBuildCommands::commandsAreRefusedWhileAToolRuns_data()
{
    // The routes differ in how the command is reached. None of them is a plain mouse click on the
    // window, which mainWindowTakesNoInputWhileAToolRuns() covers.
    QTest::addColumn<QString>("route");
    QTest::newRow("Компоновщик pressed through accessibility") << "link button";
    QTest::newRow("Транслятор pressed through accessibility") << "assemble button";
    QTest::newRow("menu item pressed through accessibility") << "menu item";
    QTest::newRow("menu shortcut") << "shortcut";
}

void TestBuildCommands::commandsAreRefusedWhileAToolRuns()
{
    QFETCH(QString, route);
    openProgram();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    // Presses an object as a screen reader would, through its accessible action. With a name given
    // it looks for the child so called, which is how an item inside a menu is reached; without one
    // it presses the object itself.
    auto press = [](QObject *object, const QString &name = QString()) {
        QAccessibleInterface *target = QAccessible::queryAccessibleInterface(object);
        QVERIFY(target);
        for (int i = 0; !name.isEmpty() && target && i < target->childCount(); ++i) {
            if (target->child(i)->text(QAccessible::Name) == name) {
                target = target->child(i);
                break;
            }
        }
        QVERIFY(target && target->actionInterface());
        target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    whileTheAssemblerHangs([&](ToolOutputWindow &) {
        if (route == QLatin1String("link button") || route == QLatin1String("assemble button")) {
            QPushButton *button
                = route == QLatin1String("link button") ? form().BitBtn4 : form().BitBtn3;
            // The spy is set up before the press so that the signal cannot be missed.
            QSignalSpy clicked(button, &QPushButton::clicked);
            press(button);
            // The button's click really happens, though not at once. The refusal must therefore
            // come from the command behind it, and that is what the checks after the run
            // establish.
            QVERIFY(clicked.wait());
        } else if (route == QLatin1String("menu item")) {
            QMenu *file = form().findChild<QMenu *>(QStringLiteral("mFile"));
            QVERIFY(file);
            press(file, QStringLiteral("Новая страница"));
        } else {
            QTest::keySequence(form().pages().Memos()[0],
                               QKeySequence(QStringLiteral("Ctrl+Alt+N")));
        }
        // Lets anything the press has queued take effect now, while the tool is still running, and
        // not after Stop.
        QCoreApplication::processEvents();
    });
    // A new page from the menu item would make the count 2.
    QCOMPARE(form().pages().PageCount(), 1);
    QVERIFY(prompts().messageTexts().isEmpty());
    QCOMPARE(runs().size(), 1);
    // The whole text is compared. A second run accepted in between would have replaced or extended
    // it, even if it had failed to start.
    QCOMPARE(form().buildCommands().toolOutput()->text(),
             form().buildCommands().CmdLine()
                 + QStringLiteral("\nАссемблирование\nAssembling file: prog.asm\nline 1\n"
                                  "Программа прервана\nПрервано"));
}

void TestBuildCommands::theKeyboardStaysWithThePage()
{
    openProgram();
    form().show();
    // The focus checks below mean something only if the window was active before the run.
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    form().BitBtn3->click();
    ToolOutputWindow *out = form().buildCommands().toolOutput();
    QVERIFY(out->isVisible());
    // The geometry of the two buttons is relative to their parent, so their common rectangle is
    // moved to screen coordinates before it is compared with the output window's frame.
    const QRect buttons = form().BitBtn3->geometry().united(form().BitBtn4->geometry());
    const QRect onScreen(form().BitBtn3->parentWidget()->mapToGlobal(buttons.topLeft()),
                         buttons.size());
    // Both buttons must stay uncovered, so that the next build can be started without moving the
    // output window.
    QVERIFY(!out->frameGeometry().intersects(onScreen));

    // The window system may change the active window with some delay, hence the repeated check.
    QTRY_COMPARE(QApplication::activeWindow(), &form());
    QCOMPARE(QApplication::focusWidget(), form().pages().Memos()[0]);
    // The user's next keys, as the window system delivers them, go into the page.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Z);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Z);
    QVERIFY(memoText(form().pages().Memos()[0]).contains(QStringLiteral("zz")));
}

void TestBuildCommands::theOutputWindowFollowsTheMainWindow()
{
    openProgram();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    form().BitBtn3->click();
    ToolOutputWindow *out = form().buildCommands().toolOutput();
    // The window's place is settled some time after it is shown, so its geometry is not read
    // before that.
    QTRY_VERIFY(!out->placementPending());
    const QRect first = out->frameGeometry();

    // The user moves the main window to the screen's top left corner, partly off the screen,
    // which leaves room beside it: the next run puts the output window there.
    form().move(-200, 0);
    // A move is a request to the window system, and the next run must find the main window already
    // at its new place.
    QTRY_COMPARE(form().frameGeometry().topLeft(), QPoint(-200, 0));
    form().BitBtn3->click();
    QTRY_VERIFY(!out->placementPending());
    const QRect placed = out->frameGeometry();
    // The output window was open already, so this shows that a new run places it afresh and does
    // not keep the first position.
    QVERIFY(placed != first);
    QVERIFY(!placed.intersects(form().frameGeometry()));
    // The whole frame must lie on the usable part of the screen, even though the main window
    // itself is partly off it.
    QVERIFY(out->screen()->availableGeometry().contains(placed));
}

void TestBuildCommands::fileNamesReachTheToolsLiterally_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "my prog.asm";
    QTest::newRow("quotes") << "it's \"q\".asm";
    // If a shell ever interpreted this name, it would run the command inside the brackets and
    // leave a file called pwned in the current folder.
    QTest::newRow("shell characters") << "a;b|c&$(touch pwned)`x`.asm";
    // A name like this must arrive unchanged, although it looks like an option to many programs.
    QTest::newRow("leading dash") << "-rf.asm";
}

void TestBuildCommands::fileNamesReachTheToolsLiterally()
{
    QFETCH(QString, name);
    folder().write(QStringLiteral("src/") + name, "nop");
    prompts().answerOpen(folder().filePath(QStringLiteral("src/") + name));
    form().mOpenClick();
    form().BitBtn3->click();
    QCOMPARE(runs().size(), 1);
    // One list element means that blanks and quotes in the name split nothing. The displayed
    // command line adds no quoting either.
    QCOMPARE(runs()[0].args, QStringList{name});
    QCOMPARE(form().buildCommands().CmdLine(), TasmPath + QLatin1Char(' ') + name);

    // The object's name replaces what follows the last dot, so "my prog.asm" gives "my prog.obj".
    const QString object = name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".obj");
    QVERIFY(QFile::exists(folder().filePath(QStringLiteral("src/") + object)));
    form().BitBtn4->click();
    QCOMPARE(runs().size(), 2);
    QCOMPARE(runs()[1].args, QStringList{object});
    // The folder is the one the tools ran in, so the file would be here if the name had been
    // executed.
    QVERIFY(!QFile::exists(folder().filePath(QStringLiteral("src/pwned"))));
}

void TestBuildCommands::windowsToolsGoThroughWine()
{
    openProgram();
    const QString src = folder().filePath(QStringLiteral("src"));
    const QString bin = folder().filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QVERIFY(QFile::copy(QStringLiteral(FAKETOOL_PATH), bin + QStringLiteral("/wine")));
    // The folder with the fake wine stands first in the search path and so wins over an installed
    // one. The rest of the path is kept.
    const ScopedEnvironment path("PATH",
                                 QFile::encodeName(bin + QDir::listSeparator()) + qgetenv("PATH"));
    // The decision for Wine rests on the contents of the file: elsewhere a TASM.EXE holding plain
    // text is started directly and fails.
    folder().write(QStringLiteral("tools/TASM32.EXE"), peExecutable());
    TasmPath = folder().filePath(QStringLiteral("tools/TASM32.EXE"));

    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    QCOMPARE(runs().size(), 1);
    QCOMPARE(runs()[0].tool, QStringLiteral("wine"));
    QCOMPARE(runs()[0].cwd, src);
    // Wine gets the tool's full path as its first argument and the tool's own arguments after it,
    // in the same folder as a direct start.
    QCOMPARE(runs()[0].args, (QStringList{TasmPath, "prog.asm"}));
    // The output window shows the command as the user composed it.
    QVERIFY(form().buildCommands().toolOutput()->text().startsWith(
        TasmPath + QStringLiteral(" prog.asm\nкод завершения 0")));

    // A Windows program built by the linker starts through Wine too, and is not waited for.
    folder().write(QStringLiteral("src/prog.obj"), "OBJ");
    // Put there in advance, because the linker used here writes no program of its own.
    folder().write(QStringLiteral("src/prog.exe"), peExecutable());
    TlinkPath = tool(QStringLiteral("td")); // links nothing
    tick("cbExecute");
    setText("Edit6", QStringLiteral("a \"b c\""));
    form().BitBtn4->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    // Wine with the assembler, the linker directly, then Wine with the built program.
    QVERIFY(waitForRuns(3));
    QCOMPARE(runs()[2].tool, QStringLiteral("wine"));
    QCOMPARE(runs()[2].cwd, src);
    // The program is handed to Wine by its full path. The quoted argument still arrives as one.
    QCOMPARE(runs()[2].args, (QStringList{src + QStringLiteral("/prog.exe"), "a", "b c"}));
}

void TestBuildCommands::aWindowsToolWineCannotLoadFails_data()
{
    QTest::addColumn<QByteArray>("said");
    // The last two lines of the output in every row are exit code 0 and this outcome, so the text
    // alone makes the difference.
    QTest::addColumn<QString>("outcome");
    // Wine says it cannot load the program (a DLL it needs is missing) and ends with 0.
    tableRow("Wine cannot load a DLL",
             QByteArray("0024:err:module:import_dll Library CW3230.DLL (which is needed by "
                        "L\"Z:\\tools\\TASM32.EXE\") not found"),
             QStringLiteral("Ошибка: Wine не смог загрузить программу"));
    tableRow("Wine's line with the thread's process",
             QByteArray("0020:0024:err:module:load_wow64_ntdll failed to load "
                        "L\"\\??\\C:\\windows\\syswow64\\ntdll.dll\" error c0000135"),
             QStringLiteral("Ошибка: Wine не смог загрузить программу"));
    // The tool's own line that holds the same words is no word of Wine's.
    tableRow("the tool's own line",
             QByteArray("Assembling file:   0024:err:module:x.asm"),
             QStringLiteral("Успешно"));
}

void TestBuildCommands::aWindowsToolWineCannotLoadFails()
{
    QFETCH(QByteArray, said);
    QFETCH(QString, outcome);
    openProgram();
    const QString bin = folder().filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QVERIFY(QFile::copy(QStringLiteral(FAKETOOL_PATH), bin + QStringLiteral("/wine")));
    const ScopedEnvironment path("PATH",
                                 QFile::encodeName(bin + QDir::listSeparator()) + qgetenv("PATH"));
    // The fake wine prints this text and still ends with code 0, which makes the exit code useless
    // for telling a failed load.
    const ScopedEnvironment say("FAKETOOL_SAY", said);
    folder().write(QStringLiteral("tools/TASM32.EXE"), peExecutable());
    TasmPath = folder().filePath(QStringLiteral("tools/TASM32.EXE"));

    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    // The result that later steps rely on must agree with the outcome shown to the user.
    QCOMPARE(form().buildCommands().lastRunSucceeded(), outcome == QStringLiteral("Успешно"));
    const QStringList lines = form().buildCommands().toolOutput()->text().split(u'\n');
    // The line that led to the outcome is not swallowed, so the user can read which file was
    // missing.
    QVERIFY2(lines.contains(QString::fromLatin1(said)), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({"код завершения 0", outcome}));
}

// A missing Wine and a Wine without its 32-bit part lead to different advice. The same text is
// expected whether the Windows program is the assembler or the program just built.
void TestBuildCommands::windowsToolsNeedTheirWine_data()
{
    QTest::addColumn<bool>("program"); // else the assembler is the Windows program
    QTest::addColumn<bool>("bits64");
    QTest::addColumn<bool>("wine64Only"); // else no Wine at all
    QTest::addColumn<QString>("message"); // %1 the program's path
    const QString missing32 = QStringLiteral(
        "Для запуска 32-разрядных программ Windows (TASM32, TLINK32) нужен Wine с 32-разрядной "
        "частью. Установите его командами: sudo dpkg --add-architecture i386 && sudo apt update "
        "&& sudo apt install wine wine32:i386");
    const QString no32Bit = QStringLiteral(
        "Программа «%1» 32-разрядная, а установленный Wine запускает только 64-разрядные "
        "программы: нет его 32-разрядной части (пакет wine32). Установите её командами: sudo dpkg "
        "--add-architecture i386 && sudo apt update && sudo apt install wine32:i386");
    tableRow("32-bit assembler, no Wine", false, false, false, missing32);
    tableRow("32-bit built program, no Wine", true, false, false, missing32);
    tableRow("64-bit assembler, no Wine",
             false,
             true,
             false,
             QStringLiteral("Для запуска программ Windows нужен Wine. Установите его командой: "
                            "sudo apt install wine"));
    // Here Wine is found, yet the start is refused beforehand because this program is 32-bit. The
    // message names the program, so %1 is filled in with its path.
    tableRow("32-bit assembler, 64-bit Wine", false, false, true, no32Bit);
    tableRow("32-bit built program, 64-bit Wine", true, false, true, no32Bit);
}

void TestBuildCommands::windowsToolsNeedTheirWine()
{
    QFETCH(bool, program);
    QFETCH(bool, bits64);
    QFETCH(bool, wine64Only);
    QFETCH(QString, message);
    openProgram();
    // Debian's wine without wine32: the launcher script and the 64-bit loader alone beside it.
    for (const char *name : {"usr/bin/wine", "usr/lib/wine/wine64"}) {
        folder().write(QLatin1String(name), "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(folder().filePath(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QDir().mkpath(folder().filePath(QStringLiteral("empty")));
    // The search path is this one folder and nothing else, so a Wine installed on the machine
    // cannot influence the result.
    const ScopedEnvironment path(
        "PATH", QFile::encodeName(folder().filePath(wine64Only ? "usr/bin" : "empty")));
    prompts().answerMessage(PromptAnswer::Ok);
    // The arguments produce a 64-bit program, and the defaults a 32-bit one.
    const QByteArray windowsProgram = bits64 ? peExecutable(0x8664, 0x20B) : peExecutable();
    QString tool;
    if (program) {
        folder().write(QStringLiteral("src/prog.obj"), "OBJ");
        folder().write(QStringLiteral("src/prog.exe"), windowsProgram);
        tool = folder().filePath(QStringLiteral("src/prog.exe"));
        // The fake linker is a native program and needs no Wine, so the link itself succeeds and
        // the refusal concerns the built program.
        TlinkPath = this->tool(QStringLiteral("td"));
        tick("cbExecute");
        form().BitBtn4->click();
    } else {
        folder().write(QStringLiteral("tools/TASM32.EXE"), windowsProgram);
        TasmPath = tool = folder().filePath(QStringLiteral("tools/TASM32.EXE"));
        form().BitBtn3->click();
    }
    // The texts without %1 pass through replace() unchanged, so the same line serves for all the
    // rows.
    QCOMPARE(prompts().messageTexts(),
             QStringList{QStringLiteral("Zelmar|") + QString(message).replace("%1", tool)});
    QCOMPARE(prompts().messages()[0].icon, PromptIcon::Error);
    // Nothing started: only the linker ran, and the output window shows its run alone.
    QCOMPARE(runs().size(), program ? 1 : 0);
    // For the assembler rows the window may not exist, because the refusal came before a run was
    // shown. Hence the test for null below.
    ToolOutputWindow *out = form().buildCommands().toolOutput();
    if (program)
        QVERIFY(out->text().startsWith(TlinkPath + QStringLiteral(" prog.obj\n")));
    else
        QVERIFY(!out || !out->isVisible());
}

// The form and its dialogs are widgets, so this needs the full application object that QTEST_MAIN
// creates.
QTEST_MAIN(TestBuildCommands)
#include "tst_buildcommands.moc"
