// SPDX-License-Identifier: MIT
// Running a tool: argument list, working folder, input, output as it arrives and how much of it
// is kept, exit status, stopping the tool and what it started, and the output window.
#include "core/toolchain/toolrun.h"
#include "fakes/formtestcase.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

namespace {

/// Stops a run that has not ended after ten seconds, so that a tool left waiting fails its test
/// instead of hanging the suite.
class Watchdog
{
public:
    explicit Watchdog(ToolRun &run)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &run, [this, &run] {
            m_fired = true;
            run.stop();
        });
        m_timer.start(10000);
    }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

/// True when the process has ended: gone, or dead and not yet reaped by whoever inherited it.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype name = text.lastIndexOf(')');
    return name < 0 || text.mid(name + 2, 1) == "Z";
}

} // namespace

class TestToolRun : public FormTestCase
{
    Q_OBJECT

public:
    TestToolRun()
        : FormTestCase(false)
    {}

private slots:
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

private:
    QString installTool(const QString &name) const;
    /// Calls `action` once, on the first output line that starts with `prefix`.
    void onFirstLine(const QString &prefix, const std::function<void(const QString &)> &action);

    std::unique_ptr<ToolRun> m_run;
    std::unique_ptr<ToolOutputWindow> m_window;
};

void TestToolRun::init()
{
    FormTestCase::init();
    m_run = std::make_unique<ToolRun>();
    m_window = std::make_unique<ToolOutputWindow>();
    connectToolOutput(*m_run, *m_window);
}

void TestToolRun::cleanup()
{
    m_window.reset();
    m_run.reset();
    FormTestCase::cleanup();
}

void TestToolRun::onFirstLine(const QString &prefix,
                              const std::function<void(const QString &)> &action)
{
    auto done = std::make_shared<bool>(false);
    connect(m_run.get(), &ToolRun::outputLines, this, [=](const QStringList &lines) {
        for (const QString &line : lines) {
            if (!*done && line.startsWith(prefix)) {
                *done = true;
                action(line);
            }
        }
    });
}

QString TestToolRun::installTool(const QString &name) const
{
    const QString path = folder().filePath(name);
    QFile::copy(QStringLiteral(FAKETOOL_PATH), path);
    return path;
}

void TestToolRun::runsInTheCurrentFolderWithItsArguments()
{
    const QString tasm = installTool(QStringLiteral("TASM"));
    folder().write(QStringLiteral("src/my prog.asm"), "nop");
    QVERIFY(QDir::setCurrent(folder().filePath(QStringLiteral("src"))));

    const ToolCommand command{tasm + QStringLiteral(" /zi my prog.asm"),
                              tasm,
                              {QStringLiteral("/zi"), QStringLiteral("my prog.asm")}};
    const ToolRun::Result result = m_run->run(command);
    QVERIFY(result.started);
    QCOMPARE(result.exitCode, 0);

    const auto runs = fakeToolRuns(folder().filePath(QStringLiteral("src/faketool.log")));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].cwd, folder().filePath(QStringLiteral("src")));
    QCOMPARE(runs[0].args, (QStringList{"/zi", "my prog.asm"}));
    QVERIFY(QFile::exists(folder().filePath(QStringLiteral("src/my prog.obj"))));

    QVERIFY(m_window->isVisible());
    QCOMPARE(
        m_window->text(),
        command.commandLine
            + QStringLiteral("\nАссемблирование\nAssembling file: my prog.asm\nкод завершения 0"));
    QVERIFY(!m_window->stopButton()->isEnabled());
}

void TestToolRun::exitStatus()
{
    const QString tool = installTool(QStringLiteral("tool"));
    qputenv("FAKETOOL_EXIT", "3");
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(result.started);
    QCOMPARE(result.exitCode, 3);
    QVERIFY(m_window->text().endsWith(QStringLiteral("\nкод завершения 3")));

    // The next run reuses the window and starts it afresh.
    qputenv("FAKETOOL_EXIT", "0");
    m_run->run({QStringLiteral("again"), tool, {}});
    QVERIFY(m_window->text().startsWith(QStringLiteral("again\n")));
    QVERIFY(!m_window->text().contains(QStringLiteral("код завершения 3")));
}

void TestToolRun::aBareToolInTheCurrentFolder()
{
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
    const QString missing = folder().filePath(QStringLiteral("no/TASM.EXE"));
    const ToolRun::Result result = m_run->run(
        {missing + QStringLiteral(" prog.asm"), missing, {QStringLiteral("prog.asm")}});
    QVERIFY(!result.started);
    const QStringList lines = m_window->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], missing + QStringLiteral(" prog.asm"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Не удалось запустить программу: ")),
             qPrintable(lines[1]));

    const ToolRun::Result none = m_run->run({QString(), QString(), {}});
    QVERIFY(!none.started);
}

