// SPDX-License-Identifier: MIT
// The Windows route through the main window, with the real Wine and the Windows stand-in of
// tests/wine (a 64-bit console program that acts as TASM32): a Cyrillic source with an include
// from an /i folder above it, its output in Wine's ANSI code page, the messages' Windows names
// mapped back to the user's files and the jumps to them, exit codes and the object file, a file
// given on the command line, a tool that hangs, and a 32-bit tool on the Wine installed here.
// Skipped where Wine is not installed.
#include "core/toolchain/directrun.h"
#include "core/toolchain/messages/runmessages.h"
#include "core/toolchain/toolroute.h"
#include "core/toolchain/wine/wineinstall.h"
#include "fakes/formtestcase.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/commands/buildcommands.h"
#include "gui/dialogs/options.h"
#include "gui/pages/pageslots.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace {

constexpr int RunTimeoutMs = 120000;

/// The Windows form of a path below the root, as Wine names it: on Z:, with backslashes.
QString onZ(const QString &hostPath)
{
    return QStringLiteral("Z:") + QString(hostPath).replace(u'/', u'\\');
}

/// A Windows stand-in built for the tests.
QString standIn(const char *name)
{
    return QStringLiteral(WINE_STANDINS "/") + QLatin1String(name);
}

/// Runs a program to its end; its standard output.
QByteArray runToEnd(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(RunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return process.readAll();
}

} // namespace

class TestWineRoute : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void messagesNameTheUsersFiles();
    void exitCodesAndTheObjectFile_data();
    void exitCodesAndTheObjectFile();
    void aFileGivenOnTheCommandLine();
    void stopsAToolThatHangs();
    void aThirtyTwoBitTool();

private:
    QString path(const QString &name) const { return folder().filePath(name); }
    void setText(const char *name, const QString &text) const
    {
        control<QLineEdit>(options(), name)->setText(text);
    }
    /// Binds page 1 to that source through the open command, which makes its folder current.
    void open(const QString &name, const QByteArray &text) const;
    QStringList output() const
    {
        return form().buildCommands().toolOutput()->text().split(QLatin1Char('\n'));
    }
    QString listed(int row, int column) const
    {
        const QAbstractItemModel *model
            = form().buildCommands().toolOutput()->messageList()->model();
        return model->index(row, column).data().toString();
    }

    WineInstall m_wine;
    std::unique_ptr<QTemporaryDir> m_prefix;
    std::unique_ptr<ScopedEnvironment> m_prefixVariable;
};

void TestWineRoute::initTestCase()
{
    if (QLatin1String(WINE_STANDINS).isEmpty())
        QSKIP("the MinGW-w64 cross compiler (x86_64-w64-mingw32-gcc) is not installed: there is "
              "no Windows stand-in to run through Wine");
    m_wine = findWine();
    if (m_wine.launcher.isEmpty())
        QSKIP("Wine is not installed (sudo apt install wine): the Windows tools' route through "
              "Wine is not tested here");
    // A prefix of the test's own, made once before the tests, so that the notes Wine prints
    // while it makes one stay out of their output.
    m_prefix = std::make_unique<QTemporaryDir>();
    QVERIFY(m_prefix->isValid());
    m_prefixVariable
        = std::make_unique<ScopedEnvironment>("WINEPREFIX", QFile::encodeName(m_prefix->path()));
    const ScopedEnvironment quiet("WINEDEBUG", "-all");
    const QByteArray made = runToEnd(m_wine.launcher, {standIn("FAKETASM32.EXE")});
    QVERIFY2(made.contains("Syntax:"), made.constData());
}

void TestWineRoute::cleanupTestCase()
{
    // Wine's server for the prefix would stay a few seconds after the last program.
    const QString server = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
    if (m_prefix && !server.isEmpty())
        runToEnd(server, {QStringLiteral("-k")});
    m_prefixVariable.reset();
    m_prefix.reset();
}

