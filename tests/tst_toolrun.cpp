// SPDX-License-Identifier: MIT
// Running a tool: argument list, working folder, input, output as it arrives and how much of it
// is kept, exit status, stopping the tool and what it started, and the output window.
#include "core/toolchain/toolrun.h"
#include "fakes/formtestcase.h"
#include "fakes/testenv.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

/// Stops a run that has not ended after ten seconds, so that a tool left waiting fails its test
/// instead of hanging the suite.
class Watchdog
{
public:
    // Create it before calling ToolRun::run(): run() returns once the tool has ended, and the
    // timeout is delivered by the events handled while it waits.
    explicit Watchdog(ToolRun &run)
    {
        m_timer.setSingleShot(true);
        // The run is the context object, so the connection goes when the run does; the timer is a
        // member, so leaving the test's scope stops it before the captured `this` dangles.
        QObject::connect(&m_timer, &QTimer::timeout, &run, [this, &run] {
            m_fired = true;
            run.stop();
        });
        m_timer.start(10000);
    }
    // Read after the run. A stop by the watchdog sets result.stopped just as a stop by the button
    // does, so tests that expect a stopped run need this to tell the two apart.
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

/// True when the process has ended: gone, or dead and not yet reaped by whoever inherited it.
bool processGone(qint64 pid)
{
    // On Linux this entry disappears once the process has been reaped, so a failed open means that
    // it is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The process name stands in parentheses and may itself hold spaces or parentheses, hence the
    // search from the end. In "12 (a) b) S 1" the last ')' is at 8 and the state letter at 10,
    // which is name + 2.
    const qsizetype name = text.lastIndexOf(')');
    // A process that goes between the open and the read leaves no text to parse, and that counts
    // as gone too. State Z is a zombie: dead, but its parent has not collected it yet.
    return name < 0 || text.mid(name + 2, 1) == "Z";
}

/// Hands every event of an object to a function, as a window manager or the user acts on it.
class EventFilter : public QObject
{
public:
    // The watched object becomes the parent, so the filter cannot outlive it. A test whose
    // function captures local variables must delete the filter earlier, before those variables go
    // out of scope.
    EventFilter(QObject *watched, std::function<void(QEvent *)> seen)
        : QObject(watched)
        , m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_seen(event);
        // Returning false lets the event go on to the window, which still has to handle it itself.
        return false;
    }

private:
    std::function<void(QEvent *)> m_seen;
};

/// Shows a window as the main window at `client`.
void showOwner(QWidget &owner, const QRect &client)
{
    // setGeometry() takes the area inside the frame, so frameGeometry() may be larger than
    // `client` once the window manager has added its borders.
    owner.setGeometry(client);
    owner.show();
    // A failed QVERIFY returns from this helper alone: the test is marked as failed, but its
    // function runs on.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
}

} // namespace

// Each test drives a real process, a copy of the fake tool, through m_run and reads the outcome
// from the returned Result, from the text of m_window and from the log the tool writes. FAKETOOL_
// environment variables tell the tool how to behave. Stops, closing and second runs are triggered
// from inside the output signal, because run() does not return before the tool has ended.
class TestToolRun : public FormTestCase
{
    Q_OBJECT

public:
    TestToolRun()
        : FormTestCase(false)
    {}

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for each row of a
    // function with data, so no row sees the run or window of another.
    void init();
    void cleanup();
    void runsInTheCurrentFolderWithItsArguments();
    void exitStatus();
    void aBareToolInTheCurrentFolder();
    void failedStart();
    void toolsThatCannotStart_data();
    void toolsThatCannotStart();
    void stopEndsAToolThatHangs();
    void closingTheWindowStopsTheTool();
    void stopEndsEverythingTheToolStarted();
    void runEndsWithTheToolWhateverItsChildHoldsOpen();
    void toolsReadAnEmptyInput();
    void aSecondRunIsRefusedWhileOneRuns();
    void longLinesAreCut_data();
    void longLinesAreCut();
    void keepsABoundedTail_data();
    void keepsABoundedTail();
    void newestLineShownFromItsStart_data();
    void newestLineShownFromItsStart();
    void placement_data();
    void placement();
    void placedAgainWhereTheWindowManagerPutItElsewhere();
    void placedBesideTheMainWindowWhereItWasMovedMeanwhile();
    void placedAtTheUsersSizeNotAtACutOne();
    void startedProgramsGetTheDefaultFileSizeSignal_data();
    void startedProgramsGetTheDefaultFileSizeSignal();

private:
    // Copies the fake tool into the test folder as `name` and returns the full path.
    QString installTool(const QString &name) const;
    /// Runs a tool with the window placed beside `owner`, and waits until its place is checked.
    void runBeside(const QWidget &owner);
    /// Calls `action` once, on the first output line that starts with `prefix`.
    void onFirstLine(const QString &prefix, const std::function<void(const QString &)> &action);

    // Both objects are made anew in init() and destroyed in cleanup(), which also drops the
    // connections that tests make to them.
    std::unique_ptr<ToolRun> m_run;
    std::unique_ptr<ToolOutputWindow> m_window;
};

