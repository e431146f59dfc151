// SPDX-License-Identifier: MIT
// The DOS route's plan as a table, on a made-up tree of files: which folders become which drives,
// which files are copied under which short names, what DOS gets on its command line, and what is
// refused. The short names are shown as #1, #2, ... in the order the plan gives them out.
#include "core/toolchain/dos/dosplan.h"
#include "fakes/memorydisk.h"
#include "fakes/testenv.h"

#include <QTest>

namespace {

const QString Root = QStringLiteral("/w/");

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
    if (!plan.error.isEmpty())
        return {QStringLiteral("error: ") + plan.error};
    QString command = plan.dosCommandLine();
    QStringList lines;
    for (qsizetype i = 0; i < plan.copies.size(); ++i)
        command.replace(plan.copies[i].shortBase, QStringLiteral("#%1").arg(i + 1));
    lines << command;
    if (plan.dosCurrent.size() > 3)
        lines << QStringLiteral("cd ") + plan.dosCurrent;
    for (const DosPlan::Mount &mount : plan.mounts)
        lines << QStringLiteral("%1: %2").arg(mount.drive).arg(mount.root.mid(Root.size()));
    for (qsizetype i = 0; i < plan.copies.size(); ++i)
        lines
            << QStringLiteral("#%1 = %2").arg(i + 1).arg(plan.copies[i].realFile.mid(Root.size()));
    return lines;
}

} // namespace

class TestDosPlan : public QObject
{
    Q_OBJECT

private slots:
    void plans_data();
    void plans();
    void shortNamesAreTheSameWhereverFree();
};

void TestDosPlan::plans_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("plan");

    const QStringList tasm{"tools/TASM.EXE"};
    tableRow("DOS names as they are",
             tasm + QStringList{"src/prog.asm", "src/sub/x.obj"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"/zi", "prog.asm", "sub/x.obj", "DEBUG"},
             false,
             QStringList{"E:\\TASM.EXE /zi prog.asm C:\\SUB\\X.OBJ DEBUG", "C: src", "E: tools"});
    tableRow(
        "a name DOS cannot take is copied",
        tasm + QStringList{"src/my prog.asm"},
        QString("src"),
        QString("tools/TASM.EXE"),
        QStringList{"/l", "my prog.asm"},
        false,
        QStringList{"E:\\TASM.EXE /l D:\\#1.ASM", "C: src", "E: tools", "#1 = src/my prog.asm"});
    tableRow("a tool in the current folder",
             QStringList{"src/TASM.EXE", "src/prog.asm"},
             QString("src"),
             QString("src/TASM.EXE"),
             QStringList{"prog.asm"},
             false,
             QStringList{"C:\\TASM.EXE prog.asm", "C: src"});
    tableRow(
        "a tool DOS cannot name",
        QStringList{"tools/Turbo Assembler.exe", "src/prog.asm"},
        QString("src"),
        QString("tools/Turbo Assembler.exe"),
        QStringList{"prog.asm"},
        false,
        QStringList{"D:\\#1.EXE prog.asm", "C: src", "E: tools", "#1 = tools/Turbo Assembler.exe"});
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
    tableRow(
        "includes above the folder mount it higher",
        tasm + QStringList{"course/src/prog.asm=include ..\\lib\\io.inc\r\n", "course/lib/io.inc"},
        QString("course/src"),
        QString("tools/TASM.EXE"),
        QStringList{"prog.asm"},
        false,
        QStringList{"E:\\TASM.EXE prog.asm", "cd C:\\SRC", "C: course", "E: tools"});
    tableRow("a file in another folder",
             tasm + QStringList{"src/prog.asm", "other/x.obj"},
             QString("src"),
             QString("tools/TASM.EXE"),
             QStringList{"/w/other/x.obj"},
             false,
             QStringList{"E:\\TASM.EXE F:\\X.OBJ", "C: src", "E: tools", "F: other"});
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
    QCOMPARE(describe(planDosRun({command, Root + folder, Root + tool, visible}, disk)), plan);
}

void TestDosPlan::shortNamesAreTheSameWhereverFree()
{
    const QStringList files = under({"tools/TASM.EXE", "src/my prog.asm"});
    const ToolCommand command{QString(), Root + "tools/TASM.EXE", {"my prog.asm"}};
    const DosPlanRequest request{command, Root + "src", Root + "tools/TASM.EXE", false};
    const DosPlan first = planDosRun(request, MemoryDisk(files));
    QCOMPARE(first.copies.size(), 1);
    const QString name = first.copies[0].shortBase;
    QVERIFY(QRegularExpression(QStringLiteral("^ZS[0-9A-F]{6}$")).match(name).hasMatch());
    QCOMPARE(planDosRun(request, MemoryDisk(files)).copies[0].shortBase, name);

    // Where the name is taken in the current folder, the next one, the same every time.
    const QStringList taken = files + under({"src/" + name.toLower() + ".obj"});
    const QString next = planDosRun(request, MemoryDisk(taken)).copies[0].shortBase;
    QVERIFY(next != name);
    QCOMPARE(planDosRun(request, MemoryDisk(taken)).copies[0].shortBase, next);
}

QTEST_APPLESS_MAIN(TestDosPlan)
#include "tst_dosplan.moc"
