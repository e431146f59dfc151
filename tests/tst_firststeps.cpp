// SPDX-License-Identifier: MIT
// A new user's first steps: the tools a course put in its usual place, found and offered when
// no tool path is set.
#include "core/settings/toolsearch.h"
#include "fakes/formtestcase.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/dialogs/options.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

class TestFirstSteps : public FormTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findsTheToolsWhereCoursesPutThem_data();
    void findsTheToolsWhereCoursesPutThem();
    void acceptedToolsAreTakenAsTheOptionsDialogTakesThem();
    void aDeclinedOfferIsNotMadeAgain();
    void nothingIsOfferedWithoutToolsOrWithPathsSet();
    void helpAndVersionNeedNoWindow_data();
    void helpAndVersionNeedNoWindow();

private:
    QString home(const QString &name = QString()) const
    {
        return folder().filePath(QStringLiteral("home/") + name);
    }
    /// Creates the files, relative to the fake home folder.
    void place(const QStringList &files) const;

    std::unique_ptr<ScopedEnvironment> m_home;
};

void TestFirstSteps::init()
{
    FormTestCase::init();
    if (QFileInfo::exists(QStringLiteral("/opt/tasm/bin"))
        || QFileInfo::exists(QStringLiteral("/usr/local/tasm/bin")))
        QSKIP("this machine has TASM in a system folder, which every search finds");
    QDir().mkpath(home());
    m_home = std::make_unique<ScopedEnvironment>("HOME", home().toLocal8Bit());
}

void TestFirstSteps::cleanup()
{
    m_home.reset();
    FormTestCase::cleanup();
}

void TestFirstSteps::place(const QStringList &files) const
{
    for (const QString &file : files)
        folder().write(QStringLiteral("home/") + file, "MZ");
}

void TestFirstSteps::findsTheToolsWhereCoursesPutThem_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("found"); // assembler, linker, debugger; empty: not found
    tableRow("the usual folder, names in capitals",
             QStringList{"TASM/BIN/TASM.EXE", "TASM/BIN/TLINK.EXE", "TASM/BIN/TD.EXE"},
             QStringList{"TASM/BIN/TASM.EXE", "TASM/BIN/TLINK.EXE", "TASM/BIN/TD.EXE"});
    tableRow("names in any letter case",
             QStringList{"tasm/bin/tasm.exe", "tasm/bin/Tlink.Exe"},
             QStringList{"tasm/bin/tasm.exe", "tasm/bin/Tlink.Exe", ""});
    tableRow("the linker and debugger beside the assembler first",
             QStringList{"TASM/TLINK.EXE",
                         "dosbox/TASM/BIN/TASM.EXE",
                         "dosbox/TASM/BIN/TLINK.EXE",
                         "dosbox/TASM/BIN/TD.EXE"},
             QStringList{"dosbox/TASM/BIN/TASM.EXE",
                         "dosbox/TASM/BIN/TLINK.EXE",
                         "dosbox/TASM/BIN/TD.EXE"});
    tableRow("else from another folder",
             QStringList{"TASM/BIN/TASM.EXE", "TASM/TLINK.EXE"},
             QStringList{"TASM/BIN/TASM.EXE", "TASM/TLINK.EXE", ""});
    tableRow("a folder of that name is no tool",
             QStringList{"TASM/BIN/TASM.EXE/x"},
             QStringList{"", "", ""});
    tableRow(
        "elsewhere in the home folder", QStringList{"Downloads/TASM.EXE"}, QStringList{"", "", ""});
}

void TestFirstSteps::findsTheToolsWhereCoursesPutThem()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, found);
    place(files);
    const ToolPaths paths = findCourseTools(courseToolFolders(home()));
    const auto expected = [&](int i) { return found[i].isEmpty() ? QString() : home(found[i]); };
    QCOMPARE(paths.assembler, expected(0));
    QCOMPARE(paths.linker, expected(1));
    QCOMPARE(paths.debugger, expected(2));
}

void TestFirstSteps::acceptedToolsAreTakenAsTheOptionsDialogTakesThem()
{
    place({"TASM/BIN/TASM.EXE", "TASM/BIN/TLINK.EXE"});
    // A debugger set before stays, since none was found.
    options().eDebug->setText(QStringLiteral("/usr/bin/td"));
    prompts().answerMessage(PromptAnswer::Yes);
    form().offerCourseTools();
    QCOMPARE(prompts().messages().size(), 1);
    const ScriptedPrompts::Asked &box = prompts().messages().first();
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
    place({"TASM/BIN/TASM.EXE"});
    prompts().answerMessage(PromptAnswer::No);
    form().offerCourseTools();
    QCOMPARE(prompts().messages().size(), 1);
    QVERIFY(TasmPath.isEmpty());
    QVERIFY(options().eTasm->text().isEmpty());
    QCOMPARE(folder().read(QStringLiteral("zelmar.ini")), QByteArray("[Path]\r\nFindTools=0\r\n"));
    restart({QStringLiteral("zelmar")});
    form().offerCourseTools();
    QCOMPARE(prompts().messages().size(), 1);
}

void TestFirstSteps::nothingIsOfferedWithoutToolsOrWithPathsSet()
{
    form().offerCourseTools();
    place({"TASM/BIN/TASM.EXE"});
    TlinkPath = QStringLiteral("/somewhere/TLINK.EXE");
    form().offerCourseTools();
    QVERIFY(prompts().asked().isEmpty());
    QVERIFY(!QFile::exists(folder().filePath(QStringLiteral("zelmar.ini"))));
}

void TestFirstSteps::helpAndVersionNeedNoWindow_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("firstLine");
    tableRow("version", "--version", "Zelmar " ZELMAR_VERSION);
    tableRow("help", "--help", "Использование: zelmar [ФАЙЛ]");
}

void TestFirstSteps::helpAndVersionNeedNoWindow()
{
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);
    // No display at all: the answer must come before anything needs one.
    QProcess zelmar;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder().path());
    zelmar.setProcessEnvironment(environment);
    zelmar.start(QStringLiteral(ZELMAR_PATH), {argument});
    QVERIFY(zelmar.waitForFinished(10000));
    QCOMPARE(zelmar.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zelmar.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(zelmar.readAllStandardOutput());
    QCOMPARE(out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY(out.endsWith(QLatin1Char('\n')));
    QCOMPARE(zelmar.readAllStandardError(), QByteArray());
    QVERIFY(!QFile::exists(folder().filePath(QStringLiteral("zelmar.ini"))));
}

QTEST_MAIN(TestFirstSteps)
#include "tst_firststeps.moc"