void TestToolRun::init()
{
    FormTestCase::init();
    m_run = std::make_unique<ToolRun>();
    m_window = std::make_unique<ToolOutputWindow>();
    // From here on the window shows what the run reports and its stop button ends the run; the
    // tests rely on this link instead of making their own.
    connectToolOutput(*m_run, *m_window);
}

void TestToolRun::cleanup()
{
    // Taken down in the reverse order of init(): the window, then the run that feeds it, then the
    // base class.
    m_window.reset();
    m_run.reset();
    FormTestCase::cleanup();
}

// The connection lasts until cleanup() destroys the run, and `action` is copied into it. Variables
// that the action captures by reference must therefore live until run() has returned.
void TestToolRun::onFirstLine(const QString &prefix,
                              const std::function<void(const QString &)> &action)
{
    // The lambda holds its captures as constants, so the flag lives behind a shared pointer,
    // through which it can still be set.
    auto done = std::make_shared<bool>(false);
    connect(m_run.get(), &ToolRun::outputLines, this, [=](const QStringList &lines) {
        for (const QString &line : lines) {
            // The flag is set before the action is called, because the action may click a button
            // or start another run, and output delivered meanwhile would otherwise trigger it
            // again.
            if (!*done && line.startsWith(prefix)) {
                *done = true;
                action(line);
            }
        }
    });
}

// `name` may contain a subfolder, which must already exist, since QFile::copy() creates none. It
// also does not overwrite: a file already at that path stays as it is. The copy takes over the
// permissions of the source and so can be executed.
QString TestToolRun::installTool(const QString &name) const
{
    const QString path = folder().filePath(name);
    QFile::copy(QStringLiteral(FAKETOOL_PATH), path);
    return path;
}

// The tool lies one folder above the current one, so a run that used the tool's own folder as
// working folder would leave its log and object file in the wrong place.
void TestToolRun::runsInTheCurrentFolderWithItsArguments()
{
    const QString tasm = installTool(QStringLiteral("TASM"));
    folder().write(QStringLiteral("src/my prog.asm"), "nop");
    QVERIFY(QDir::setCurrent(folder().filePath(QStringLiteral("src"))));

    // The three parts are the text shown in the window, the program to start and its arguments.
    // The space in the file name proves that the arguments come from the list: splitting the text
    // would give three of them, not two.
    const ToolCommand command{tasm + QStringLiteral(" /zi my prog.asm"),
                              tasm,
                              {QStringLiteral("/zi"), QStringLiteral("my prog.asm")}};
    const ToolRun::Result result = m_run->run(command);
    QVERIFY(result.started);
    QCOMPARE(result.exitCode, 0);

    // The tool writes its log into its working folder, so finding it under src already shows where
    // the tool ran; cwd confirms it.
    const auto runs = fakeToolRuns(folder().filePath(QStringLiteral("src/faketool.log")));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].cwd, folder().filePath(QStringLiteral("src")));
    QCOMPARE(runs[0].args, (QStringList{"/zi", "my prog.asm"}));
    QVERIFY(QFile::exists(folder().filePath(QStringLiteral("src/my prog.obj"))));

    QVERIFY(m_window->isVisible());
    // The whole text is compared: the command line first, then the tool's output, then one status
    // line, with no empty line between them or at the end.
    QCOMPARE(
        m_window->text(),
        command.commandLine
            + QStringLiteral("\nАссемблирование\nAssembling file: my prog.asm\nкод завершения 0"));
    // With the tool ended there is nothing left to stop.
    QVERIFY(!m_window->stopButton()->isEnabled());
}

void TestToolRun::exitStatus()
{
    const QString tool = installTool(QStringLiteral("tool"));
    // The variable is set in this process and the tool inherits it when it is started, so it must
    // be in place before run().
    const ScopedEnvironment exitCode("FAKETOOL_EXIT", "3");
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    // A non-zero exit code is a result of the tool and not a failed start, so `started` stays
    // true.
    QVERIFY(result.started);
    QCOMPARE(result.exitCode, 3);
    QVERIFY(m_window->text().endsWith(QStringLiteral("\nкод завершения 3")));

    // The next run reuses the window and starts it afresh.
    const ScopedEnvironment exitCodeNext("FAKETOOL_EXIT", "0");
    // The shown text, "again", differs from the program's path on purpose: the window must show
    // the command line as given, not one built from the program.
    m_run->run({QStringLiteral("again"), tool, {}});
    QVERIFY(m_window->text().startsWith(QStringLiteral("again\n")));
    QVERIFY(!m_window->text().contains(QStringLiteral("код завершения 3")));
}

// A program name without a folder has to be found in the current folder, where the copy is put;
// here it is started as "mytasm" while src is current.
void TestToolRun::aBareToolInTheCurrentFolder()
{
    // The folder must exist before installTool() copies into it.
    QDir().mkpath(folder().filePath(QStringLiteral("src")));
    installTool(QStringLiteral("src/mytasm"));
    QVERIFY(QDir::setCurrent(folder().filePath(QStringLiteral("src"))));
    const ToolRun::Result result
        = m_run->run({QStringLiteral("mytasm x"), QStringLiteral("mytasm"), {QStringLiteral("x")}});
    QVERIFY2(result.started, qPrintable(result.error));
    QCOMPARE(result.exitCode, 0);
    const auto runs = fakeToolRuns(folder().filePath(QStringLiteral("src/faketool.log")));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args, QStringList{"x"});
}

