// SPDX-License-Identifier: MIT
// Preparing a DOS run for DOSBox without running it: DOS names, the include scan, the drives and
// the copies of files DOS cannot name, the refusals, the generated files, putting the results
// back under their real names, and sweeping old private folders.
#include "core/toolchain/dos/dosincludes.h"
#include "core/toolchain/dos/dosnames.h"
#include "core/toolchain/dos/dossession.h"
#include "fakes/systemfixtures.h"
#include "fakes/testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

// Spliced into the expected texts of refusedIncludes_data and refusedArguments_data, which are
// compared whole with the session's error. Its wording therefore has to match the program's
// message letter for letter, down to the dash and the blanks.
const QString Rule = QStringLiteral("в DOS имя файла или папки — не больше 8 латинских букв или "
                                    "цифр, точка и не больше 3 в расширении, без пробелов");

// The file is read as bytes, without text mode, so a CR LF pair survives decoding and the callers
// can check line ends by splitting on them. A file that cannot be opened gives an empty string,
// which then fails the caller's comparison instead of raising an error of its own.
QString readText(const QString &path, const char *codec)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(codec);
    return decoder.decode(file.readAll());
}

} // namespace

// Each test writes sources into a temporary folder, lets DosSession prepare a run and reads back
// what was generated: the command line, ZELMAR.BAT, dosbox.conf and the folder listings. Where a
// run's results matter, the test writes the files DOS would have left and then calls finish(). The
// DOSBox here is a fake tool, started in the two tests of sweeping and closed windows. The
// expected drive letters follow one scheme: C is the source's side, D the session's private
// folder, E the tool's folder, and further host folders start at F.
class TestDosSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dosNames_data();
    void dosNames();
    void includeDirectives_data();
    void includeDirectives();
    void scanFollowsIncludes();
    void refusedIncludes_data();
    void refusedIncludes();
    void namesDosCannotTakeAreCopied();
    void dosNamesGoAsTheyAre();
    void hostPathsGetDrives();
    void includesAboveTheFolderMountItHigher();
    void refusedArguments_data();
    void refusedArguments();
    void tailLimit();
    void dosboxMissing();
    void resultsGetTheirRealNames();
    void resultsGetTheCaseTheBuildLooksFor();
    void outputNamesTheRealFiles_data();
    void outputNamesTheRealFiles();
    void visibleSessions();
    void aDebuggedProgramBringsItsSource();
    void sweepRemovesEndedAndOldSessions();
    void aClosedWindowsFolderGoesWithItsDosBox();

private:
    // The default content is one harmless instruction, for files whose text does not matter. Tests
    // rely on missing folders being made on the way: src/sub and lib, for example, are created by
    // nothing else.
    void write(const QString &name, const QByteArray &bytes = "nop\r\n") const
    {
        m_folder->write(name, bytes);
    }
    QString path(const QString &name) const { return m_folder->filePath(name); }
    bool prepare(DosSession &session,
                 const QStringList &arguments,
                 const QString &folder = QStringLiteral("src"),
                 DosSession::Mode mode = DosSession::Mode::Headless,
                 bool pause = true) const;
    QStringList sessionFolders() const;
    // The batch file is read by DOS and carries Russian messages, so it is decoded as code page
    // 866. The configuration is read as UTF-8 because it holds host paths, which may contain
    // letters outside 866. The batch file has CR LF line ends and the configuration plain LF,
    // hence the different splits in the tests.
    QString batch(const DosSession &session) const
    {
        return readText(QDir(session.folder()).filePath(QStringLiteral("ZELMAR.BAT")), "IBM866");
    }
    QString config(const DosSession &session) const
    {
        return readText(QDir(session.folder()).filePath(QStringLiteral("dosbox.conf")), "UTF-8");
    }
    // Finds the generated name in the command line: "E:\TASM.EXE /l D:\ZS00A1B2.ASM" gives
    // ZS00A1B2, two letters and six hexadecimal digits, just the eight characters DOS allows. Only
    // the first match counts. The result is empty when nothing on the command line was copied, so
    // a test that builds file names from it should check that first.
    static QString shortBase(const DosSession &session)
    {
        return QRegularExpression(QStringLiteral(R"(D:\\(ZS[0-9A-F]{6}))"))
            .match(session.dosCommandLine())
            .captured(1);
    }

    // Made afresh by init() and dropped by cleanup(), so path() and write() work only between
    // those two calls and not in a _data function.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScopedEnvironment> m_log;
    std::unique_ptr<ScopedEnvironment> m_tmpdir;
    QString m_dosbox;
    QString m_tool;
};

// The temporary folder comes first because every later line asks path() for a place in it. TMPDIR
// is moved inside it so that the sessions' private folders can be counted by sessionFolders()
// without meeting those of other programs. The folder src is made even though many tests write
// into it anyway: tailLimit, for one, prepares a run there without writing a file.
void TestDosSession::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_log = std::make_unique<ScopedEnvironment>(
        "FAKETOOL_LOG", QFile::encodeName(path(QStringLiteral("faketool.log"))));
    QDir().mkpath(path(QStringLiteral("tmp")));
    m_tmpdir = std::make_unique<ScopedEnvironment>("TMPDIR",
                                                   QFile::encodeName(path(QStringLiteral("tmp"))));
    QDir().mkpath(path(QStringLiteral("bin")));
    m_dosbox = path(QStringLiteral("bin/dosbox"));
    // The fake tool is copied under the name dosbox, so that the session finds an executable at
    // the path given in its options and no real DOSBox is needed.
    QVERIFY(QFile::copy(QStringLiteral(FAKETOOL_PATH), m_dosbox));
    m_tool = path(QStringLiteral("TASM tools/TASM.EXE"));
    write(QStringLiteral("TASM tools/TASM.EXE"), dosExecutable());
    QDir().mkpath(path(QStringLiteral("src")));
}

