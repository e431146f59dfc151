// SPDX-License-Identifier: MIT
// The DOS route end to end with the real DOSBox and the DOS stand-ins of tests/dos: assembling
// and linking a source whose name DOS cannot take, in a folder with a blank and Cyrillic
// letters, running the result in a window (on an Xvfb of the test's own), exit codes, stopping
// a tool that hangs, the longest command tail, and runs without a usable home folder; and the
// DOSBox kept running between runs: the same results as a DOSBox of their own, its drives
// mounted afresh for each run, what it does after Stop, a hanging tool, its death and its idle
// end, two programs with one each, and its end with the program.
#include "core/toolchain/dos/dosboxrun.h"
#include "core/toolchain/dos/dossession.h"
#include "fakes/systemfixtures.h"
#include "fakes/testenv.h"
#include "fakes/xvfbserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int RunTimeoutMs = 60000;

// How a run ended and what it printed, for comparing runs.
struct RunRecord
{
    // Differs from the -1 that a stopped run reports, so a record that was never filled in does
    // not pass for one.
    int exitCode = -2;
    bool stopped = false;
    QString error;
    QStringList lines;
    bool operator==(const RunRecord &other) const
    {
        // The lines must match in number, order and text. The started and exitCodeKnown fields of
        // a result are not kept in a record, so runs that differ only there compare equal.
        return exitCode == other.exitCode && stopped == other.stopped && error == other.error
               && lines == other.lines;
    }
};

// QCOMPARE finds this overload through the argument's type and prints both records with it when
// they differ. QtTest releases the text with delete[], so it has to come from qstrdup().
char *toString(const RunRecord &record)
{
    // The error and the lines go in through one arg() call with two values. Chained calls would
    // search the error text again, and a "%4" inside it would be replaced by the output.
    return qstrdup(qPrintable(QStringLiteral("code %1%2 %3\n%4")
                                  .arg(record.exitCode)
                                  .arg(record.stopped ? QStringLiteral(" stopped") : QString())
                                  .arg(record.error, record.lines.join(QLatin1Char('\n')))));
}

} // namespace

