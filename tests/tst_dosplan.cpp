// SPDX-License-Identifier: MIT
// The DOS route's plan as a table, on a made-up tree of files: which folders become which drives,
// which files are copied under which short names, what DOS gets on its command line, and what is
// refused. The short names are shown as #1, #2, ... in the order the plan gives them out.
#include "core/toolchain/dos/dosnamemap.h"
#include "core/toolchain/dos/dosplan.h"
#include "fakes/memorydisk.h"
#include "fakes/testenv.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// The trailing slash counts: describe() cuts this many characters off the front of a real path, so
// "/w/src" is shown as "src".
const QString Root = QStringLiteral("/w/");

// Puts each entry under Root. A trailing slash, as in "src/inc/", or text after "=", as in
// "prog.asm=include io.inc", goes along unchanged as part of the entry for MemoryDisk.
QStringList under(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << Root + name;
    return out;
}

/// The plan in short: the DOS command line, the DOS current folder when it is not the drive's
/// root, each drive, each copy with the file it comes from; or the refusal alone.
QStringList describe(const DosPlan &plan)
{
    // A refusal stands alone, without drives or copies. Its short names become a bare "#" because
    // they are found by their pattern, not looked up in the plan's copies. The text is copied
    // first, since replace() changes the string it is called on and the plan is const.
    if (!plan.error.isEmpty())
        return {QStringLiteral("error: ")
                + QString(plan.error)
                      .replace(QRegularExpression(QStringLiteral("ZS[0-9A-F]{6}")),
                               QStringLiteral("#"))};
    // Short names are worked out by the plan, so the tables cannot spell them. Each one is
    // replaced by its place in the list of copies, counted from 1: the first copy's base in
    // "D:\<base>.ASM" gives "D:\#1.ASM".
    QString command = plan.dosCommandLine();
    QStringList lines;
    for (qsizetype i = 0; i < plan.copies.size(); ++i)
        command.replace(plan.copies[i].shortBase, QStringLiteral("#%1").arg(i + 1));
    lines << command;
    // A drive's root such as "C:\" has three characters, so anything longer is a folder below it,
    // such as "C:\SRC".
    if (plan.dosCurrent.size() > 3)
        lines << QStringLiteral("cd ") + plan.dosCurrent;
    // These are the drives the plan lists as mounts. The expected tables name copies on D: but
    // have no line for D: itself.
    for (const DosPlan::Mount &mount : plan.mounts)
        lines << QStringLiteral("%1: %2").arg(mount.drive).arg(mount.root.mid(Root.size()));
    // The number is filled in first and the path last, so a percent sign in a file name cannot be
    // taken for a placeholder.
    for (qsizetype i = 0; i < plan.copies.size(); ++i)
        lines
            << QStringLiteral("#%1 = %2").arg(i + 1).arg(plan.copies[i].realFile.mid(Root.size()));
    // A shown file is an existing file that DOS also sees under a copy's short name. Just the last
    // part of the short path is printed, so these tables do not check which folder it lies in.
    for (const DosPlan::Shown &shown : plan.shown) {
        QString name = QFileInfo(shown.shortFile).fileName();
        for (qsizetype i = 0; i < plan.copies.size(); ++i)
            name.replace(plan.copies[i].shortBase, QStringLiteral("#%1").arg(i + 1));
        lines << QStringLiteral("%1 seen as %2").arg(shown.realFile.mid(Root.size()), name);
    }
    return lines;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The columns named there must match the QFETCH names and types in the test.
class TestDosPlan : public QObject
{
    Q_OBJECT

private slots:
    void plans_data();
    void plans();
    void shortNamesAreTheSameWhereverFree();
    void parametersGoAsTyped_data();
    void parametersGoAsTyped();
    void namesBackOnEveryDrive_data();
    void namesBackOnEveryDrive();
    void oneNameAsAToolWroteIt();
    void aLinkerNamesTheModuleByItsSource();
};

// Each row gives a tree, the working folder, the tool, its arguments and the visible flag, then
// the lines describe() must return. Lines are compared in order, so drives and copies must also
// come out in the order written here.
void TestDosPlan::plans_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("plan");

    // Rows that use another tool, or need the tool in another place, list their own tree instead.
    const QStringList tasm{"tools/TASM.EXE"};
    // "prog.asm" lies in the current folder and stays as typed. "sub/x.obj" has a forward slash,
    // so it becomes a full DOS path on C:. "/zi" and "DEBUG" name no file in the tree and pass
    // unchanged.
    tableRow("DOS names as they are",
             tasm + QStringList{"src/prog.asm", "src/sub/x.obj"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"/zi", "prog.asm", "sub/x.obj", "DEBUG"},
             false,
             QStringList{"E:\\TASM.EXE /zi prog.asm C:\\SUB\\X.OBJ DEBUG", "C: src", "E: tools"});
    // The blank rules the name out for DOS. The copy keeps its extension, in capitals, and is
    // named by its full path on D:, while C: still stands for the source folder.
    tableRow(
        "a name DOS cannot take is copied",
        tasm + QStringList{"src/my prog.asm"},
        QString("src"),
        QString("tools/TASM.EXE"),
        QStringList{"/l", "my prog.asm"},
        false,
        QStringList{"E:\\TASM.EXE /l D:\\#1.ASM", "C: src", "E: tools", "#1 = src/my prog.asm"});
    // The tool's folder is already C:, so no E: drive is added for it.
    tableRow("a tool in the current folder",
             QStringList{"src/TASM.EXE", "src/prog.asm"},
             QString("src"),
             QString("src/TASM.EXE"),
             QStringList{"prog.asm"},
             false,
             QStringList{"C:\\TASM.EXE prog.asm", "C: src"});
    // The tool itself can be the file that is copied: it then starts from D:, and its real folder
    // is still mounted as E:.
    tableRow(
        "a tool DOS cannot name",
        QStringList{"tools/Turbo Assembler.exe", "src/prog.asm"},
        QString("src"),
        QString("tools/Turbo Assembler.exe"),
        QStringList{"prog.asm"},
        false,
        QStringList{"D:\\#1.EXE prog.asm", "C: src", "E: tools", "#1 = tools/Turbo Assembler.exe"});
    // "inc" can be reached from the current folder and stays as typed. The other two folders each
    // become the root of a drive, F: and then G:, in the order of the arguments. "..\shared" is
    // resolved against src, which gives "shared".
    tableRow("include folders by path and above",
             tasm + QStringList{"src/prog.asm", "src/inc/", "other/include/", "shared/"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"/iinc", "/i/w/other/include", "/i..\\shared", "prog.asm"},
             false,
             QStringList{"E:\\TASM.EXE /iinc /iF:\\ /iG:\\ prog.asm",
                         "C: src",
                         "E: tools",
                         "F: other/include",
                         "G: shared"});
    // The source's text includes "..\lib\io.inc", which leads out of course/src. If C: were that
    // folder, DOS could not go above its root, so C: becomes course and the current folder C:\SRC.
    // The argument stays "prog.asm".
    tableRow(
        "includes above the folder mount it higher",
        tasm + QStringList{"course/src/prog.asm=include ..\\lib\\io.inc\r\n", "course/lib/io.inc"},
        QString("course/src"),
        QString("tools/TASM.EXE"),
        QStringList{"prog.asm"},
        false,
        QStringList{"E:\\TASM.EXE prog.asm", "cd C:\\SRC", "C: course", "E: tools"});
    // The argument begins with a slash like a switch, yet comes out as a file: its folder gets the
    // next free letter, F:, and the name follows in capitals.
    tableRow("a file in another folder",
             tasm + QStringList{"src/prog.asm", "other/x.obj"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"/w/other/x.obj"},
             false,
             QStringList{"E:\\TASM.EXE F:\\X.OBJ", "C: src", "E: tools", "F: other"});
    // With the visible flag set, the source next to the program is copied as well, although it is
    // not on the command line. That is why #2 appears in the list of copies alone.
    tableRow("a debugged program brings its source",
             QStringList{"tools/TD.EXE", "src/my prog.exe", "src/my prog.asm"},
             QString("src"),
             QString("tools/TD.EXE"),
             QStringList{"my prog.exe"},
             true,
             QStringList{"E:\\TD.EXE D:\\#1.EXE",
                         "C: src",
                         "E: tools",
                         "#1 = src/my prog.exe",
                         "#2 = src/my prog.asm"});
    // The lengths add up to one over the limit: "/d" with 102 letters is 104, a blank and "/iF:\"
    // make 110, a blank and the 15 characters of the copy's path make 126, and the blank after the
    // tool's name makes 127. The tool's own path is not counted. The message quotes what the user
    // typed, then what DOS would get for it.
    tableRow("a tail too long names the user's file and what it counts as",
             tasm + QStringList{"src/my prog.asm", "shared/"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"/d" + QString(102, 'X'), "/i../shared", "my prog.asm"},
             false,
             QStringList{"error: Командная строка для DOS длиннее 126 символов (127): «/d"
                         + QString(102, 'X')
                         + " /i../shared my prog.asm». «/i../shared» DOS получает как «/iF:\\» "
                           "— это 5 символов. «my prog.asm» DOS получает как «D:\\#.ASM» — это "
                           "15 символов. Сократите параметры или пути."});
    // "PROG.ASM" would do for DOS but for "Prog.asm" beside it, so it goes through a copy. Of the
    // two object files, the one shown under the short name is "PROG.obj", whose base matches the
    // source's letter for letter.
    tableRow("a DOS name with a case twin is copied",
             tasm + QStringList{"src/PROG.ASM", "src/Prog.asm", "src/Prog.obj", "src/PROG.obj"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"PROG.ASM"},
             false,
             QStringList{"E:\\TASM.EXE D:\\#1.ASM",
                         "C: src",
                         "E: tools",
                         "#1 = src/PROG.ASM",
                         "src/PROG.obj seen as #1.OBJ"});
    // DOS could not tell which of the two files to start, so the tool runs from its copy on D:.
    tableRow("a tool with a case twin is copied",
             QStringList{"tools/TASM.EXE", "tools/tasm.exe", "src/prog.asm"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"prog.asm"},
             false,
             QStringList{"D:\\#1.EXE prog.asm", "C: src", "E: tools", "#1 = tools/TASM.EXE"});
    // In the first row "sub/x.obj" became C:\SUB\X.OBJ. Here that path could mean either folder,
    // so src/sub is mounted as F: and the file is named from its root.
    tableRow("a folder with a case twin gets a drive of its own",
             tasm + QStringList{"src/prog.asm", "src/sub/x.obj", "src/SUB/"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"sub/x.obj"},
             false,
             QStringList{"E:\\TASM.EXE F:\\X.OBJ", "C: src", "E: tools", "F: src/sub"});
    // A twin of a file on the command line is solved by a copy, but this name stands in the
    // source's own text. The run is refused, and the message gives the line, the source and both
    // twins.
    tableRow("an include with a case twin",
             tasm + QStringList{"src/prog.asm=include io.inc\r\n", "src/IO.INC", "src/io.inc"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"prog.asm"},
             false,
             QStringList{"error: Файл включения «io.inc» (строка 1 файла «prog.asm»): в папке "
                         "«/w/src» есть «IO.INC» и «io.inc», а DOS не различает большие и "
                         "маленькие буквы. Переименуйте или удалите лишние."});
    // "./prog.exe" is not in the tree, but "PROG.EXE" is, and for DOS they are one file. The plan
    // refuses, so the existing file is not written over.
    tableRow("a file to write whose case twin DOS would write",
             tasm + QStringList{"src/prog.obj", "src/PROG.EXE"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"prog.obj", "./prog.exe"},
             false,
             QStringList{"error: В папке «/w/src» есть «PROG.EXE», а DOS не отличает его от "
                         "«prog.exe»: большие и маленькие буквы для DOS одинаковы. Переименуйте "
                         "или удалите «PROG.EXE»."});
    // Of the files that share the source's base, just the .lst and .obj are shown under the short
    // name. The twin "my prog.OBJ", the .inc, the four-letter extension and the file without one
    // are left out. The .lst comes first although the tree lists it later.
    tableRow("the results of a copy are seen under its short name",
             tasm
                 + QStringList{"src/my prog.asm",
                               "src/my prog.obj",
                               "src/my prog.lst",
                               "src/my prog.OBJ",
                               "src/my prog.inc",
                               "src/my prog.text",
                               "src/my prog"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"my prog.asm"},
             false,
             QStringList{"E:\\TASM.EXE D:\\#1.ASM",
                         "C: src",
                         "E: tools",
                         "#1 = src/my prog.asm",
                         "src/my prog.lst seen as #1.LST",
                         "src/my prog.obj seen as #1.OBJ"});
    // "my prog.asm" also has a blank, but it is a file and can be copied. "a b" names no file, so
    // there is nothing to put in its place.
    tableRow("a blank in a parameter",
             tasm + QStringList{"src/prog.asm"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"a b"},
             false,
             QStringList{"error: Параметр «a b» содержит пробел, а в DOS пробел разделяет "
                         "параметры: передать его одним параметром нельзя."});
}