void TestWineRoute::init()
{
    FormTestCase::init();
    const QString bin = path(QStringLiteral("Borland/BIN"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::copy(standIn("FAKETASM32.EXE"), bin + QStringLiteral("/TASM32.EXE")));
    TasmPath = bin + QStringLiteral("/TASM32.EXE");
}

void TestWineRoute::open(const QString &name, const QByteArray &text) const
{
    folder().write(name, text);
    prompts().answerOpen(path(name));
    form().mOpenClick();
    QCOMPARE(QDir::currentPath(), QFileInfo(path(name)).absolutePath());
}

void TestWineRoute::messagesNameTheUsersFiles()
{
    // Wine's code page follows the locale, and a Cyrillic name reaches the program only where
    // the locale is installed.
    const QByteArray locales = runToEnd(QStringLiteral("locale"), {QStringLiteral("-a")});
    if (!locales.toLower().contains("ru_ru.utf8"))
        QSKIP("the locale ru_RU.UTF-8 is not installed (scripts/test.sh makes it)");
    const ScopedEnvironment russian("LC_ALL", "ru_RU.UTF-8");
    folder().write(QStringLiteral("lib/STD.INC"), "nop\r\nmov ax, WARNING\r\n");
    open(QStringLiteral("лаба 1/программа.asm"),
         "include std.inc\r\nmov ax, ERROR\r\n; record\r\n");
    setText("Edit4", QStringLiteral("/i../lib"));
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());

    // The tool got its file by its name in the folder and the include folder above it in
    // Windows form (as winepath gives it), and wrote them in the ANSI code page, 1251.
    const QString lib = onZ(path(QStringLiteral("lib")));
    const QString winepath = QStandardPaths::findExecutable(QStringLiteral("winepath"));
    if (!winepath.isEmpty())
        QCOMPARE(
            QString::fromUtf8(runToEnd(winepath, {"-w", path(QStringLiteral("lib"))})).trimmed(),
            lib);
    QCOMPARE(QStringDecoder("windows-1251").decode(folder().read("лаба 1/RECORD.TXT")),
             QStringLiteral("/i%1\nпрограмма.asm\n").arg(lib));
    const QStringList lines = output();
    QCOMPARE(lines.first(), TasmPath + QStringLiteral(" /i../lib программа.asm"));
    const QString include = lib + QStringLiteral("\\std.inc");
    for (const QString &line :
         QStringList{QStringLiteral("Assembling file:   программа.asm"),
                     "*Warning* " + include + "(2) Fake warning in this line",
                     QStringLiteral("**Error** программа.asm(2) Fake error in this line")})
        QVERIFY2(lines.contains(line), qPrintable(line + "\nnot in\n" + lines.join('\n')));
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({"код завершения 1", "Ошибок: 1, предупреждений: 1"}));
    QCOMPARE(fileNamesIn(path(QStringLiteral("лаба 1"))),
             QStringList({"RECORD.TXT", "программа.asm"}));

    // The list names the user's files, and the jumps open them at the messages' lines.
    QCOMPARE(form().buildCommands().toolOutput()->messageList()->model()->rowCount(), 2);
    QCOMPARE(listed(0, RunMessages::FileColumn),
             QDir::toNativeSeparators(path(QStringLiteral("lib/STD.INC"))));
    QCOMPARE(listed(0, RunMessages::LineColumn), QStringLiteral("2"));
    QCOMPARE(listed(1, RunMessages::FileColumn), QStringLiteral("программа.asm"));
    QCOMPARE(listed(1, RunMessages::LineColumn), QStringLiteral("2"));
    form().nextMessageAction->trigger();
    QCOMPARE(pages().current(), 1);
    QCOMPARE(pages().FileNames()[1], path(QStringLiteral("lib/STD.INC")));
    QCOMPARE(pages().currentMemo()->textCursor().blockNumber(), 1);
    form().nextMessageAction->trigger();
    QCOMPARE(pages().current(), 0);
    QCOMPARE(pages().currentMemo()->textCursor().blockNumber(), 1);
}

void TestWineRoute::exitCodesAndTheObjectFile_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("files");
    tableRow("0",
             QByteArray("nop\r\n"),
             QStringLiteral("код завершения 0"),
             QStringLiteral("Успешно"),
             QStringList({"my prog.asm", "my prog.obj"}));
    tableRow("1 after an error, the old object file deleted",
             QByteArray("mov ax, ERROR\r\n"),
             QStringLiteral("код завершения 1"),
             QStringLiteral("Ошибок: 1, предупреждений: 0"),
             QStringList({"my prog.asm"}));
    tableRow("3",
             QByteArray("; exit 3\r\n"),
             QStringLiteral("код завершения 3"),
             QStringLiteral("Ошибка: код завершения 3"),
             QStringList({"my prog.asm", "my prog.obj"}));
}

void TestWineRoute::exitCodesAndTheObjectFile()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, status);
    QFETCH(QString, outcome);
    QFETCH(QStringList, files);
    folder().write(QStringLiteral("src/my prog.obj"), "OLD");
    open(QStringLiteral("src/my prog.asm"), source);
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    const QStringList lines = output();
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({status, outcome}));
    QCOMPARE(form().buildCommands().toolOutput()->windowTitle(),
             QStringLiteral("Вывод программы — ") + outcome);
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), files);
    if (files.contains(QStringLiteral("my prog.obj")))
        QCOMPARE(folder().read(QStringLiteral("src/my prog.obj")), QByteArray("FAKEOBJ\r\n"));
}

void TestWineRoute::aFileGivenOnTheCommandLine()
{
    // The assembler gets the file as the command line named it, a full path: a Windows program
    // would take /tmp/... for a switch.
    folder().write(QStringLiteral("src/prog.asm"), "; record\r\n");
    const QString tasm = TasmPath;
    restart({QStringLiteral("zelmar"), path(QStringLiteral("src/prog.asm"))});
    TasmPath = tasm;
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    QCOMPARE(output().first(), TasmPath + u' ' + path(QStringLiteral("src/prog.asm")));
    QVERIFY2(output().contains(QStringLiteral("Assembling file:   prog.asm")),
             qPrintable(output().join('\n')));
    QCOMPARE(output().last(), QStringLiteral("Успешно"));
    QCOMPARE(folder().read(QStringLiteral("src/RECORD.TXT")), QByteArray("prog.asm\n"));
    QCOMPARE(folder().read(QStringLiteral("src/prog.obj")), QByteArray("FAKEOBJ\r\n"));
}

