// SPDX-License-Identifier: MIT
// Which route a tool takes, decided by its content: DOS programs go to DOSBox, Windows programs
// through Wine, everything else starts directly.
#include "core/toolchain/toolroute.h"
#include "core/toolchain/wine/wineinstall.h"
#include "fakes/testenv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QtEndian>

namespace {

// The length is given because the signature contains zero bytes: without it the array would end
// after "PE".
const QByteArray PeSignature("PE\0\0", 4);

} // namespace

// Qt Test calls init() before and cleanup() after a test function, and again for the rows of its
// table. A row therefore starts in a new folder and can't see files written by the one before.
class TestToolRoute : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kindByContent_data();
    void kindByContent();
    void mzHeaderAgainstTheFile_data();
    void mzHeaderAgainstTheFile();
    void filesThatAreNoPrograms_data();
    void filesThatAreNoPrograms();
    void locatesToolsAsTheRunFindsThem();
    void bareNamesOnTheSearchPath();
    void dosAndOtherRoutes();
    void windowsProgramKinds_data();
    void windowsProgramKinds();
    void wineWithAndWithoutIts32BitPart_data();
    void wineWithAndWithoutIts32BitPart();
    void windowsToolsGoThroughWine();
    void windowsToolsNeedTheirWine_data();
    void windowsToolsNeedTheirWine();

private:
    /// Makes a file that may be run: a script, or the first bytes of an ELF program of 32 or
    /// 64 bits.
    void program(const QString &name, int elfBits = 0) const;
    /// Lays out a Wine in folder `root`, as a row of wineLayouts() names it.
    void layWine(const QString &root, const QString &layout) const;

    // The helpers that write files can be const because the constness of the pointer doesn't reach
    // the folder behind it.
    std::unique_ptr<TestFolder> m_folder;
};