// Undone in the reverse order of init(): the environment variables hold paths inside the folder,
// so they are let go before the folder itself.
void TestDosSession::cleanup()
{
    m_tmpdir.reset();
    m_log.reset();
    m_folder.reset();
}

// Gives the test's tool, TASM.EXE, the arguments to prepare in that folder, which is named
// relative to the temporary one. The result is false on a refusal, and session.error() then holds
// the text for the user. The command's display text is left empty because the tests that come
// through here do not look at it; visibleSessions builds its command itself.
bool TestDosSession::prepare(DosSession &session,
                             const QStringList &arguments,
                             const QString &folder,
                             DosSession::Mode mode,
                             bool pause) const
{
    DosSession::Options options;
    options.dosbox = m_dosbox;
    options.mode = mode;
    options.pauseAtEnd = pause;
    return session.prepare({QString(), m_tool, arguments}, path(folder), options);
}

// Lists directories with the sessions' prefix and nothing else. A stray file beside them, such as
// the .pid file that belongs to a started window, does not show up here, so
// aClosedWindowsFolderGoesWithItsDosBox makes its own listing of all entries.
QStringList TestDosSession::sessionFolders() const
{
    return QDir(path(QStringLiteral("tmp")))
        .entryList({QStringLiteral("zelmar-dos-*")}, QDir::Dirs);
}

void TestDosSession::dosNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dos");
    // The rows sit on the edges of the 8.3 rule: 12345678.123 fills both parts and passes, while
    // one more character in either part fails. Names of DOS devices are refused in any case of
    // letters and also with an extension, as in con.asm. DOS has serial ports COM1 to COM4, so
    // COM5.TXT is an ordinary name and Com1.txt is not.
    const std::pair<const char *, bool> names[] = {
        {"PROG.ASM", true},
        {"prog.asm", true},
        {"A", true},
        {"12345678.123", true},
        {"X~1_$!.#&'", true},
        {"(A)-@^`{.}%", true},
        {"COM5.TXT", true},
        {"123456789.A", false},
        {"A.1234", false},
        {"my prog.asm", false},
        {"verylongname.asm", false},
        {"a.b.c", false},
        {".asm", false},
        {"prog.", false},
        {"", false},
        {"a+b", false},
        {"a,b", false},
        {"a[b]", false},
        {"a=b", false},
        {"a;b", false},
        {"con.asm", false},
        {"NUL", false},
        {"Com1.txt", false},
        {"lpt3", false},
        {"clock$", false},
    };
    // The empty name is a case of its own and needs a readable row title, so the title is replaced
    // while the tested value stays empty.
    for (const auto &[name, dos] : names)
        QTest::newRow(*name ? name : "empty") << QString::fromUtf8(name) << dos;
    QTest::newRow("Cyrillic") << QStringLiteral("программа.asm") << false;
    QTest::newRow("accented") << QStringLiteral("é.asm") << false;
}

void TestDosSession::dosNames()
{
    QFETCH(QString, name);
    QFETCH(bool, dos);
    QCOMPARE(isDosName(name), dos);
}

// An empty expected name means that the line includes nothing. A bare name ends at a blank or at
// the semicolon of a comment, so "x.inc;c" gives x.inc, while quotes let a name contain a blank.
// The includelib row makes sure the keyword is matched as a whole word and not as a prefix.
void TestDosSession::includeDirectives_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "include macros.inc"
                           << "macros.inc";
    QTest::newRow("capitals, blanks, comment") << "  INCLUDE\tIO.INC ; io"
                                               << "IO.INC";
    QTest::newRow("comment right after") << "Include x.inc;c"
                                         << "x.inc";
    QTest::newRow("quoted with a blank") << "include \"my macros.inc\" ; c"
                                         << "my macros.inc";
    QTest::newRow("path") << "include ..\\lib\\io.inc"
                          << "..\\lib\\io.inc";
    QTest::newRow("includelib") << "includelib x.lib"
                                << "";
    QTest::newRow("commented out") << "; include x.inc"
                                   << "";
    QTest::newRow("keyword alone") << "include"
                                   << "";
    QTest::newRow("not the first word") << "mov ax, include"
                                        << "";
}

void TestDosSession::includeDirectives()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QCOMPARE(includeDirectiveName(line), name);
}