void TestDosPlan::plans()
{
    QFETCH(QStringList, files);
    QFETCH(QString, folder);
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(bool, visible);
    QFETCH(QStringList, plan);
    const MemoryDisk disk(under(files));
    const ToolCommand command{QString(), Root + tool, arguments};
    // The whole list is compared, so a drive or copy too many fails the row just as a missing one
    // does.
    QCOMPARE(describe(planDosRun({command, Root + folder, Root + tool, visible}, disk)), plan);
}

// Here the parameters are one piece of text, as a user types them, not a list of arguments. They
// must reach DOS character for character, or the run must be refused.
void TestDosPlan::parametersGoAsTyped_data()
{
    QTest::addColumn<QString>("debugger"); // empty: the program itself
    QTest::addColumn<QString>("debuggerParams");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("programParams");
    QTest::addColumn<QStringList>("plan");
    // Both places are filled by one arg() call, so the text put in for %1 is not searched again
    // for %2.
    const QString special = QStringLiteral("error: Символ «%1» в «%2» нельзя передать программе "
                                           "DOS: командный интерпретатор DOS понимает его особо. "
                                           "Уберите его из параметров или из имени файла.");
    // Read as an include switch, "/input" would name a folder "nput". It must stay as it is and
    // add no drive.
    tableRow("a switch that looks like /i, a file",
             QString(),
             QString(),
             QString("PROG.EXE"),
             QString("/input data.txt"),
             QStringList{"C:\\PROG.EXE /input data.txt", "C: src"});
    // The two blanks after "-i5" must survive, which they would not if the text were split and
    // joined again. "1/2" is not turned into a path, and C:\INPUT.TXT is left alone although C: is
    // mounted.
    tableRow("a switch, a fraction, a DOS path, a percent, blanks",
             QString(),
             QString(),
             QString("PROG.EXE"),
             QString("-i5  1/2 3 C:\\INPUT.TXT 50%"),
             QStringList{"C:\\PROG.EXE -i5  1/2 3 C:\\INPUT.TXT 50%", "C: src"});
    // The program's name between the two texts is the one part that changes. The visible flag is
    // set in this test, but the tree has no "my prog.asm", so there is no second copy.
    tableRow("the debugger's and the program's parameters around the program",
             QString("tools/TD.EXE"),
             QString("-do /input"),
             QString("my prog.exe"),
             QString("C:\\INPUT.TXT 1/2"),
             QStringList{"E:\\TD.EXE -do /input D:\\#1.EXE C:\\INPUT.TXT 1/2",
                         "C: src",
                         "E: tools",
                         "#1 = src/my prog.exe"});
    // Each character makes a row of its own, named after the character. The message must quote the
    // whole parameter text, for example "a < b".
    for (const char *c : {"<", ">", "|", "\""}) {
        const QString params = QStringLiteral("a %1 b").arg(QLatin1String(c));
        QTest::newRow(c) << QString() << QString() << QString("PROG.EXE") << params
                         << QStringList{special.arg(QLatin1String(c), params)};
    }
    // The debugger's parameters are checked like the program's, and the message quotes the part
    // where the character stands.
    tableRow("in the debugger's parameters",
             QString("tools/TD.EXE"),
             QString("-x>y"),
             QString("PROG.EXE"),
             QString(),
             QStringList{special.arg(">", "-x>y")});
    // 126 letters and the blank before them make 127, one over the limit. Nothing was renamed, so
    // the message has no part about what a name counts as.
    tableRow("longer than DOS holds",
             QString(),
             QString(),
             QString("PROG.EXE"),
             QString(126, 'x'),
             QStringList{"error: Командная строка для DOS длиннее 126 символов (127): «"
                         + QString(126, 'x') + "». Сократите параметры или пути."});
}