// QtTest runs init() and cleanup() around each test function and, where a slot ending in _data()
// supplies a table, around each of its rows. A row therefore sees no files from the row before it.
class TestDosBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildsAndRunsAProgramWithALongName();
    void exitCodes_data();
    void exitCodes();
    void stopsAToolThatHangs();
    void stopsAToolThatFloodsItsOutput_data();
    void stopsAToolThatFloodsItsOutput();
    void aRunEndedFromOutsideLeavesNothing_data();
    void aRunEndedFromOutsideLeavesNothing();
    void passesTheLongestTailAndIncludesAbove();
    void namesOnEveryDriveAreTheUsers();
    void theProgramAndTheDebuggerGetTheirParametersAsTyped();
    void caseTwinsAreToldApart();
    void theToolSeesTheResultsOfItsSource();
    void refusesBeforeAnythingStarts();
    void refusesAToolFileThatCannotWork_data();
    void refusesAToolFileThatCannotWork();
    void aToolDosCannotFindIsNoSuccess();
    void needsNoHomeFolder();
    void keptRunsMatchRunsOfTheirOwn();
    void aKeptDosBoxRecovers_data();
    void aKeptDosBoxRecovers();
    void twoProgramsKeepOneEach();
    void aKeptDosBoxEndsWithTheProgram_data();
    void aKeptDosBoxEndsWithTheProgram();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const { m_folder->write(name, bytes); }
    // Builds a command without composeToolCommand(), so the arguments are exactly those given. The
    // first member is only program and arguments joined by blanks, without quotes; as the
    // program's path contains "Borland TASM", that text cannot be split back at its blanks, and
    // the other two members keep the parts separate.
    ToolCommand tool(const QString &exe, const QStringList &arguments) const
    {
        const QString program = path(QStringLiteral("Borland TASM/BIN/") + exe);
        return {program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')), program, arguments};
    }
    DosBoxRun::Result run(const ToolCommand &command,
                          const QString &folder,
                          QStringList *lines = nullptr,
                          DosBoxRun *on = nullptr) const;
    // Runs the command on the caller's object, so the same helper serves a DOSBox of the run's own
    // and a kept one. A refused start or a timeout is recorded too, through the error text that
    // run() puts into the result.
    RunRecord record(DosBoxRun &dosbox, const ToolCommand &command, const QString &folder) const
    {
        RunRecord out;
        const DosBoxRun::Result result = run(command, folder, &out.lines, &dosbox);
        out.exitCode = result.exitCode;
        out.stopped = result.stopped;
        out.error = result.error;
        return out;
    }
    /// Whether the system shows the processes' arguments, by which the tests find DOSBox.
    static bool seesProcesses()
    {
        // The search text and the list found are of no interest here. The flag is what tells "no
        // such process" from "processes cannot be seen", which an empty list alone would not.
        bool known = false;
        processesNaming(QStringLiteral("/"), &known);
        return known;
    }
    /// The runs' private folders.
    QStringList sessionFolders() const
    {
        // Kept and per-run folders lie side by side in tmp. Whatever folder is not a kept one
        // counts as a run's, so an unexpected folder there also fails the tests that expect none.
        QStringList folders
            = QDir(path(QStringLiteral("tmp"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &kept : warmFolders())
            folders.removeOne(kept);
        return folders;
    }
    /// The folders of DOSBoxes kept running.
    QStringList warmFolders() const
    {
        return QDir(path(QStringLiteral("tmp")))
            .entryList({QStringLiteral("zelmar-dos-warm-*")}, QDir::Dirs);
    }
    /// Every file below the test's folder but the DOSBox folders and the tools, with its bytes.
    QStringList filesAndBytes() const;
    void writeLabTree() const;

    // Declared before m_tmpdir and so destroyed after it: the environment is restored while the
    // folder it pointed to still exists. cleanup() resets the two in the same order.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScopedEnvironment> m_tmpdir;
};

void TestDosBox::init()
{
    m_folder = std::make_unique<TestFolder>();
    QDir().mkpath(path(QStringLiteral("tmp")));
    // From here on the runs put their private folders below the test's own folder, where
    // sessionFolders() and warmFolders() list them and where processesNaming() recognises a DOSBox
    // by this path in its arguments. It has to be set before the first run.
    m_tmpdir = std::make_unique<ScopedEnvironment>("TMPDIR",
                                                   QFile::encodeName(path(QStringLiteral("tmp"))));
    QDir().mkpath(path(QStringLiteral("Borland TASM/BIN")));
    const QString standins = QStringLiteral(DOS_STANDINS);
    // QFile::copy() does not overwrite, which suits a folder made anew for each row. A failed
    // check in init() keeps the test function from running at all.
    QVERIFY(QFile::copy(standins + QStringLiteral("/FAKEASM.EXE"),
                        path(QStringLiteral("Borland TASM/BIN/TASM.EXE"))));
    QVERIFY(QFile::copy(standins + QStringLiteral("/FAKELINK.EXE"),
                        path(QStringLiteral("Borland TASM/BIN/TLINK.EXE"))));
}

void TestDosBox::cleanup()
{
    // No DOSBox the test started is left: a window ends by itself, a kept one with its owner.
    bool known = false;
    // Asked once just for the flag: where processes cannot be seen, the list is empty whatever is
    // still running, and waiting for it to become empty would prove nothing.
    processesNaming(path(QStringLiteral("tmp")), &known);
    if (known)
        QTRY_COMPARE_WITH_TIMEOUT(
            processesNaming(path(QStringLiteral("tmp"))), QList<qint64>(), RunTimeoutMs);
    m_tmpdir.reset();
    // needsNoHomeFolder() takes the write permission from this folder. Giving it back here rather
    // than there means a check that fails halfway does not hinder the removal below. In the other
    // tests the folder does not exist and the call has no effect.
    QFile::setPermissions(path(QStringLiteral("home")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_folder.reset();
}

// Ends in one of three ways: start() refuses and the result carries the object's error; finished
// does not come in time and the result carries a fixed text, which stopsAToolThatFloodsItsOutput()
// looks for; or the result is the one sent with the signal. Without a given object the run uses a
// local one, which is destroyed on return, so nothing can stay warm after it.
DosBoxRun::Result TestDosBox::run(const ToolCommand &command,
                                  const QString &folder,
                                  QStringList *lines,
                                  DosBoxRun *on) const
{
    DosBoxRun own;
    DosBoxRun &dosbox = on ? *on : own;
    QStringList output;
    const auto collect
        = connect(&dosbox, &DosBoxRun::outputLines, &dosbox, [&output](const QStringList &more) {
              output << more;
          });
    // A spy records only what is emitted after it was created, so it has to be in place before
    // start().
    QSignalSpy finished(&dosbox, &DosBoxRun::finished);
    DosBoxRun::Result result;
    if (!dosbox.start(command, folder, QStringLiteral(DOSBOX_PATH))) {
        result.error = dosbox.error();
    } else if (!finished.wait(RunTimeoutMs)) {
        result.error = QStringLiteral("DOSBox did not end");
    } else {
        result = finished.takeFirst().at(0).value<DosBoxRun::Result>();
    }
    // A kept object goes on to further runs after this call returns. Its connection would then
    // still append to the local list, which no longer exists.
    disconnect(collect);
    if (lines)
        *lines = output;
    return result;
}

// Gives one entry per file, the relative path followed by the bytes in hex: a src/a.asm holding
// "nop" and a DOS line end becomes "src/a.asm 6e6f700d0a". Any difference in a name or a byte
// therefore shows up when two lists are compared.
QStringList TestDosBox::filesAndBytes() const
{
    QStringList out;
    QDirIterator it(m_folder->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(m_folder->path()).relativeFilePath(it.next());
        if (!file.startsWith(QLatin1String("tmp/")) && !file.startsWith(QLatin1String("Borland")))
            out << file + QLatin1Char(' ') + QString::fromLatin1(m_folder->read(file).toHex());
    }
    // QDirIterator promises no order, and the lists are compared element by element.
    out.sort();
    return out;
}

void TestDosBox::writeLabTree() const
{
    // The three trees are removed first because runs leave objects, listings and records behind.
    // keptRunsMatchRunsOfTheirOwn() writes the tree twice and needs both passes to begin with the
    // same files, or the byte comparison would fail over leftovers.
    QDir(path(QStringLiteral("Мои программы"))).removeRecursively();
    QDir(path(QStringLiteral("src"))).removeRecursively();
    QDir(path(QStringLiteral("other"))).removeRecursively();
    write(QStringLiteral("Мои программы/лаба 1/my prog.asm"),
          "; the program\r\ninclude macros.inc\r\ninclude \"io.inc\"\r\nnop ; WARNING here\r\n"
          "; record\r\n");
    write(QStringLiteral("Мои программы/лаба 1/macros.inc"), "nop\r\n");
    // Two include folders with a file of the same name: a drive left as the last run mounted
    // it gives the other one's message.
    write(QStringLiteral("Мои программы/lib/io.inc"), "nop\r\nnop ; WARNING there\r\n");
    // With this copy the same source ends with code 1 instead of 0, so a run that picks the wrong
    // include folder shows in its exit code as well as in its messages.
    write(QStringLiteral("Мои программы/lib2/io.inc"), "mov ax, ERROR\r\n");
    write(QStringLiteral("src/prog.asm"), "nop\r\nmov ax, ERROR\r\n");
    write(QStringLiteral("src/exit.asm"), "; exit 255\r\n");
    write(QStringLiteral("src/другая.asm"), "; undefined\r\nnop\r\n; record\r\n");
    write(QStringLiteral("other/PROG.ASM"), "nop ; WARNING\r\n");
}

// Assembles, links and runs in one folder, each stage taking the file the stage before it left
// there. The first two go through run(); the last uses a visible DosSession directly.
void TestDosBox::buildsAndRunsAProgramWithALongName()
{
    const QString work = path(QStringLiteral("Мои программы/лаба 1"));
    write(QStringLiteral("Мои программы/лаба 1/my prog.asm"),
          "; the program\r\ninclude macros.inc\r\ninclude \"io.inc\"\r\nnop ; WARNING here\r\n"
          "; record\r\n");
    write(QStringLiteral("Мои программы/лаба 1/macros.inc"), "nop\r\n");
    write(QStringLiteral("Мои программы/lib/io.inc"), "nop\r\nnop ; WARNING there\r\n");

    QStringList lines;
    const DosBoxRun::Result assembled
        = run(composeToolCommand(path(QStringLiteral("Borland TASM/BIN/TASM.EXE")),
                                 {{true, QStringLiteral("/l"), {}},
                                  {true, QStringLiteral("/i"), QStringLiteral("..\\lib")}},
                                 {},
                                 QStringLiteral("my prog.asm")),
              work,
              &lines);
    // The error text is checked before the exit code, so that a refused start or a timeout is
    // reported in its own words and not as a wrong number.
    QVERIFY2(assembled.error.isEmpty(), qPrintable(assembled.error));
    QCOMPARE(assembled.exitCode, 0);
    // The include was opened through its /i folder, F:, and is named by its real path.
    QCOMPARE(lines.mid(2),
             QStringList({"Assembling file:   my prog.asm",
                          "**Warning** " + path(QStringLiteral("Мои программы/lib/io.inc"))
                              + "(2) Fake warning in this line",
                          "**Warning** my prog.asm(4) Fake warning in this line",
                          "Error messages:    None",
                          "Warning messages:  2",
                          "Passes:            1"}));
    // The object and listing come back under the source's long name. RECORD.TXT is not named after
    // the source and keeps the name the tool gave it.
    QCOMPARE(
        fileNamesIn(work),
        QStringList({"RECORD.TXT", "macros.inc", "my prog.asm", "my prog.lst", "my prog.obj"}));
    QCOMPARE(m_folder->read(QStringLiteral("Мои программы/лаба 1/my prog.obj")),
             QByteArray("FAKEOBJ\r\n"));
    // The first line of the record is the command tail as the tool received it, the second its
    // current folder. Splitting at the line feed leaves the carriage return on each, which the
    // expected values below include.
    const QList<QByteArray> record
        = m_folder->read(QStringLiteral("Мои программы/лаба 1/RECORD.TXT")).split('\n');
    // The folder ..\lib has turned into the drive F:, and "my prog.asm" into a name DOS accepts:
    // ZS and six hex digits, together the eight characters a DOS base name may have. The digits
    // are matched by pattern, not by value.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^ /l /iF:\\ D:\\ZS[0-9A-F]{6}\.ASM\r$)"))
                 .match(QString::fromLatin1(record.value(0)))
                 .hasMatch(),
             record.value(0).constData());
    QCOMPARE(record.value(1), QByteArray("C:\\\r"));

    const DosBoxRun::Result linked
        = run(composeToolCommand(path(QStringLiteral("Borland TASM/BIN/TLINK.EXE")),
                                 {},
                                 {},
                                 QStringLiteral("my prog.obj")),
              work,
              &lines);
    QCOMPARE(linked.exitCode, 0);
    // run() replaces the list instead of adding to it, so these lines are the linker's alone.
    QVERIFY2(lines.contains(QStringLiteral("Linking to my prog.exe")),
             qPrintable(lines.join('\n')));
    QCOMPARE(fileNamesIn(work),
             QStringList({"RECORD.TXT",
                          "macros.inc",
                          "my prog.asm",
                          "my prog.exe",
                          "my prog.lst",
                          "my prog.map",
                          "my prog.obj"}));
    QVERIFY(m_folder->read(QStringLiteral("Мои программы/лаба 1/my prog.exe")).startsWith("MZ"));
    QCOMPARE(sessionFolders(), QStringList());

    // The built program in a window, in its folder, with its parameters.
    XvfbServer xvfb;
    QVERIFY2(xvfb.start(), qPrintable(xvfb.error()));
    const ScopedEnvironment display("DISPLAY", xvfb.display().toLatin1());
    // A detached window sends no finished signal to this object, so the test learns of the
    // program's progress by polling for the file it writes.
    DosSession window;
    DosSession::Options options;
    options.dosbox = QStringLiteral(DOSBOX_PATH);
    options.mode = DosSession::Mode::Visible;
    // Nobody is at the window to answer a pause, and the check on the private folder further down
    // needs the window to close by itself.
    options.pauseAtEnd = false;
    QVERIFY2(window.prepare(
                 composeProgramCommand(QStringLiteral("my prog.exe"), QStringLiteral("one two")),
                 work,
                 options),
             qPrintable(window.error()));
    QVERIFY2(window.startDetached(), qPrintable(window.error()));
    QTRY_COMPARE_WITH_TIMEOUT(m_folder->read(QStringLiteral("Мои программы/лаба 1/TAIL.TXT")),
                              QByteArray(" one two"),
                              RunTimeoutMs);
    // Once the window has closed, the next sweep takes its private folder.
    QTRY_VERIFY_WITH_TIMEOUT((DosSession::sweep(), sessionFolders().isEmpty()), RunTimeoutMs);
    // The seven files present after linking, and the TAIL.TXT the program wrote.
    QCOMPARE(fileNamesIn(work).size(), 8);
}

void TestDosBox::exitCodes_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("0") << QByteArray("nop\r\n") << 0 << "Error messages:    None"
                       << QStringList{"prog.asm", "prog.obj"};
    // The error row is the one without prog.obj: a failed assembly leaves none, whereas the codes
    // 128 and 255 in the rows below come with a finished object.
    QTest::newRow("1 after an error")
        << QByteArray("nop\r\nmov ax, ERROR\r\n") << 1
        << "**Error** prog.asm(2) Fake error in this line" << QStringList{"prog.asm"};
    // An exit code here is one unsigned byte. Read as a signed one, 255 would turn into -1, the
    // value a stopped run reports, and 128 into -128.
    QTest::newRow("255") << QByteArray("; exit 255\r\n") << 255 << "Error messages:    None"
                         << QStringList{"prog.asm", "prog.obj"};
    QTest::newRow("128") << QByteArray("; exit 128\r\n") << 128 << "Error messages:    None"
                         << QStringList{"prog.asm", "prog.obj"};
}

void TestDosBox::exitCodes()
{
    QFETCH(QByteArray, source);
    QFETCH(int, code);
    QFETCH(QString, line);
    QFETCH(QStringList, files);
    write(QStringLiteral("src/prog.asm"), source);
    QStringList lines;
    const DosBoxRun::Result result
        = run(tool(QStringLiteral("TASM.EXE"), {"prog.asm"}), path(QStringLiteral("src")), &lines);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    // A code alone would not show that the tool ran normally: the result also has to say that it
    // started and was not stopped, even when the code is not 0.
    QVERIFY(result.started);
    QVERIFY(!result.stopped);
    QCOMPARE(result.exitCode, code);
    QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    // DOS writes PROG.OBJ; the linker looks for prog.obj.
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), files);
}