void TestToolRun::failedStart()
{
    // Neither the file nor its folder "no" exists.
    const QString missing = folder().filePath(QStringLiteral("no/TASM.EXE"));
    const ToolRun::Result result = m_run->run(
        {missing + QStringLiteral(" prog.asm"), missing, {QStringLiteral("prog.asm")}});
    QVERIFY(!result.started);
    const QStringList lines = m_window->text().split(QLatin1Char('\n'));
    // A failed start leaves exactly two lines, the command line and the reason. No exit code line
    // follows, as there was no process to give one.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], missing + QStringLiteral(" prog.asm"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Не удалось запустить программу: ")),
             qPrintable(lines[1]));

    // An empty program name must be refused in the same way, without a process.
    const ToolRun::Result none = m_run->run({QString(), QString(), {}});
    QVERIFY(!none.started);
}

void TestToolRun::toolsThatCannotStart_data()
{
    // The kind also serves as the file name. "plain" and "garbage" get the same bytes and differ
    // in the execute permission alone, so one fails for lack of permission and the other for its
    // content.
    QTest::addColumn<QString>("kind");
    QTest::newRow("blank") << "blank";
    QTest::newRow("folder") << "folder";
    QTest::newRow("not executable") << "plain";
    QTest::newRow("not a program") << "garbage";
    QTest::newRow("empty") << "empty";
    QTest::newRow("text") << "text";
}

void TestToolRun::toolsThatCannotStart()
{
    QFETCH(QString, kind);
    QString path = folder().filePath(kind);
    if (kind == QLatin1String("blank")) {
        // A single space replaces the path, so this row creates no file at all.
        path = QStringLiteral(" ");
    } else if (kind == QLatin1String("folder")) {
        QDir().mkdir(path);
    } else if (kind == QLatin1String("empty") || kind == QLatin1String("text")) {
        // Neither file is made executable, so the system's own error would speak of permissions;
        // the checks at the end want the reason taken from the content.
        folder().write(kind, kind == QLatin1String("text") ? "TASM.EXE /zi\r\n" : "");
    } else {
        static const char junk[] = "\x7f\x01\x02 not a program\0\xff";
        // The length is passed because the data contains a zero byte, at which a plain C string
        // would end. Subtracting 1 drops the terminating zero that the compiler adds to the
        // literal.
        folder().write(kind, QByteArray(junk, sizeof junk - 1));
        if (kind == QLatin1String("garbage"))
            QFile::setPermissions(
                path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const ToolRun::Result result
        = m_run->run({path + QStringLiteral(" x.asm"), path, {QStringLiteral("x.asm")}});
    QVERIFY(!result.started);
    // A failed start must leave the run idle, or the next one would be refused.
    QVERIFY(!m_run->isRunning());
    QVERIFY2(m_window->text()
                 .section(QLatin1Char('\n'), 1)
                 .startsWith(QStringLiteral("Не удалось запустить программу: ")),
             qPrintable(m_window->text()));
    // A file that is no program says so, rather than the system's "permission denied".
    if (kind == QLatin1String("empty"))
        QCOMPARE(result.error, QStringLiteral("файл «%1» пустой, это не программа").arg(path));
    else if (kind == QLatin1String("text"))
        QCOMPARE(result.error, QStringLiteral("файл «%1» — текст, а не программа").arg(path));
}

// The tool prints one line and then hangs, so this run ends through the stop button and not by
// itself.
void TestToolRun::stopEndsAToolThatHangs()
{
    const QString tool = installTool(QStringLiteral("hanger"));
    const ScopedEnvironment hang("FAKETOOL_HANG", "1");
    const ScopedEnvironment lineCount("FAKETOOL_LINES", "1");
    // The first line of output shows the tool is running; the user then presses the button.
    connect(m_run.get(), &ToolRun::outputLines, m_window.get(), [this] {
        QVERIFY(m_window->stopButton()->isEnabled());
        m_window->stopButton()->click();
    });
    // run() handles events while it waits, which is how the click above reaches it in the middle
    // of the call.
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(result.started);
    QVERIFY(result.stopped);
    QVERIFY(!m_run->isRunning());
    // A stopped run ends with this line in place of an exit code, and the output that came before
    // it is kept.
    QVERIFY(m_window->text().endsWith(QStringLiteral("line 1\nПрограмма прервана")));
}

void TestToolRun::closingTheWindowStopsTheTool()
{
    const QString tool = installTool(QStringLiteral("hanger"));
    const ScopedEnvironment hang("FAKETOOL_HANG", "1");
    const ScopedEnvironment lineCount("FAKETOOL_LINES", "1");
    // The window is closed from within the delivery of output, so both the run and the window must
    // bear being stopped while lines are still being handed over.
    onFirstLine(QStringLiteral("line 1"), [this](const QString &) { m_window->close(); });
    Watchdog watchdog(*m_run);
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(!watchdog.fired());
    QVERIFY(result.stopped);
    QVERIFY(!m_run->isRunning());
    // The window stays closed although the status line is still added to its text afterwards.
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window->text().endsWith(QStringLiteral("line 1\nПрограмма прервана")));
}

void TestToolRun::stopEndsEverythingTheToolStarted()
{
    if (!QFile::exists(QStringLiteral("/proc/self/stat")))
        QSKIP("needs /proc to see the child process");
    const QString tool = installTool(QStringLiteral("parent"));
    const ScopedEnvironment hang("FAKETOOL_HANG", "1");
    // The child runs until the file named here appears. This test never writes that file, so the
    // child ends because of the stop and not by itself.
    const ScopedEnvironment childRelease(
        "FAKETOOL_CHILD", folder().filePath(QStringLiteral("release")).toLocal8Bit());
    qint64 child = 0;
    onFirstLine(QStringLiteral("child "), [&](const QString &line) {
        // The tool reports its child as "child 1234"; the part after the space is the process id.
        child = line.section(QLatin1Char(' '), 1).toLongLong();
        m_window->stopButton()->click();
    });
    Watchdog watchdog(*m_run);
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(!watchdog.fired());
    QVERIFY(result.stopped);
    // Needed before the next check: had the line never come, child would be 0, for which /proc has
    // no entry, and processGone() would report success.
    QVERIFY(child > 0);
    // Polled, since a killed process does not vanish at once.
    QTRY_VERIFY(processGone(child));
    // Ending two processes must still give a single status line.
    QCOMPARE(m_window->text().count(QStringLiteral("Программа прервана")), 1);
}

// The child inherits the tool's output and keeps it open after the tool has left. A run that
// waited for the end of the output instead of the end of the tool would hang here until the
// watchdog fired.
void TestToolRun::runEndsWithTheToolWhateverItsChildHoldsOpen()
{
    if (!QFile::exists(QStringLiteral("/proc/self/stat")))
        QSKIP("needs /proc to see the child process");
    const QString tool = installTool(QStringLiteral("parent"));
    const QString release = folder().filePath(QStringLiteral("release"));
    const ScopedEnvironment childRelease("FAKETOOL_CHILD", release.toLocal8Bit());
    const ScopedEnvironment lineCount("FAKETOOL_LINES", "2");
    const ScopedEnvironment exitCode("FAKETOOL_EXIT", "4");
    Watchdog watchdog(*m_run);
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(!watchdog.fired());
    const QStringList lines = m_window->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(2), (QStringList{"line 1", "line 2", "код завершения 4"}));
    const qint64 child = lines.at(1).section(QLatin1Char(' '), 1).toLongLong();
    QVERIFY(child > 0);
    // The child that still holds the output was neither waited for nor ended.
    QVERIFY(!processGone(child));
    // Creating the file lets the child finish, and the wait after it keeps the child from
    // outliving the test.
    folder().write(QStringLiteral("release"), "");
    QTRY_VERIFY(processGone(child));
}