void TestDosPlan::parametersGoAsTyped()
{
    QFETCH(QString, debugger);
    QFETCH(QString, debuggerParams);
    QFETCH(QString, program);
    QFETCH(QString, programParams);
    QFETCH(QStringList, plan);
    const MemoryDisk disk(under({"tools/TD.EXE", "src/PROG.EXE", "src/my prog.exe"}));
    // Without a debugger the program is the tool. With one, the debugger is the tool and the
    // program goes between the two sets of parameters.
    const ToolCommand command
        = debugger.isEmpty()
              ? composeProgramCommand(program, programParams)
              : composeDebuggerCommand(Root + debugger, debuggerParams, program, programParams);
    // Both branches are made QString, since the operands of ?: need a common type even where
    // joining strings yields a builder object. The plan gets the tool's full path, while the
    // command above got the program's bare name.
    const QString tool
        = debugger.isEmpty() ? QString(Root + "src/" + program) : QString(Root + debugger);
    QCOMPARE(describe(planDosRun({command, Root + "src", tool, true}, disk)), plan);
}

// The same request on a fresh disk with the same files must give the same name, so that a name
// seen in one run still means the same file in the next.
void TestDosPlan::shortNamesAreTheSameWhereverFree()
{
    const QStringList files = under({"tools/TASM.EXE", "src/my prog.asm"});
    const ToolCommand command{QString(), Root + "tools/TASM.EXE", {"my prog.asm"}};
    const DosPlanRequest request{command, Root + "src", Root + "tools/TASM.EXE", false};
    const DosPlan first = planDosRun(request, MemoryDisk(files));
    // A failed QCOMPARE leaves the test, so copies[0] below is read only when there is a copy.
    QCOMPARE(first.copies.size(), 1);
    const QString name = first.copies[0].shortBase;
    // The pattern makes eight characters, the most a DOS base name can have. describe() relies on
    // the same pattern to find names in a refusal, so the two must change together.
    QVERIFY(QRegularExpression(QStringLiteral("^ZS[0-9A-F]{6}$")).match(name).hasMatch());
    QCOMPARE(planDosRun(request, MemoryDisk(files)).copies[0].shortBase, name);

    // Where the name is taken in the current folder, the next one, the same every time.
    const QStringList taken = files + under({"src/" + name.toLower() + ".obj"});
    // The file added has the name in small letters and the extension .obj, not .asm. The name must
    // count as taken all the same: letter case does not matter, and neither does a different
    // extension.
    const QString next = planDosRun(request, MemoryDisk(taken)).copies[0].shortBase;
    QVERIFY(next != name);
    QCOMPARE(planDosRun(request, MemoryDisk(taken)).copies[0].shortBase, next);
}