void TestDosBox::stopsAToolThatHangs()
{
    write(QStringLiteral("src/my prog.asm"), "; record\r\n; hang\r\n");
    DosBoxRun dosbox;
    QStringList lines;
    // run() is of no use here, as it returns only after the run has ended, while this test has to
    // call stop() in the middle. The lines are therefore gathered by hand.
    connect(&dosbox, &DosBoxRun::outputLines, &dosbox, [&lines](const QStringList &more) {
        lines << more;
    });
    QSignalSpy finished(&dosbox, &DosBoxRun::finished);
    QVERIFY(dosbox.start(tool(QStringLiteral("TASM.EXE"), {"my prog.asm"}),
                         path(QStringLiteral("src")),
                         QStringLiteral(DOSBOX_PATH)));
    // The tool has read its source up to the endless loop once it has written its record.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("src/RECORD.TXT"))), RunTimeoutMs);
    QVERIFY(dosbox.isRunning());
    // The end is reported through finished after this call has returned. wait() looks for a new
    // signal, so one emitted from inside stop() would not satisfy it.
    dosbox.stop();
    QVERIFY(finished.wait(RunTimeoutMs));
    const auto result = finished.takeFirst().at(0).value<DosBoxRun::Result>();
    // A stop asked for is not an error: the error stays empty, and the flag together with -1 marks
    // the end.
    QVERIFY(result.stopped);
    QCOMPARE(result.exitCode, -1);
    QCOMPARE(result.error, QString());
    QVERIFY(!dosbox.isRunning());
    // What the tool printed before it was stopped still arrives.
    QVERIFY2(lines.contains(QStringLiteral("Hanging until stopped")), qPrintable(lines.join('\n')));
    // The file with the tool's short name for the source must be gone as well; only the source and
    // the record remain.
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), QStringList({"RECORD.TXT", "my prog.asm"}));
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosBox::stopsAToolThatFloodsItsOutput_data()
{
    QTest::addColumn<bool>("warm");
    QTest::newRow("DOSBox of its own") << false;
    QTest::newRow("kept DOSBox") << true;
}

void TestDosBox::stopsAToolThatFloodsItsOutput()
{
    QFETCH(bool, warm);
    // The tool's output goes to a file on the temporary folder's disk, which must not fill up.
    write(QStringLiteral("src/prog.asm"), "; flood\r\n");
    QStringList lines;
    DosBoxRun dosbox;
    // In the row without a kept DOSBox, the two checks on warm state at the end hold in any case;
    // they say something for the other row.
    dosbox.setKeepWarm(warm);
    const DosBoxRun::Result result = run(tool(QStringLiteral("TASM.EXE"), {"prog.asm"}),
                                         path(QStringLiteral("src")),
                                         &lines,
                                         &dosbox);
    // run() gives this text when no finished signal arrived, so the limit on the output has to end
    // the run by itself. Nothing in the test calls stop().
    QVERIFY2(result.error != QStringLiteral("DOSBox did not end"), "the flood was not stopped");
    QVERIFY(result.started);
    QVERIFY(result.stopped);
    // What was printed before the stop is still delivered, not just the closing notice.
    QVERIFY(lines.size() > 1000);
    // The run adds this line itself, after the tool's own output. It tells the user that the
    // program printed more than 16 MB and was stopped because DOS output is written to the
    // temporary folder's disk.
    QCOMPARE(lines.last(),
             QStringLiteral("Программа вывела больше 16 МБ, и запуск остановлен: вывод программы "
                            "DOS пишется на диск временной папки."));
    QVERIFY(lines.contains(QStringLiteral("Flooding the output until stopped")));
    QCOMPARE(sessionFolders(), QStringList());
    // The kept DOSBox was ended with the tool.
    QCOMPARE(dosbox.warmProcessId(), qint64(0));
    QCOMPARE(warmFolders(), QStringList());
}

