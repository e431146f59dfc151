// SPDX-License-Identifier: MIT
// The DOS route through the main window, with the real DOSBox and the DOS stand-ins of
// tests/dos: "Транслятор" and "Компоновщик" on a source whose name DOS cannot take, in a folder
// with a blank and Cyrillic letters, the program and the debugger in a DOSBox window (on an X
// server of the test's own), exit codes, a tool that hangs, and the runs refused before
// anything starts.
#include "core/toolchain/dos/dossession.h"
#include "core/toolchain/dos/dosstaging.h"
#include "core/toolchain/messages/runmessages.h"
#include "fakes/formtestcase.h"
#include "fakes/systemfixtures.h"
#include "fakes/xvfbserver.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/commands/buildcommands.h"
#include "gui/dialogs/options.h"
#include "gui/pages/pageslots.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace {

constexpr int RunTimeoutMs = 60000;
constexpr int LeftDosBoxWaitMs = 10000;

} // namespace

class TestDosRoute : public FormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void buildsRunsAndDebugsAProgramWithALongName();
    void exitCodes_data();
    void exitCodes();
    void stopsAToolThatHangs_data();
    void stopsAToolThatHangs();
    void aMessageInAnIncludeOfAnotherFolderLeadsToIt();
    void aFailedAssemblyLeavesNoObjectToLink();
    void refusedBeforeAnythingStarts_data();
    void refusedBeforeAnythingStarts();
    void aDosBoxThatCannotStartIsReported();
    void oneDosBoxIsKeptUnlessTurnedOff_data();
    void oneDosBoxIsKeptUnlessTurnedOff();

