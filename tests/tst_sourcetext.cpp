// SPDX-License-Identifier: MIT
// Reading sources: Windows-1251 with every byte kept, line breaks of every kind made one.
#include "core/editor/sourcetext.h"
#include "core/platform/codepage.h"
#include "core/platform/processsignals.h"
#include "core/platform/safefile.h"
#include "core/platform/zelmarerror.h"
#include "fakes/systemfixtures.h"
#include "fakes/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// Checks how source files are read and saved: Windows-1251 bytes decoded with line breaks folded
// to LF, text encoded back with CRLF, and saves that are refused, fail or are cut off part way.
// The table tests take their rows from the matching _data slots, while the tests on real files
// build what they need in a TestFolder of their own and compare bytes, names or attributes
// afterwards. Two tests save under a size limit in a separate probe process, because the limit can
// end the writer. hardLinksShareTheNewText sets the limit in this process, so it depends on
// initTestCase having run first.
class TestSourceText : public QObject
{
    Q_OBJECT

private slots:
    /// The process as the program's start prepares it: a write past a file-size limit fails
    /// and the test sees what the program sees.
    void initTestCase() { keepRunningAtFileSizeLimit(); }
    // Qt Test pairs slots by name: lineBreaks_data fills the table, then lineBreaks runs once for
    // each row. Renaming one of a pair without the other breaks the link.
    void lineBreaks_data();
    void lineBreaks();
    void everyByteRoundTrips();
    void unencodableCharacterIsFound();
    void readsAnyBytes();
    void readRefusals_data();
    void readRefusals();
    void largestFileReads();
    void encoding_data();
    void encoding();
    void unencodableTextIsNamed_data();
    void unencodableTextIsNamed();
    void writeReplacesAndKeepsPermissions();
    void longNamesSave_data();
    void longNamesSave();
    void writeRefusesWhatIsNoRegularFile_data();
    void writeRefusesWhatIsNoRegularFile();
    void linkKeepsPointingAtItsFile();
    void hardLinksShareTheNewText();
    void ownerAndGroupAreKept();
    void writeAtTheFileSizeLimit_data();
    void writeAtTheFileSizeLimit();
    void interruptedWriteLeavesAFindableCopy();
};

namespace {

// A default value, with no kill and no output, is what runWriteProbe returns when the limit could
// not be set or the probe did not finish. The tests read that state as a reason to skip.
struct ProbeRun
{
    bool killedByTheLimit = false;
    QString output;
};

/// The write probe on `file` (COUNT letters) in a process of its own with a file-size limit.
ProbeRun runWriteProbe(bool prepared, const QString &file, int count, qint64 limit)
{
    // The limit is tied to the QProcess before start(), so it concerns the child and leaves the
    // test's own writes unlimited.
    QProcess probe;
    if (!limitChildFileSize(probe, limit))
        return {};
    QStringList args{file, QString::number(count)};
    if (prepared)
        args.prepend(QStringLiteral("--prepared"));
    probe.start(QStringLiteral(WRITEPROBE_PATH), args);
    // Also false when the probe could not be started. After a timeout of 30 seconds the return
    // destroys the QProcess, which kills a probe that still runs.
    if (!probe.waitForFinished(30000))
        return {};
    ProbeRun run;
    // Qt reports a child ended by a signal as CrashExit, and a write past the limit raises such a
    // signal (SIGXFSZ) unless the process ignores or handles it.
    run.killedByTheLimit = probe.exitStatus() == QProcess::CrashExit;
    // Trimmed so that a line end after the probe's message does not spoil the exact comparison in
    // writeAtTheFileSizeLimit.
    run.output = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    return run;
}

} // namespace