void TestDosSession::scanFollowsIncludes()
{
    write(QStringLiteral("src/my prog.asm"),
          "include macros.inc\r\n  INCLUDE ..\\lib\\io.inc\r\ninclude \"deep.inc\"\r\n");
    // Host names in any case; io.inc and macros.inc name each other.
    write(QStringLiteral("src/Macros.Inc"), "include ..\\LIB\\IO.INC\r\n");
    write(QStringLiteral("lib/io.inc"), "include MACROS.INC\n");
    write(QStringLiteral("inc/deep.inc"), "nop\n");
    const IncludeScan scan = scanIncludes({path(QStringLiteral("src/my prog.asm"))},
                                          path(QStringLiteral("src")),
                                          {path(QStringLiteral("inc"))});
    QCOMPARE(scan.error, QString());
    QCOMPARE(scan.files,
             QStringList({path(QStringLiteral("src/Macros.Inc")),
                          path(QStringLiteral("lib/io.inc")),
                          path(QStringLiteral("inc/deep.inc"))}));
    // A climb tells how many levels above its folder an include reaches. From src, ..\lib\io.inc
    // goes up one level; deep.inc lies directly in inc and needs none. The spelling kept is the
    // one in the source itself, not the capitals that Macros.Inc uses for the same file. The level
    // count decides how high the C drive must be mounted.
    QCOMPARE(scan.climbs.size(), 2);
    QCOMPARE(scan.climbs[0].levels, 1);
    QCOMPARE(scan.climbs[0].include, QStringLiteral("..\\lib\\io.inc"));
    QCOMPARE(scan.climbs[1].levels, 0);
}

// Qt Test calls a _data function before init(), when there is no temporary folder yet, so path()
// cannot be used here. Rows that quote the folder carry the mark %CWD%, which refusedIncludes
// replaces with the real path. The mark has no digit after its percent sign, so the arg() calls
// leave it alone.
void TestDosSession::refusedIncludes_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString badName = QStringLiteral(": имя «%1» недопустимо (") + Rule
                            + QStringLiteral("). Переименуйте файл и исправьте директиву include.");
    const QString line1 = QStringLiteral("Файл включения «%1» (строка 1 файла «my prog.asm»)");

    QTest::newRow("long name") << "src" << QByteArray("include verylongname.inc\r\n")
                               << QStringList()
                               << line1.arg("verylongname.inc") + badName.arg("verylongname.inc");
    QTest::newRow("blank") << "src" << QByteArray("include \"my macros.inc\"\r\n") << QStringList()
                           << line1.arg("my macros.inc") + badName.arg("my macros.inc");
    // The source bytes are in Windows-1251 and the message has to show them as readable Cyrillic,
    // so this row also checks the encoding in which the scan reads sources.
    QTest::newRow("Cyrillic") << "src" << QByteArray("include \xec\xe0\xea\xf0\xee.inc\r\n")
                              << QStringList() << line1.arg("макро.inc") + badName.arg("макро.inc");
    // The message gives the whole path from the directive but blames the one part that breaks the
    // rule: mylibrary has nine letters, while io.inc is fine.
    QTest::newRow("long folder") << "src" << QByteArray("include mylibrary\\io.inc\r\n")
                                 << QStringList()
                                 << line1.arg("mylibrary\\io.inc") + badName.arg("mylibrary");
    QTest::newRow("nested") << "src" << QByteArray("nop\r\ninclude macros.inc\r\n") << QStringList()
                            << QStringLiteral("Файл включения «verylongname.inc» (строка 1 файла "
                                              "«macros.inc»)")
                                   + badName.arg("verylongname.inc");
    QTest::newRow("drive") << "src" << QByteArray("include C:\\TASM\\IO.INC\r\n") << QStringList()
                           << line1.arg("C:\\TASM\\IO.INC")
                                  + QStringLiteral(" задан путём от корня диска DOS. Укажите путь "
                                                   "относительно папки исходника.");
    QTest::newRow("not found") << "src" << QByteArray("include nothere.inc\r\n") << QStringList()
                               << line1.arg("nothere.inc")
                                      + QStringLiteral(" не найден в папке «%CWD%». Проверьте имя "
                                                       "файла или укажите его папку в параметре "
                                                       "/i.");
    QTest::newRow("not found with /i")
        << "src" << QByteArray("include nothere.inc\r\n") << QStringList{"/i..\\inc"}
        << line1.arg("nothere.inc")
               + QStringLiteral(" не найден ни в папке «%CWD%», ни в папках /i. Проверьте имя "
                                "файла и пути /i.");
    // Reaching ..\lib means mounting the parent folder and then changing into the source's folder
    // by its DOS name. A folder called "лаба 1" has no such name, so the run is refused, although
    // the same folder would do for a source whose includes stay inside it.
    QTest::newRow("above a folder DOS cannot name")
        << "лаба 1" << QByteArray("include ..\\lib\\io.inc\r\n") << QStringList()
        << QStringLiteral("Файл включения «..\\lib\\io.inc» лежит выше папки «%CWD%», но имя "
                          "папки «лаба 1» недопустимо (")
               + Rule + QStringLiteral("). Переименуйте папку или перенесите файл включения.");
}