void TestToolRoute::program(const QString &name, int elfBits) const
{
    // An ELF file begins with 0x7F and "ELF", then a byte for its class, 1 for 32 bits and 2 for
    // 64. Eleven zeros fill the identification up to its 16 bytes. The literal is split after
    // "\x7f" because the E would otherwise be read as another hexadecimal digit.
    m_folder->write(name,
                    elfBits == 0 ? QByteArray("#!/bin/sh\nexit 0\n")
                                 : QByteArray("\x7f"
                                              "ELF")
                                       + char(elfBits == 32 ? 1 : 2) + QByteArray(11, '\0'));
    // The run bit is what makes a file eligible as a launcher or loader; a layout that needs a
    // file without it writes the file directly.
    QFile::setPermissions(m_folder->filePath(name),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The layouts differ in what tells whether Wine can run 32-bit programs: the kind of file named
// wine, the loaders in lib/wine beside bin, and where a link leads. The expected answers stand in
// wineWithAndWithoutIts32BitPart_data().
void TestToolRoute::layWine(const QString &root, const QString &layout) const
{
    // Gives names relative to the test folder, so a call that needs a real path still has to pass
    // the result through filePath(). The stated return type makes a finished QString of the sum.
    const auto in = [&](const char *name) -> QString { return root + u'/' + QLatin1String(name); };
    if (layout == QLatin1String("Debian, 64-bit only")) {
        // apt install wine on amd64: the launcher script and the 64-bit loader.
        program(in("bin/wine-stable"));
        program(in("lib/wine/wine64"), 64);
        // The link's target is relative and is resolved from the folder of the link, so it leads
        // to bin/wine-stable wherever the test folder lies. A failed check here leaves just this
        // helper; the calling test goes on, but is marked as failed.
        QVERIFY(QFile::link(QStringLiteral("wine-stable"), m_folder->filePath(in("bin/wine"))));
    } else if (layout == QLatin1String("Debian with wine32")) {
        program(in("bin/wine-stable"));
        program(in("lib/wine/wine64"), 64);
        program(in("lib/wine/wine"), 32);
        QVERIFY(QFile::link(QStringLiteral("wine-stable"), m_folder->filePath(in("bin/wine"))));
    } else if (layout == QLatin1String("Debian, wine32 loader not executable")) {
        // The 32-bit loader is written without the run bit below, so its presence alone must not
        // count as support for 32-bit programs.
        program(in("bin/wine"));
        program(in("lib/wine/wine64"), 64);
        m_folder->write(in("lib/wine/wine"),
                        "\x7f"
                        "ELF\x01");
    } else if (layout == QLatin1String("a script of another kind")) {
        // There is no loader in lib/wine that could say what this script starts.
        program(in("bin/wine"));
    } else if (layout == QLatin1String("32-bit loader")) {
        program(in("bin/wine"), 32);
        program(in("bin/wine64"), 64);
    } else if (layout == QLatin1String("one loader for both")) {
        // A 64-bit program named wine is expected to run both kinds. It differs from the next
        // layout by its name alone, since there wine is a link that leads to wine64.
        program(in("bin/wine"), 64);
    } else if (layout == QLatin1String("wine linked to wine64")) {
        program(in("bin/wine64"), 64);
        QVERIFY(QFile::link(QStringLiteral("wine64"), m_folder->filePath(in("bin/wine"))));
    } else if (layout == QLatin1String("wine64 alone")) {
        program(in("bin/wine64"), 64);
    } else {
        // A misspelt layout fails with its name instead of passing silently as "none". The empty
        // bin folder lets PATH point to a real folder that has no Wine in it.
        QVERIFY2(layout == QLatin1String("none"), qPrintable(layout));
        QVERIFY(QDir().mkpath(m_folder->filePath(in("bin"))));
    }
}

void TestToolRoute::init()
{
    m_folder = std::make_unique<TestFolder>();
}

void TestToolRoute::cleanup()
{
    m_folder.reset();
}

void TestToolRoute::kindByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ExecutableKind>("kind");

    // The first argument of mzExecutable() is the header's pointer to a newer header and the
    // second the bytes that follow the 64-byte MZ header. A pointer of 0 means that there is no
    // newer header.
    QTest::newRow("MZ without PE") << "TASM.EXE" << mzExecutable(0) << ExecutableKind::Dos;
    QTest::newRow("ZM") << "OLD.EXE" << QByteArray("ZM\x90\x01", 4) << ExecutableKind::Dos;
    QTest::newRow("MZ header cut short") << "CUT.EXE" << QByteArray("MZ") << ExecutableKind::Dos;
    QTest::newRow("PE") << "TASM32.EXE" << mzExecutable(0x40, PeSignature)
                        << ExecutableKind::Windows;
    // Four filler bytes move the signature to 0x44, so its last byte is the last byte of the file.
    // A bounds check that is off by one would take this for a DOS program.
    QTest::newRow("PE signature at the very end")
        << "END.EXE" << mzExecutable(0x44, QByteArray(4, 'x') + PeSignature)
        << ExecutableKind::Windows;
    QTest::newRow("header pointer past the end")
        << "FAR.EXE" << mzExecutable(0x1000, PeSignature) << ExecutableKind::Dos;
    // 0xFFFFFFFE plus the 4 bytes of the signature is 0x100000002, which in 32 bits wraps round to
    // 2 and would seem to lie inside the file. The sum has to be formed in a wider type.
    QTest::newRow("header pointer near 4 GiB")
        << "HUGE.EXE" << mzExecutable(0xFFFFFFFE, PeSignature) << ExecutableKind::Dos;
    // Just "PE" at the new header makes a Windows program; with "NE" the file still goes the DOS
    // way.
    QTest::newRow("NE header (a DOS stub of its own)")
        << "NE.EXE" << mzExecutable(0x40, "NE\x05\x0a") << ExecutableKind::Dos;
    // The content outranks the suffix: a PE file stays a Windows program under the name .com.
    QTest::newRow("PE named .com")
        << "more.com" << mzExecutable(0x40, PeSignature) << ExecutableKind::Windows;
    // A .com program is bare machine code without a signature, so here the suffix has to decide,
    // in either letter case.
    QTest::newRow(".com") << "prog.com" << QByteArray("\xb4\x4c\xcd\x21") << ExecutableKind::Dos;
    QTest::newRow(".COM") << "PROG.COM" << QByteArray("\xc3") << ExecutableKind::Dos;
    // 0xFF00 is 65280 bytes: a 64 KiB segment less the 256 bytes that DOS puts before the program.
    // One byte more, in the next row, no longer fits.
    QTest::newRow(".com of the largest size")
        << "big.com" << QByteArray(0xFF00, '\x90') << ExecutableKind::Dos;
    QTest::newRow(".com too large for DOS")
        << "huge.com" << QByteArray(0xFF01, '\x90') << ExecutableKind::Other;
    QTest::newRow("empty .com") << "empty.com" << QByteArray() << ExecutableKind::Other;
    // The suffix .com counts when the content isn't recognised as something else, so an ELF file
    // or a script under this name is no DOS program.
    QTest::newRow("ELF named .com") << "elf.com"
                                    << QByteArray("\x7f"
                                                  "ELF\x02\x01\x01")
                                    << ExecutableKind::Other;
    QTest::newRow("script named .com")
        << "run.com" << QByteArray("#!/bin/sh\n") << ExecutableKind::Other;
    QTest::newRow("ELF named .exe") << "tool.exe"
                                    << QByteArray("\x7f"
                                                  "ELF\x02\x01\x01")
                                    << ExecutableKind::Other;
    QTest::newRow("script") << "tasm" << QByteArray("#!/bin/sh\nexit 0\n") << ExecutableKind::Other;
    // The text starts with "M" like an MZ header, but both letters have to match.
    QTest::newRow("text") << "notes.txt" << QByteArray("MOV AX,1") << ExecutableKind::Other;
}

void TestToolRoute::kindByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(ExecutableKind, kind);
    m_folder->write(name, bytes);
    QCOMPARE(executableKind(m_folder->filePath(name)), kind);
}