void TestToolRun::toolsThatCannotStart_data()
{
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
        path = QStringLiteral(" ");
    } else if (kind == QLatin1String("folder")) {
        QDir().mkdir(path);
    } else if (kind == QLatin1String("empty") || kind == QLatin1String("text")) {
        folder().write(kind, kind == QLatin1String("text") ? "TASM.EXE /zi\r\n" : "");
    } else {
        static const char junk[] = "\x7f\x01\x02 not a program\0\xff";
        folder().write(kind, QByteArray(junk, sizeof junk - 1));
        if (kind == QLatin1String("garbage"))
            QFile::setPermissions(
                path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const ToolRun::Result result
        = m_run->run({path + QStringLiteral(" x.asm"), path, {QStringLiteral("x.asm")}});
    QVERIFY(!result.started);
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

void TestToolRun::stopEndsAToolThatHangs()
{
    const QString tool = installTool(QStringLiteral("hanger"));
    qputenv("FAKETOOL_HANG", "1");
    qputenv("FAKETOOL_LINES", "1");
    // The first line of output shows the tool is running; the user then presses the button.
    connect(m_run.get(), &ToolRun::outputLines, m_window.get(), [this] {
        QVERIFY(m_window->stopButton()->isEnabled());
        m_window->stopButton()->click();
    });
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(result.started);
    QVERIFY(result.stopped);
    QVERIFY(!m_run->isRunning());
    QVERIFY(m_window->text().endsWith(QStringLiteral("line 1\nПрограмма прервана")));
}

void TestToolRun::closingTheWindowStopsTheTool()
{
    const QString tool = installTool(QStringLiteral("hanger"));
    qputenv("FAKETOOL_HANG", "1");
    qputenv("FAKETOOL_LINES", "1");
    onFirstLine(QStringLiteral("line 1"), [this](const QString &) { m_window->close(); });
    Watchdog watchdog(*m_run);
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(!watchdog.fired());
    QVERIFY(result.stopped);
    QVERIFY(!m_run->isRunning());
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window->text().endsWith(QStringLiteral("line 1\nПрограмма прервана")));
}

void TestToolRun::stopEndsEverythingTheToolStarted()
{
    if (!QFile::exists(QStringLiteral("/proc/self/stat")))
        QSKIP("needs /proc to see the child process");
    const QString tool = installTool(QStringLiteral("parent"));
    qputenv("FAKETOOL_HANG", "1");
    qputenv("FAKETOOL_CHILD", folder().filePath(QStringLiteral("release")).toLocal8Bit());
    qint64 child = 0;
    onFirstLine(QStringLiteral("child "), [&](const QString &line) {
        child = line.section(QLatin1Char(' '), 1).toLongLong();
        m_window->stopButton()->click();
    });
    Watchdog watchdog(*m_run);
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(!watchdog.fired());
    QVERIFY(result.stopped);
    QVERIFY(child > 0);
    QTRY_VERIFY(processGone(child));
    QCOMPARE(m_window->text().count(QStringLiteral("Программа прервана")), 1);
}

void TestToolRun::runEndsWithTheToolWhateverItsChildHoldsOpen()
{
    if (!QFile::exists(QStringLiteral("/proc/self/stat")))
        QSKIP("needs /proc to see the child process");
    const QString tool = installTool(QStringLiteral("parent"));
    const QString release = folder().filePath(QStringLiteral("release"));
    qputenv("FAKETOOL_CHILD", release.toLocal8Bit());
    qputenv("FAKETOOL_LINES", "2");
    qputenv("FAKETOOL_EXIT", "4");
    Watchdog watchdog(*m_run);
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(!watchdog.fired());
    const QStringList lines = m_window->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(2), (QStringList{"line 1", "line 2", "код завершения 4"}));
    const qint64 child = lines.at(1).section(QLatin1Char(' '), 1).toLongLong();
    QVERIFY(child > 0);
    // The child that still holds the output was neither waited for nor ended.
    QVERIFY(!processGone(child));
    folder().write(QStringLiteral("release"), "");
    QTRY_VERIFY(processGone(child));
}

void TestToolRun::toolsReadAnEmptyInput()
{
    const QString tool = installTool(QStringLiteral("reader"));
    qputenv("FAKETOOL_STDIN", "1");
    Watchdog watchdog(*m_run);
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY2(!watchdog.fired(), "the tool waited for its input");
    QCOMPARE(m_window->text(), tool + QStringLiteral("\nstdin: 0 bytes\nкод завершения 0"));
}

void TestToolRun::aSecondRunIsRefusedWhileOneRuns()
{
    const QString tool = installTool(QStringLiteral("hanger"));
    qputenv("FAKETOOL_HANG", "1");
    qputenv("FAKETOOL_LINES", "1");
    ToolRun::Result second;
    onFirstLine(QStringLiteral("line 1"), [&](const QString &) {
        second = m_run->run({QStringLiteral("second"), tool, {}});
        QVERIFY(m_run->isRunning());
        m_window->stopButton()->click();
    });
    Watchdog watchdog(*m_run);
    const ToolRun::Result first = m_run->run({QStringLiteral("first"), tool, {}});
    QVERIFY(!watchdog.fired());
    QVERIFY(!second.started);
    QVERIFY(first.stopped);
    QCOMPARE(m_window->text(), QStringLiteral("first\nline 1\nПрограмма прервана"));
}