// The helper files are written for every row, but macros.inc with its bad nested name matters only
// to the row that includes it. A refusal must also leave no private folder behind.
void TestDosSession::refusedIncludes()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    write(folder + QStringLiteral("/my prog.asm"), source);
    write(folder + QStringLiteral("/macros.inc"), "include verylongname.inc\r\n");
    write(QStringLiteral("lib/io.inc"));
    QDir().mkpath(path(QStringLiteral("inc")));
    DosSession session;
    QVERIFY(!prepare(session, arguments + QStringList{"my prog.asm"}, folder));
    QCOMPARE(session.error(), QString(error).replace("%CWD%", path(folder)));
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosSession::namesDosCannotTakeAreCopied()
{
    write(QStringLiteral("src/my prog.asm"), "include macros.inc\r\n");
    write(QStringLiteral("src/macros.inc"));
    DosSession session;
    QVERIFY2(prepare(session, {"/l", "my prog.asm"}), qPrintable(session.error()));
    const QString base = shortBase(session);
    // The question mark stands in when no short name was found, so that the comparison surely
    // fails instead of being made with a bare ".ASM".
    QCOMPARE(session.dosCommandLine(),
             QStringLiteral("E:\\TASM.EXE /l D:\\%1.ASM").arg(base.isEmpty() ? "?" : base));

    // The private folder holds the copy, the configuration and the batch file; nothing else.
    const QDir folder(session.folder());
    QCOMPARE(sessionFolders(), QStringList{QFileInfo(session.folder()).fileName()});
    // The listing is sorted with capitals before small letters, which puts dosbox.conf last
    // whatever digits the generated name has.
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
             QStringList({"ZELMAR.BAT", base + ".ASM", "dosbox.conf"}));
    QCOMPARE(m_folder->read("tmp/" + QFileInfo(session.folder()).fileName() + "/" + base + ".ASM"),
             QByteArray("include macros.inc\r\n"));

    // DOS's "if errorlevel N" holds for N and everything above it, so the tests run upwards and
    // the last one that holds sets the code: an exit code of 254 passes the line for 254 and fails
    // the one for 255, leaving R at 254. A tool that DOS cannot find jumps past all this, so it
    // leaves a message in OUTPUT.TXT and no STATUS.TXT.
    const QStringList lines = batch(session).split("\r\n");
    QCOMPARE(lines.mid(0, 6),
             QStringList({"@echo off",
                          "set PATH=E:\\;Z:\\",
                          "C:",
                          "if not exist E:\\TASM.EXE goto missing",
                          session.dosCommandLine() + " > D:\\OUTPUT.TXT",
                          "set R=0"}));
    // The batch file returns: the configuration ends DOSBox after it, a kept DOSBox's job marks
    // the run's end.
    QCOMPARE(lines.mid(lines.size() - 8),
             QStringList({"if errorlevel 254 set R=254",
                          "if errorlevel 255 set R=255",
                          "echo %R%>D:\\STATUS.TXT",
                          "goto end",
                          ":missing",
                          "echo DOS не нашёл программу E:\\TASM.EXE.>D:\\OUTPUT.TXT",
                          ":end",
                          ""}));
    const QStringList settings = config(session).split('\n');
    const QStringList wanted{QStringLiteral("core=dynamic"),
                             QStringLiteral("nosound=true"),
                             QStringLiteral("@echo off"),
                             "mount C \"" + path("src") + "\" > NUL",
                             "mount E \"" + path("TASM tools") + "\" > NUL",
                             "mount D \"" + session.folder() + "\" > NUL"};
    for (const QString &line : wanted)
        QVERIFY2(settings.contains(line), qPrintable(line));
    // The word "call" is needed: a batch file started from another without it does not return, and
    // DOSBox would then never reach "exit".
    QCOMPARE(settings.mid(settings.size() - 3), QStringList({"call D:\\ZELMAR.BAT", "exit", ""}));

    // The same run in a kept DOSBox: whatever the last job mounted goes, the plan's drives come
    // afresh, and the end mark is written after the batch file, last.
    QStringList job = QString::fromUtf8(session.warmJob()).split("\r\n");
    QStringList unmounts;
    for (const char drive : QByteArray("CDEFGHIJKLMNOPQRSTUVWXY"))
        unmounts << QStringLiteral("mount -u %1 > NUL").arg(QLatin1Char(drive));
    QCOMPARE(job.mid(0, 1), QStringList{"@echo off"});
    QCOMPARE(job.mid(1, unmounts.size()), unmounts);
    QCOMPARE(job.mid(1 + unmounts.size()),
             QStringList({"mount C \"" + path("src") + "\" > NUL",
                          "mount E \"" + path("TASM tools") + "\" > NUL",
                          "mount D \"" + session.folder() + "\" > NUL",
                          "call D:\\ZELMAR.BAT",
                          "echo done>D:\\DONE.TXT",
                          ""}));
    // The end mark counts only once it is written whole.
    QVERIFY(!session.warmJobDone());
    const QString done = QDir(session.folder()).filePath(QStringLiteral("DONE.TXT"));
    // DOS creates the file before it fills it, so the waiting side may see it empty or cut short.
    // Of the three contents, with 0, 2 and 6 bytes, only the last may count as finished. Opening
    // for writing empties the file, so each round replaces the one before.
    for (const QByteArray &written : {QByteArray(), QByteArray("do"), QByteArray("done\r\n")}) {
        QFile mark(done);
        QVERIFY(mark.open(QIODevice::WriteOnly) && mark.write(written) == written.size());
        mark.close();
        QCOMPARE(session.warmJobDone(), written.size() > 2);
    }

    const ProcessLaunch &launch = session.launch();
    QCOMPARE(launch.program, m_dosbox);
    QCOMPARE(launch.arguments,
             QStringList({"-noconsole", "-conf", folder.filePath("dosbox.conf")}));
    QCOMPARE(launch.workingDirectory, session.folder());
    // SDL's dummy driver keeps a headless run from opening a window. visibleSessions checks the
    // opposite, that the variable is absent.
    QCOMPARE(launch.environment.value("SDL_VIDEODRIVER"), QStringLiteral("dummy"));

    // An unused session leaves nothing behind.
    session.finish();
    QCOMPARE(sessionFolders(), QStringList());
    QCOMPARE(QDir(path("src")).entryList(QDir::Files, QDir::Name),
             QStringList({"macros.inc", "my prog.asm"}));
}