void TestDosBox::aRunEndedFromOutsideLeavesNothing_data()
{
    QTest::addColumn<EndRequest>("request");
    QTest::addColumn<bool>("warm"); // the DOSBox kept running, else one of the run's own
    // Crosses the four ways to end the program with both kinds of DOSBox, which gives eight rows.
    for (const bool warm : {true, false}) {
        const char *dosbox = warm ? "kept DOSBox" : "DOSBox of its own";
        QTest::addRow("SIGTERM, %s", dosbox) << EndRequest::Terminate << warm;
        QTest::addRow("SIGINT, %s", dosbox) << EndRequest::Interrupt << warm;
        QTest::addRow("SIGHUP, %s", dosbox) << EndRequest::Hangup << warm;
        QTest::addRow("SIGKILL, %s", dosbox) << EndRequest::Kill << warm;
    }
}

void TestDosBox::aRunEndedFromOutsideLeavesNothing()
{
    QFETCH(EndRequest, request);
    QFETCH(bool, warm);
    const QString tmp = path(QStringLiteral("tmp"));
    if (!seesProcesses())
        QSKIP("needs /proc to see DOSBox");
    const QString src = path(QStringLiteral("src"));
    write(QStringLiteral("src/my prog.asm"), "; record\r\n; hang\r\n");
    // The old object gives the tool something to find under the short name, and its content shows
    // at the end whether it survived an assembly that was cut off.
    write(QStringLiteral("src/my prog.obj"), "old");
    const QStringList files{"RECORD.TXT", "my prog.asm", "my prog.obj"};

    // The program running a headless assembly, ended from outside while the tool hangs.
    QProcess zelmar;
    QStringList arguments{QStringLiteral(DOSBOX_PATH),
                          src,
                          path(QStringLiteral("Borland TASM/BIN/TASM.EXE")),
                          QStringLiteral("my prog.asm")};
    // The probe keeps its DOSBox warm unless told otherwise, so the other case needs the switch,
    // placed before the positional arguments.
    if (!warm)
        arguments.prepend(QStringLiteral("--cold"));
    zelmar.start(QStringLiteral(TOOLRUNPROBE_PATH), arguments);
    // The record is written before the endless loop, so once it exists the tool is running and the
    // short-named files are in place.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(src + QStringLiteral("/RECORD.TXT")), RunTimeoutMs);
    // The probe's own arguments lie below the test's folder but outside tmp, so the one process
    // found is DOSBox.
    QCOMPARE(processesNaming(tmp).size(), 1);
    // A run has its private folder even inside a kept DOSBox, whose own folder is counted
    // separately on the next line.
    QCOMPARE(sessionFolders().size(), 1);
    QCOMPARE(warmFolders().size(), warm ? 1 : 0);
    // The tool sees the old object under the short name, as the next run's name will be.
    const QStringList during = fileNamesIn(src);
    // Matches just the old object's short-named twin in the source folder, ZS and six hex digits
    // with the object's ending. The name is kept for the comparison at the end of the test.
    const QStringList shortNamed = during.filter(QRegularExpression(QStringLiteral("^ZS")));
    QCOMPARE(shortNamed.size(), 1);
    // Another run's sweep leaves a live session alone.
    DosSession::sweep();
    QCOMPARE(sessionFolders().size(), 1);
    QCOMPARE(warmFolders().size(), warm ? 1 : 0);
    QCOMPARE(fileNamesIn(src), during);
    QVERIFY(sendEndRequest(zelmar.processId(), request));
    QVERIFY(zelmar.waitForFinished(RunTimeoutMs));
    // Qt reports CrashExit when a signal ended the process. Even after SIGTERM the program
    // therefore has to die by the signal once it has cleaned up, and not return an ordinary exit
    // code.
    QCOMPARE(zelmar.exitStatus(), QProcess::CrashExit);

    // DOSBox ends with it, whatever ended it.
    QTRY_VERIFY_WITH_TIMEOUT(processesNaming(tmp).isEmpty(), RunTimeoutMs);
    if (request == EndRequest::Kill) {
        // Nothing could clean up: the next DOS run does, in the source folder too.
        QCOMPARE(sessionFolders().size(), 1);
        QCOMPARE(warmFolders().size(), warm ? 1 : 0);
        QCOMPARE(fileNamesIn(src), during);
        DosSession::sweep();
    }
    // For the three signals that can be caught, no sweep has been made since the end, so the
    // program itself must have removed its folders. After SIGKILL it is the sweep above that did
    // it.
    QCOMPARE(sessionFolders(), QStringList());
    QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(fileNamesIn(src), files);
    // The interrupted assembly never reached a result, so the user's earlier object has to be
    // there with its old bytes.
    QCOMPARE(m_folder->read(QStringLiteral("src/my prog.obj")), QByteArray("old"));

    // A later session gets the short name the ended one had.
    DosSession next;
    DosSession::Options options;
    options.dosbox = QStringLiteral(DOSBOX_PATH);
    // Preparing is enough, as the short name already stands in the command line; nothing is
    // started. The same source in the same folder has to give the same ZS name again, which also
    // means that the ended session no longer occupies it.
    QVERIFY(next.prepare(tool(QStringLiteral("TASM.EXE"), {"my prog.asm"}), src, options));
    QVERIFY2(next.dosCommandLine().endsWith(QStringLiteral("D:\\")
                                            + QFileInfo(shortNamed.first()).completeBaseName()
                                            + QStringLiteral(".ASM")),
             qPrintable(next.dosCommandLine()));
}

void TestDosBox::passesTheLongestTailAndIncludesAbove()
{
    const QString work = path(QStringLiteral("Мои программы/lab1/src"));
    write(QStringLiteral("Мои программы/lab1/src/prog.asm"),
          "include ..\\lib\\io.inc\r\n; record\r\n");
    write(QStringLiteral("Мои программы/lab1/lib/IO.INC"), "; ERROR unless found\r\n");
    // A blank, the switch and a blank, then prog.asm: 126 characters, all DOS holds.
    const QString define = QStringLiteral("/d") + QString(114, QLatin1Char('X'));
    QStringList lines;
    const DosBoxRun::Result result
        = run(tool(QStringLiteral("TASM.EXE"), {define, "prog.asm"}), work, &lines);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(lines.contains(QStringLiteral("**Error** ..\\lib\\io.inc(1) Fake error in this line")),
             qPrintable(lines.join('\n')));
    const QList<QByteArray> record
        = m_folder->read(QStringLiteral("Мои программы/lab1/src/RECORD.TXT")).split('\n');
    QCOMPARE(record.value(0), " " + define.toLatin1() + " prog.asm\r");
    // One blank, 116 characters of switch, one blank and 8 for prog.asm make 126; the carriage
    // return left by the split makes 127.
    QCOMPARE(record.value(0).size(), 127);
    QCOMPARE(record.value(1), QByteArray("C:\\SRC\r"));
}

