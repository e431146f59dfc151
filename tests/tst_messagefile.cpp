// SPDX-License-Identifier: MIT
// Finding the file a tool's message names: letter case, DOS paths, staged short names.
#include "core/toolchain/messages/messagefile.h"
#include "fakes/testenv.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

// Checks resolveMessageFile() against a small tree of real files in a temporary folder.
// initTestCase(), which Qt Test runs first, builds the tree and finds out whether the file system
// tells letter case apart. Each data row then gives a name as a tool wrote it, a run folder and
// the file expected, and resolve() skips the rows that make sense only where case matters.
class TestMessageFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resolve_data();
    void resolve();

private:
    QTemporaryDir m_root;
    bool m_caseSensitive = true;
};

void TestMessageFile::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The files are empty, since only their names matter. GONE~1.ASM plays a staged copy whose
    // real file, gone.asm, is left out on purpose.
    const QStringList files{"src/prog.asm",
                            "src/My Program.asm",
                            "src/inc/defs.inc",
                            "src/case.asm",
                            "src/Case.asm",
                            "src/GONE~1.ASM",
                            "other/lib.asm"};
    QDir root(m_root.path());
    for (const QString &name : files) {
        QVERIFY(root.mkpath(QFileInfo(name).path()));
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(root.mkpath(QStringLiteral("src/dir.asm")));
    // The probe has to follow the creation of prog.asm: before it, PROG.ASM would be absent on any
    // file system.
    m_caseSensitive = !QFileInfo::exists(root.filePath(QStringLiteral("src/PROG.ASM")));
}

void TestMessageFile::resolve_data()
{
    // "@" stands for the temporary root; a run folder of "" means the current directory.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("runFolder");
    QTest::addColumn<QString>("expected"); // relative to the root; empty: no file
    QTest::addColumn<bool>("needsCase");   // only where names differ in case alone

    tableRow("bare name", "prog.asm", "@/src", "src/prog.asm", false);
    tableRow("upper case", "PROG.ASM", "@/src", "src/prog.asm", true);
    tableRow("blanks, mixed case", "MY PROGRAM.ASM", "@/src", "src/My Program.asm", true);
    tableRow("DOS relative path", "INC\\DEFS.INC", "@/src", "src/inc/defs.inc", true);
    tableRow("up a folder", "..\\OTHER\\LIB.ASM", "@/src", "other/lib.asm", true);
    tableRow("absolute", "@/src/prog.asm", "@/other", "src/prog.asm", false);
    tableRow("absolute, wrong case", "@/SRC/INC/DEFS.INC", "@/other", "src/inc/defs.inc", true);
    tableRow("current directory", "prog.asm", "", "src/prog.asm", false);
    tableRow("missing", "nothere.asm", "@/src", "", false);
    tableRow("missing folder", "NOPE\\DEFS.INC", "@/src", "", false);
    tableRow("a folder", "DIR.ASM", "@/src", "", false);
    // Both case.asm and Case.asm fit, and neither is spelled as written, so no file is the
    // expected answer rather than a guess.
    tableRow("two entries differ in case alone", "CASE.ASM", "@/src", "", true);
    tableRow("DOS drive path", "C:\\SRC\\PROG.ASM", "@/src", "", false);
    tableRow("empty", "", "@/src", "", false);

    tableRow("short name mapped back", "PROG~1.ASM", "@/src", "src/My Program.asm", false);
    // The mapped name is relative and is taken from the run folder: inc/defs.inc in @/src gives
    // src/inc/defs.inc.
    tableRow("mapped to a relative name", "DEFS~1.INC", "@/src", "src/inc/defs.inc", false);
    // The written name does exist in src, so falling back to it after the mapped file is not found
    // would return the copy.
    tableRow("mapped, real file gone: not the staged copy", "GONE~1.ASM", "@/src", "", false);
    tableRow("name the mapping does not know", "PROG.ASM", "@/src", "src/prog.asm", true);
}

void TestMessageFile::resolve()
{
    QFETCH(QString, written);
    QFETCH(QString, runFolder);
    QFETCH(QString, expected);
    QFETCH(bool, needsCase);
    if (needsCase && !m_caseSensitive)
        QSKIP("the file system here ignores letter case");

    const QString root = m_root.path();
    written.replace(u'@', root);
    runFolder.replace(u'@', root);
    const QHash<QString, QString> staged{
        {"PROG~1.ASM", root + "/src/My Program.asm"},
        {"DEFS~1.INC", "inc/defs.inc"},
        {"GONE~1.ASM", root + "/src/gone.asm"},
    };
    // An unknown name gives an empty string, after which the name is looked up as written.
    const ToolNameMapper mapBack = [&](const QString &name) { return staged.value(name); };

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + "/src"));
    const QString found = resolveMessageFile(written, runFolder, mapBack);
    // The current directory belongs to the whole process. It is restored before QCOMPARE, which
    // leaves the function on failure.
    QDir::setCurrent(previous);
    QCOMPARE(found, expected.isEmpty() ? QString() : root + u'/' + expected);
}

QTEST_APPLESS_MAIN(TestMessageFile)
#include "tst_messagefile.moc"