/// The message of the error the call raises, or a note that it raised none.
template<typename F>
static QString errorOf(F call)
{
    // Other exception types pass through and fail the test. The note in angle brackets lets
    // longNamesSave compare success in the same way as a message.
    try {
        call();
    } catch (const ZelmarError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

void TestSourceText::lineBreaks_data()
{
    // Two different break characters side by side make one break, two equal ones make two, and
    // pairs are taken from the left. So "\r\n\n\r\r" splits into CR LF, LF CR and a lone CR: three
    // breaks.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    tableRow("crlf", QByteArray("a\r\nb"), "a\nb");
    tableRow("lone lf", QByteArray("a\nb\n"), "a\nb\n");
    tableRow("lone cr", QByteArray("a\rb"), "a\nb");
    tableRow("lf cr is one break", QByteArray("a\n\rb"), "a\nb");
    tableRow("cr cr", QByteArray("a\r\rb"), "a\n\nb");
    tableRow("crlf then cr", QByteArray("a\r\n\rb"), "a\n\nb");
    tableRow("lf crlf", QByteArray("a\n\r\nb"), "a\n\nb");
    tableRow("no final break", QByteArray("mov ax, 1"), "mov ax, 1");
    tableRow("breaks only", QByteArray("\r\n\n\r\r"), "\n\n\n");
    tableRow("lone cr last", QByteArray("a\r"), "a\n");
    tableRow("empty", QByteArray(), "");
    tableRow("cyrillic", QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n"), QStringLiteral("Привет\n"));
}

void TestSourceText::lineBreaks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeSourceBytes(bytes), text);
}

void TestSourceText::everyByteRoundTrips()
{
    // The 256 values go through in order, so the position of a character in the text is also the
    // byte it came from.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeWindows1251(all);
    QCOMPARE(text.size(), 256);
    // Windows-1251 assigns no character to 0x98. It has to come through as U+0098, not as a
    // replacement character, or the encoder could not give the byte back. 0xA0 must stay a
    // no-break space and not turn into a plain one.
    QCOMPARE(text.at(0x98), QChar(0x98));
    QCOMPARE(text.at(0xA0), QChar(0xA0));
    QByteArray back;
    qsizetype bad = -1;
    QVERIFY(encodeWindows1251(text, &back, &bad));
    QCOMPARE(back, all);
}

void TestSourceText::unencodableCharacterIsFound()
{
    QByteArray out;
    qsizetype bad = -1;
    // The euro sign is in Windows-1251 (0x88); the first character outside it is the Han one.
    QVERIFY(!encodeWindows1251(QStringLiteral("ab€c漢d"), &out, &bad));
    // The index counts from 0: a is 0, b is 1, the euro sign 2, c 3 and the Han character 4.
    QCOMPARE(bad, 4);
}

void TestSourceText::readsAnyBytes()
{
    TestFolder folder;
    QByteArray bytes;
    bytes.reserve(1 << 20);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // product wraps modulo 2^32, and the top byte is taken because the low bits of such a
    // generator repeat quickly.
    quint32 seed = 12345;
    for (int i = 0; i < (1 << 20); ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.append(char(seed >> 24));
    }
    // Makes sure of a zero byte whatever the generator gave, for the check that the text is not
    // cut at a NUL.
    bytes.append('\0');
    folder.write(QStringLiteral("binary.bin"), bytes);
    const QString text = readSourceFile(folder.filePath(QStringLiteral("binary.bin")));
    // Compared with the decoder's result and not with the byte count, since CR LF pairs among the
    // random bytes shrink to one character.
    QCOMPARE(text, decodeSourceBytes(bytes));
    QVERIFY(text.contains(QChar(0)));
}

void TestSourceText::readRefusals_data()
{
    QTest::addColumn<QString>("name"); // in the test folder, or absolute
    // %1 stands for the test folder, whose path is known only once readRefusals has made it.
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing.asm"
                             << QString("Cannot open file \"%1/missing.asm\". "
                                        + systemErrorText(ENOENT));
    QTest::newRow("a folder") << "lib"
                              << "Cannot open file \"%1/lib\". Is a directory";
    QTest::newRow("a FIFO") << "pipe.asm"
                            << "Cannot open file \"%1/pipe.asm\". Not a regular file";
    QTest::newRow("a device") << "/dev/zero"
                              << "Cannot open file \"/dev/zero\". Not a regular file";
    QTest::newRow("a link to a device") << "zero.asm"
                                        << "Cannot open file \"%1/zero.asm\". Not a regular file";
    // 33554432 is 32 * 1024 * 1024. This message names no file, so it has no %1 to fill in.
    QTest::newRow("larger than any source")
        << "huge.asm"
        << "Размер файла больше 33554432 байт. Невозможно обработать файл.";
    // A regular file that no user can read from its start, root included.
    QTest::newRow("unreadable") << "/proc/self/mem"
                                << QString("Cannot read file \"/proc/self/mem\". "
                                           + systemErrorText(EIO));
}

void TestSourceText::readRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestFolder folder;
    QDir().mkdir(folder.filePath(QStringLiteral("lib")));
    const bool fifo = makeFifo(folder.filePath(QStringLiteral("pipe.asm")));
    QFile::link(QStringLiteral("/dev/zero"), folder.filePath(QStringLiteral("zero.asm")));
    QFile huge(folder.filePath(QStringLiteral("huge.asm")));
    // One byte over the limit, the smallest size that must be refused. resize() sets the length
    // without the test having to write 32 MiB.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MaxSourceReadSize + 1));
    huge.close();
    // An absolute name such as /dev/zero comes back unchanged, and a plain one is placed in the
    // test folder.
    const QString path = QDir(folder.path()).absoluteFilePath(name);
    // The FIFO is judged by whether makeFifo succeeded, the others by whether they exist.
    // missing.asm is exempt, since its absence is the very case under test.
    if ((name == QLatin1String("pipe.asm") && !fifo)
        || (name != QLatin1String("missing.asm") && fileKind(path) == FileKind::Missing))
        QSKIP("this system has no such file");

    QCOMPARE(errorOf([&] { readSourceFile(path); }),
             message.replace(QLatin1String("%1"), folder.path()));
}