// Nothing is copied when DOS can take every name. A relative name stays as typed, an absolute path
// below the source's folder turns into a path on C in capitals, and DEBUG, which names no file,
// goes through unchanged.
void TestDosSession::dosNamesGoAsTheyAre()
{
    write(QStringLiteral("src/prog.asm"));
    write(QStringLiteral("src/sub/x.obj"));
    DosSession session;
    QVERIFY2(prepare(session, {"/zi", "prog.asm", path("src/sub/x.obj"), "DEBUG"}),
             qPrintable(session.error()));
    QCOMPARE(session.dosCommandLine(),
             QStringLiteral("E:\\TASM.EXE /zi prog.asm C:\\SUB\\X.OBJ DEBUG"));
    QCOMPARE(QDir(session.folder()).entryList(QDir::Files, QDir::Name),
             QStringList({"ZELMAR.BAT", "dosbox.conf"}));
}

void TestDosSession::hostPathsGetDrives()
{
    write(QStringLiteral("src/prog.asm"));
    QDir().mkpath(path("src/inc"));
    QDir().mkpath(path("other/include"));
    QDir().mkpath(path("shared"));
    DosSession session;
    QVERIFY2(prepare(session,
                     {"/iinc",
                      "/i" + path("other/include"),
                      "/i..\\shared",
                      "/dPCT=50%",
                      path("src/prog.asm")}),
             qPrintable(session.error()));
    // A folder inside src that DOS can name needs no drive, so /iinc stays. The other two lie
    // outside and get the next free letters in the order of the arguments, F for the absolute path
    // and G for ..\shared. The source's absolute path shrinks to its bare name because src is the
    // current folder on C.
    QCOMPARE(session.dosCommandLine(),
             QStringLiteral("E:\\TASM.EXE /iinc /iF:\\ /iG:\\ /dPCT=50% prog.asm"));
    const QStringList settings = config(session).split('\n');
    QVERIFY(settings.contains("mount F \"" + path("other/include") + "\" > NUL"));
    QVERIFY(settings.contains("mount G \"" + path("shared") + "\" > NUL"));
    // DOS's command interpreter would read %...% as a variable.
    QVERIFY(batch(session).contains("/dPCT=50%% prog.asm > D:\\OUTPUT.TXT\r\n"));
}

// The root of a drive has no parent, so with src mounted as C the path ..\lib would lead nowhere.
// The parent folder course is mounted instead, and the batch file changes into \SRC before the
// tool starts, which makes the relative include work as written.
void TestDosSession::includesAboveTheFolderMountItHigher()
{
    write(QStringLiteral("course/src/prog.asm"), "include ..\\lib\\io.inc\r\n");
    write(QStringLiteral("course/lib/io.inc"));
    DosSession session;
    QVERIFY2(prepare(session, {"prog.asm"}, "course/src"), qPrintable(session.error()));
    QVERIFY(config(session).split('\n').contains("mount C \"" + path("course") + "\" > NUL"));
    const QStringList lines = batch(session).split("\r\n");
    QCOMPARE(lines.mid(2, 4),
             QStringList({"C:",
                          "cd \\SRC",
                          "if not exist E:\\TASM.EXE goto missing",
                          "E:\\TASM.EXE prog.asm > D:\\OUTPUT.TXT"}));
}

// One row for each kind of refusal. The order of the checks shows in the texts: the characters
// that the command interpreter treats as its own are reported by name, a control character by its
// code since it cannot be shown, and a DOS drive gets a different hint after /i, where only a
// folder makes sense.
void TestDosSession::refusedArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString special = QStringLiteral("Символ «%1» в «%2» нельзя передать программе DOS: "
                                           "командный интерпретатор DOS понимает его особо. "
                                           "Уберите его из параметров или из имени файла.");
    for (const char *c : {">", "<", "|", "\""}) {
        const QString argument = QStringLiteral("/dX=a%1b").arg(c);
        QTest::newRow(c) << QStringList{argument} << special.arg(c, argument);
    }
    QTest::newRow("blank") << QStringList{"a b"}
                           << "Параметр «a b» содержит пробел, а в DOS пробел разделяет "
                              "параметры: передать его одним параметром нельзя.";
    QTest::newRow("not in 866") << QStringList{"x€"}
                                << "Символ «€» в «x€» нельзя передать программе DOS: его нет "
                                   "в кодировке DOS (866).";
    QTest::newRow("control character") << QStringList{"a\x01"}
                                       << "Символ с кодом 1 в «a\x01» нельзя передать программе "
                                          "DOS.";
    QTest::newRow("DOS drive in /i") << QStringList{"/iC:\\TASM\\INCLUDE"}
                                     << "Путь «/iC:\\TASM\\INCLUDE» указывает на диск DOS. "
                                        "Укажите папку на этом компьютере.";
    QTest::newRow("DOS drive") << QStringList{"C:\\PROG.ASM"}
                               << "Путь «C:\\PROG.ASM» указывает на диск DOS. Укажите папку или "
                                  "файл на этом компьютере.";
    QTest::newRow("missing /i folder")
        << QStringList{"/inothere"} << "Папка «nothere» из параметра /inothere не найдена.";
    // A file that does not exist yet cannot be given to DOS as a short-named copy, so a new name
    // has to suit DOS as it is.
    QTest::newRow("new file DOS cannot name")
        << QStringList{"out/my out.exe"}
        << QStringLiteral("Имя «out/my out.exe» недопустимо: ") + Rule
               + QStringLiteral(". Переименуйте файл.");
    // This file exists and its long base could be replaced, but the copy keeps the extension, and
    // four characters do not fit.
    QTest::newRow("extension DOS cannot take")
        << QStringList{"my prog.asm4"}
        << QStringLiteral("Расширение файла «my prog.asm4» недопустимо: ") + Rule
               + QStringLiteral(". Переименуйте файл.");
}