// The tool sees drives and short names; the checks here require that its messages name the files
// as the user does, whichever folder or drive they came from.
void TestDosBox::namesOnEveryDriveAreTheUsers()
{
    const QString work = path(QStringLiteral("work"));
    write(QStringLiteral("work/my prog.asm"), "include std.inc\r\ninclude deep.inc\r\nnop\r\n");
    write(QStringLiteral("inc/STD.INC"), "mov ax, ERROR\r\n");
    write(QStringLiteral("shared/deep.inc"), "nop ; WARNING\r\n");
    write(QStringLiteral("other/PROG.ASM"), "mov ax, ERROR\r\n");

    // Includes through an /i folder given by its path and one climbing with "..".
    QStringList lines;
    // The first switch is /i followed directly by an absolute path with slashes of its own, which
    // must be taken as a folder and not as more switches. The second folder is relative to the
    // working folder.
    run(tool(QStringLiteral("TASM.EXE"),
             {"/i" + path(QStringLiteral("inc")), "/i..\\shared", "my prog.asm"}),
        work,
        &lines);
    QVERIFY2(lines.contains("**Error** " + path(QStringLiteral("inc/STD.INC"))
                            + "(1) Fake error in this line"),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("**Warning** " + path(QStringLiteral("shared/deep.inc"))
                            + "(1) Fake warning in this line"),
             qPrintable(lines.join('\n')));

    // A source given by its path, outside the working folder.
    run(tool(QStringLiteral("TASM.EXE"), {path(QStringLiteral("other/PROG.ASM"))}), work, &lines);
    // The run still starts in work, so the message needs the full path; the bare name would point
    // to a file that is not there.
    QVERIFY2(lines.contains("Assembling file:   " + path(QStringLiteral("other/PROG.ASM"))),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("**Error** " + path(QStringLiteral("other/PROG.ASM"))
                            + "(1) Fake error in this line"),
             qPrintable(lines.join('\n')));

    // The module name the assembler wrote into the object file is the source's short-named
    // copy; the linker's run names it as the user knows it.
    write(QStringLiteral("work/my prog.asm"), "; undefined\r\nnop\r\n");
    // To the assembler the undefined symbol is an external one and no error. Only the linker,
    // further down, ends with code 2 over it.
    QCOMPARE(run(tool(QStringLiteral("TASM.EXE"), {"my prog.asm"}), work).exitCode, 0);
    // The object's bytes are left as the tool wrote them, short name included. The translation
    // takes place in the linker's output, which the check below relies on.
    QVERIFY(m_folder->read(QStringLiteral("work/my prog.obj")).contains("EXTRN PRINTNUM D:\\ZS"));
    const DosBoxRun::Result linked
        = run(tool(QStringLiteral("TLINK.EXE"), {"my prog.obj"}), work, &lines);
    QCOMPARE(linked.exitCode, 2);
    QVERIFY2(
        lines.contains(QStringLiteral("Error: Undefined symbol PRINTNUM in module my prog.asm")),
        qPrintable(lines.join('\n')));
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosBox::theProgramAndTheDebuggerGetTheirParametersAsTyped()
{
    const QString work = path(QStringLiteral("work"));
    QDir().mkpath(work);
    const QString standins = QStringLiteral(DOS_STANDINS);
    QVERIFY(QFile::copy(standins + QStringLiteral("/TAILPROG.COM"), work + "/PROG.COM"));
    QVERIFY(QFile::copy(standins + QStringLiteral("/TAILPROG.COM"),
                        path(QStringLiteral("Borland TASM/BIN/TD.COM"))));
    XvfbServer xvfb;
    QVERIFY2(xvfb.start(), qPrintable(xvfb.error()));
    const ScopedEnvironment display("DISPLAY", xvfb.display().toLatin1());
    DosSession::Options options;
    options.dosbox = QStringLiteral(DOSBOX_PATH);
    options.mode = DosSession::Mode::Visible;
    options.pauseAtEnd = false;

    // Each pair holds a command and the tail expected from it. The parameters look like switches,
    // paths and a percent sign, yet must arrive unchanged, unlike tool arguments, whose paths are
    // mapped to drives. For the debugger its own options come first, then the program, then the
    // program's parameters.
    const QList<std::pair<ToolCommand, QByteArray>> runs{
        {composeProgramCommand(QStringLiteral("PROG.COM"),
                               QStringLiteral("/input data.txt -i5 1/2 3 C:\\INPUT.TXT 50%")),
         " /input data.txt -i5 1/2 3 C:\\INPUT.TXT 50%"},
        {composeDebuggerCommand(path(QStringLiteral("Borland TASM/BIN/TD.COM")),
                                QStringLiteral("-x /iq"),
                                QStringLiteral("PROG.COM"),
                                QStringLiteral("1/2 C:\\IN.TXT")),
         " -x /iq PROG.COM 1/2 C:\\IN.TXT"},
    };
    for (const auto &[command, tail] : runs) {
        // Without this the poll below could read the file of the round before; with it, only what
        // this round's window writes can satisfy it.
        QFile::remove(work + QStringLiteral("/TAIL.TXT"));
        // The object goes at the end of the round, while its detached window may still be closing.
        // cleanup() waits for such processes before the folder is removed.
        DosSession window;
        QVERIFY2(window.prepare(command, work, options), qPrintable(window.error()));
        QVERIFY2(window.startDetached(), qPrintable(window.error()));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_folder->read(QStringLiteral("work/TAIL.TXT")), tail, RunTimeoutMs);
    }
}