private:
    QString path(const QString &name) const { return folder().filePath(name); }
    void tick(const char *name) const { control<QCheckBox>(options(), name)->setChecked(true); }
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
    /// The runs' private folders, not the folder of the DOSBox kept running between runs.
    QStringList sessionFolders() const
    {
        const QStringList folders
            = QDir(path(QStringLiteral("tmp"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.filter(QRegularExpression(QStringLiteral("^(?!zelmar-dos-warm-)")));
    }
    /// The program started again with a settings file whose key DosBox names `dosbox`.
    void restartWithDosBox(const QString &dosbox);
    /// Presses a key in the DOSBox window, as the user does to close it.
    bool pressKeyInDosBox() const;
    /// The DOSBox processes of this test: those whose arguments name its temporary folder,
    /// where every session folder lies.
    QList<qint64> dosBoxes() const { return processesNaming(path(QStringLiteral("tmp"))); }
    void killDosBoxes() const;

    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<ScopedEnvironment> m_display;
    std::unique_ptr<ScopedEnvironment> m_tmpdir;
};

void TestDosRoute::initTestCase()
{
    // One X server for every window of the test; DOSBox finds it through DISPLAY, while the
    // program's own windows stay offscreen.
    m_xvfb = std::make_unique<XvfbServer>();
    QVERIFY2(m_xvfb->start(), qPrintable(m_xvfb->error()));
    m_display = std::make_unique<ScopedEnvironment>("DISPLAY", m_xvfb->display().toLatin1());
}

void TestDosRoute::cleanupTestCase()
{
    m_display.reset();
    m_xvfb.reset();
}

void TestDosRoute::init()
{
    FormTestCase::init();
    // The sessions' private folders, where the test can see them.
    QDir().mkpath(path(QStringLiteral("tmp")));
    m_tmpdir = std::make_unique<ScopedEnvironment>("TMPDIR",
                                                   QFile::encodeName(path(QStringLiteral("tmp"))));
    const QString bin = path(QStringLiteral("Borland TASM/BIN"));
    QDir().mkpath(bin);
    const QString standins = QStringLiteral(DOS_STANDINS);
    QVERIFY(
        QFile::copy(standins + QStringLiteral("/FAKEASM.EXE"), bin + QStringLiteral("/TASM.EXE")));
    QVERIFY(QFile::copy(standins + QStringLiteral("/FAKELINK.EXE"),
                        bin + QStringLiteral("/TLINK.EXE")));
    // The debugger's stand-in writes what it was given to TAIL.TXT, as the program does.
    QVERIFY(
        QFile::copy(standins + QStringLiteral("/TAILPROG.COM"), bin + QStringLiteral("/TD.COM")));
    TasmPath = bin + QStringLiteral("/TASM.EXE");
    TlinkPath = bin + QStringLiteral("/TLINK.EXE");
}

void TestDosRoute::cleanup()
{
    // No test leaves a DOSBox behind, whatever it did: a window whose batch has ended may take a
    // moment to close, one still running after that is ended here so that the next test starts
    // clean. The DOSBox kept for the headless runs ends with the program.
    const QString tmp = path(QStringLiteral("tmp"));
    const QString keptName = tmp + QLatin1Char('/') + DosFolderPrefix + QStringLiteral("warm-");
    const auto others = [this, &keptName] {
        QList<qint64> found = dosBoxes();
        for (const qint64 pid : processesNaming(keptName))
            found.removeAll(pid);
        return found;
    };
    const bool othersEnded
        = QTest::qWaitFor([&others] { return others().isEmpty(); }, LeftDosBoxWaitMs);
    for (const qint64 pid : others())
        sendEndRequest(pid, EndRequest::Kill);
    m_tmpdir.reset();
    FormTestCase::cleanup();
    const bool keptEnded
        = QTest::qWaitFor([&tmp] { return processesNaming(tmp).isEmpty(); }, LeftDosBoxWaitMs);
    for (const qint64 pid : processesNaming(tmp))
        sendEndRequest(pid, EndRequest::Kill);
    QVERIFY2(othersEnded, "a DOSBox was left running");
    QVERIFY2(keptEnded, "the kept DOSBox outlived the program");
}

void TestDosRoute::killDosBoxes() const
{
    for (const qint64 pid : dosBoxes())
        sendEndRequest(pid, EndRequest::Kill);
}

void TestDosRoute::open(const QString &name, const QByteArray &text) const
{
    folder().write(name, text);
    prompts().answerOpen(path(name));
    form().mOpenClick();
    QCOMPARE(QDir::currentPath(), QFileInfo(path(name)).absolutePath());
}

void TestDosRoute::restartWithDosBox(const QString &dosbox)
{
    folder().write(QStringLiteral("zelmar.ini"), "[Path]\r\nDosBox=" + dosbox.toUtf8() + "\r\n");
    const QString tasm = TasmPath;
    restart({QStringLiteral("zelmar")});
    QCOMPARE(DosBoxPath, dosbox);
    TasmPath = tasm;
}

bool TestDosRoute::pressKeyInDosBox() const
{
    const auto xdotool = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        if (!process.waitForFinished(RunTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    // The shown window takes the keyboard focus, then a key is pressed as on a keyboard. Sent to
    // the window itself, the key's release would find it gone: the key ends DOSBox.
    return xdotool({QStringLiteral("search"),
                    QStringLiteral("--sync"),
                    QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"),
                    QStringLiteral("DOSBox"),
                    QStringLiteral("windowfocus"),
                    QStringLiteral("--sync")})
           && xdotool({QStringLiteral("key"), QStringLiteral("space")});
}

void TestDosRoute::buildsRunsAndDebugsAProgramWithALongName()
{
    const QString work = path(QStringLiteral("Мои программы/лаба 1"));
    folder().write(QStringLiteral("Мои программы/лаба 1/macros.inc"), "nop\r\n");
    open(QStringLiteral("Мои программы/лаба 1/my prog.asm"),
         "; the program\r\ninclude macros.inc\r\nnop ; WARNING here\r\n");

    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    QStringList lines = output();
    QCOMPARE(lines.first(), TasmPath + QStringLiteral(" my prog.asm"));
    // The messages name the file the user knows, not the short-named copy DOS read.
    QVERIFY2(lines.contains(QStringLiteral("Assembling file:   my prog.asm")),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("**Warning** my prog.asm(3) Fake warning in this line")),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("код завершения 0")), qPrintable(lines.join('\n')));
    // The message list takes the student to that line of the page.
    QTreeView *list = form().buildCommands().toolOutput()->messageList();
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, RunMessages::FileColumn).data().toString(),
             QStringLiteral("my prog.asm"));
    QCOMPARE(list->model()->index(0, RunMessages::LineColumn).data().toString(),
             QStringLiteral("3"));
    QCOMPARE(fileNamesIn(work), QStringList({"macros.inc", "my prog.asm", "my prog.obj"}));
    QCOMPARE(folder().read(QStringLiteral("Мои программы/лаба 1/my prog.obj")),
             QByteArray("FAKEOBJ\r\n"));
    QCOMPARE(sessionFolders(), QStringList());

    tick("cbExecute");
    setText("Edit6", QStringLiteral("one two"));
    form().BitBtn4->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    lines = output();
    QCOMPARE(lines.first(), TlinkPath + QStringLiteral(" my prog.obj"));
    QVERIFY2(lines.contains(QStringLiteral("Linking to my prog.exe")),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("код завершения 0")), qPrintable(lines.join('\n')));
    QCOMPARE(form().buildCommands().RunCmdLine(), QStringLiteral("my prog.exe one two"));

    // The program runs in its window, in its folder, with its parameters; the window waits for
    // a key once the program has ended, and its private folder goes at a sweep after it closed.
    QTRY_COMPARE_WITH_TIMEOUT(folder().read(QStringLiteral("Мои программы/лаба 1/TAIL.TXT")),
                              QByteArray(" one two"),
                              RunTimeoutMs);
    QCOMPARE(sessionFolders().size(), 1);
    const QString session = path(QStringLiteral("tmp/") + sessionFolders().constFirst());
    QVERIFY(!QFile::exists(session + QStringLiteral("/ENDED.TXT")));
    QVERIFY(pressKeyInDosBox());
    QTRY_VERIFY_WITH_TIMEOUT((DosSession::sweep(), sessionFolders().isEmpty()), RunTimeoutMs);

    // Under the debugger: its parameters, then the program DOS can name (a short-named copy),
    // then the program's parameters.
    QVERIFY(QFile::remove(work + QStringLiteral("/TAIL.TXT")));
    tick("cbDebug");
    setText("eDebug", path(QStringLiteral("Borland TASM/BIN/TD.COM")));
    setText("Edit7", QStringLiteral("-l"));
    form().BitBtn4->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    QCOMPARE(form().buildCommands().RunCmdLine(),
             path(QStringLiteral("Borland TASM/BIN/TD.COM")) + " -l my prog.exe one two");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(work + QStringLiteral("/TAIL.TXT")), RunTimeoutMs);
    const QByteArray tail = folder().read(QStringLiteral("Мои программы/лаба 1/TAIL.TXT"));
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^ -l D:\\ZS[0-9A-F]{6}\.EXE one two$)"))
                 .match(QString::fromLatin1(tail))
                 .hasMatch(),
             tail.constData());
    QVERIFY(pressKeyInDosBox());
    QTRY_VERIFY_WITH_TIMEOUT((DosSession::sweep(), sessionFolders().isEmpty()), RunTimeoutMs);
    QCOMPARE(fileNamesIn(work),
             QStringList({"TAIL.TXT",
                          "macros.inc",
                          "my prog.asm",
                          "my prog.exe",
                          "my prog.map",
                          "my prog.obj"}));
}