// The lines are as a DOS tool would print them, and the drives are those of IncludeScene. "%S"
// stands for the copy's short base, which is known only once the plan is made.
void TestDosPlan::namesBackOnEveryDrive_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    // The tool wrote "std.inc", but the result has the file's real spelling. A file outside the
    // working folder gets its full path, and the "(1)" after the name stays.
    tableRow("include through an /i folder by path",
             QString("**Error** F:\\std.inc(1) Undefined symbol"),
             QString("**Error** /w/inc/STD.INC(1) Undefined symbol"));
    tableRow("include through an /i folder above",
             QString("**Warning** G:\\DEEP.INC(2) x"),
             QString("**Warning** /w/shared/deep.inc(2) x"));
    tableRow("a source outside the working folder",
             QString("Assembling file:   H:\\PROG.ASM"),
             QString("Assembling file:   /w/other/PROG.ASM"));
    // A file below the working folder is given relative to it, with forward slashes and the real
    // letter case.
    tableRow("below the current folder",
             QString("**Error** C:\\SUB\\X.INC(3) x"),
             QString("**Error** sub/x.inc(3) x"));
    tableRow("the short-named copy",
             QString("**Error** D:\\%S.ASM(4) x"),
             QString("**Error** my prog.asm(4) x"));
    // The full stop ends the sentence and not the name, so it must stay in place after the path.
    tableRow("at a sentence's end", QString("see F:\\STD.INC."), QString("see /w/inc/STD.INC."));
    // A name that matches no file is left exactly as the tool printed it.
    tableRow("no such file", QString("F:\\NOTHERE.INC(1)"), QString("F:\\NOTHERE.INC(1)"));
    // The inc folder holds both "twin.inc" and "TWIN.INC", so the name does not say which is
    // meant, and it is left as it is.
    tableRow(
        "two files DOS cannot tell apart", QString("F:\\TWIN.INC(1)"), QString("F:\\TWIN.INC(1)"));
    tableRow("a drive not mounted", QString("Q:\\X.ASM"), QString("Q:\\X.ASM"));
    tableRow("DOSBox's own drive", QString("Z:\\COMMAND.COM"), QString("Z:\\COMMAND.COM"));
    // D: also holds the copies, but this name belongs to none of them, so it has no user's file to
    // go back to.
    tableRow("the private folder", QString("D:\\OUTPUT.TXT"), QString("D:\\OUTPUT.TXT"));
}