void TestToolRun::toolsReadAnEmptyInput()
{
    const QString tool = installTool(QStringLiteral("reader"));
    // The tool reads its input to the end, so it would wait for ever on an input that is left
    // open. It must meet the end at once and count 0 bytes.
    const ScopedEnvironment readsInput("FAKETOOL_STDIN", "1");
    Watchdog watchdog(*m_run);
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY2(!watchdog.fired(), "the tool waited for its input");
    QCOMPARE(m_window->text(), tool + QStringLiteral("\nstdin: 0 bytes\nкод завершения 0"));
}

// The second run() is called while the first is still inside its own, from the output signal. It
// must return at once as not started and leave the first run and the window untouched.
void TestToolRun::aSecondRunIsRefusedWhileOneRuns()
{
    const QString tool = installTool(QStringLiteral("hanger"));
    const ScopedEnvironment hang("FAKETOOL_HANG", "1");
    const ScopedEnvironment lineCount("FAKETOOL_LINES", "1");
    ToolRun::Result second;
    onFirstLine(QStringLiteral("line 1"), [&](const QString &) {
        second = m_run->run({QStringLiteral("second"), tool, {}});
        QVERIFY(m_run->isRunning());
        // The first tool hangs, so without this click the watchdog would fire. Its check below
        // therefore also proves that this callback was reached.
        m_window->stopButton()->click();
    });
    Watchdog watchdog(*m_run);
    const ToolRun::Result first = m_run->run({QStringLiteral("first"), tool, {}});
    QVERIFY(!watchdog.fired());
    QVERIFY(!second.started);
    QVERIFY(first.stopped);
    // The word "second" is missing from the text: a refused run neither clears the window nor adds
    // a line.
    QCOMPARE(m_window->text(), QStringLiteral("first\nline 1\nПрограмма прервана"));
}

