// SPDX-License-Identifier: MIT
// The encodings of sources: which one a file's bytes show, every byte kept in each, the
// characters each cannot hold, and whether a file has changed since a page read it.
#include "core/editor/diskstamp.h"
#include "core/editor/sourceencoding.h"
#include "core/editor/sourcetext.h"
#include "core/platform/codepage.h"
#include "core/platform/zelmarerror.h"
#include "fakes/testenv.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTest>

// Checks how source bytes are recognised, decoded, encoded and saved in UTF-8, CP866 and
// Windows-1251. The helpers build bytes and sample programs; the tables pair them with an
// encoding, and the tests run them through detection, through decodeIn and encodeIn in memory, or
// through loadSourceFile and writeSourceFile on disk. The common rule is that bytes read in an
// encoding come back unchanged, even where they form no valid text. The last tests cover
// characters an encoding must refuse and the stamp that tells whether a file has changed. This
// declaration lets an encoding be a table column.
Q_DECLARE_METATYPE(SourceEncoding)

namespace {

// Builds test bytes with the program's own encoder. A character outside the code page aborts the
// whole run, so a slip in a sample cannot pass as a wrong but plausible row.
QByteArray cp866(const QString &text)
{
    QByteArray bytes;
    qsizetype bad = -1;
    if (!encodeCp866(text, &bytes, &bad))
        qFatal("not in CP866");
    return bytes;
}

QByteArray windows1251(const QString &text)
{
    QByteArray bytes;
    qsizetype bad = -1;
    if (!encodeWindows1251(text, &bytes, &bad))
        qFatal("not in Windows-1251");
    return bytes;
}

/// A source as students write it: instructions, a Russian comment, a string the program prints.
QString russianSource()
{
    // These lines go through both cp866 and windows1251, so each character must exist in both code
    // pages. The explicit \r\n endings matter to the round trip, where loading drops the carriage
    // returns and saving has to restore them.
    return QStringLiteral("; Программа выводит приветствие на экран.\r\n"
                          "        .model small\r\n"
                          "        .data\r\n"
                          "Msg     db 'Здравствуй, мир!', 0Dh, 0Ah, '$'\r\n"
                          "        .code\r\n"
                          "Start:  mov ax, @data   ; сегмент данных\r\n"
                          "        mov ds, ax\r\n"
                          "        mov ah, 9       ; вывод строки\r\n"
                          "        lea dx, Msg\r\n"
                          "        int 21h\r\n"
                          "        mov ax, 4C00h\r\n"
                          "        int 21h\r\n"
                          "        end Start\r\n");
}

/// The same program drawing a frame around its message, as DOS programs do.
QString framedSource()
{
    // Frame characters exist in CP866 but not in Windows-1251, so this text suits cp866 alone.
    return QStringLiteral("Top     db '╔══════════════════════╗', 0Dh, 0Ah\r\n"
                          "Mid     db '║  Главное меню        ║', 0Dh, 0Ah\r\n"
                          "Bottom  db '╚══════════════════════╝', 0Dh, 0Ah, '$'\r\n");
}

QString framedEnglishSource()
{
    // Here the frame supplies all the bytes above 0x7F; detection gets no Russian letter to go by.
    return QStringLiteral("Top     db '┌────────────┐', 0Dh, 0Ah\r\n"
                          "Mid     db '│ Main menu  │', 0Dh, 0Ah\r\n"
                          "Bottom  db '└────────────┘', 0Dh, 0Ah, '$'\r\n");
}

QByteArray everyByte()
{
    QByteArray bytes;
    // An int counter is needed, since an unsigned 8-bit one would wrap to 0 and never reach 256.
    // The byte at index n has the value n, which the CP866 test relies on.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

QByteArray everyPairOfBytes()
{
    QByteArray bytes;
    bytes.reserve(2 * 256 * 256);
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b)
            bytes.append(char(a)).append(char(b));
    }
    return bytes;
}

} // namespace

