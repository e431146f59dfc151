// SPDX-License-Identifier: MIT
// The names a Windows program gets and gives through Wine: the Windows form of a host path
// (Z:\home\...), computed from the prefix's drives without starting Wine, the names in messages
// mapped back, the arguments of a command, and the ANSI code page of Wine's locale.
#include "core/toolchain/wine/winelocale.h"
#include "core/toolchain/wine/winepaths.h"
#include "fakes/testenv.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTest>

#include <memory>

// Checks the conversions between host paths and the names a Windows program sees, with no program
// started: path to Windows form, name in a message back to a host file, command arguments, and
// locale to code page. init() builds a throwaway prefix with symbolic links for drives, and
// drives() reads it again on each call, so the path checks depend on that folder. The tables write
// the folder as "@", and the functions that use them put in its real path, or its Windows form
// from onZ(), before they compare. The code page check uses only the environment it builds itself.
class TestWinePaths : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowsForms_data();
    void windowsForms();
    void aPrefixWineHasNotMadeYet();
    void namesInMessagesBack_data();
    void namesInMessagesBack();
    void argumentsForAWindowsTool_data();
    void argumentsForAWindowsTool();
    void theProgramsParametersAsTyped();
    void ansiCodePageOfWinesLocale_data();
    void ansiCodePageOfWinesLocale();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    /// The Windows form of a path below the root, on Z:.
    static QString onZ(const QString &hostPath)
    {
        // QString::replace() changes the string in place, so a copy is made and the caller's path
        // stays as it was. The argument must be absolute: /tmp/a/lib gives Z:\tmp\a\lib, while a
        // relative name would give a name relative to the drive's current folder.
        return QStringLiteral("Z:") + QString(hostPath).replace(u'/', u'\\');
    }
    WineDrives drives() const { return WineDrives::ofPrefix(path(QStringLiteral("prefix"))); }

    // Made anew by init() and dropped by cleanup(). Qt Test runs that pair around each data row,
    // so nothing one row leaves behind can reach the next. It is null outside the pair, and path()
    // and drives() must not be called then.
    std::unique_ptr<TestFolder> m_folder;
};