void TestDosRoute::exitCodes_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("outcome");
    tableRow(
        "0", QByteArray("nop\r\n"), QStringLiteral("код завершения 0"), QStringLiteral("Успешно"));
    tableRow("1 after an error",
             QByteArray("mov ax, ERROR\r\n"),
             QStringLiteral("код завершения 1"),
             QStringLiteral("Ошибок: 1, предупреждений: 0"));
    tableRow("255",
             QByteArray("; exit 255\r\n"),
             QStringLiteral("код завершения 255"),
             QStringLiteral("Ошибка: код завершения 255"));
}

void TestDosRoute::exitCodes()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, status);
    QFETCH(QString, outcome);
    open(QStringLiteral("src/prog.asm"), source);
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    const QStringList lines = output();
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({status, outcome}));
    QCOMPARE(form().buildCommands().toolOutput()->windowTitle(),
             QStringLiteral("Вывод программы — ") + outcome);
}

void TestDosRoute::stopsAToolThatHangs_data()
{
    QTest::addColumn<bool>("closeWindow"); // else "Остановить"
    QTest::newRow("Остановить") << false;
    QTest::newRow("closing the output window") << true;
}

void TestDosRoute::stopsAToolThatHangs()
{
    QFETCH(bool, closeWindow);
    open(QStringLiteral("src/my prog.asm"), "; record\r\n; hang\r\n");
    // Once the tool has written its record it has reached its endless loop.
    bool acted = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!QFile::exists(path(QStringLiteral("src/RECORD.TXT"))))
            return;
        poll.stop();
        acted = true;
        ToolOutputWindow *out = form().buildCommands().toolOutput();
        if (closeWindow)
            out->close();
        else
            out->stopButton()->click();
    });
    poll.start(20);
    // A run that goes on regardless is ended from outside, by killing the DOSBox the test
    // started, not through the stopping under test: the test then fails instead of hanging.
    QTimer::singleShot(RunTimeoutMs, this, [this] { killDosBoxes(); });
    form().BitBtn3->click();
    QVERIFY(acted);
    QVERIFY2(output().contains(QStringLiteral("Программа прервана")),
             qPrintable(output().join('\n')));
    QCOMPARE(form().buildCommands().toolOutput()->isVisible(), !closeWindow);
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), QStringList({"RECORD.TXT", "my prog.asm"}));
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosRoute::aMessageInAnIncludeOfAnotherFolderLeadsToIt()
{
    // The include is found through an /i folder given by its path, which DOS reaches as a drive
    // of its own.
    folder().write(QStringLiteral("lib/STD.INC"), "nop\r\nmov ax, ERROR\r\n");
    open(QStringLiteral("src/prog.asm"), "include std.inc\r\nnop\r\n");
    setText("Edit4", "/i" + path(QStringLiteral("lib")));
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    const QString include = path(QStringLiteral("lib/STD.INC"));
    QVERIFY2(output().contains("**Error** " + include + "(2) Fake error in this line"),
             qPrintable(output().join('\n')));
    QTreeView *list = form().buildCommands().toolOutput()->messageList();
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, RunMessages::FileColumn).data().toString(), include);

    // F8: the include opens on the next free page, at the message's line.
    form().nextMessageAction->trigger();
    QCOMPARE(pages().current(), 1);
    QCOMPARE(pages().FileNames()[1], include);
    QCOMPARE(pages().currentMemo()->textCursor().blockNumber(), 1);
}