void TestSourceText::largestFileReads()
{
    TestFolder folder;
    QFile file(folder.filePath(QStringLiteral("big.asm")));
    // Exactly the limit must still be accepted, the other side of the boundary from huge.asm in
    // readRefusals. The file holds zero bytes, with no breaks to fold, so the text has as many
    // characters as the file has bytes.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(MaxSourceReadSize));
    file.close();
    QCOMPARE(readSourceFile(file.fileName()).size(), MaxSourceReadSize);
}

void TestSourceText::encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Breaks are turned into CR LF one for one, and none is added at the end: "a\nb" gives four
    // bytes, "a\n" gives three.
    tableRow("empty", "", QByteArray());
    tableRow("no break after the last line", "a\nb", QByteArray("a\r\nb"));
    tableRow("a final empty line", "a\n", QByteArray("a\r\n"));
    tableRow("empty lines", "\n\n", QByteArray("\r\n\r\n"));
    tableRow("cyrillic and the euro sign", QStringLiteral("Ёж €"), QByteArray("\xa8\xe6 \x88"));
}

void TestSourceText::encoding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeSourceText(text), bytes);
    // The way back is exact here because the rows hold CR LF as their only kind of break.
    QCOMPARE(decodeSourceBytes(bytes), text);
}

void TestSourceText::unencodableTextIsNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString form = QStringLiteral(
        "Текст не сохранён: символ %1 в строке %2 нельзя записать в кодировке Windows-1251");
    tableRow("han, line 2", QStringLiteral("ok\nab漢"), form.arg(u"«漢» (U+6F22)").arg(2));
    tableRow("outside the basic plane", QStringLiteral("\n\n😀"), form.arg(u"«😀» (U+1F600)").arg(3));
    // U+2028 is a line separator in Unicode, yet it does not count as a line break here, so the
    // line is still 1. It has nothing visible to quote, so the message gives the code alone.
    tableRow("no glyph of its own", QStringLiteral("a\u2028b"), form.arg(u"U+2028").arg(1));
}