void TestDosBox::caseTwinsAreToldApart()
{
    // DOS cannot tell PROG.ASM from Prog.asm: whichever is assembled, the assembler reads that
    // one, and its results go to that one's names alone.
    const QString src = path(QStringLiteral("src"));
    // The two names differ only in case, so the test depends on a file system that keeps them
    // apart. The sources differ in content, and the message and exit code show which one was read.
    write(QStringLiteral("src/PROG.ASM"), "nop ; WARNING\r\n");
    write(QStringLiteral("src/Prog.asm"), "mov ax, ERROR\r\n");
    write(QStringLiteral("src/Prog.obj"), "stale");
    QStringList lines;
    DosBoxRun::Result result = run(tool(QStringLiteral("TASM.EXE"), {"PROG.ASM"}), src, &lines);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(lines.contains(QStringLiteral("**Warning** PROG.ASM(1) Fake warning in this line")),
             qPrintable(lines.join('\n')));
    // The new object takes its base name from the source as spelled, PROG, with the ending in
    // lower case. Beside it the stale Prog.obj keeps its bytes, as the next two checks confirm.
    QCOMPARE(fileNamesIn(src), QStringList({"PROG.ASM", "PROG.obj", "Prog.asm", "Prog.obj"}));
    QCOMPARE(m_folder->read(QStringLiteral("src/PROG.obj")), QByteArray("FAKEOBJ\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("src/Prog.obj")), QByteArray("stale"));

    // The twin is assembled in the same folder, now holding the first one's object, so a mix-up
    // would show in that object too.
    result = run(tool(QStringLiteral("TASM.EXE"), {"Prog.asm"}), src, &lines);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(lines.contains(QStringLiteral("**Error** Prog.asm(1) Fake error in this line")),
             qPrintable(lines.join('\n')));
    // The failed assembly deleted its own old object, and only that one.
    QCOMPARE(fileNamesIn(src), QStringList({"PROG.ASM", "PROG.obj", "Prog.asm"}));
    QCOMPARE(m_folder->read(QStringLiteral("src/PROG.obj")), QByteArray("FAKEOBJ\r\n"));
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosBox::theToolSeesTheResultsOfItsSource()
{
    // A source DOS gets under a short name finds its old results under that name too, as a
    // DOS-named one does under its own.
    const QString src = path(QStringLiteral("src"));
    write(QStringLiteral("src/my prog.asm"), "nop\r\n");
    write(QStringLiteral("src/my prog.obj"), "old");
    // The assembler has no part in this file. Its content shows that a result merely lent to the
    // tool under the short name comes back unchanged.
    write(QStringLiteral("src/my prog.exe"), "kept");
    QCOMPARE(run(tool(QStringLiteral("TASM.EXE"), {"my prog.asm"}), src).exitCode, 0);
    QCOMPARE(fileNamesIn(src), QStringList({"my prog.asm", "my prog.exe", "my prog.obj"}));
    QCOMPARE(m_folder->read(QStringLiteral("src/my prog.obj")), QByteArray("FAKEOBJ\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("src/my prog.exe")), QByteArray("kept"));

    // A failed assembly deletes the old object file, so that no link takes it.
    write(QStringLiteral("src/my prog.asm"), "mov ax, ERROR\r\n");
    QCOMPARE(run(tool(QStringLiteral("TASM.EXE"), {"my prog.asm"}), src).exitCode, 1);
    // The tool deleted the short-named object, and that deletion has to be carried over to the
    // user's name; copying back only files that exist would leave the old object in place.
    QCOMPARE(fileNamesIn(src), QStringList({"my prog.asm", "my prog.exe"}));
    QCOMPARE(m_folder->read(QStringLiteral("src/my prog.exe")), QByteArray("kept"));
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosBox::refusesBeforeAnythingStarts()
{
    // The base name has twelve characters where DOS allows eight. Only the source itself gets a
    // short name; an include is named inside the source text, and such a name is refused.
    write(QStringLiteral("src/my prog.asm"), "include verylongname.inc\r\n");
    write(QStringLiteral("src/verylongname.inc"), "nop\r\n");
    DosBoxRun dosbox;
    QSignalSpy finished(&dosbox, &DosBoxRun::finished);
    // The refusal is immediate: start() returns false with the reason in error(), and finished is
    // not emitted. A caller that waits for the signal after a false return would wait in vain.
    QVERIFY(!dosbox.start(tool(QStringLiteral("TASM.EXE"), {"my prog.asm"}),
                          path(QStringLiteral("src")),
                          QStringLiteral(DOSBOX_PATH)));
    QVERIFY(dosbox.error().startsWith(QStringLiteral("Файл включения «verylongname.inc»")));
    QVERIFY(!dosbox.isRunning());
    QCOMPARE(finished.count(), 0);
    // The preparation had already looked into the source by then, so this makes sure that it left
    // no private folder behind.
    QCOMPARE(sessionFolders(), QStringList());
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))),
             QStringList({"my prog.asm", "verylongname.inc"}));
}

void TestDosBox::refusesAToolFileThatCannotWork_data()
{
    QTest::addColumn<int>("keep"); // bytes of the real assembler kept; -1 a header alone
    QTest::newRow("cut short") << 600;
    QTest::newRow("only the header's bytes") << 32;
    QTest::newRow("a header that describes nothing more") << -1;
}

void TestDosBox::refusesAToolFileThatCannotWork()
{
    QFETCH(int, keep);
    const QString tasm = path(QStringLiteral("Borland TASM/BIN/TASM.EXE"));
    QByteArray bytes = m_folder->read(QStringLiteral("Borland TASM/BIN/TASM.EXE"));
    if (keep < 0) {
        // Sets the size fields of the EXE header: one page of 512 bytes with 32 of them used, that
        // is (1 - 1) * 512 + 32 = 32 bytes. The file is then exactly as long as its header says,
        // so a comparison of lengths finds nothing wrong, and the file has to be refused for
        // having no program after the header.
        bytes = bytes.left(32);
        bytes[2] = 32; // the last page holds just the header
        bytes[3] = 0;
        bytes[4] = 1; // one page
        bytes[5] = 0;
    } else {
        // Here the header still describes the whole program, which is longer than the 600 or 32
        // bytes that are left.
        bytes = bytes.left(keep);
    }
    write(QStringLiteral("Borland TASM/BIN/TASM.EXE"), bytes);
    write(QStringLiteral("src/prog.asm"), "nop\r\n");
    DosBoxRun dosbox;
    QSignalSpy finished(&dosbox, &DosBoxRun::finished);
    QVERIFY(!dosbox.start(tool(QStringLiteral("TASM.EXE"), {"prog.asm"}),
                          path(QStringLiteral("src")),
                          QStringLiteral(DOSBOX_PATH)));
    // The message names the tool by its full path and asks for it to be copied again. As with an
    // unusable include name, it must come before anything has started.
    QCOMPARE(
        dosbox.error(),
        QStringLiteral("Файл «%1» повреждён или обрезан. Скопируйте программу заново.").arg(tasm));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(sessionFolders(), QStringList());
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), QStringList{"prog.asm"});
}

void TestDosBox::aToolDosCannotFindIsNoSuccess()
{
    // DOS leaves the exit code as it was when it cannot find the program; here the tool goes
    // away between the preparation and the run.
    write(QStringLiteral("src/prog.asm"), "nop\r\n");
    DosSession session;
    DosSession::Options options;
    options.dosbox = QStringLiteral(DOSBOX_PATH);
    QVERIFY(session.prepare(
        tool(QStringLiteral("TASM.EXE"), {"prog.asm"}), path(QStringLiteral("src")), options));
    // The preparation has accepted the tool by now, so its own checks cannot catch this. What is
    // tested is how the session reads a run in which DOS never started the program.
    QVERIFY(QFile::remove(path(QStringLiteral("Borland TASM/BIN/TASM.EXE"))));
    QProcess dosbox;
    // The process is started by hand from what launch() provides, with the environment and folder
    // set first, as QProcess uses them when it starts.
    dosbox.setProcessEnvironment(session.launch().environment);
    dosbox.setWorkingDirectory(session.launch().workingDirectory);
    dosbox.start(session.launch().program, session.launch().arguments);
    QVERIFY(dosbox.waitForFinished(RunTimeoutMs));
    // -1 stands for a code that is not known. Any other value here would be one left over from
    // before the tool.
    QCOMPARE(session.exitCode(), -1);
    QFile output(session.outputFile());
    QVERIFY(output.open(QIODevice::ReadOnly));
    // The line is read raw from the session's output file, so it is trimmed of its line end and
    // decoded here before the comparison. The tool's folder appears as drive E: in it.
    QCOMPARE(ToolOutputDecoder::decodeLine(output.readAll().trimmed()),
             QStringLiteral("DOS не нашёл программу E:\\TASM.EXE."));
}