void TestWineRoute::stopsAToolThatHangs()
{
    open(QStringLiteral("src/prog.asm"), "; hang\r\n");
    bool acted = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        ToolOutputWindow *out = form().buildCommands().toolOutput();
        if (!out || !out->text().contains(QLatin1String("\nhanging")))
            return;
        poll.stop();
        acted = true;
        out->stopButton()->click();
    });
    poll.start(20);
    // A run that goes on regardless is stopped, so that the test fails instead of hanging.
    QTimer::singleShot(RunTimeoutMs, this, [&] { form().buildCommands().toolOutput()->close(); });
    form().BitBtn3->click();
    QVERIFY(acted);
    QCOMPARE(output().mid(output().size() - 2), QStringList({"Программа прервана", "Прервано"}));
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), QStringList{"prog.asm"});
    // Nothing of the tool is left running, by its host name or the Windows one Wine gives it.
    if (QFileInfo::exists(QStringLiteral("/proc/self/cmdline"))) {
        const auto running = [this] {
            for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
                if (!cmdline.open(QIODevice::ReadOnly))
                    continue;
                const QString command = QString::fromUtf8(cmdline.readAll());
                if (command.contains(TasmPath) || command.contains(onZ(TasmPath)))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!running(), 10000);
    }
}

void TestWineRoute::aThirtyTwoBitTool()
{
    const QString i386 = standIn("FAKETASM32-I386.EXE");
    if (!QFileInfo::exists(i386))
        QSKIP("the 32-bit MinGW-w64 compiler (i686-w64-mingw32-gcc) is not installed: there is no "
              "32-bit stand-in");
    QVERIFY(QFile::remove(TasmPath));
    QVERIFY(QFile::copy(i386, TasmPath));
    open(QStringLiteral("src/prog.asm"), "nop\r\n");
    if (m_wine.runs32Bit) {
        // This Wine has its 32-bit part: the tool runs as the 64-bit one does.
        form().BitBtn3->click();
        QVERIFY(prompts().messageTexts().isEmpty());
        QCOMPARE(output().last(), QStringLiteral("Успешно"));
        QCOMPARE(folder().read(QStringLiteral("src/prog.obj")), QByteArray("FAKEOBJ\r\n"));
        return;
    }

    // Debian's 64-bit Wine alone would start it, say nothing and end with 0: it is refused
    // first, with the commands that add the 32-bit part.
    prompts().answerMessage(PromptAnswer::Ok);
    form().BitBtn3->click();
    QCOMPARE(prompts().messageTexts(),
             QStringList{QStringLiteral(
                             "Zelmar|Программа «%1» 32-разрядная, а установленный Wine запускает "
                             "только 64-разрядные программы: нет его 32-разрядной части (пакет "
                             "wine32). Установите её командами: sudo dpkg --add-architecture "
                             "i386 && sudo apt update && sudo apt install wine32:i386")
                             .arg(TasmPath)});
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), QStringList{"prog.asm"});

    // Started all the same, as the route would start a 64-bit tool, the run fails on Wine's own
    // word, which the route keeps in the output, though Wine ends with 0.
    QVERIFY(QFile::remove(TasmPath));
    QVERIFY(QFile::copy(standIn("FAKETASM32.EXE"), TasmPath));
    const ToolCommand command{
        TasmPath + QStringLiteral(" prog.asm"), TasmPath, {QStringLiteral("prog.asm")}};
    RouteChoice choice = chooseRoute(command, QDir::currentPath());
    QCOMPARE(choice.route, ToolRoute::Wine);
    QVERIFY(choice.error.isEmpty());
    QVERIFY(QFile::remove(TasmPath));
    QVERIFY(QFile::copy(i386, TasmPath));
    DirectRun run;
    QStringList lines;
    connect(&run, &ToolProcess::outputLines, this, [&](const QStringList &more) { lines << more; });
    QSignalSpy finished(&run, &ToolProcess::finished);
    run.start(choice.launch);
    QVERIFY(finished.wait(RunTimeoutMs));
    const auto result = finished.first().first().value<ToolRunResult>();
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.failure, QStringLiteral("Wine не смог загрузить программу"));
    QCOMPARE(runOutcome({}, result).text,
             QStringLiteral("Ошибка: Wine не смог загрузить программу"));
    QVERIFY2(lines.join(u'\n').contains(QLatin1String(":err:module:")),
             qPrintable(lines.join(u'\n')));
}

QTEST_MAIN(TestWineRoute)
#include "tst_wineroute.moc"