void TestDosRoute::aFailedAssemblyLeavesNoObjectToLink()
{
    folder().write(QStringLiteral("src/my prog.obj"), "FAKEOBJ\r\n");
    open(QStringLiteral("src/my prog.asm"), "mov ax, ERROR\r\n");
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    QCOMPARE(output().last(), QStringLiteral("Ошибок: 1, предупреждений: 0"));
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), QStringList{"my prog.asm"});

    prompts().answerMessage(PromptAnswer::Ok);
    form().BitBtn4->click();
    QCOMPARE(prompts().messageTexts(),
             QStringList{QStringLiteral(
                 "Zelmar|Объектный файл не найден. Возможно исходник не оттранслирован.")});
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosRoute::refusedBeforeAnythingStarts_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("extra"); // the assembler's additional parameters
    QTest::addColumn<bool>("missingDosBox");
    QTest::addColumn<QString>("message");
    const QString rule = QStringLiteral("в DOS имя файла или папки — не больше 8 латинских букв "
                                        "или цифр, точка и не больше 3 в расширении, без пробелов");
    tableRow("include with a long name",
             QByteArray("include verylongname.inc\r\n"),
             QString(),
             false,
             QStringLiteral("Файл включения «verylongname.inc» (строка 1 файла «my prog.asm»): "
                            "имя «verylongname.inc» недопустимо (%1). Переименуйте файл и "
                            "исправьте директиву include.")
                 .arg(rule));
    tableRow("a character DOS reads as a redirection",
             QByteArray("nop\r\n"),
             QStringLiteral("/dA>B"),
             false,
             QStringLiteral("Символ «>» в «/dA>B» нельзя передать программе DOS: командный "
                            "интерпретатор DOS понимает его особо. Уберите его из параметров "
                            "или из имени файла."));
    tableRow("DOSBox missing",
             QByteArray("nop\r\n"),
             QString(),
             true,
             QStringLiteral("Для запуска программ DOS нужен DOSBox. Установите его командой: "
                            "sudo apt install dosbox. Программа «%1», указанная в файле "
                            "настроек (раздел Path, ключ DosBox), не найдена."));
}