namespace {

/// An MZ header: bytes in the last page, pages, header paragraphs; then `image` bytes.
QByteArray mz(quint16 lastPage, quint16 pages, quint16 paragraphs, int image)
{
    // The header is 32 bytes, that is two paragraphs of 16, whatever size the argument claims.
    // That lets rows declare a header that doesn't agree with the file.
    QByteArray bytes(32, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The fields are 16-bit little-endian numbers at the offsets 2, 4 and 8. The size they declare
    // is (pages - 1) * 512 + lastPage, or pages * 512 when lastPage is 0: 33 and 1 give 33 bytes,
    // 0 and 2 give 1024.
    qToLittleEndian<quint16>(lastPage, bytes.data() + 2);
    qToLittleEndian<quint16>(pages, bytes.data() + 4);
    qToLittleEndian<quint16>(paragraphs, bytes.data() + 8);
    return bytes + QByteArray(image, '\x90');
}

} // namespace

void TestToolRoute::mzHeaderAgainstTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fits");
    // The header declares 33 bytes, and the file has 32 + 1: the smallest image that fits.
    QTest::newRow("one page, partly used") << mz(33, 1, 2, 1) << true;
    QTest::newRow("last page full (0)") << mz(0, 2, 2, 1024 - 32) << true;
    // The file may be longer than declared: 232 bytes against 33. DOS programs keep overlays
    // there, so a check for equal sizes would refuse good files.
    QTest::newRow("overlay data after the image") << mz(33, 1, 2, 200) << true;
    QTest::newRow("the tests' own") << dosExecutable() << true;
    // Four full pages are 2048 bytes, and the file has 1032.
    QTest::newRow("cut short") << mz(0, 4, 2, 1000) << false;
    // The header declares 100 bytes and the file has 32 + 67 = 99, so one missing byte is enough
    // to fail.
    QTest::newRow("cut by one byte") << mz(100, 1, 2, 100 - 33) << false;
    // Declared size and file size are both 32, but the header takes up all of it and leaves no
    // code to run.
    QTest::newRow("nothing but the header") << mz(32, 1, 2, 0) << false;
    // Eight paragraphs make a header of 128 bytes, longer than the 64 declared for header and
    // image together.
    QTest::newRow("header past the image") << mz(64, 1, 8, 32) << false;
    QTest::newRow("no pages") << mz(0, 0, 0, 100) << false;
    QTest::newRow("header of zeros") << QByteArray("MZ") + QByteArray(62, '\0') << false;
    // These 6 bytes end before the field with the header's size, which must not be read.
    QTest::newRow("shorter than a header") << QByteArray("MZ\x10\x00\x01\x00", 6) << false;
}