void TestWinePaths::init()
{
    m_folder = std::make_unique<TestFolder>();
    // A prefix as Wine makes it, with a drive D: of the user's own and a device beside them.
    QVERIFY(QDir().mkpath(path(QStringLiteral("prefix/dosdevices"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("prefix/drive_c/TASM/BIN"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("data/sub"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("lab/sub"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("lib"))));
    const QString devices = path(QStringLiteral("prefix/dosdevices/"));
    // The target of a relative link is resolved from the folder that holds the link, so ../drive_c
    // seen from prefix/dosdevices is prefix/drive_c.
    QVERIFY(QFile::link(QStringLiteral("../drive_c"), devices + QStringLiteral("c:")));
    QVERIFY(QFile::link(path(QStringLiteral("data")), devices + QStringLiteral("d:")));
    QVERIFY(QFile::link(QStringLiteral("/"), devices + QStringLiteral("z:")));
    // This name and d:: below are not one letter with one colon, so they are devices and not
    // folders to map paths to.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), devices + QStringLiteral("com1")));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), devices + QStringLiteral("d::")));
    // A second host name for the folder of D:, outside the prefix, for the row that has to follow
    // a link to find the drive.
    QVERIFY(QFile::link(path(QStringLiteral("data")), path(QStringLiteral("datalink"))));
    m_folder->write(QStringLiteral("data/sub/x.asm"), "nop");
    m_folder->write(QStringLiteral("lab/prog.asm"), "nop");
    m_folder->write(QStringLiteral("lab/my prog.asm"), "nop");
    m_folder->write(QStringLiteral("lab/sub/inc.asm"), "nop");
    m_folder->write(QStringLiteral("lib/x.obj"), "OBJ");
    // The upper case matters: a message that says std.inc has to come back with the spelling on
    // the disk.
    m_folder->write(QStringLiteral("lib/STD.INC"), "nop");
}

void TestWinePaths::cleanup()
{
    m_folder.reset();
}

void TestWinePaths::windowsForms_data()
{
    QTest::addColumn<QString>("host");
    // Qt Test fills the table before it calls init() for the first row, so the folder's path is
    // not known here and a placeholder has to stand for it.
    QTest::addColumn<QString>("windows"); // "@" stands for the test folder's Windows form
    QTest::newRow("the root") << "/"
                              << "Z:\\";
    // The form is computed from the text and the drives, so the file need not exist.
    QTest::newRow("a path that does not exist") << "/home/u/lab/prog.asm"
                                                << "Z:\\home\\u\\lab\\prog.asm";
    QTest::newRow("blanks and Cyrillic") << "@/Мои программы/my prog.asm"
                                         << "@\\Мои программы\\my prog.asm";
    QTest::newRow("on a drive of its own") << "@/data/sub/x.asm"
                                           << "D:\\sub\\x.asm";
    // The drive's own folder keeps the final backslash, since D: alone means the current folder on
    // that drive.
    QTest::newRow("the drive's folder") << "@/data"
                                        << "D:\\";
    // The text @/datalink also begins with @/data, so a match on bare characters would leave
    // link\sub. The right answer comes from resolving the link: @/datalink/sub is @/data/sub,
    // hence D:\sub.
    QTest::newRow("through a link to the drive's folder") << "@/datalink/sub"
                                                          << "D:\\sub";
    QTest::newRow("in drive_c") << "@/prefix/drive_c/TASM/BIN/TASM32.EXE"
                                << "C:\\TASM\\BIN\\TASM32.EXE";
    // Cleaned, this is @/data/sub/x.asm; the drive can be told only after the .. step is taken
    // out.
    QTest::newRow("not clean") << "@/lab/../data//sub/./x.asm"
                               << "D:\\sub\\x.asm";
}

void TestWinePaths::windowsForms()
{
    QFETCH(QString, host);
    QFETCH(QString, windows);
    host.replace(u'@', m_folder->path());
    windows.replace(u'@', onZ(m_folder->path()));
    QCOMPARE(drives().windowsPath(host), windows);

    // Without a drive for the root, Wine names a path by its Unix name.
    const WineDrives onlyC({{u'c', path(QStringLiteral("prefix/drive_c")), {}}});
    if (!windows.startsWith(QLatin1String("C:")))
        QCOMPARE(onlyC.windowsPath(QDir::cleanPath(host)),
                 QStringLiteral("\\\\?\\unix") + QDir::cleanPath(host).replace(u'/', u'\\'));
}

void TestWinePaths::aPrefixWineHasNotMadeYet()
{
    const QString prefix = path(QStringLiteral("new prefix"));
    const WineDrives fresh = WineDrives::ofPrefix(prefix);
    // The folder was never created, so there are no links to read and the two default drives stand
    // in, C: first and then Z:. The checks by index below rely on that order.
    QCOMPARE(fresh.drives().size(), 2);
    QCOMPARE(fresh.drives()[0].letter, QChar(u'C'));
    QCOMPARE(fresh.drives()[0].root, prefix + QStringLiteral("/drive_c"));
    QCOMPARE(fresh.drives()[1].letter, QChar(u'Z'));
    QCOMPARE(fresh.drives()[1].root, QStringLiteral("/"));
    QCOMPARE(fresh.windowsPath(path(QStringLiteral("lab/prog.asm"))),
             onZ(path(QStringLiteral("lab/prog.asm"))));

    // The prefix is WINEPREFIX, else .wine in the home folder.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    QCOMPARE(WineDrives::prefixOf(environment), QStringLiteral("/home/u/.wine"));
    // HOME is still set, so this shows that WINEPREFIX wins. The slash at its end is dropped from
    // the result.
    environment.insert(QStringLiteral("WINEPREFIX"), prefix + u'/');
    QCOMPARE(WineDrives::prefixOf(environment), prefix);
}

void TestWinePaths::namesInMessagesBack_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("host"); // below the test folder ("@"); empty for no answer
    QTest::newRow("on Z:") << "Z:\\@\\lab\\prog.asm"
                           << "@/lab/prog.asm";
    QTest::newRow("on z: with slashes") << "z:/@/lab/prog.asm"
                                        << "@/lab/prog.asm";
    // Both the folder and the file differ in case from the disk; the answer has the names found
    // there, not those written.
    QTest::newRow("in another letter case, as Wine finds it") << "Z:\\@\\LIB\\std.inc"
                                                              << "@/lib/STD.INC";
    QTest::newRow("on a drive of its own") << "d:\\SUB\\X.ASM"
                                           << "@/data/sub/x.asm";
    QTest::newRow("by its Unix name") << "\\\\?\\unix\\@\\lib\\x.obj"
                                      << "@/lib/x.obj";
    // With no drive letter the name starts at the root of the drive the run's folder is on. That
    // folder, lab, is only below Z:, so the root is /.
    QTest::newRow("from the root of the run's drive") << "\\@\\lab\\my prog.asm"
                                                      << "@/lab/my prog.asm";
    // A missing file still gets a host path, built from the names as written.
    QTest::newRow("a file that is not there") << "Z:\\@\\lab\\gone.asm"
                                              << "@/lab/gone.asm";
    QTest::newRow("relative: the message list's own lookup") << "sub\\inc.asm"
                                                             << "";
    QTest::newRow("a drive the prefix has not") << "Q:\\prog.asm"
                                                << "";
    QTest::newRow("a share") << "\\\\server\\prog.asm"
                             << "";
}

void TestWinePaths::namesInMessagesBack()
{
    QFETCH(QString, written);
    QFETCH(QString, host);
    const QString folder = m_folder->path();
    // The folder's path begins with a slash of its own, so the separator before "@" is replaced
    // along with it. For /tmp/t, Z:\@\lab becomes Z:\tmp\t\lab, without a doubled backslash.
    written.replace(QStringLiteral("\\@"), QString(folder).replace(u'/', u'\\'));
    written.replace(QStringLiteral("/@"), folder);
    host.replace(u'@', folder);
    const QString lab = path(QStringLiteral("lab"));
    QCOMPARE(drives().hostPath(written, lab), host);
    QCOMPARE(drives().nameMapper(lab)(written), host);
    // The message list shows, and a jump opens, the file the name stands for.
    const QString expected = QFileInfo(host).isFile() ? host : QString();
    // For gone.asm the host path is known but no file is there, so the lookup must come back
    // empty. Rows with no host path are skipped: a relative name such as sub\inc.asm is for the
    // lookup itself to find.
    if (!host.isEmpty())
        QCOMPARE(resolveMessageFile(written, lab, drives().nameMapper(lab)), expected);
}

void TestWinePaths::argumentsForAWindowsTool_data()
{
    QTest::addColumn<QString>("argument"); // "@" stands for the test folder's path
    QTest::addColumn<QString>("windows");  // and here for its Windows form
    QTest::newRow("a file in the folder") << "prog.asm"
                                          << "prog.asm";
    QTest::newRow("a name with a blank") << "my prog.asm"
                                         << "my prog.asm";
    QTest::newRow("in a folder below") << "sub/inc.asm"
                                       << "sub\\inc.asm";
    // A file in the run's folder is cut down to its relative name; one outside it, in the next
    // rows, gets a full Windows path, even when it was typed with ../.
    QTest::newRow("its full path, in the folder") << "@/lab/prog.asm"
                                                  << "prog.asm";
    QTest::newRow("its full path, elsewhere") << "@/lib/x.obj"
                                              << "@\\lib\\x.obj";
    QTest::newRow("above the folder") << "../lib/x.obj"
                                      << "@\\lib\\x.obj";
    QTest::newRow("with backslashes, above") << "..\\lib\\x.obj"
                                             << "@\\lib\\x.obj";
    QTest::newRow("on a drive of its own") << "@/data/sub/x.asm"
                                           << "D:\\sub\\x.asm";
    // Neither the folder nor the file exists, but the slash is still turned, because an argument
    // that does not begin with one can't be taken for a switch.
    QTest::newRow("a result still to be made") << "out/prog.obj"
                                               << "out\\prog.obj";
    // The switch letters stay and only the rest is converted, relative to the run's folder: ../lib
    // from lab is @/lib.
    QTest::newRow("include folder above") << "/i../lib"
                                          << "/i@\\lib";
    QTest::newRow("include folder by its path") << "-i@/lib"
                                                << "-i@\\lib";
    QTest::newRow("include folder below") << "/Isub"
                                          << "/Isub";
    QTest::newRow("include folder: the folder itself") << "/i."
                                                       << "/i.";
    // There is no folder named missing in lab, so the text after /i is not treated as a path and
    // the argument passes unchanged.
    QTest::newRow("include folder not there") << "/imissing"
                                              << "/imissing";
    QTest::newRow("include folder in Windows form") << "/iC:\\INC"
                                                    << "/iC:\\INC";
    QTest::newRow("a switch") << "/zi"
                              << "/zi";
    QTest::newRow("a switch with a value") << "/dDEBUG=1"
                                           << "/dDEBUG=1";
    // A leading slash may mean a host path or a switch. Nothing exists at this path, so it is left
    // as typed, unlike @/lab/prog.asm above, which does exist.
    QTest::newRow("a switch that is not a path") << "/home/nobody/x.obj"
                                                 << "/home/nobody/x.obj";
    QTest::newRow("a name in Windows form") << "C:\\LIB\\X.OBJ"
                                            << "C:\\LIB\\X.OBJ";
    QTest::newRow("a text") << "prog.obj,prog.exe"
                            << "prog.obj,prog.exe";
}

void TestWinePaths::argumentsForAWindowsTool()
{
    QFETCH(QString, argument);
    QFETCH(QString, windows);
    argument.replace(u'@', m_folder->path());
    windows.replace(u'@', onZ(m_folder->path()));
    const QString lab = path(QStringLiteral("lab"));
    // The list is what gets converted, so my prog.asm stays one argument despite its blank, though
    // the command line text here has no quotes. The program's name is not part of the result.
    const ToolCommand command{QStringLiteral("TASM32.EXE /l ") + argument,
                              QStringLiteral("TASM32.EXE"),
                              {"/l", argument}};
    QCOMPARE(windowsArguments(command, lab, drives()), QStringList({"/l", windows}));
}

void TestWinePaths::theProgramsParametersAsTyped()
{
    // The debugger gets the program by a name it reads; the parameters go as they were typed,
    // a path among them too.
    const QString lab = path(QStringLiteral("lab"));
    const ToolCommand debug = composeDebuggerCommand(QStringLiteral("TD32.EXE"),
                                                     QStringLiteral("-l"),
                                                     QStringLiteral("prog.exe"),
                                                     QStringLiteral("a \"b c\" ../lib/x.obj"));
    // The quotes hold b c together and are then removed. The file ../lib/x.obj exists, and as a
    // tool's argument it would become a Z: path; as a parameter of the debugged program it must
    // not.
    QCOMPARE(windowsArguments(debug, lab, drives()),
             QStringList({"-l", "prog.exe", "a", "b c", "../lib/x.obj"}));
    // Here the program lies outside the run's folder, so its name is converted. The empty options
    // and parameters must add no empty arguments to the list.
    const ToolCommand elsewhere = composeDebuggerCommand(
        QStringLiteral("TD32.EXE"), QString(), path(QStringLiteral("lib/x.obj")), QString());
    QCOMPARE(windowsArguments(elsewhere, lab, drives()),
             QStringList{onZ(path(QStringLiteral("lib/x.obj")))});
}

void TestWinePaths::ansiCodePageOfWinesLocale_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("codePage");
    QTest::newRow("Russian") << QStringList{"LANG=ru_RU.UTF-8"} << 1251;
    QTest::newRow("Russian, no charset") << QStringList{"LANG=ru_RU"} << 1251;
    QTest::newRow("Ukrainian") << QStringList{"LANG=uk_UA.UTF-8"} << 1251;
    QTest::newRow("Polish") << QStringList{"LANG=pl_PL.UTF-8"} << 1250;
    QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << 1252;
    QTest::newRow("Greek") << QStringList{"LANG=el_GR.UTF-8"} << 1253;
    QTest::newRow("Japanese") << QStringList{"LANG=ja_JP.UTF-8"} << 932;
    // Language alone is not enough for Chinese: zh_CN gives 936 and zh_TW, in the next row, 950.
    QTest::newRow("Chinese") << QStringList{"LANG=zh_CN.UTF-8"} << 936;
    QTest::newRow("Chinese, Taiwan") << QStringList{"LANG=zh_TW.UTF-8"} << 950;
    QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << 1252;
    QTest::newRow("nothing set") << QStringList{} << 1252;
    QTest::newRow("LC_ALL over LANG") << QStringList{"LANG=C.UTF-8", "LC_ALL=ru_RU.UTF-8"} << 1251;
    QTest::newRow("LC_CTYPE over LANG")
        << QStringList{"LANG=ru_RU.UTF-8", "LC_CTYPE=C.UTF-8"} << 1252;
    QTest::newRow("LC_ALL over LC_CTYPE")
        << QStringList{"LC_CTYPE=C.UTF-8", "LC_ALL=be_BY.UTF-8"} << 1251;
    // An empty LC_ALL counts as not set, so LANG decides.
    QTest::newRow("empty LC_ALL") << QStringList{"LC_ALL=", "LANG=ru_RU.UTF-8"} << 1251;
    QTest::newRow("the messages' language is not the code page's")
        << QStringList{"LANG=C.UTF-8", "LC_MESSAGES=ru_RU.UTF-8"} << 1252;
}

void TestWinePaths::ansiCodePageOfWinesLocale()
{
    QFETCH(QStringList, environment);
    QFETCH(int, codePage);
    QProcessEnvironment variables;
    // Only the first equals sign splits name from value. "LC_ALL=" therefore goes in as a variable
    // that is present but empty, which is what that row needs.
    for (const QString &variable : std::as_const(environment))
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QCOMPARE(wineAnsiCodePage(variables), codePage);
    // The name made from the number must also be one Qt can decode, or a tool's output on that
    // code page could not be read. This holds for the multibyte pages 932, 936 and 950 too.
    QStringDecoder decoder(windowsCodePageName(codePage).constData());
    QVERIFY(decoder.isValid());
}

// The guiless main creates no GUI application, so these checks run without a display.
QTEST_GUILESS_MAIN(TestWinePaths)
#include "tst_winepaths.moc"