class TestSourceEncoding : public QObject
{
    Q_OBJECT

private slots:
    void detection_data();
    void detection();
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void utf8KeepsWhatIsNoCharacter_data();
    void utf8KeepsWhatIsNoCharacter();
    void cp866IsTheDosConsolesCodePage();
    void sourceFilesRoundTrip_data();
    void sourceFilesRoundTrip();
    void unencodableIsNamed_data();
    void unencodableIsNamed();
    void changesOnDisk_data();
    void changesOnDisk();
};

// The rows expect a byte order mark to settle the matter, then well-formed UTF-8 with characters
// beyond ASCII to win, unless they are ones no text holds. Other bytes are told apart between the
// two code pages, with Windows-1251 as the default. For example, юла in CP866 is EE AB A0, which
// in UTF-8 would be U+EAE0, a private use character, so CP866 is expected.
void TestSourceEncoding::detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SourceEncoding>("encoding");
    QTest::addColumn<bool>("bom");
    const auto utf8 = SourceEncoding::Utf8;
    const auto dos = SourceEncoding::Cp866;
    const auto windows = SourceEncoding::Windows1251;

    // ASCII bytes are the same in all three encodings, so nothing shows which one was meant and
    // the default applies.
    tableRow(
        "ASCII only", QByteArray("start: mov ax, 4C00h ; exit\r\n  int 21h\r\n"), windows, false);
    tableRow("empty", QByteArray(), windows, false);
    tableRow("Russian comments in UTF-8", russianSource().toUtf8(), utf8, false);
    tableRow("UTF-8 with a byte order mark",
             Utf8Bom.toByteArray() + russianSource().toUtf8(),
             utf8,
             true);
    tableRow("a byte order mark before ASCII",
             Utf8Bom.toByteArray() + QByteArray("nop\r\n"),
             utf8,
             true);
    tableRow("Russian comments in Windows-1251", windows1251(russianSource()), windows, false);
    tableRow("Russian comments in CP866", cp866(russianSource()), dos, false);
    tableRow("one word in CP866", cp866(QStringLiteral("nop ; Привет\r\n")), dos, false);
    tableRow("one word in Windows-1251",
             windows1251(QStringLiteral("nop ; Привет\r\n")),
             windows,
             false);
    // Capitals are a case of their own: CP866 puts them at 0x80 to 0x9F, Windows-1251 at 0xC0 to
    // 0xDF, where CP866 has its frame characters.
    tableRow("capitals only in CP866", cp866(QStringLiteral("db 'ПРИВЕТ, МИР!$'")), dos, false);
    tableRow("capitals only in Windows-1251",
             windows1251(QStringLiteral("db 'ПРИВЕТ, МИР!$'")),
             windows,
             false);
    tableRow("a frame and Russian text in CP866", cp866(framedSource()), dos, false);
    tableRow("a frame around English text in CP866", cp866(framedEnglishSource()), dos, false);
    // The dash is 0x97 and the ellipsis 0x85 here, which CP866 would read as the letters Ч and Е.
    tableRow("Windows-1251 with its own punctuation",
             windows1251(QStringLiteral("; «Ёлки» — пример № 1…\r\n")),
             windows,
             false);
    // Well-formed UTF-8 by chance, but of characters no text holds.
    tableRow(
        "CP866 that spells private use in UTF-8", cp866(QStringLiteral("юла юла")), dos, false);
    // В and ђ are C2 90 in Windows-1251, which is also the UTF-8 form of U+0090.
    tableRow("Windows-1251 that spells a C1 control in UTF-8",
             windows1251(QStringLiteral("; ВђВђ\r\n")),
             windows,
             false);
    // Bytes that are no text stay in the default, whatever they would spell.
    tableRow("binary with a NUL", QByteArray("MZ\0\0\x90\x01", 6), windows, false);
    tableRow("UTF-8 cut short at the end",
             QStringLiteral("; Привет").toUtf8().chopped(1),
             windows,
             false);
}

void TestSourceEncoding::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(SourceEncoding, encoding);
    QFETCH(bool, bom);
    const SourceFormat format = detectSourceFormat(bytes);
    QCOMPARE(encodingName(format.encoding), encodingName(encoding));
    QCOMPARE(format.bom, bom);
}