void TestSourceText::unencodableTextIsNamed()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        encodeSourceText(text);
        QFAIL("the text was encoded");
    } catch (const ZelmarError &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestSourceText::writeReplacesAndKeepsPermissions()
{
    TestFolder folder;
    const QString path = folder.filePath(QStringLiteral("run.asm"));
    // The old text has 22 bytes and the new one 9, so a save that left the old tail in place would
    // show.
    folder.write(QStringLiteral("run.asm"), "a much longer old text");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                      | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    writeSourceFile(path, QStringLiteral("new\ntext"));
    QCOMPARE(folder.read(QStringLiteral("run.asm")), QByteArray("new\r\ntext"));
    // Qt reports the rights of the current user in the User flags besides those of the owner. They
    // are masked out because mode holds owner and group flags only.
    QCOMPARE(QFile::permissions(path)
                 & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             mode);
}

void TestSourceText::longNamesSave_data()
{
    // 255 bytes is the usual limit for a file name on Linux, so a helper file named by adding a
    // suffix to these names may not fit. The last row reaches 255 with 125 letters of two bytes
    // each plus the five of "a.asm", which shows that bytes count, not letters.
    QTest::addColumn<QString>("name");
    tableRow("249 bytes", QString(245, QLatin1Char('a')) + QStringLiteral(".asm"));
    tableRow("255 bytes", QString(251, QLatin1Char('a')) + QStringLiteral(".asm"));
    tableRow("255 bytes in 130 letters", QString(125, QChar(0x044F)) + QStringLiteral("a.asm"));
}

void TestSourceText::longNamesSave()
{
    QFETCH(QString, name);
    QCOMPARE(name.toUtf8().size() >= 249 && name.toUtf8().size() <= 255, true);
    TestFolder folder;
    folder.write(name, "old");
    const QString path = folder.filePath(name);
    QCOMPARE(folder.read(name), QByteArray("old"));
    QCOMPARE(errorOf([&] { writeSourceFile(path, QStringLiteral("new\ntext")); }),
             QStringLiteral("<no error>"));
    QCOMPARE(folder.read(name), QByteArray("new\r\ntext"));
    // Hidden files are listed too, so a helper file left by the save would be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestSourceText::writeRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    tableRow("a folder", "lib", "Is a directory");
    tableRow("a FIFO", "pipe.asm", "Not a regular file");
    tableRow("a link to a FIFO", "link.asm", "Not a regular file");
}

void TestSourceText::writeRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    TestFolder folder;
    QDir().mkdir(folder.filePath(QStringLiteral("lib")));
    if (!makeFifo(folder.filePath(QStringLiteral("pipe.asm"))))
        QSKIP("this system makes no FIFOs");
    QFile::link(folder.filePath(QStringLiteral("pipe.asm")),
                folder.filePath(QStringLiteral("link.asm")));
    const QString path = folder.filePath(name);
    // Taken before the save, to show afterwards that the refusal did not put a regular file in
    // place of the folder or the FIFO.
    const FileKind before = fileKind(path);

    QCOMPARE(errorOf([&] { writeSourceFile(path, QStringLiteral("text")); }),
             QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
    QCOMPARE(fileKind(path), before);
    // QDir::System is what makes FIFOs appear in the list. The folder "lib" is not expected, since
    // directories are not asked for.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{"link.asm", "pipe.asm"}));
}

void TestSourceText::linkKeepsPointingAtItsFile()
{
    TestFolder folder;
    folder.write(QStringLiteral("real.asm"), "old");
    const QString link = folder.filePath(QStringLiteral("link.asm"));
    if (!QFile::link(folder.filePath(QStringLiteral("real.asm")), link))
        QSKIP("this system makes no symbolic links");
    writeSourceFile(link, QStringLiteral("new"));
    // A save that renamed a new file over the path would replace the link itself and leave
    // real.asm with the old text.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(folder.read(QStringLiteral("real.asm")), QByteArray("new"));
}

void TestSourceText::hardLinksShareTheNewText()
{
    TestFolder folder;
    folder.write(QStringLiteral("a.asm"), "old text");
    const QString a = folder.filePath(QStringLiteral("a.asm"));
    const QString b = folder.filePath(QStringLiteral("b.asm"));
    if (!makeHardLink(a, b))
        QSKIP("this system makes no hard links");
    // Renaming a new file over a.asm would leave b.asm on the old text, so equal bytes under both
    // names show that the shared file itself was rewritten.
    writeSourceFile(a, QStringLiteral("new\ntext"));
    QCOMPARE(folder.read(QStringLiteral("a.asm")), QByteArray("new\r\ntext"));
    QCOMPARE(folder.read(QStringLiteral("b.asm")), QByteArray("new\r\ntext"));

    // A write that fails part way puts the old text back under both names.
    QString error;
    {
        // The text now in the file has 9 bytes and fits under 16, while the 64 letters below do
        // not. The inner block ends the limit object before the checks and the last save.
        FileSizeLimit limit(16);
        if (!limit.isActive())
            QSKIP("this system limits no file sizes");
        error = errorOf([&] { writeSourceFile(b, QString(64, QLatin1Char('x'))); });
    }
    QCOMPARE(error, QString("Cannot create file \"" + b + "\". " + systemErrorText(EFBIG)));
    QCOMPARE(folder.read(QStringLiteral("a.asm")), QByteArray("new\r\ntext"));
    QCOMPARE(folder.read(QStringLiteral("b.asm")), QByteArray("new\r\ntext"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"a.asm", "b.asm"}));

    // And the two names still share one file.
    writeSourceFile(b, QStringLiteral("third"));
    QCOMPARE(folder.read(QStringLiteral("a.asm")), QByteArray("third"));
}