void TestToolRun::longLinesAreCut_data()
{
    QTest::addColumn<QByteArray>("output");
    // The number of bytes fed at a time, chosen to put chunk borders in awkward places. With max +
    // 1, the first chunk holds the full line and its CR, and the LF starts the second.
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QStringList>("lines");

    // The limit counts bytes, not characters. In the last row a two-byte letter follows max - 1
    // bytes and would end at max + 1, so the cut comes before it and the whole letter opens the
    // next line.
    const int max = int(ToolOutputDecoder::MaxLineBytes);
    const QString full(max, QLatin1Char('a'));
    // Three full lines are cut off as the bytes arrive; the remaining 100 have no line break after
    // them and come from flush().
    QTest::newRow("no line break") << QByteArray(3 * max + 100, 'a') << 1000
                                   << QStringList{full, full, full, QString(100, QLatin1Char('a'))};
    QTest::newRow("longest whole line")
        << QByteArray(max, 'a') + "\nb" << 4096 << QStringList{full, "b"};
    // Its CR and LF arriving apart.
    QTest::newRow("longest whole line with CR LF")
        << QByteArray(max, 'a') + "\r\nb" << max + 1 << QStringList{full, "b"};
    // The one byte over the limit becomes a line of its own, and the line break then ends that
    // line without adding an empty one.
    QTest::newRow("one character more") << QByteArray(max + 1, 'a') + "\n"
                                        << 7 << QStringList{full, "a"};
    // A character of UTF-8 is not split, so both parts still read as UTF-8.
    QTest::newRow("UTF-8 character at the cut")
        << QByteArray(max - 1, 'a')
               + "\xd1\x8f"
                 "b\n"
        << 333 << QStringList{QString(max - 1, QLatin1Char('a')), QStringLiteral("яb")};
}

void TestToolRun::longLinesAreCut()
{
    QFETCH(QByteArray, output);
    QFETCH(int, chunk);
    QFETCH(QStringList, lines);
    ToolOutputDecoder decoder;
    QStringList got;
    // mid() stops at the end of the data, so the last chunk may be shorter.
    for (qsizetype at = 0; at < output.size(); at += chunk)
        got << decoder.feed(output.mid(at, chunk));
    // Holds the last line if no line break ended it. After a final line break it is empty and must
    // not count as a line.
    const QString rest = decoder.flush();
    if (!rest.isEmpty())
        got << rest;
    QCOMPARE(got.size(), lines.size());
    QCOMPARE(got, lines);
}

void TestToolRun::keepsABoundedTail_data()
{
    // The first three columns are passed to the tool as environment variables, hence byte arrays;
    // lastLine is the newest output line expected, empty for the row without line breaks.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("width");
    QTest::addColumn<QByteArray>("blobMiB");
    QTest::addColumn<QString>("lastLine");
    tableRow("many short lines", QByteArray("60000"), QByteArray(), QByteArray(), "line 60000");
    tableRow("long lines",
             QByteArray("3000"),
             QByteArray("1000"),
             QByteArray(),
             "line 3000" + QString(991, QLatin1Char('.')));
    tableRow("no line break", QByteArray(), QByteArray(), QByteArray("20"), QString());
}

void TestToolRun::keepsABoundedTail()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, width);
    QFETCH(QByteArray, blobMiB);
    QFETCH(QString, lastLine);
    const QString tool = installTool(QStringLiteral("chatty"));
    const ScopedEnvironment lineCount("FAKETOOL_LINES", lines);
    const ScopedEnvironment lineWidth("FAKETOOL_WIDTH", width);
    const ScopedEnvironment blob("FAKETOOL_BLOB_MB", blobMiB);
    const ToolRun::Result result = m_run->run({QStringLiteral("chatty --flood"), tool, {}});
    QVERIFY(result.started);

    const QStringList shown = m_window->text().split(QLatin1Char('\n'));
    // The line limit covers the command line and the status line as well as the output.
    QVERIFY2(shown.size() <= ToolOutputWindow::MaxLines, qPrintable(QString::number(shown.size())));
    // The command line stays at the top however much output has scrolled away below it.
    QCOMPARE(shown.first(), QStringLiteral("chatty --flood"));
    QCOMPARE(shown.last(), QStringLiteral("код завершения 0"));
    // Drops the command line and the status line, leaving the tool's output alone.
    const QStringList output = shown.mid(1, shown.size() - 2);
    qsizetype chars = 0;
    for (const QString &line : output) {
        QVERIFY(line.size() <= ToolOutputDecoder::MaxLineBytes);
        // Line breaks are not counted here, so the sum covers the characters of the output lines
        // only.
        chars += line.size();
    }
    QVERIFY2(chars <= ToolOutputWindow::MaxChars, qPrintable(QString::number(chars)));
    if (!lastLine.isEmpty()) {
        // The newest line must be complete, so the limits are kept by dropping from the other end.
        QCOMPARE(output.last(), lastLine);
        // Lines only scroll away whole, oldest first.
        const int first
            = output.first().section(QLatin1Char(' '), 1).section(QLatin1Char('.'), 0, 0).toInt();
        QCOMPARE(output.size(), lines.toInt() - first + 1);
    } else {
        // The end of the unbroken output must survive, and it must have been cut into several
        // lines, or the limits could not have dropped a part of it.
        QVERIFY(output.last().endsWith(QLatin1String("xxxEND")));
        QVERIFY(output.size() > 1);
    }
}

void TestToolRun::newestLineShownFromItsStart_data()
{
    QTest::addColumn<bool>("starts");
    QTest::newRow("failed start") << false;
    QTest::newRow("output under a long command line") << true;
}