void TestSourceEncoding::everyByteRoundTrips_data()
{
    QTest::addColumn<SourceEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("characters"); // -1: not counted
    for (const SourceEncoding encoding : SourceEncodings) {
        const QByteArray name = encodingName(encoding).toUtf8();
        // A single-byte code page has one character for each byte; UTF-8 one stand-in for each
        // byte that starts no character.
        tableRow(QByteArray(name + ", every byte").constData(), encoding, everyByte(), 256);
        tableRow(QByteArray(name + ", every pair of bytes").constData(),
                 encoding,
                 everyPairOfBytes(),
                 encoding == SourceEncoding::Utf8 ? -1 : 2 * 256 * 256);
    }
}

void TestSourceEncoding::everyByteRoundTrips()
{
    QFETCH(SourceEncoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(int, characters);
    const QString text = decodeIn(bytes, encoding);
    if (characters >= 0)
        QCOMPARE(text.size(), characters);
    QByteArray back;
    qsizetype bad = -1;
    QVERIFY(encodeIn(text, encoding, &back, &bad));
    QCOMPARE(bad, -1);
    QCOMPARE(back, bytes);
}

void TestSourceEncoding::utf8KeepsWhatIsNoCharacter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Byte 0x80 becomes U+DC80 and 0xFF becomes U+DCFF. These are lone low surrogates, which
    // well-formed UTF-8 cannot yield, so the encoder can tell them from real characters and write
    // the single byte back.
    const auto standIn = [](int byte) { return QString(QChar(char16_t(0xDC00 + byte))); };
    tableRow("letters", QStringLiteral("Привет").toUtf8(), QStringLiteral("Привет"));
    tableRow("outside the basic plane", QByteArray("\xF0\x9F\x98\x80"), QStringLiteral("😀"));
    tableRow(
        "the highest character", QByteArray("\xF4\x8F\xBF\xBF"), QString::fromUcs4(U"\U0010FFFF"));
    // The literal is split because the b would otherwise be read as a further digit of the \xA8
    // escape.
    tableRow("a line separator is a character",
             QByteArray("a\xE2\x80\xA8"
                        "b"),
             QStringLiteral("a\u2028b"));
    tableRow("a stray continuation byte",
             QByteArray("a\x80"
                        "b"),
             "a" + standIn(0x80) + "b");
    // Read as U+0000, this form would be saved as one zero byte instead of these two bytes.
    tableRow("an overlong form", QByteArray("\xC0\x80"), standIn(0xC0) + standIn(0x80));
    tableRow("an overlong three-byte form",
             QByteArray("\xE0\x80\xAF"),
             standIn(0xE0) + standIn(0x80) + standIn(0xAF));
    tableRow("an encoded surrogate",
             QByteArray("\xED\xA0\x80"),
             standIn(0xED) + standIn(0xA0) + standIn(0x80));
    tableRow("an encoded stand-in",
             QByteArray("\xED\xB2\x80"),
             standIn(0xED) + standIn(0xB2) + standIn(0x80));
    tableRow("past U+10FFFF",
             QByteArray("\xF4\x90\x80\x80"),
             standIn(0xF4) + standIn(0x90) + standIn(0x80) + standIn(0x80));
    tableRow(
        "cut short at the end", QByteArray("\xD0\x9F\xD1"), QStringLiteral("П") + standIn(0xD1));
    tableRow("a lead byte before ASCII",
             QByteArray("\xD0"
                        "a"),
             standIn(0xD0) + "a");
    // The editor breaks the line at these; their bytes are kept instead.
    tableRow("a paragraph separator",
             QByteArray("a\xE2\x80\xA9"),
             "a" + standIn(0xE2) + standIn(0x80) + standIn(0xA9));
    tableRow("U+FDD0", QByteArray("\xEF\xB7\x90"), standIn(0xEF) + standIn(0xB7) + standIn(0x90));
    tableRow("U+FDD1", QByteArray("\xEF\xB7\x91"), standIn(0xEF) + standIn(0xB7) + standIn(0x91));
    // decodeIn hands the mark through as a character; a loaded source's text must not start with
    // it, as sourceFilesRoundTrip checks.
    tableRow("a byte order mark stays here", Utf8Bom.toByteArray(), QStringLiteral("\uFEFF"));
}