void TestToolRoute::mzHeaderAgainstTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);
    // The same bytes are judged twice, in memory and from a file, so that the message for the user
    // can't disagree with the check behind it.
    QCOMPARE(mzImageFits(bytes, bytes.size()), fits);
    m_folder->write(QStringLiteral("TOOL.EXE"), bytes);
    const QString file = m_folder->filePath(QStringLiteral("TOOL.EXE"));
    QCOMPARE(damagedDosProgramMessage(file),
             fits ? QString()
                  : QStringLiteral("Файл «%1» повреждён или обрезан. Скопируйте программу заново.")
                        .arg(file));
}

// A reason is given for an empty file and for plain text. Anything else, even unknown binary data,
// has none and is left for the system to start or refuse.
void TestToolRoute::filesThatAreNoPrograms_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "файл «%1» пустой, это не программа";
    QTest::newRow("text") << QByteArray("TASM=C:\\TASM\r\n") << "файл «%1» — текст, а не программа";
    // A script is text as well, but its "#!" line makes it something that can be started.
    QTest::newRow("script") << QByteArray("#!/bin/sh\nexit 0\n") << QString();
    // The length is given because the bytes end with a zero, which belongs to the sample.
    QTest::newRow("ELF") << QByteArray("\x7f"
                                       "ELF\x02\x01\x01\0",
                                       8)
                         << QString();
    QTest::newRow("binary") << QByteArray("\x01\x02\0\x03", 4) << QString();
}

void TestToolRoute::filesThatAreNoPrograms()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    m_folder->write(QStringLiteral("tasm"), bytes);
    const QString file = m_folder->filePath(QStringLiteral("tasm"));
    // arg() is applied just to a reason that has a place for the name; on an empty string Qt would
    // print a warning about the missing place.
    QCOMPARE(notAProgramReason(file), reason.isEmpty() ? QString() : reason.arg(file));
    const ToolCommand command{file, file, {}};
    // The route choice has to carry the same reason, so that a caller can show it without looking
    // into the file again.
    QCOMPARE(chooseRoute(command, m_folder->path()).notAProgram, notAProgramReason(file));
}

