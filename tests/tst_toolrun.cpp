// SPDX-License-Identifier: MIT
// Running a tool: argument list, working folder, output as it arrives, exit status, stopping.
#include "build/outputwindow.h"
#include "build/toolrun.h"
#include "fakes/testenv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestToolRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runsInTheCurrentFolderWithItsArguments();
    void exitStatus();
    void failedStart();
    void toolsThatCannotStart_data();
    void toolsThatCannotStart();
    void stopEndsAToolThatHangs();
    void keepsABoundedTail();

private:
    QString installTool(const QString &name) const;

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ToolRun> m_run;
    std::unique_ptr<ToolOutputWindow> m_window;
};

void TestToolRun::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_run = std::make_unique<ToolRun>();
    m_window = std::make_unique<ToolOutputWindow>();
    connectToolOutput(*m_run, *m_window);
    qunsetenv("FAKETOOL_EXIT");
    qunsetenv("FAKETOOL_HANG");
    qunsetenv("FAKETOOL_LINES");
    qunsetenv("FAKETOOL_LOG");
}

void TestToolRun::cleanup()
{
    m_window.reset();
    m_run.reset();
    m_folder.reset();
}

QString TestToolRun::installTool(const QString &name) const
{
    const QString path = m_folder->filePath(name);
    QFile::copy(QStringLiteral(FAKETOOL_PATH), path);
    return path;
}

static QList<QJsonObject> records(const QString &logFile)
{
    QList<QJsonObject> out;
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    }
    return out;
}

void TestToolRun::runsInTheCurrentFolderWithItsArguments()
{
    const QString tasm = installTool(QStringLiteral("TASM"));
    m_folder->write(QStringLiteral("src/my prog.asm"), "nop");
    QVERIFY(QDir::setCurrent(m_folder->filePath(QStringLiteral("src"))));

    const ToolCommand command{tasm + QStringLiteral(" /zi my prog.asm"),
                              tasm,
                              {QStringLiteral("/zi"), QStringLiteral("my prog.asm")}};
    const ToolRun::Result result = m_run->run(command);
    QVERIFY(result.started);
    QCOMPARE(result.exitCode, 0);

    const auto runs = records(m_folder->filePath(QStringLiteral("src/faketool.log")));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0]["cwd"].toString(), m_folder->filePath(QStringLiteral("src")));
    QCOMPARE(runs[0]["args"].toArray().toVariantList(),
             (QVariantList{"/zi", "my prog.asm"}));
    QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("src/my prog.obj"))));

    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->text(),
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

void TestToolRun::failedStart()
{
    const QString missing = m_folder->filePath(QStringLiteral("no/TASM.EXE"));
    const ToolRun::Result result = m_run->run({missing + QStringLiteral(" prog.asm"), missing,
                                               {QStringLiteral("prog.asm")}});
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
}

void TestToolRun::toolsThatCannotStart()
{
    QFETCH(QString, kind);
    QString path = m_folder->filePath(kind);
    if (kind == QLatin1String("blank")) {
        path = QStringLiteral(" ");
    } else if (kind == QLatin1String("folder")) {
        QDir().mkdir(path);
    } else {
        static const char junk[] = "\x7f\x01\x02 not a program\0\xff";
        m_folder->write(kind, QByteArray(junk, sizeof junk - 1));
        if (kind == QLatin1String("garbage"))
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
    }
    const ToolRun::Result result = m_run->run({path + QStringLiteral(" x.asm"), path,
                                               {QStringLiteral("x.asm")}});
    QVERIFY(!result.started);
    QVERIFY(!m_run->isRunning());
    QVERIFY2(m_window->text().section(QLatin1Char('\n'), 1).startsWith(
                 QStringLiteral("Не удалось запустить программу: ")),
             qPrintable(m_window->text()));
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
    QVERIFY(result.crashed);
    QVERIFY(!m_run->isRunning());
    QVERIFY(m_window->text().endsWith(QStringLiteral("line 1\nПрограмма прервана")));
}

void TestToolRun::keepsABoundedTail()
{
    const QString tool = installTool(QStringLiteral("chatty"));
    qputenv("FAKETOOL_LINES", "60000");
    const ToolRun::Result result = m_run->run({tool, tool, {}});
    QVERIFY(result.started);
    const QStringList lines = m_window->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), ToolOutputWindow::MaxLines);
    QCOMPARE(lines.last(), QStringLiteral("код завершения 0"));
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("line 60000"));
}

QTEST_MAIN(TestToolRun)
#include "tst_toolrun.moc"