void TestSourceEncoding::utf8KeepsWhatIsNoCharacter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeIn(bytes, SourceEncoding::Utf8), text);
    QByteArray back;
    QVERIFY(encodeIn(text, SourceEncoding::Utf8, &back, nullptr));
    QCOMPARE(back, bytes);
}

void TestSourceEncoding::cp866IsTheDosConsolesCodePage()
{
    // The upper half is the IBM table's; the lower half is ASCII with its control codes, where
    // the IBM table moves 0x1A, 0x1C and 0x7F about.
    QStringDecoder ibm("IBM866");
    // The converter is looked up by name and may be absent from a Qt build; the test then stops
    // here rather than compare against nothing.
    QVERIFY(ibm.isValid());
    const QByteArray bytes = everyByte();
    const QString ours = decodeCp866(bytes);
    const QString theirs = ibm.decode(bytes);
    QCOMPARE(ours.mid(0x80), theirs.mid(0x80));
    for (int b = 0; b < 0x80; ++b)
        QCOMPARE(ours.at(b).unicode(), char16_t(b));
    QCOMPARE(cp866(QStringLiteral("Ёё№")), QByteArray("\xF0\xF1\xFC"));
}

void TestSourceEncoding::sourceFilesRoundTrip_data()
{
    QTest::addColumn<SourceEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    for (const SourceEncoding encoding : SourceEncodings) {
        const QByteArray name = encodingName(encoding).toUtf8();
        tableRow(QByteArray(name + ", every byte").constData(), encoding, everyByteInLines());
        tableRow(QByteArray(name + ", a Russian source").constData(),
                 encoding,
                 encoding == SourceEncoding::Utf8    ? russianSource().toUtf8()
                 : encoding == SourceEncoding::Cp866 ? cp866(russianSource())
                                                     : windows1251(russianSource()));
    }
    tableRow("UTF-8 with a byte order mark",
             SourceEncoding::Utf8,
             Utf8Bom.toByteArray() + russianSource().toUtf8());
    // When Windows-1251 is asked for, the three bytes of the mark are ordinary characters and must
    // be saved as such, with no mark recorded.
    tableRow("a byte order mark read as Windows-1251",
             SourceEncoding::Windows1251,
             Utf8Bom.toByteArray() + QByteArray("nop"));
}

void TestSourceEncoding::sourceFilesRoundTrip()
{
    QFETCH(SourceEncoding, encoding);
    QFETCH(QByteArray, bytes);
    TestFolder folder;
    folder.write(QStringLiteral("in.asm"), bytes);
    const SourceFile source = loadSourceFile(folder.filePath(QStringLiteral("in.asm")), encoding);
    // The mark lives in the format, not in the text; saving must put it back from there.
    QCOMPARE(source.format.bom, encoding == SourceEncoding::Utf8 && bytes.startsWith(Utf8Bom));
    QVERIFY(!source.text.startsWith(QChar(0xFEFF)));
    QVERIFY(!source.text.contains(QLatin1Char('\r')));
    const DiskStamp stamp
        = writeSourceFile(folder.filePath(QStringLiteral("out.asm")), source.text, source.format);
    QCOMPARE(folder.read(QStringLiteral("out.asm")), bytes);
    QCOMPARE(stamp.file, folder.filePath(QStringLiteral("out.asm")));
    // The returned stamp describes the file just written, so the program's own save does not count
    // as a change.
    QVERIFY(!changedSince(stamp));
}