void TestDosBox::needsNoHomeFolder()
{
    write(QStringLiteral("src/prog.asm"), "nop\r\n");
    QDir().mkpath(path(QStringLiteral("home")));
    // Leaves the folder readable but not writable, so anything that insists on creating a file in
    // the home folder fails.
    QFile::setPermissions(path(QStringLiteral("home")), QFile::ReadOwner | QFile::ExeOwner);
    // Two rounds: first without HOME at all, given as a null byte array, then with HOME naming the
    // folder that cannot be written.
    for (bool unset : {true, false}) {
        const ScopedEnvironment home(
            "HOME", unset ? QByteArray() : QFile::encodeName(path(QStringLiteral("home"))));
        const DosBoxRun::Result result
            = run(tool(QStringLiteral("TASM.EXE"), {"prog.asm"}), path(QStringLiteral("src")));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QDir(path(QStringLiteral("home")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

void TestDosBox::keptRunsMatchRunsOfTheirOwn()
{
    bool known = false;
    processesNaming(path(QStringLiteral("tmp")), &known);
    // The runs of a week's lab: different folders, include folders that hold a file of the same
    // name, names DOS cannot take, errors, warnings, exit codes, the linker.
    const QString lab = path(QStringLiteral("Мои программы/лаба 1"));
    const QString src = path(QStringLiteral("src"));
    // The order matters, as later runs use what earlier ones left: the sixth links the object of
    // the fifth, the ninth that of the eighth, and the last that of the fourth. The first two
    // differ only in their include folder, so a drive left over from the first would show in the
    // second.
    const QList<std::pair<ToolCommand, QString>> runs{
        {tool(QStringLiteral("TASM.EXE"), {"/i..\\lib", "my prog.asm"}), lab},
        {tool(QStringLiteral("TASM.EXE"), {"/i..\\lib2", "my prog.asm"}), lab},
        {tool(QStringLiteral("TASM.EXE"), {"prog.asm"}), src},
        {tool(QStringLiteral("TASM.EXE"), {"exit.asm"}), src},
        {tool(QStringLiteral("TASM.EXE"), {"другая.asm"}), src},
        {tool(QStringLiteral("TLINK.EXE"), {"другая.obj"}), src},
        {tool(QStringLiteral("TASM.EXE"), {path(QStringLiteral("other/PROG.ASM"))}), lab},
        {tool(QStringLiteral("TASM.EXE"), {"/i..\\lib", "/l", "my prog.asm"}), lab},
        {tool(QStringLiteral("TLINK.EXE"), {"my prog.obj"}), lab},
        {tool(QStringLiteral("TLINK.EXE"), {"exit.obj"}), src},
    };

    writeLabTree();
    QList<RunRecord> cold;
    QList<QStringList> coldFiles;
    for (const auto &[command, folder] : runs) {
        DosBoxRun own;
        cold << record(own, command, folder);
        // Taken after each run and not once at the end, because later runs overwrite the objects
        // and records of earlier ones.
        coldFiles << filesAndBytes();
    }
    // Fixed values for some of the runs, so that two series failing in the same way cannot count
    // as a match.
    QCOMPARE(cold.at(0).exitCode, 0);
    QCOMPARE(cold.at(1).exitCode, 1);
    QCOMPARE(cold.at(3).exitCode, 255);
    QCOMPARE(cold.at(5).exitCode, 2);

    // Puts the files back as they were before the first series, including the objects its links
    // depended on.
    writeLabTree();
    qint64 kept = 0;
    {
        // The inner block ends this object's life before the checks that follow it, which expect
        // its DOSBox and folder to be gone.
        DosBoxRun dosbox;
        dosbox.setKeepWarm(true);
        for (int i = 0; i < runs.size(); ++i) {
            const RunRecord warm = record(dosbox, runs.at(i).first, runs.at(i).second);
            QCOMPARE(warm, cold.at(i));
            // The files include RECORD.TXT with the tool's tail, short names and drive letters in
            // it. A kept DOSBox therefore has to present the same names and drives as a fresh one,
            // not merely give the same results.
            QCOMPARE(filesAndBytes(), coldFiles.at(i));
            QCOMPARE(sessionFolders(), QStringList());
            // One DOSBox, started by the first run, carries them all.
            QVERIFY(dosbox.warmProcessId() != 0);
            if (i == 0)
                kept = dosbox.warmProcessId();
            // The number is noted after the first run and must not change. An exit code of 255 or
            // a failed link in between is no reason to start another DOSBox.
            QCOMPARE(dosbox.warmProcessId(), kept);
            QCOMPARE(warmFolders().size(), 1);
        }
        if (known)
            QCOMPARE(processesNaming(path(QStringLiteral("tmp"))).size(), 1);
    }
    // It ends with its owner, and its folder goes.
    if (known)
        QCOMPARE(processesNaming(path(QStringLiteral("tmp"))), QList<qint64>());
    QCOMPARE(QDir(path(QStringLiteral("tmp")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestDosBox::aKeptDosBoxRecovers_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::newRow("Stop while the tool hangs") << QStringLiteral("stop");
    QTest::newRow("DOSBox killed while it waits") << QStringLiteral("kill idle");
    QTest::newRow("DOSBox killed during a run") << QStringLiteral("kill busy");
    QTest::newRow("DOSBox frozen, taking no job") << QStringLiteral("freeze");
    QTest::newRow("the idle time is up") << QStringLiteral("idle");
}

// Gets one DOSBox going, brings the row's trouble upon it, and then requires the same state from
// each row: no process, no kept folder, and two further runs that work as the first did.
void TestDosBox::aKeptDosBoxRecovers()
{
    QFETCH(QString, trouble);
    const QString tmp = path(QStringLiteral("tmp"));
    if (!seesProcesses())
        QSKIP("needs /proc to see DOSBox");
    const QString src = path(QStringLiteral("src"));
    write(QStringLiteral("src/prog.asm"), "nop ; WARNING\r\n");
    write(QStringLiteral("src/hang.asm"), "; record\r\n; hang\r\n");
    const ToolCommand assemble = tool(QStringLiteral("TASM.EXE"), {"prog.asm"});
    {
        DosBoxRun dosbox;
        dosbox.setKeepWarm(true);
        // Shortened for this row only; in the others the DOSBox must not end by itself before the
        // trouble reaches it.
        if (trouble == QLatin1String("idle"))
            dosbox.setWarmIdleTimeout(300);
        QStringList first;
        QCOMPARE(run(assemble, src, &first, &dosbox).exitCode, 0);
        const qint64 before = dosbox.warmProcessId();
        QVERIFY(before != 0);

        // The owner learns of the death through its event loop, which the polling keeps turning,
        // and then reports 0 as the process number.
        if (trouble == QLatin1String("kill idle")) {
            QVERIFY(sendEndRequest(before, EndRequest::Kill));
            QTRY_COMPARE_WITH_TIMEOUT(dosbox.warmProcessId(), qint64(0), RunTimeoutMs);
        } else if (trouble == QLatin1String("idle")) {
            // It ends by itself, and leaves nothing.
            QTRY_COMPARE_WITH_TIMEOUT(dosbox.warmProcessId(), qint64(0), RunTimeoutMs);
            QCOMPARE(processesNaming(tmp), QList<qint64>());
            QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
        } else if (trouble == QLatin1String("freeze")) {
            // A DOSBox that does not take the job is ended; the run goes to one of its own.
            if (!freezeProcess(before))
                QSKIP("this system cannot freeze a process");
            QStringList lines;
            // The caller notices nothing of the fallback: the code and the lines are those of the
            // first run.
            const DosBoxRun::Result result = run(assemble, src, &lines, &dosbox);
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(lines, first);
            QTRY_VERIFY_WITH_TIMEOUT(!processesNaming(tmp).contains(before), RunTimeoutMs);
        } else {
            // Covers both rows in which a tool is running, ended either by stop() or by killing
            // DOSBox. The hanging source writes its record first, which shows when the run is
            // under way.
            QSignalSpy finished(&dosbox, &DosBoxRun::finished);
            QVERIFY(dosbox.start(
                tool(QStringLiteral("TASM.EXE"), {"hang.asm"}), src, QStringLiteral(DOSBOX_PATH)));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(src + QStringLiteral("/RECORD.TXT")),
                                     RunTimeoutMs);
            // Makes sure the hanging tool runs in the kept DOSBox and not in another, or the kill
            // below would hit the wrong process.
            QCOMPARE(dosbox.warmProcessId(), before);
            if (trouble == QLatin1String("stop"))
                dosbox.stop();
            else
                QVERIFY(sendEndRequest(before, EndRequest::Kill));
            QVERIFY(finished.wait(RunTimeoutMs));
            const auto result = finished.takeFirst().at(0).value<DosBoxRun::Result>();
            // Only the requested stop sets the flag. A DOSBox that dies under its tool gives the
            // same -1 and unknown code without it.
            QCOMPARE(result.stopped, trouble == QLatin1String("stop"));
            QCOMPARE(result.exitCode, -1);
            QVERIFY(!result.exitCodeKnown);
            QVERIFY(!dosbox.isRunning());
            QCOMPARE(dosbox.warmProcessId(), qint64(0));
            QCOMPARE(sessionFolders(), QStringList());
            // The same file would otherwise appear in the list of names at the end of the test.
            QVERIFY(QFile::remove(src + QStringLiteral("/RECORD.TXT")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(processesNaming(tmp), QList<qint64>(), RunTimeoutMs);
        QCOMPARE(warmFolders(), QStringList());

        // The next run starts a fresh DOSBox, and the one after runs in it.
        for (int i = 0; i < 2; ++i) {
            QStringList lines;
            const DosBoxRun::Result again = run(assemble, src, &lines, &dosbox);
            QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
            QCOMPARE(again.exitCode, 0);
            QCOMPARE(lines, first);
            QVERIFY(dosbox.warmProcessId() != 0);
            // After the trouble the old process must not be taken up again, so the number has to
            // be a new one in both rounds.
            QVERIFY(dosbox.warmProcessId() != before);
        }
        QCOMPARE(processesNaming(tmp).size(), 1);
        QCOMPARE(fileNamesIn(src), QStringList({"hang.asm", "prog.asm", "prog.obj"}));
    }
    QCOMPARE(processesNaming(tmp), QList<qint64>());
    QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestDosBox::twoProgramsKeepOneEach()
{
    const QString tmp = path(QStringLiteral("tmp"));
    writeLabTree();
    const QString lab = path(QStringLiteral("Мои программы/лаба 1"));
    const QString src = path(QStringLiteral("src"));
    const ToolCommand first = tool(QStringLiteral("TASM.EXE"), {"/i..\\lib", "my prog.asm"});
    const ToolCommand second = tool(QStringLiteral("TASM.EXE"), {"prog.asm"});
    DosBoxRun own;
    // This object is not told to keep its DOSBox, so both reference runs get one of their own
    // although they share the object.
    const RunRecord firstCold = record(own, first, lab);
    const RunRecord secondCold = record(own, second, src);
    {
        // Two owners, as two copies of the program have, each with a DOSBox of its own kept.
        DosBoxRun one;
        DosBoxRun other;
        one.setKeepWarm(true);
        other.setKeepWarm(true);
        QCOMPARE(record(one, first, lab), firstCold);
        QCOMPARE(record(other, second, src), secondCold);
        QVERIFY(one.warmProcessId() != other.warmProcessId());
        QCOMPARE(warmFolders().size(), 2);
        // Each one's sweep leaves the other's folder alone.
        DosSession::sweep();
        QCOMPARE(warmFolders().size(), 2);

        // Both at once, each with its own drives.
        QSignalSpy oneDone(&one, &DosBoxRun::finished);
        QSignalSpy otherDone(&other, &DosBoxRun::finished);
        // Each object now gets the job the other had before. Its drives must be mounted anew for
        // the other folder while the second DOSBox is at work with its own.
        QVERIFY(one.start(second, src, QStringLiteral(DOSBOX_PATH)));
        QVERIFY(other.start(first, lab, QStringLiteral(DOSBOX_PATH)));
        // While the first wait turns the event loop, the other run may finish as well. wait()
        // accepts only a new signal, so the count is asked first; otherwise a signal already
        // received would lead to a timeout.
        QVERIFY(oneDone.count() == 1 || oneDone.wait(RunTimeoutMs));
        QVERIFY(otherDone.count() == 1 || otherDone.wait(RunTimeoutMs));
        // src/prog.asm contains ERROR and gives 1, the lab's source gives 0, so results delivered
        // to the wrong owner would show.
        QCOMPARE(oneDone.takeFirst().at(0).value<DosBoxRun::Result>().exitCode, 1);
        QCOMPARE(otherDone.takeFirst().at(0).value<DosBoxRun::Result>().exitCode, 0);
        if (seesProcesses())
            QCOMPARE(processesNaming(tmp).size(), 2);
    }
    if (seesProcesses())
        QCOMPARE(processesNaming(tmp), QList<qint64>());
    QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestDosBox::aKeptDosBoxEndsWithTheProgram_data()
{
    QTest::addColumn<int>("request"); // an EndRequest, or -1: the program ends by itself
    QTest::newRow("the program ends") << -1;
    QTest::newRow("SIGTERM") << int(EndRequest::Terminate);
    QTest::newRow("SIGHUP") << int(EndRequest::Hangup);
    QTest::newRow("SIGKILL") << int(EndRequest::Kill);
}

void TestDosBox::aKeptDosBoxEndsWithTheProgram()
{
    QFETCH(int, request);
    const QString tmp = path(QStringLiteral("tmp"));
    if (!seesProcesses())
        QSKIP("needs /proc to see DOSBox");
    const QString src = path(QStringLiteral("src"));
    write(QStringLiteral("src/prog.asm"), "nop\r\n");

    // The program after a run in the DOSBox it keeps, waiting for the next.
    QProcess zelmar;
    QStringList arguments{QStringLiteral(DOSBOX_PATH),
                          src,
                          path(QStringLiteral("Borland TASM/BIN/TASM.EXE")),
                          QStringLiteral("prog.asm")};
    // Without the switch the program leaves after its run, which is the first row. The signals
    // need one that is still there, idle, with its DOSBox kept.
    if (request >= 0)
        arguments.prepend(QStringLiteral("--stay"));
    zelmar.start(QStringLiteral(TOOLRUNPROBE_PATH), arguments);
    QByteArray said;
    // Each poll adds the newly arrived output to what was read before, so a text split over two
    // reads is still found. The second condition ends the wait early if the program is gone.
    QTRY_VERIFY_WITH_TIMEOUT((said += zelmar.readAll()).contains("код завершения 0")
                                 || zelmar.state() == QProcess::NotRunning,
                             RunTimeoutMs);
    // Fetches what arrived between the last poll and the program's end, so that the check below
    // sees it all and can print it on failure.
    said += zelmar.readAll();
    QVERIFY2(said.contains("код завершения 0"), said.constData());
    if (request >= 0) {
        QCOMPARE(processesNaming(tmp).size(), 1);
        QCOMPARE(warmFolders().size(), 1);
        QVERIFY(sendEndRequest(zelmar.processId(), EndRequest(request)));
    }
    // waitForFinished() returns false for a process that is no longer running, so that state is
    // tested first.
    QVERIFY(zelmar.state() == QProcess::NotRunning || zelmar.waitForFinished(RunTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(processesNaming(tmp), QList<qint64>(), RunTimeoutMs);
    // The object was handed over when the run ended, so the way the program ends afterwards must
    // not affect it, SIGKILL included.
    QCOMPARE(fileNamesIn(src), QStringList({"prog.asm", "prog.obj"}));
    if (request == int(EndRequest::Kill)) {
        // Nothing could clean up: the next DOS run does.
        QCOMPARE(warmFolders().size(), 1);
        DosSession::sweep();
    }
    QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// A QCoreApplication is enough: the signals, processes and timers used here need an event loop but
// no display. The windows belong to DOSBox, which gets its display from the test's own Xvfb.
QTEST_GUILESS_MAIN(TestDosBox)
#include "tst_dosbox.moc"