void TestToolRoute::locatesToolsAsTheRunFindsThem()
{
    m_folder->write(QStringLiteral("work/TASM.EXE"), mzExecutable(0));
    m_folder->write(QStringLiteral("work/tools/TLINK.EXE"), mzExecutable(0));
    m_folder->write(QStringLiteral("bin/onpath"), "#!/bin/sh\n");
    QFile::setPermissions(m_folder->filePath(QStringLiteral("bin/onpath")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder with a program's name: looking for mere existence would find it, so the search has
    // to ask for a file.
    QDir().mkpath(m_folder->filePath(QStringLiteral("work/folder.exe")));
    // PATH is narrowed to one folder, so the programs installed on the machine can't change the
    // results.
    const ScopedEnvironment path("PATH",
                                 QFile::encodeName(m_folder->filePath(QStringLiteral("bin"))));
    const QString work = m_folder->filePath(QStringLiteral("work"));

    // A bare name is looked up in the working folder too, and there the file needs no run bit:
    // TASM.EXE was written without one.
    QCOMPARE(locateTool(QStringLiteral("TASM.EXE"), work), work + QStringLiteral("/TASM.EXE"));
    QCOMPARE(locateTool(QStringLiteral("tools/TLINK.EXE"), work),
             work + QStringLiteral("/tools/TLINK.EXE"));
    QCOMPARE(locateTool(QStringLiteral("onpath"), work),
             m_folder->filePath(QStringLiteral("bin/onpath")));
    // An absolute path doesn't depend on the working folder, so "/" makes no difference.
    QCOMPARE(locateTool(work + QStringLiteral("/TASM.EXE"), QStringLiteral("/")),
             work + QStringLiteral("/TASM.EXE"));
    QCOMPARE(locateTool(QStringLiteral("missing.exe"), work), QString());
    QCOMPARE(locateTool(QStringLiteral("folder.exe"), work), QString());
    // Joined to the working folder, an empty name would give the folder itself; it must give
    // nothing.
    QCOMPARE(locateTool(QString(), work), QString());
}

void TestToolRoute::bareNamesOnTheSearchPath()
{
    // A DOS tool copied without the run bit, as "Tasm=TASM.EXE" in the settings names it.
    m_folder->write(QStringLiteral("dos/TASM.EXE"), mzExecutable(0));
    // Of two files of one name, the one that may be run comes first, wherever it stands.
    m_folder->write(QStringLiteral("first/tool"), "#!/bin/sh\n");
    m_folder->write(QStringLiteral("second/tool"), "#!/bin/sh\n");
    QFile::setPermissions(m_folder->filePath(QStringLiteral("second/tool")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(m_folder->filePath(QStringLiteral("work")));
    const QString work = m_folder->filePath(QStringLiteral("work"));
    // The order of the folders is the point: "first" holds a tool that can't be run and stands
    // before "second", which holds one that can.
    qputenv("PATH",
            QFile::encodeName(QStringList{m_folder->filePath(QStringLiteral("first")),
                                          m_folder->filePath(QStringLiteral("dos")),
                                          m_folder->filePath(QStringLiteral("second"))}
                                  .join(QDir::listSeparator())));
    // TASM.EXE has no run bit and is found all the same, as no file of that name that may be run
    // exists. A search for executables alone, as a shell does it, would miss it.
    QCOMPARE(locateTool(QStringLiteral("TASM.EXE"), work),
             m_folder->filePath(QStringLiteral("dos/TASM.EXE")));
    QCOMPARE(locateTool(QStringLiteral("tool"), work),
             m_folder->filePath(QStringLiteral("second/tool")));
    // The working folder is empty, so the route depends on the search path. Deciding by the bare
    // name, without the file that was found, would send a DOS program to the direct start.
    const RouteChoice choice = chooseRoute({QStringLiteral("TASM.EXE prog.asm"),
                                            QStringLiteral("TASM.EXE"),
                                            {QStringLiteral("prog.asm")}},
                                           work);
    QCOMPARE(choice.route, ToolRoute::DosBox);
    QCOMPARE(choice.toolFile, m_folder->filePath(QStringLiteral("dos/TASM.EXE")));
}

void TestToolRoute::dosAndOtherRoutes()
{
    m_folder->write(QStringLiteral("TASM.EXE"), mzExecutable(0));
    // The fields are the command as written, the program and its arguments already split. The
    // choice works on the program, and the file it finds is returned as a full path.
    const ToolCommand dos{QStringLiteral("TASM.EXE /l prog.asm"),
                          QStringLiteral("TASM.EXE"),
                          {QStringLiteral("/l"), QStringLiteral("prog.asm")}};
    const RouteChoice toDos = chooseRoute(dos, m_folder->path());
    QCOMPARE(toDos.route, ToolRoute::DosBox);
    QCOMPARE(toDos.toolFile, m_folder->filePath(QStringLiteral("TASM.EXE")));
    QVERIFY(toDos.error.isEmpty());

    // A program of this system starts as the command says.
    const ToolCommand native{QStringLiteral("tasm prog.asm"),
                             QStringLiteral(FAKETOOL_PATH),
                             {QStringLiteral("prog.asm")}};
    const RouteChoice direct = chooseRoute(native, m_folder->path());
    QCOMPARE(direct.route, ToolRoute::Direct);
    QCOMPARE(direct.launch.program, QStringLiteral(FAKETOOL_PATH));
    // A direct start passes the arguments on unchanged and runs in the given folder, so relative
    // names such as prog.asm still point to the user's files.
    QCOMPARE(direct.launch.arguments, native.arguments);
    QCOMPARE(direct.launch.workingDirectory, m_folder->path());

    // A tool that does not exist is left to the direct run, which reports the failed start.
    const ToolCommand missing{QStringLiteral("nothere.exe"), QStringLiteral("nothere.exe"), {}};
    QCOMPARE(chooseRoute(missing, m_folder->path()).route, ToolRoute::Direct);
}

void TestToolRoute::windowsProgramKinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<WindowsProgramKind>("kind");
    // peExecutable() without arguments builds the 32-bit i386 program; other rows pass the machine
    // and the magic number of the optional header.
    QTest::newRow("PE32 for the i386 (TASM32)") << peExecutable() << WindowsProgramKind::X86;
    QTest::newRow("PE32+ for the AMD64") << peExecutable(0x8664, 0x20B) << WindowsProgramKind::X64;
    // Machine and optional header have to agree. An i386 file with the header of PE32+ is neither
    // a 32-bit nor a 64-bit program that could be given to Wine.
    QTest::newRow("i386 with a 64-bit optional header")
        << peExecutable(0x14C, 0x20B) << WindowsProgramKind::Other;
    QTest::newRow("PE32+ for the ARM64")
        << peExecutable(0xAA64, 0x20B) << WindowsProgramKind::Other;
    // The file ends right after the signature, so it is a Windows program for executableKind(),
    // but its machine can't be read.
    QTest::newRow("nothing after the signature")
        << mzExecutable(0x40, PeSignature) << WindowsProgramKind::Other;
    // 64 bytes of MZ header, 4 of signature and 10 of the 20 bytes of the file header: the machine
    // field is there, the rest is not. A partly present header must not count.
    QTest::newRow("cut in the file header")
        << peExecutable().left(0x40 + 4 + 10) << WindowsProgramKind::Other;
    QTest::newRow("a DOS program") << dosExecutable() << WindowsProgramKind::Other;
}

void TestToolRoute::windowsProgramKinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(WindowsProgramKind, kind);
    m_folder->write(QStringLiteral("TOOL.EXE"), bytes);
    QCOMPARE(windowsProgramKind(m_folder->filePath(QStringLiteral("TOOL.EXE"))), kind);
}

void TestToolRoute::wineWithAndWithoutIts32BitPart_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("launcher"); // in the layout's bin folder; empty for none
    QTest::addColumn<bool>("runs32Bit");
    // The pairs of rows separate causes: the first three share Debian's script and differ by the
    // 32-bit loader, which must exist and be executable to make the answer true.
    QTest::newRow("Debian's wine with the 64-bit loader alone") << "Debian, 64-bit only"
                                                                << "wine" << false;
    QTest::newRow("Debian's wine with wine32") << "Debian with wine32"
                                               << "wine" << true;
    QTest::newRow("Debian's wine32 loader not executable") << "Debian, wine32 loader not executable"
                                                           << "wine" << false;
    // With no Debian loaders to judge by, the answer is yes, so an unknown kind of Wine isn't
    // refused beforehand.
    QTest::newRow("wine as a script of another kind") << "a script of another kind"
                                                      << "wine" << true;
    QTest::newRow("wine as a 32-bit loader") << "32-bit loader"
                                             << "wine" << true;
    QTest::newRow("wine as one loader for both") << "one loader for both"
                                                 << "wine" << true;
    // The launcher is reported under the name in bin, not the link's target, while the answer
    // about 32 bits follows the link.
    QTest::newRow("wine as a link to wine64") << "wine linked to wine64"
                                              << "wine" << false;
    // The name wine is missing, so wine64 is the fallback, and it counts as 64-bit only.
    QTest::newRow("wine64 alone") << "wine64 alone"
                                  << "wine64" << false;
    QTest::newRow("no Wine") << "none"
                             << "" << false;
}

void TestToolRoute::wineWithAndWithoutIts32BitPart()
{
    QFETCH(QString, layout);
    QFETCH(QString, launcher);
    QFETCH(bool, runs32Bit);
    layWine(QStringLiteral("usr"), layout);
    const QString bin = m_folder->filePath(QStringLiteral("usr/bin"));
    const ScopedEnvironment path("PATH", QFile::encodeName(bin));
    const WineInstall wine = findWine();
    // The expected launcher is a full path inside the layout, which also shows that no Wine
    // installed on the machine was picked up.
    QCOMPARE(wine.launcher, launcher.isEmpty() ? QString() : bin + u'/' + launcher);
    QCOMPARE(wine.runs32Bit, runs32Bit);
}

void TestToolRoute::windowsToolsGoThroughWine()
{
    const QString bin = m_folder->filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // The fake tool plays Wine and records how it was called. Its copy keeps the permissions of
    // the original, so it can be run, and the name wine lets it pass as able to run the 32-bit
    // tool below.
    QVERIFY(QFile::copy(QStringLiteral(FAKETOOL_PATH), bin + QStringLiteral("/wine")));
    const ScopedEnvironment path("PATH", QFile::encodeName(bin));
    // The code page expected further down follows from this locale: Russian gives windows-1251.
    // Without a fixed value the test would depend on the machine's language.
    const ScopedEnvironment locale("LC_ALL", "ru_RU.UTF-8");
    m_folder->write(QStringLiteral("tools/TASM32.EXE"), peExecutable());
    m_folder->write(QStringLiteral("src/my prog.asm"), "nop");
    const QString tool = m_folder->filePath(QStringLiteral("tools/TASM32.EXE"));
    const QString src = m_folder->filePath(QStringLiteral("src"));
    // The blank in "my prog.asm" can't be told from a separator in the command text. The list of
    // arguments keeps the name in one piece, and the checks below make sure that it isn't split
    // again.
    const ToolCommand command{tool + QStringLiteral(" /l my prog.asm"),
                              tool,
                              {QStringLiteral("/l"), QStringLiteral("my prog.asm")}};

    const RouteChoice choice = chooseRoute(command, src);
    QCOMPARE(choice.route, ToolRoute::Wine);
    QVERIFY(choice.error.isEmpty());
    QCOMPARE(choice.launch.program, bin + QStringLiteral("/wine"));
    // The Windows program becomes the first argument of Wine, and the tool's own arguments follow
    // in their order.
    QCOMPARE(choice.launch.arguments,
             QStringList({tool, QStringLiteral("/l"), QStringLiteral("my prog.asm")}));
    // Wine's notes are left out, its word that it cannot load the program is not (a run that
    // prints it fails); the output is read in Wine's ANSI code page.
    QCOMPARE(choice.launch.environment.value(QStringLiteral("WINEDEBUG")),
             QStringLiteral("-all,err+module"));
    QCOMPARE(choice.launch.outputCodePage, QByteArray("windows-1251"));

    // The recording wine sees exactly that, in the source's folder.
    const QString log = m_folder->filePath(QStringLiteral("wine.log"));
    QProcess wine;
    QProcessEnvironment environment = choice.launch.environment;
    // The log's path goes into the copied environment alone, so the choice stays as it was
    // returned and the test's own process isn't changed.
    environment.insert(QStringLiteral("FAKETOOL_LOG"), log);
    wine.setProcessEnvironment(environment);
    wine.setWorkingDirectory(choice.launch.workingDirectory);
    wine.start(choice.launch.program, choice.launch.arguments);
    QVERIFY(wine.waitForFinished(10000));
    QFile record(log);
    QVERIFY(record.open(QIODevice::ReadOnly));
    // The record is read as one JSON object on the first line, with the folder and the arguments
    // that the started process really saw.
    const QJsonObject run = QJsonDocument::fromJson(record.readLine()).object();
    QCOMPARE(run.value(QStringLiteral("cwd")).toString(), src);
    QCOMPARE(run.value(QStringLiteral("args")).toArray().toVariantList(),
             QVariantList({tool, QStringLiteral("/l"), QStringLiteral("my prog.asm")}));
}

void TestToolRoute::windowsToolsNeedTheirWine_data()
{
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("error"); // %1 the tool; empty when it goes through Wine
    const QByteArray tool32 = peExecutable();
    const QByteArray tool64 = peExecutable(0x8664, 0x20B);
    const QString install32 = QStringLiteral(
        "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install wine32:i386");
    // The text names the tool and asks for the missing part alone, while the message for a machine
    // without any Wine asks for wine and wine32 together.
    const QString no32BitWine
        = QStringLiteral("Программа «%1» 32-разрядная, а установленный Wine запускает только "
                         "64-разрядные программы: нет его 32-разрядной части (пакет wine32). "
                         "Установите её командами: ")
          + install32;
    QTest::newRow("32-bit tool, no Wine")
        << tool32 << "none"
        << QStringLiteral("Для запуска 32-разрядных программ Windows (TASM32, TLINK32) нужен Wine "
                          "с 32-разрядной частью. Установите его командами: sudo dpkg "
                          "--add-architecture i386 && sudo apt update && sudo apt install wine "
                          "wine32:i386");
    QTest::newRow("64-bit tool, no Wine")
        << tool64 << "none"
        << QStringLiteral("Для запуска программ Windows нужен Wine. Установите его командой: "
                          "sudo apt install wine");
    QTest::newRow("32-bit tool, Debian's 64-bit Wine")
        << tool32 << "Debian, 64-bit only" << no32BitWine;
    QTest::newRow("32-bit tool, wine64 alone") << tool32 << "wine64 alone" << no32BitWine;
    // The same layout that fails for the 32-bit tool must give no error here: the 32-bit part is
    // demanded just where the program needs it.
    QTest::newRow("64-bit tool, Debian's 64-bit Wine")
        << tool64 << "Debian, 64-bit only" << QString();
    QTest::newRow("64-bit tool, wine64 alone") << tool64 << "wine64 alone" << QString();
    QTest::newRow("32-bit tool, Debian's Wine with wine32")
        << tool32 << "Debian with wine32" << QString();
}

void TestToolRoute::windowsToolsNeedTheirWine()
{
    QFETCH(QByteArray, tool);
    QFETCH(QString, layout);
    QFETCH(QString, error);
    layWine(QStringLiteral("usr"), layout);
    const QString bin = m_folder->filePath(QStringLiteral("usr/bin"));
    const ScopedEnvironment path("PATH", QFile::encodeName(bin));
    m_folder->write(QStringLiteral("TLINK32.EXE"), tool);
    const ToolCommand command{QStringLiteral("TLINK32.EXE prog.obj"),
                              QStringLiteral("TLINK32.EXE"),
                              {QStringLiteral("prog.obj")}};
    const RouteChoice choice = chooseRoute(command, m_folder->path());
    // The route is Wine even when Wine can't be used, and the trouble is told in error. A caller
    // has to look at error first, because the launch then has no program.
    QCOMPARE(choice.route, ToolRoute::Wine);
    // replace() and not arg(), as one message has the place for the tool's name and others have
    // none; replace() leaves those as they are.
    QCOMPARE(choice.error,
             QString(error).replace(QStringLiteral("%1"), m_folder->filePath("TLINK32.EXE")));
    if (error.isEmpty()) {
        // Just the folder is compared, since the launcher is wine in one layout and wine64 in
        // another.
        QCOMPARE(QFileInfo(choice.launch.program).path(), bin);
        QCOMPARE(choice.launch.arguments,
                 QStringList({m_folder->filePath("TLINK32.EXE"), QStringLiteral("prog.obj")}));
    } else {
        QVERIFY(choice.launch.program.isEmpty());
    }
}

// This main creates a core application without a user interface, which suits a test that starts a
// process and waits for it.
QTEST_GUILESS_MAIN(TestToolRoute)
#include "tst_toolroute.moc"