void TestSourceEncoding::unencodableIsNamed_data()
{
    QTest::addColumn<SourceEncoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    // The places are the character with its code, the line counted from 1, and the encoding's
    // name.
    const QString form
        = QStringLiteral("Текст не сохранён: символ %1 в строке %2 нельзя записать в кодировке %3");
    // The index counts UTF-16 units from 0 and includes the line break: four letters, the break,
    // then 1, 0 and a blank put € at 8.
    tableRow("the euro sign in CP866",
             SourceEncoding::Cp866,
             QStringLiteral("Цена\n10 €"),
             8,
             form.arg(u"«€» (U+20AC)").arg(2).arg(u"CP866"));
    tableRow("a dash in CP866",
             SourceEncoding::Cp866,
             QStringLiteral("; а — б"),
             4,
             form.arg(u"«—» (U+2014)").arg(1).arg(u"CP866"));
    tableRow("a frame in Windows-1251",
             SourceEncoding::Windows1251,
             QStringLiteral("db '╔═╗'"),
             4,
             form.arg(u"«╔» (U+2554)").arg(1).arg(u"Windows-1251"));
    tableRow("outside the basic plane in Windows-1251",
             SourceEncoding::Windows1251,
             QStringLiteral("\n\n😀"),
             2,
             form.arg(u"«😀» (U+1F600)").arg(3).arg(u"Windows-1251"));
    tableRow("a lone surrogate in UTF-8",
             SourceEncoding::Utf8,
             QStringLiteral("ok") + QChar(0xD800),
             2,
             form.arg(u"U+D800").arg(1).arg(u"UTF-8"));
}

void TestSourceEncoding::unencodableIsNamed()
{
    QFETCH(SourceEncoding, encoding);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, message);
    QCOMPARE(findUnencodable(text, encoding).index, index);
    try {
        encodeSourceText(text, SourceFormat{encoding, false});
        QFAIL("the text was encoded");
    } catch (const ZelmarError &e) {
        QCOMPARE(e.message(), message);
    }
    // UTF-8 holds what the code pages cannot.
    if (encoding != SourceEncoding::Utf8)
        QVERIFY(!findUnencodable(text, SourceEncoding::Utf8).found());
}

void TestSourceEncoding::changesOnDisk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    tableRow("none", "none", false);
    // Both texts are nine bytes long, so the size cannot reveal the change.
    tableRow("other bytes of the same size", "same size", true);
    tableRow("bytes added", "longer", true);
    // Content decides: writing the same bytes anew is no change, whatever the file's time says.
    tableRow("the same bytes written again", "rewritten", false);
    tableRow("replaced by another file with the same bytes", "renamed over, same", false);
    tableRow("replaced by another file with other bytes", "renamed over, other", true);
    // A missing file does not count as changed, whereas one that appears where there was none
    // does, even when empty.
    tableRow("removed", "removed", false);
    tableRow("a file made where there was none", "made", true);
}

void TestSourceEncoding::changesOnDisk()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    TestFolder folder;
    const QString path = folder.filePath(QStringLiteral("prog.asm"));
    folder.write(QStringLiteral("prog.asm"), "mov ax, 1");
    DiskStamp stamp = loadSourceFile(path).stamp;
    if (change == QLatin1String("same size")) {
        folder.write(QStringLiteral("prog.asm"), "mov ax, 2");
    } else if (change == QLatin1String("longer")) {
        folder.write(QStringLiteral("prog.asm"), "mov ax, 1\r\nnop");
    } else if (change == QLatin1String("rewritten")) {
        folder.write(QStringLiteral("prog.asm"), "mov ax, 1");
    } else if (change.startsWith(QLatin1String("renamed over"))) {
        folder.write(QStringLiteral("new.asm"),
                     change.endsWith(u"same") ? "mov ax, 1" : "xor ax, ax");
        // QFile::rename does not overwrite, so the old file has to go first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(folder.filePath(QStringLiteral("new.asm")), path));
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(path));
    } else if (change == QLatin1String("made")) {
        // The stamp must be taken before the file is made; it replaces the one of prog.asm.
        stamp = stampOfMissing(folder.filePath(QStringLiteral("none.asm")));
        folder.write(QStringLiteral("none.asm"), "");
    }
    QCOMPARE(changedSince(stamp), changed);
    // Nothing known is never a change.
    QVERIFY(!changedSince(DiskStamp()));
}

QTEST_GUILESS_MAIN(TestSourceEncoding)
#include "tst_sourceencoding.moc"