void TestSourceText::ownerAndGroupAreKept()
{
    if (!runsAsRoot())
        QSKIP("only root can give a file to another user");
    TestFolder folder;
    folder.write(QStringLiteral("theirs.asm"), "old");
    const QString path = folder.filePath(QStringLiteral("theirs.asm"));
    constexpr uint Nobody = 65534;
    QVERIFY(changeOwner(path, Nobody, Nobody));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    writeSourceFile(path, QStringLiteral("new"));
    const QFileInfo info(path);
    // A new file made by root would belong to root, so these checks fail if a save replaces the
    // file without giving it back to its owner.
    QCOMPARE(info.ownerId(), Nobody);
    QCOMPARE(info.groupId(), Nobody);
    QCOMPARE(folder.read(QStringLiteral("theirs.asm")), QByteArray("new"));
}

void TestSourceText::writeAtTheFileSizeLimit_data()
{
    QTest::addColumn<bool>("secondName"); // the file has a second name: it is written in place
    QTest::newRow("one name") << false;
    QTest::newRow("two names") << true;
}

void TestSourceText::writeAtTheFileSizeLimit()
{
    QFETCH(bool, secondName);
    // A process prepared as the program's start prepares it, under a limit of 4 KiB (ulimit -f 4):
    // the write of 6300 bytes fails with the system's reason, the process goes on, and nothing
    // is left but the file as it was.
    TestFolder folder;
    folder.write(QStringLiteral("w.asm"), "old text");
    const QString path = folder.filePath(QStringLiteral("w.asm"));
    if (secondName && !makeHardLink(path, folder.filePath(QStringLiteral("w2.asm"))))
        QSKIP("this system makes no hard links");
    // Taken after the second name is made, so the same comparison at the end serves both rows.
    const QStringList before = fileNamesIn(folder.path());
    const ProbeRun run = runWriteProbe(true, path, 6300, 4096);
    if (run.output.isEmpty() && !run.killedByTheLimit)
        QSKIP("this system limits no file sizes");
    QVERIFY(!run.killedByTheLimit);
    QCOMPARE(run.output,
             QStringLiteral("Cannot create file \"%1\". %2").arg(path, FileSizeLimit::reason()));
    QCOMPARE(folder.read(QStringLiteral("w.asm")), QByteArray("old text"));
    QCOMPARE(fileNamesIn(folder.path()), before);
}

void TestSourceText::interruptedWriteLeavesAFindableCopy()
{
    TestFolder folder;
    // 3000 bytes fit under the probe's limit of 4096, so the safety copy can be completed, while
    // the 6300 bytes of new text cannot.
    const QByteArray old(3000, 'o');
    folder.write(QStringLiteral("a.asm"), old);
    const QString a = folder.filePath(QStringLiteral("a.asm"));
    const QString b = folder.filePath(QStringLiteral("b.asm"));
    if (!makeHardLink(a, b))
        QSKIP("this system makes no hard links");
    // Nothing may be found before the interrupted write, or the later finds would prove nothing.
    QVERIFY(leftoverSafetyCopy(a).isEmpty());

    // A process that is not prepared for the limit is ended by it in the middle of writing the
    // file in place, as a kill would end it: the copy of the old text is left under a name that
    // tells whose it is, and either name of the file finds it.
    const ProbeRun run = runWriteProbe(false, a, 6300, 4096);
    if (!run.killedByTheLimit)
        QSKIP("this system limits no file sizes");
    const QString copy = folder.filePath(QStringLiteral("a.asm.zelmar-backup"));
    QCOMPARE(safetyCopyName(a), copy);
    QCOMPARE(fileNamesIn(folder.path()), (QStringList{"a.asm", "a.asm.zelmar-backup", "b.asm"}));
    QCOMPARE(folder.read(QStringLiteral("a.asm.zelmar-backup")), old);
    // The file was already changed when the process ended, so the old text survives in the copy
    // alone.
    QVERIFY(folder.read(QStringLiteral("a.asm")) != old);
    QCOMPARE(leftoverSafetyCopy(a), copy);
    // The copy is named after a.asm, so b.asm has to find it as another name of the same file, not
    // by adding the suffix to its own name.
    QCOMPARE(leftoverSafetyCopy(b), copy);

    // The next write that succeeds, through either name, leaves nothing behind.
    writeSourceFile(b, QStringLiteral("third"));
    QCOMPARE(folder.read(QStringLiteral("a.asm")), QByteArray("third"));
    QCOMPARE(fileNamesIn(folder.path()), (QStringList{"a.asm", "b.asm"}));
    QVERIFY(leftoverSafetyCopy(a).isEmpty());
}

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSourceText)
#include "tst_sourcetext.moc"

#include <cerrno>