void TestToolRun::newestLineShownFromItsStart()
{
    QFETCH(bool, starts);
    const QString tool = starts ? installTool(QStringLiteral("tool"))
                                : folder().filePath(QStringLiteral("no/TASM.EXE"));
    // Enough lines to require vertical scrolling when the tool starts; in the row where it cannot
    // start they are never printed.
    const ScopedEnvironment lineCount("FAKETOOL_LINES", "200");
    // The 400 extra characters make the first line much wider than the window, so the view could
    // be left scrolled sideways.
    const QString commandLine = tool + QString(400, QLatin1Char('x'));
    m_run->run({commandLine, tool, {}});
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QPlainTextEdit *view = m_window->view();
    const QTextBlock last = view->document()->lastBlock();
    QVERIFY(last.text().startsWith(starts ? QStringLiteral("код завершения 0")
                                          : QStringLiteral("Не удалось запустить программу: ")));
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    // A cursor made from a block stands at its start, and cursorRect() is in viewport coordinates.
    // The check thus asks whether the beginning of the status line can be seen, both across and
    // down.
    const QRect caret = view->cursorRect(QTextCursor(last));
    QVERIFY2(view->viewport()->rect().contains(caret), "the status line is out of view");
}

void TestToolRun::placement_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("keepClear");
    // Sizes and places are those of the window with its frame, in screen coordinates.
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("placed");

    const QRect wide(0, 0, 1920, 1080);
    const QRect small(0, 0, 1024, 768);
    const QRect large(0, 0, 1280, 1024);
    // The two tool buttons, where mainLayout puts them, in a frame of the main
    // window.
    auto buttons = [](const QRect &owner) {
        // QRect::bottom() is top + height - 1. For owner1 that is 479, so the buttons start at
        // 228, 449.
        return QRect(owner.left() + 128, owner.bottom() - 30, 218, 21);
    };
    const QRect owner1(100, 100, 465, 380);
    // The right edge is 100 + 465 = 565, and 565 + 640 = 1205 fits into 1920. The tops are
    // aligned.
    QTest::newRow("right of the owner")
        << owner1 << buttons(owner1) << QSize(640, 400) << wide << QRect(565, 100, 640, 400);
    const QRect owner2(100, 800, 465, 280);
    // From the owner's top the window would reach 800 + 400 = 1200, so it moves up to 1080 - 400 =
    // 680.
    QTest::newRow("slid up to stay on the screen")
        << owner2 << buttons(owner2) << QSize(640, 400) << wide << QRect(565, 680, 640, 400);
    const QRect owner3(0, 0, 465, 340);
    // The right has 1024 - 465 = 559 of the 640 needed, while below there are 768 - 340 = 428 for
    // a height of 400.
    QTest::newRow("below when the right is short")
        << owner3 << buttons(owner3) << QSize(640, 400) << small << QRect(0, 340, 640, 400);
    const QRect owner4(560, 0, 464, 768);
    // The owner touches the screen's right and bottom edges, so the left is used: 560 - 500 = 60.
    QTest::newRow("left") << owner4 << buttons(owner4) << QSize(500, 400) << small
                          << QRect(60, 0, 500, 400);
    const QRect owner5(900, 100, 465, 380);
    // The left still has the full width, 900 - 640 = 260, and the owner's top at 100 is kept.
    QTest::newRow("left of an owner partly off the screen")
        << owner5 << buttons(owner5) << QSize(640, 400) << small << QRect(260, 100, 640, 400);
    const QRect owner6(0, 100, 600, 400);
    // The width is cut to the 1024 - 600 = 424 that are free at the right; the height of 385 fits
    // and stays.
    QTest::newRow("shrunk to the room at the right")
        << owner6 << buttons(owner6) << QSize(642, 385) << small << QRect(600, 100, 424, 385);
    // The main window at its default size in the middle of the screen, the output window at its
    // first size, both framed by openbox: no side takes it whole, below cuts it least. Then the
    // user moves the main window to the screen's left edge.
    const QRect centred(410, 327, 459, 355);
    // Below the owner, from 327 + 355 = 682, there are 1024 - 682 = 342 left, so 43 of the height
    // is lost and the width is kept.
    QTest::newRow("default sizes on 1280x1024: shrunk below")
        << centred << buttons(centred) << QSize(642, 385) << large << QRect(410, 682, 642, 342);
    const QRect moved(0, 500, 459, 355);
    // Now the right has 1280 - 459 = 821, enough for the whole width, so nothing is cut.
    QTest::newRow("main window moved to the left edge")
        << moved << buttons(moved) << QSize(642, 385) << large << QRect(459, 500, 642, 385);
    // On 1024x768 no side has the least room for it.
    const QRect centredSmall(282, 199, 459, 355);
    // The window keeps its full size and covers the owner from row 199 to 384, while the buttons
    // start at row 523.
    QTest::newRow("no side has room: where it covers least, clear of the buttons")
        << centredSmall << buttons(centredSmall) << QSize(642, 385) << small
        << QRect(282, 0, 642, 385);
    // The height is cut from 720 to 690, so the last row is 689, directly above the buttons.
    QTest::newRow("over a maximised owner, above its buttons")
        << small << QRect(200, 690, 220, 21) << QSize(640, 720) << small << QRect(384, 0, 640, 690);
    // The buttons end at row 120, so the window starts at 121 and gets the remaining 768 - 121 =
    // 647 rows.
    QTest::newRow("over a maximised owner, below buttons with no room above them")
        << small << QRect(400, 100, 218, 21) << QSize(640, 720) << small
        << QRect(384, 121, 640, 647);
}