void TestDosSession::refusedArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    write(QStringLiteral("src/my prog.asm4"));
    // The folder out has to exist, so that the row naming a new file in it fails over the file
    // name and not over a missing folder.
    QDir().mkpath(path("src/out"));
    DosSession session;
    QVERIFY(!prepare(session, arguments));
    QCOMPARE(session.error(), error);
    QCOMPARE(sessionFolders(), QStringList());
}

void TestDosSession::tailLimit()
{
    // The tail is a blank and the arguments; DOS holds 126 characters of it.
    DosSession session;
    // One blank and 125 characters make 126, the longest tail allowed. The next call has 1 + 60 +
    // 1 + 65 = 127 and is refused. It uses the same session on purpose: after the failure the
    // folder of the first, successful preparation must be gone too.
    QVERIFY2(prepare(session, {QString(125, 'x')}), qPrintable(session.error()));
    QVERIFY(!prepare(session, {QString(60, 'x'), QString(65, 'y')}));
    QCOMPARE(session.error(),
             QStringLiteral("Командная строка для DOS длиннее 126 символов (127): «%1 %2». "
                            "Сократите параметры или пути.")
                 .arg(QString(60, 'x'), QString(65, 'y')));
    QCOMPARE(sessionFolders(), QStringList());
}

// The search path is pointed at an empty folder, so a DOSBox installed on the machine cannot be
// found by its bare name. The plain name "dosbox" yields just the advice to install it; any other
// value tried here, a path or a bare name, adds a sentence that quotes it and points to the
// settings file.
void TestDosSession::dosboxMissing()
{
    const QString install = QStringLiteral("Для запуска программ DOS нужен DOSBox. Установите его "
                                           "командой: sudo apt install dosbox");
    QDir().mkpath(path("empty"));
    const ScopedEnvironment searchPath("PATH", QFile::encodeName(path("empty")));
    // The default DOSBox off the search path, then another one the settings file names.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("dosbox"), install},
        {path("bin/nodosbox"),
         install
             + QStringLiteral(". Программа «%1», указанная в файле настроек (раздел Path, ключ "
                              "DosBox), не найдена.")
                   .arg(path("bin/nodosbox"))},
        {QStringLiteral("no-such-dosbox-here"),
         install
             + QStringLiteral(". Программа «no-such-dosbox-here», указанная в файле настроек "
                              "(раздел Path, ключ DosBox), не найдена.")},
    };
    for (const auto &[dosbox, message] : cases) {
        DosSession session;
        DosSession::Options options;
        options.dosbox = dosbox;
        QVERIFY(!session.prepare({QString(), m_tool, {}}, path("src"), options));
        QCOMPARE(session.error(), message);
        QCOMPARE(sessionFolders(), QStringList());
    }
}

// Results carrying the short name are collected from both places, the source's folder and the
// private one, and renamed after the source with small extensions: ZS….OBJ becomes my prog.obj and
// replaces the old one. The order matters to callers: the exit code is read from the private
// folder, so it must be asked for before finish() removes that folder, after which it is -1.
void TestDosSession::resultsGetTheirRealNames()
{
    write(QStringLiteral("src/my prog.asm"));
    write(QStringLiteral("src/my prog.obj"), "old");
    DosSession session;
    QVERIFY2(prepare(session, {"my prog.asm"}), qPrintable(session.error()));
    const QString base = shortBase(session);
    QVERIFY(!base.isEmpty());
    // What a DOS assembler leaves: results in the current folder and next to its input.
    write("src/" + base + ".OBJ", "new");
    write("src/" + base + ".LST");
    const QString inPrivate = "tmp/" + QFileInfo(session.folder()).fileName() + "/";
    write(inPrivate + base + ".XRF");
    // The blank after the number is there to show that the reader copes with one, as DOS's echo
    // can leave it before the line end.
    write(inPrivate + "STATUS.TXT", "255 \r\n");
    QCOMPARE(session.exitCode(), 255);

    QCOMPARE(session.finish(), QStringList());
    QCOMPARE(QDir(path("src")).entryList(QDir::Files, QDir::Name),
             QStringList({"my prog.asm", "my prog.lst", "my prog.obj", "my prog.xrf"}));
    QCOMPARE(m_folder->read("src/my prog.obj"), QByteArray("new"));
    QCOMPARE(sessionFolders(), QStringList());
    QCOMPARE(session.exitCode(), -1);
}