namespace {

/// An assembly with include folders by path and above, a short-named source and a source
/// outside the working folder: F: is inc, G: shared, H: other.
struct IncludeScene
{
    // Members are initialised in the order they are declared: the plan reads the disk and the name
    // map reads the plan, so this order must be kept.
    MemoryDisk disk{under({"tools/TASM.EXE",
                           "src/my prog.asm",
                           "src/sub/x.inc",
                           "inc/STD.INC",
                           "inc/twin.inc",
                           "inc/TWIN.INC",
                           "shared/deep.inc",
                           "other/PROG.ASM"})};
    // The letters follow from the order of the arguments: after C: for src and E: for tools come
    // F:, G: and H:. Moving an argument would break the rows that name these drives.
    DosPlan plan = planDosRun({{QString(),
                                Root + "tools/TASM.EXE",
                                {"/i/w/inc", "/i..\\shared", "my prog.asm", "/w/other/PROG.ASM"}},
                               Root + "src",
                               Root + "tools/TASM.EXE",
                               false},
                              disk);
    // The second argument is the working folder: files below it are shown relative to it.
    DosNameMap names{plan, Root + "src"};
};

} // namespace

void TestDosPlan::namesBackOnEveryDrive()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    const IncludeScene scene;
    QCOMPARE(scene.plan.error, QString());
    // Only "my prog.asm" needs a copy. This also makes it certain that copies[0] exists.
    QCOMPARE(scene.plan.copies.size(), 1);
    const QString base = scene.plan.copies[0].shortBase;
    QCOMPARE(scene.names.toUserNames(QString(line).replace("%S", base), scene.disk), shown);
}