void TestToolRun::placement()
{
    QFETCH(QRect, owner);
    QFETCH(QRect, keepClear);
    QFETCH(QSize, frame);
    QFETCH(QRect, screen);
    QFETCH(QRect, placed);
    const QRect r = ToolOutputWindow::placement(
        owner, keepClear, frame, ToolOutputWindow::LeastFrame, screen);
    QCOMPARE(r, placed);
    // These two rules hold for each row. Staying clear of the owner is not among them, as some
    // rows have to cover it.
    QVERIFY(screen.contains(r));
    QVERIFY(!r.intersects(keepClear));
}

void TestToolRun::runBeside(const QWidget &owner)
{
    const QString tool = folder().filePath(QStringLiteral("tool"));
    // A test may call this more than once, and later calls use the copy already there.
    if (!QFile::exists(tool))
        installTool(QStringLiteral("tool"));
    // The area to keep clear lies 20 pixels inside the owner's client area, in screen coordinates.
    // The tests that compute an expected place repeat these numbers and must change with them.
    m_window->placeBeside(&owner,
                          QRect(owner.geometry().topLeft() + QPoint(20, 20), QSize(80, 20)));
    // The request stays pending until the window has been shown and its place checked.
    QVERIFY(m_window->placementPending());
    QVERIFY(m_run->run({tool, tool, {}}).started);
    // The check is done by events that may come after run() returned; reading the window's
    // geometry earlier could catch it before it was moved.
    QTRY_VERIFY(!m_window->placementPending());
}

void TestToolRun::placedAgainWhereTheWindowManagerPutItElsewhere()
{
    QWidget owner;
    showOwner(owner, QRect(100, 100, 200, 150));
    // A window manager that shows the window at the screen's corner, over the main window.
    m_window->winId();
    QRect shownAt;
    // windowHandle() is null until the native window exists, which the winId() call brings about.
    // The filter is thus in place before the window is first shown.
    auto *manager = new EventFilter(m_window->windowHandle(), [&](QEvent *event) {
        // Acts on the first expose alone. Moving the window on later ones as well would undo the
        // correction that this test waits for.
        if (event->type() == QEvent::Expose && !shownAt.isValid()) {
            m_window->windowHandle()->setFramePosition(QPoint(0, 0));
            shownAt = QRect(QPoint(0, 0), m_window->frameGeometry().size());
        }
    });
    runBeside(owner);
    // The filter belongs to the window, which lives until cleanup(), but its function refers to
    // the local shownAt, so it must go before this function returns.
    delete manager;
    QVERIFY(shownAt.isValid());
    const QRect placed = m_window->frameGeometry();
    QVERIFY(placed != shownAt);
    // The borders are measured from the real window, since their width depends on the platform;
    // they may be zero.
    const QMargins frame(m_window->geometry().left() - placed.left(),
                         m_window->geometry().top() - placed.top(),
                         placed.right() - m_window->geometry().right(),
                         placed.bottom() - m_window->geometry().bottom());
    QCOMPARE(placed,
             ToolOutputWindow::placement(owner.frameGeometry(),
                                         QRect(120, 120, 80, 20),
                                         QSize(640, 360).grownBy(frame),
                                         ToolOutputWindow::LeastFrame,
                                         m_window->screen()->availableGeometry()));
    QVERIFY(!placed.intersects(owner.frameGeometry()));

    // Where the user moves it after that, it stays.
    m_window->windowHandle()->setFramePosition(QPoint(10, 20));
    QTRY_COMPARE(m_window->frameGeometry().topLeft(), QPoint(10, 20));
    // A move by the user must not start another placement.
    QVERIFY(!m_window->placementPending());
}

void TestToolRun::placedBesideTheMainWindowWhereItWasMovedMeanwhile()
{
    QWidget owner;
    showOwner(owner, QRect(100, 100, 200, 150));
    // Under load the window manager places the main window only after the run began: by the
    // time the output window is shown, the main window and its buttons are elsewhere.
    m_window->winId();
    bool moved = false;
    auto *manager = new EventFilter(m_window->windowHandle(), [&](QEvent *event) {
        if (event->type() == QEvent::Expose && !moved) {
            // Moves the owner after placeBeside() was called and before the place is settled, so a
            // position remembered from that call would now be wrong.
            owner.move(owner.pos() + QPoint(300, 200));
            moved = true;
        }
    });
    runBeside(owner);
    delete manager;
    QVERIFY(moved);
    const QRect placed = m_window->frameGeometry();
    const QMargins frame(m_window->geometry().left() - placed.left(),
                         m_window->geometry().top() - placed.top(),
                         placed.right() - m_window->geometry().right(),
                         placed.bottom() - m_window->geometry().bottom());
    QCOMPARE(placed,
             ToolOutputWindow::placement(
                 owner.frameGeometry(),
                 QRect(owner.geometry().topLeft() + QPoint(20, 20), QSize(80, 20)),
                 QSize(640, 360).grownBy(frame),
                 ToolOutputWindow::LeastFrame,
                 m_window->screen()->availableGeometry()));
    QVERIFY(!placed.intersects(owner.frameGeometry()));
}