// The session compares the folder with its state at preparation. PROG.OBJ is new and PROG.MAP has
// changed, so both take the small letters of prog.asm; PROG.LST was not touched by the run and
// keeps its name. The private folder has no STATUS.TXT here, so the exit code is -1.
void TestDosSession::resultsGetTheCaseTheBuildLooksFor()
{
    write(QStringLiteral("src/prog.asm"));
    write(QStringLiteral("src/PROG.LST"), "kept");
    write(QStringLiteral("src/PROG.MAP"), "old");
    write(QStringLiteral("src/other.obj"));
    DosSession session;
    QVERIFY2(prepare(session, {"prog.asm"}), qPrintable(session.error()));
    // DOS writes the names it was given in capitals: a new file, and an old one written again.
    write(QStringLiteral("src/PROG.OBJ"), "new");
    write(QStringLiteral("src/PROG.MAP"), "rewritten");
    QCOMPARE(session.exitCode(), -1);
    QCOMPARE(session.finish(), QStringList());
    QCOMPARE(QDir(path("src")).entryList(QDir::Files, QDir::Name),
             QStringList({"PROG.LST", "other.obj", "prog.asm", "prog.map", "prog.obj"}));
    QCOMPARE(m_folder->read("src/PROG.LST"), QByteArray("kept"));
}

// %S stands for the generated name and %s for the same in small letters, since it is not known
// until a session has been prepared. Drive and folder are dropped along with the short name. In
// the "longer name" row an extra character before or after makes it a different word, which must
// stay untouched.
void TestDosSession::outputNamesTheRealFiles_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("message") << "**Error** D:\\%S.ASM(12) Undefined symbol"
                             << "**Error** my prog.asm(12) Undefined symbol";
    QTest::newRow("small letters") << "Assembling file:   d:\\%s.asm"
                                   << "Assembling file:   my prog.asm";
    QTest::newRow("result") << "Linking to %S.EXE and C:\\SRC\\%S.MAP"
                            << "Linking to my prog.exe and my prog.map";
    QTest::newRow("base alone") << "module %S"
                                << "module my prog";
    QTest::newRow("longer name") << "X%S.ASM %S1.ASM"
                                 << "X%S.ASM %S1.ASM";
    QTest::newRow("other names") << "**Warning** macros.inc(3) x"
                                 << "**Warning** macros.inc(3) x";
}

void TestDosSession::outputNamesTheRealFiles()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    write(QStringLiteral("src/my prog.asm"));
    DosSession session;
    QVERIFY2(prepare(session, {"my prog.asm"}), qPrintable(session.error()));
    const QString base = shortBase(session);
    // Works on its own copy of the text because replace() changes the string in place. The
    // expected line is filled too, as the "longer name" row keeps the mark on both sides.
    const auto fill
        = [&base](QString text) { return text.replace("%S", base).replace("%s", base.toLower()); };
    QCOMPARE(session.toUserNames(fill(line)), fill(shown));
    // One name as a tool wrote it, as the message list's lookup asks for it.
    const ToolNameMapper mapBack = session.nameMapper();
    // Unlike toUserNames, which shows the bare file name, the mapper returns the full host path,
    // ready for opening the file. An empty result means the name is not one the session made up.
    QCOMPARE(mapBack(fill("D:\\%S.ASM")), path("src/my prog.asm"));
    QCOMPARE(mapBack(QStringLiteral("macros.inc")), QString());
}

// A program that is itself the tool is copied to D under a short name when DOS cannot take its
// own, and no E drive appears in its command. ENDED.TXT is written after the wait for a key, so a
// sweep does not take the folder for finished while the user is still reading the window.
void TestDosSession::visibleSessions()
{
    const ScopedEnvironment videoDriver("SDL_VIDEODRIVER", QByteArray());
    write(QStringLiteral("src/my prog.exe"), dosExecutable());
    const ToolCommand program{"my prog.exe a b", path("src/my prog.exe"), {"a", "b"}};
    DosSession::Options options;
    options.dosbox = m_dosbox;
    options.mode = DosSession::Mode::Visible;
    for (bool pause : {true, false}) {
        options.pauseAtEnd = pause;
        DosSession session;
        QVERIFY2(session.prepare(program, path("src"), options), qPrintable(session.error()));
        const QString base = shortBase(session);
        QCOMPARE(session.dosCommandLine(), "D:\\" + base + ".EXE a b");
        QStringList expected{"@echo off",
                             "keyb ru 866 > NUL",
                             "cls",
                             "set PATH=C:\\;Z:\\",
                             "C:",
                             session.dosCommandLine()};
        if (pause)
            expected << "echo."
                     << "echo Нажмите любую клавишу, чтобы закрыть окно..."
                     << "pause > NUL";
        expected << "echo ended>D:\\ENDED.TXT"
                 << "exit"
                 << "";
        QCOMPARE(batch(session).split("\r\n"), expected);
        QVERIFY(config(session).split('\n').contains("cycles=auto"));
        QVERIFY(!session.launch().environment.contains("SDL_VIDEODRIVER"));
    }
}