void TestDosRoute::refusedBeforeAnythingStarts()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, extra);
    QFETCH(bool, missingDosBox);
    QFETCH(QString, message);
    if (missingDosBox) {
        // The settings file names a DOSBox that is not there.
        const QString dosbox = path(QStringLiteral("nowhere/dosbox"));
        folder().write(QStringLiteral("zelmar.ini"),
                       "[Path]\r\nDosBox=" + dosbox.toUtf8() + "\r\n");
        const QString tasm = TasmPath;
        restart({QStringLiteral("zelmar")});
        TasmPath = tasm;
        message = message.arg(dosbox);
    }
    folder().write(QStringLiteral("src/verylongname.inc"), "nop\r\n");
    open(QStringLiteral("src/my prog.asm"), source);
    setText("Edit4", extra);
    prompts().answerMessage(PromptAnswer::Ok);
    form().BitBtn3->click();
    QCOMPARE(prompts().messageTexts(), QStringList{QStringLiteral("Zelmar|") + message});
    QCOMPARE(prompts().messages()[0].icon, PromptIcon::Error);
    ToolOutputWindow *out = form().buildCommands().toolOutput();
    QVERIFY(!out || !out->isVisible());
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))),
             QStringList({"my prog.asm", "verylongname.inc"}));
    QCOMPARE(folder().read(QStringLiteral("src/my prog.asm")), source);
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosRoute::aDosBoxThatCannotStartIsReported()
{
    // The settings file names a DOSBox that is there but is no program.
    const QString dosbox = path(QStringLiteral("broken/dosbox"));
    folder().write(QStringLiteral("broken/dosbox"), QByteArray());
    QVERIFY(QFile::setPermissions(dosbox, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    restartWithDosBox(dosbox);
    open(QStringLiteral("src/prog.asm"), "nop\r\n");
    form().BitBtn3->click();
    QVERIFY(prompts().messageTexts().isEmpty());
    const QStringList lines = output();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], TasmPath + QStringLiteral(" prog.asm"));
    QVERIFY2(lines[1].startsWith(
                 QStringLiteral("Не удалось запустить программу: DOSBox «%1»: ").arg(dosbox)),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("Не удалось запустить"));
    QCOMPARE(fileNamesIn(path(QStringLiteral("src"))), QStringList{"prog.asm"});
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosRoute::oneDosBoxIsKeptUnlessTurnedOff_data()
{
    QTest::addColumn<QByteArray>("setting"); // the Path section's DosBoxWarm line, or nothing
    QTest::addColumn<bool>("kept");
    QTest::newRow("the default") << QByteArray() << true;
    QTest::newRow("DosBoxWarm=0") << QByteArray("DosBoxWarm=0\r\n") << false;
}

void TestDosRoute::oneDosBoxIsKeptUnlessTurnedOff()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, kept);
    const QString warm = path(QStringLiteral("tmp/")) + DosFolderPrefix + QStringLiteral("warm-");
    bool known = false;
    processesNaming(warm, &known);
    if (!known)
        QSKIP("needs /proc to see DOSBox");
    folder().write(QStringLiteral("zelmar.ini"), "[Path]\r\n" + setting);
    const QString tasm = TasmPath;
    restart({QStringLiteral("zelmar")});
    TasmPath = tasm;
    QCOMPARE(DosBoxWarm, kept);
    open(QStringLiteral("src/prog.asm"), "nop\r\n");
    qint64 first = 0;
    for (int run = 0; run < 2; ++run) {
        form().BitBtn3->click();
        const QStringList lines = output();
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));
        QCOMPARE(lines.mid(lines.size() - 2),
                 QStringList({QStringLiteral("код завершения 0"), QStringLiteral("Успешно")}));
        // The DOSBox of the first run waits for the second, which runs in it.
        const QList<qint64> waiting = processesNaming(warm);
        QCOMPARE(waiting.size(), kept ? 1 : 0);
        if (kept && run == 0)
            first = waiting.constFirst();
        if (kept)
            QCOMPARE(waiting.constFirst(), first);
    }
    QCOMPARE(sessionFolders(), QStringList());
}

QTEST_MAIN(TestDosRoute)
#include "tst_dosroute.moc"