void TestToolRun::placedAtTheUsersSizeNotAtACutOne()
{
    // A main window as high as the screen at its left edge leaves room only at its right, and
    // less than the window's width.
    QWidget owner;
    const QRect screen = owner.screen()->availableGeometry();
    showOwner(owner, QRect(screen.left() + 10, screen.top() + 10, 400, screen.height() - 40));
    runBeside(owner);
    // QRect::right() is the last column inside the rectangle, so + 1 means the frames touch
    // without overlapping.
    QCOMPARE(m_window->frameGeometry().left(), owner.frameGeometry().right() + 1);
    QCOMPARE(m_window->frameGeometry().right(), screen.right());
    // Width was the only thing short, so the height stays whole.
    QCOMPARE(m_window->height(), 360);

    // Moved where there is room, it has its whole size again.
    showOwner(owner, QRect(screen.left() + 10, screen.top() + 10, 100, 100));
    runBeside(owner);
    QCOMPARE(m_window->size(), QSize(640, 360));

    // A size the user gives it is its size from then on.
    m_window->windowHandle()->resize(500, 300);
    // The resize goes through the native window, as one made by the user would, and arrives at the
    // widget by an event, hence the polling.
    QTRY_COMPARE(m_window->size(), QSize(500, 300));
    // Another owner width puts the free space at a new edge, so the last check shows that the
    // window was placed anew while keeping the user's size.
    showOwner(owner, QRect(screen.left() + 10, screen.top() + 10, 120, 100));
    runBeside(owner);
    QCOMPARE(m_window->size(), QSize(500, 300));
    QCOMPARE(m_window->frameGeometry().left(), owner.frameGeometry().right() + 1);
}

void TestToolRun::startedProgramsGetTheDefaultFileSizeSignal_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("a tool run") << "tool";
    QTest::newRow("the built program") << "program";
    QTest::newRow("a Windows program through Wine") << "wine";
    QTest::newRow("a DOS program in DOSBox") << "dosbox";
}

void TestToolRun::startedProgramsGetTheDefaultFileSizeSignal()
{
    QFETCH(QString, route);
    // This process is prepared as the program is (FormTestCase): a write past a file-size limit
    // fails here, but what it starts must meet the limit as any program does.
    const QString log = folder().filePath(QStringLiteral("runs.log"));
    // The programs are started by different routes, so a fixed log path gathers their records in
    // one place whatever their working folder is.
    const ScopedEnvironment toolLog("FAKETOOL_LOG", QFile::encodeName(log));
    const QString bin = folder().filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::copy(QStringLiteral(FAKETOOL_PATH), bin + QStringLiteral("/wine")));
    QVERIFY(QFile::copy(QStringLiteral(FAKETOOL_PATH), bin + QStringLiteral("/dosbox")));
    // With this folder as the whole PATH, a search for wine or dosbox finds the copies of the fake
    // tool and no installed program.
    const ScopedEnvironment path("PATH", QFile::encodeName(bin));
    // Two files of different formats: the first is expected to be handed to wine, the second to
    // dosbox.
    folder().write(QStringLiteral("prog32.exe"), peExecutable());
    folder().write(QStringLiteral("prog.exe"), dosExecutable());
    const QString tool = installTool(QStringLiteral("tool"));

    if (route == QLatin1String("tool")) {
        QVERIFY(m_run->run({tool, tool, {}}).started);
    } else {
        const QString program = route == QLatin1String("program") ? tool
                                : route == QLatin1String("wine")  ? QStringLiteral("prog32.exe")
                                                                  : QStringLiteral("prog.exe");
        // Unlike run(), this does not wait for the program to end, so the log has to be polled
        // below.
        const DetachedStart start
            = startDetachedTool({program, program, {}}, bin + QStringLiteral("/dosbox"));
        QVERIFY2(start.started, qPrintable(start.message));
    }
    QTRY_COMPARE(fakeToolRuns(log).size(), 1);
    const FakeToolRun run = fakeToolRuns(log).constFirst();
    // The recorded name shows which copy really ran, so a program started by the wrong route
    // cannot pass.
    QCOMPARE(run.tool,
             route == QLatin1String("wine")     ? QStringLiteral("wine")
             : route == QLatin1String("dosbox") ? QStringLiteral("dosbox")
                                                : QStringLiteral("tool"));
    if (run.fileSizeSignal.isEmpty())
        QSKIP("this system has no file-size signal");
    // An ignored signal stays ignored across exec, so the setting of this process would pass to
    // the program unless it is put back to the default when the program is started.
    QCOMPARE(run.fileSizeSignal, QStringLiteral("default"));
}

// Creates the application object that the windows need and runs the test slots. The moc file is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestToolRun)
#include "tst_toolrun.moc"