void TestDosSession::aDebuggedProgramBringsItsSource()
{
    write(QStringLiteral("src/my prog.asm"), "nop\r\n");
    write(QStringLiteral("src/my prog.exe"), dosExecutable());
    DosSession assembly;
    QVERIFY2(prepare(assembly, {"/zi", "my prog.asm"}), qPrintable(assembly.error()));
    const QString source = shortBase(assembly);
    QVERIFY(!source.isEmpty());
    // The assembly's private folder is gone by now, so the debugger's session has to arrive at the
    // same short name for the source without it.
    assembly.finish();

    // The debug information names the source as the assembler read it; the debugger's session
    // holds a copy under that name, beside the program's own short-named copy.
    DosSession debugger;
    QVERIFY2(prepare(debugger, {"my prog.exe", "a"}, "src", DosSession::Mode::Visible),
             qPrintable(debugger.error()));
    const QString program = shortBase(debugger);
    QCOMPARE(debugger.dosCommandLine(), "E:\\TASM.EXE D:\\" + program + ".EXE a");
    QVERIFY(program != source);
    // Two generated names sit in this list and their digits decide which comes first, so the
    // expected list is sorted in the same way as the directory listing.
    QStringList files{"ZELMAR.BAT", "dosbox.conf", program + ".EXE", source + ".ASM"};
    files.sort();
    QCOMPARE(QDir(debugger.folder()).entryList(QDir::Files, QDir::Name), files);
    QCOMPARE(
        m_folder->read("tmp/" + QFileInfo(debugger.folder()).fileName() + "/" + source + ".ASM"),
        QByteArray("nop\r\n"));
}

// Two things make a folder removable here: the ENDED.TXT mark and age. The age is set on
// dosbox.conf alone, because the folder itself has only just been created. The folder "unrelated"
// has the mark but not the prefix, and it must survive.
void TestDosSession::sweepRemovesEndedAndOldSessions()
{
    const QString tmp = path("tmp");
    write("tmp/zelmar-dos-ended/dosbox.conf");
    write("tmp/zelmar-dos-ended/ENDED.TXT");
    write("tmp/zelmar-dos-running/dosbox.conf");
    write("tmp/zelmar-dos-old/dosbox.conf");
    write("tmp/unrelated/ENDED.TXT");
    QFile old(path("tmp/zelmar-dos-old/dosbox.conf"));
    // Qt sets file times only on an open file, hence the opening without any reading or writing.
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-2),
                            QFileDevice::FileModificationTime));
    old.close();
    DosSession::sweep(tmp);
    QCOMPARE(QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({"unrelated", "zelmar-dos-running"}));

    // A started window's folder waits for the sweep; the next preparation sweeps.
    write(QStringLiteral("src/prog.asm"));
    DosSession visible;
    QVERIFY(prepare(visible, {"prog.asm"}, "src", DosSession::Mode::Visible, false));
    // Kept aside because startDetached() makes the session give up its folder: folder() is empty
    // afterwards, while the directory stays on disk for the DOSBox that is using it.
    const QString folder = visible.folder();
    QVERIFY(visible.startDetached());
    QVERIFY(visible.folder().isEmpty());
    QVERIFY(QFileInfo(folder).isDir());
    // The fake DOSBox has run and written its record, not into the folder.
    QTRY_VERIFY(QFile::exists(path("faketool.log")));
    write("tmp/" + QFileInfo(folder).fileName() + "/ENDED.TXT");
    // Preparing a run sweeps as a side effect, so no explicit sweep is called between the mark and
    // the check.
    DosSession next;
    QVERIFY(prepare(next, {"prog.asm"}));
    QVERIFY(!QFileInfo(folder).exists());
}

void TestDosSession::aClosedWindowsFolderGoesWithItsDosBox()
{
    // The fake DOSBox keeps its window open until it is ended, as by the window's close box,
    // which ends DOSBox without the batch file's last line.
    DosSession window;
    bool prepared = false;
    {
        // The variable is set only while the run is prepared and is gone again when DOSBox starts.
        // The fake tool still hangs because the launch carries the environment taken during
        // preparation.
        const ScopedEnvironment hang("FAKETOOL_HANG", "1");
        prepared = prepare(window, {}, "src", DosSession::Mode::Visible, false);
    }
    QVERIFY2(prepared, qPrintable(window.error()));
    const QString folder = window.folder();
    QVERIFY(window.startDetached());
    // The process that owns a started window is recorded beside its folder, in a file with the
    // folder's name plus .pid, whose first line is the process number. It lies outside the folder,
    // so it has to be removed separately.
    QFile owner(folder + QStringLiteral(".pid"));
    QVERIFY(owner.open(QIODevice::ReadOnly));
    const qint64 pid = owner.readLine().trimmed().toLongLong();
    QVERIFY(pid > 0);
    // While DOSBox runs, its folder stays, whoever sweeps.
    DosSession::sweep();
    QVERIFY(QFileInfo(folder).isDir());
    if (!sendEndRequest(pid, EndRequest::Kill))
        QSKIP("cannot end the fake DOSBox here");
    // The test calls no sweep from here on: the running program must notice by itself that DOSBox
    // has ended. The macro keeps processing events while it waits, which gives it the chance to do
    // so.
    QTRY_VERIFY(!QFileInfo::exists(folder));
    // Hidden entries and plain files are listed as well, so a .pid file left behind fails the test
    // too.
    QCOMPARE(QDir(path("tmp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// No windows are needed here, but an application object is, since the closed-window test depends
// on events being processed.
QTEST_GUILESS_MAIN(TestDosSession)
#include "tst_dossession.moc"