void TestDosPlan::oneNameAsAToolWroteIt()
{
    // As the message list's file lookup asks.
    const IncludeScene scene;
    // value(0) gives an empty entry when there are no copies, so a bad plan shows up as a failed
    // comparison and not as a read past the end.
    const QString base = scene.plan.copies.value(0).shortBase;
    // Unlike toUserNames(), realFile() returns the full path, in the file's real spelling.
    QCOMPARE(scene.names.realFile("F:\\STD.INC", scene.disk), Root + "inc/STD.INC");
    // The drive letter and the short name are found in small letters too, and the answer is the
    // user's file, not its copy.
    QCOMPARE(scene.names.realFile("d:\\" + base.toLower() + ".asm", scene.disk),
             Root + "src/my prog.asm");
    // No such file gives an empty string. So does the next name: STD.INC exists on F:, but without
    // a drive it is not looked up.
    QCOMPARE(scene.names.realFile("F:\\NOTHERE.INC", scene.disk), QString());
    QCOMPARE(scene.names.realFile("STD.INC", scene.disk), QString());
}

void TestDosPlan::aLinkerNamesTheModuleByItsSource()
{
    // The assembler wrote the name it got, the source's short-named copy, into the object file.
    const QStringList files = under({"tools/TASM.EXE", "src/my prog.asm", "src/my prog.obj"});
    // Both plans below read the same tree, with the object file already there, as it would be
    // after assembly.
    const MemoryDisk disk(files);
    const DosPlan assembly = planDosRun({{QString(), Root + "tools/TASM.EXE", {"my prog.asm"}},
                                         Root + "src",
                                         Root + "tools/TASM.EXE",
                                         false},
                                        disk);
    const QString source = assembly.copies.value(0).shortBase;
    // The tool is TASM.EXE again; what makes this plan differ from the first is that the argument
    // is the object file.
    const DosPlan link = planDosRun({{QString(), Root + "tools/TASM.EXE", {"my prog.obj"}},
                                     Root + "src",
                                     Root + "tools/TASM.EXE",
                                     false},
                                    disk);
    QCOMPARE(link.error, QString());
    const QString object = link.copies.value(0).shortBase;
    // The two names must differ, or the source's name would be found simply as the link's own copy
    // and the check below would prove nothing.
    QVERIFY(!source.isEmpty() && !object.isEmpty() && source != object);
    // The map gets the link's plan alone, so it must recognise the source's short name without
    // seeing the assembly's plan.
    const DosNameMap names(link, Root + "src");
    QCOMPARE(
        names.toUserNames(
            QStringLiteral("Error: Undefined symbol PRINTNUM in module D:\\%1.ASM").arg(source),
            disk),
        QStringLiteral("Error: Undefined symbol PRINTNUM in module my prog.asm"));
    // This name has no drive, and "my prog.exe" is not in the tree. The object's short base is
    // still turned back, and the extension comes out in small letters.
    QCOMPARE(names.toUserNames(QStringLiteral("Linking to %1.EXE").arg(object), disk),
             QStringLiteral("Linking to my prog.exe"));
    // Nothing is copied for the source: the linker does not read it.
    QCOMPARE(link.copies.size(), 1);
}

// This main creates no application object, so the tests must not come to depend on an event loop.
QTEST_APPLESS_MAIN(TestDosPlan)
#include "tst_dosplan.moc"
