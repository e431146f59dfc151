// SPDX-License-Identifier: MIT
// The real program under a file-size limit (ulimit -f 4), on a real X server with a window
// manager: saving a source larger than the limit and writing a settings file larger than it at
// the end each show the standard error box, and the program goes on and ends as usual, with
// every file as it was and nothing left beside them.
#include "fakes/systemfixtures.h"
#include "fakes/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 Limit = 4096;
constexpr int StepMs = 20000;

/// Runs xdotool; false when it failed. `output` gets what it printed.
bool xdotool(const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return true;
}

/// The visible windows of a process, oldest first as the X server lists them.
QStringList windowsOf(qint64 pid)
{
    QString out;
    xdotool({QStringLiteral("search"),
             QStringLiteral("--onlyvisible"),
             QStringLiteral("--pid"),
             QString::number(pid),
             QStringLiteral("--name"),
             QStringLiteral(".")},
            &out);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

/// The window given the keyboard, then Return pressed in it, as a user answers a box.
bool answerWithReturn(const QString &window)
{
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window})
           && xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

QString titleOf(const QString &window)
{
    QString title;
    xdotool({QStringLiteral("getwindowname"), window}, &title);
    return title;
}

} // namespace

class TestFileSizeLimit : public QObject
{
    Q_OBJECT

private slots:
    void saveAndExitUnderTheLimit();
};

void TestFileSizeLimit::saveAndExitUnderTheLimit()
{
    TestFolder folder;
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // A source and a settings file, each larger than the limit.
    QByteArray source;
    while (source.size() < 6300)
        source += "        mov ax, 4C00h    ; end the program and return to DOS\r\n";
    source.truncate(6300);
    folder.write(QStringLiteral("prog.asm"), source);
    QByteArray settings = "[Path]\r\nTasm=/opt/tasm/TASM.EXE\r\n[Notes]\r\n";
    for (int i = 0; settings.size() < 6900; ++i)
        settings += "note" + QByteArray::number(i) + "=kept as it is by every save of Zelmar\r\n";
    folder.write(QStringLiteral("zelmar.ini"), settings);
    const QStringList files{"prog.asm", "zelmar.ini"};

    QProcess zelmar;
    if (!limitChildFileSize(zelmar, Limit))
        QSKIP("this system limits no file sizes");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    zelmar.setProcessEnvironment(environment);
    zelmar.setWorkingDirectory(folder.path());
    zelmar.start(QStringLiteral(ZELMAR_PATH), {QStringLiteral("prog.asm")});
    QVERIFY(zelmar.waitForStarted());
    const qint64 pid = zelmar.processId();
    const auto stopLeftover = qScopeGuard([&] {
        if (zelmar.state() != QProcess::NotRunning) {
            zelmar.kill();
            zelmar.waitForFinished();
        }
    });
    auto running = [&] { return zelmar.state() == QProcess::Running; };

    QTRY_COMPARE_WITH_TIMEOUT(windowsOf(pid).size(), 1, StepMs);
    const QString main = windowsOf(pid).constFirst();
    QCOMPARE(titleOf(main), QStringLiteral("Zelmar"));
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main}));

    // Ctrl+S on the edited page: the write fails at the limit, and the program says so.
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("x")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
    QTRY_VERIFY_WITH_TIMEOUT(windowsOf(pid).size() == 2 || !running(), StepMs);
    QVERIFY2(running(), "the program ended at the limit");
    QString box = windowsOf(pid).constLast();
    QCOMPARE(titleOf(box), QStringLiteral("Zelmar"));
    QCOMPARE(folder.read(QStringLiteral("prog.asm")), source);
    QCOMPARE(fileNamesIn(folder.path()), files);
    QVERIFY(answerWithReturn(box));
    QTRY_COMPARE_WITH_TIMEOUT(windowsOf(pid).size(), 1, StepMs);

    // The edit undone, the window closed: the settings file does not fit either, the box says so
    // and the program ends as usual.
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")}));
    QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), main});
    QTRY_VERIFY_WITH_TIMEOUT(windowsOf(pid).size() == 2 || !running(), StepMs);
    QVERIFY2(running(), "the program ended at the limit");
    box = windowsOf(pid).constLast();
    QCOMPARE(titleOf(box), QStringLiteral("Zelmar"));
    QVERIFY(answerWithReturn(box));
    QVERIFY(zelmar.waitForFinished(StepMs));
    QCOMPARE(zelmar.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zelmar.exitCode(), 0);
    QCOMPARE(folder.read(QStringLiteral("prog.asm")), source);
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), settings);
    QCOMPARE(fileNamesIn(folder.path()), files);
}

QTEST_GUILESS_MAIN(TestFileSizeLimit)

#include "tst_filesizelimit.moc"