void TestToolRun::longLinesAreCut_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QStringList>("lines");

    const int max = int(ToolOutputDecoder::MaxLineBytes);
    const QString full(max, QLatin1Char('a'));
    QTest::newRow("no line break") << QByteArray(3 * max + 100, 'a') << 1000
                                   << QStringList{full, full, full, QString(100, QLatin1Char('a'))};
    QTest::newRow("longest whole line")
        << QByteArray(max, 'a') + "\nb" << 4096 << QStringList{full, "b"};
    // Its CR and LF arriving apart.
    QTest::newRow("longest whole line with CR LF")
        << QByteArray(max, 'a') + "\r\nb" << max + 1 << QStringList{full, "b"};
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
    for (qsizetype at = 0; at < output.size(); at += chunk)
        got << decoder.feed(output.mid(at, chunk));
    const QString rest = decoder.flush();
    if (!rest.isEmpty())
        got << rest;
    QCOMPARE(got.size(), lines.size());
    QCOMPARE(got, lines);
}

void TestToolRun::keepsABoundedTail_data()
{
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
    qputenv("FAKETOOL_LINES", lines);
    qputenv("FAKETOOL_WIDTH", width);
    qputenv("FAKETOOL_BLOB_MB", blobMiB);
    const ToolRun::Result result = m_run->run({QStringLiteral("chatty --flood"), tool, {}});
    QVERIFY(result.started);

    const QStringList shown = m_window->text().split(QLatin1Char('\n'));
    QVERIFY2(shown.size() <= ToolOutputWindow::MaxLines, qPrintable(QString::number(shown.size())));
    QCOMPARE(shown.first(), QStringLiteral("chatty --flood"));
    QCOMPARE(shown.last(), QStringLiteral("код завершения 0"));
    const QStringList output = shown.mid(1, shown.size() - 2);
    qsizetype chars = 0;
    for (const QString &line : output) {
        QVERIFY(line.size() <= ToolOutputDecoder::MaxLineBytes);
        chars += line.size();
    }
    QVERIFY2(chars <= ToolOutputWindow::MaxChars, qPrintable(QString::number(chars)));
    if (!lastLine.isEmpty()) {
        QCOMPARE(output.last(), lastLine);
        // Lines only scroll away whole, oldest first.
        const int first
            = output.first().section(QLatin1Char(' '), 1).section(QLatin1Char('.'), 0, 0).toInt();
        QCOMPARE(output.size(), lines.toInt() - first + 1);
    } else {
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
    qputenv("FAKETOOL_LINES", "200");
    const QString commandLine = tool + QString(400, QLatin1Char('x'));
    m_run->run({commandLine, tool, {}});
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QPlainTextEdit *view = m_window->view();
    const QTextBlock last = view->document()->lastBlock();
    QVERIFY(last.text().startsWith(starts ? QStringLiteral("код завершения 0")
                                          : QStringLiteral("Не удалось запустить программу: ")));
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    const QRect caret = view->cursorRect(QTextCursor(last));
    QVERIFY2(view->viewport()->rect().contains(caret), "the status line is out of view");
}

void TestToolRun::placement_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("keepClear");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("placed");

    const QRect wide(0, 0, 1920, 1080);
    const QRect small(0, 0, 1024, 768);
    const QRect buttons(200, 690, 220, 21);
    QTest::newRow("right of the owner") << QRect(100, 100, 465, 380) << buttons << QSize(640, 400)
                                        << wide << QRect(565, 100, 640, 400);
    QTest::newRow("slid up to stay on the screen")
        << QRect(100, 800, 465, 280) << buttons << QSize(640, 400) << wide
        << QRect(565, 680, 640, 400);
    QTest::newRow("below when the right is short")
        << QRect(0, 0, 465, 340) << buttons << QSize(640, 400) << small << QRect(0, 340, 640, 400);
    QTest::newRow("left") << QRect(560, 0, 464, 768) << buttons << QSize(500, 400) << small
                          << QRect(60, 0, 500, 400);
    QTest::newRow("partly over the owner, clear of its buttons")
        << QRect(169, 233, 461, 334) << QRect(298, 539, 218, 21) << QSize(644, 364)
        << QRect(0, 0, 800, 800) << QRect(156, 0, 644, 364);
    QTest::newRow("over a maximised owner, above its buttons")
        << small << buttons << QSize(640, 720) << small << QRect(384, 0, 640, 690);
}

void TestToolRun::placement()
{
    QFETCH(QRect, owner);
    QFETCH(QRect, keepClear);
    QFETCH(QSize, frame);
    QFETCH(QRect, screen);
    QFETCH(QRect, placed);
    QCOMPARE(ToolOutputWindow::placement(owner, keepClear, frame, screen), placed);
}

QTEST_MAIN(TestToolRun)
#include "tst_toolrun.moc"
