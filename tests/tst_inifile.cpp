// SPDX-License-Identifier: MIT
// The settings file's reader and writer: names, values, writes and code pages over whole files.
#include "core/platform/processsignals.h"
#include "core/platform/safefile.h"
#include "core/platform/zelmarerror.h"
#include "core/settings/inifile.h"
#include "fakes/systemfixtures.h"
#include "fakes/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <optional>

using Writes = QList<QStringList>; // {section, key, value} each

// Runs TIniFile over whole files and checks both what it reads and the exact bytes it leaves on
// disk. Table-driven tests come in pairs: a method ending in _data fills the columns and its
// partner fetches one row at a time by column name, so names and types must agree in both. A test
// builds its own TestFolder, puts a zelmar.ini there if the case needs one, then opens it, so no
// test depends on what another left behind. The one process-wide setting is made in initTestCase,
// before the tests run, and the file-size row of refusedWrite relies on it.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    /// The process as the program's start prepares it: a write past a file-size limit fails
    /// and the test sees what the program sees.
    void initTestCase() { keepRunningAtFileSizeLimit(); }
    void read_data();
    void read();
    void readIntegerAndBool_data();
    void readIntegerAndBool();
    void parseInteger_data();
    void parseInteger();
    void write_data();
    void write();
    void writeIntegerAndBool();
    void valuesReadBackAsWritten_data();
    void valuesReadBackAsWritten();
    void batchWritesOnce();
    void refusedWrite_data();
    void refusedWrite();
    void failedWriteKeepsEarlierKeys();
    void fileThatIsNoFile_data();
    void fileThatIsNoFile();
    void keepsPermissions();
    void hugeLineSurvives();
    void oversizedFileIsNotRead();
    void thousandsOfSections();
    void windows1251SurvivesRewrites_data();
    void windows1251SurvivesRewrites();
};

// Each row gives a file's bytes, the section, key and default to ask for, and the text ReadString
// must return. NoFile marks the row for which nothing is written to the folder.
void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("def");
    QTest::addColumn<QString>("expected");

    const QByteArray path
        = "[Path]\r\nTasm=C:\\TASM\\BIN\\TASM.EXE\r\nTlink=C:\\TASM\\BIN\\TLINK.EXE\r\n";
    tableRow("missing file", NoFile, "Path", "Tasm", "dflt", "dflt");
    tableRow("missing section", path, "Main", "Tasm", "dflt", "dflt");
    tableRow("missing key", path, "Path", "Debug", "dflt", "dflt");
    tableRow("found", path, "Path", "Tlink", "", "C:\\TASM\\BIN\\TLINK.EXE");
    tableRow("names ignore case", path, "pATH", "TASM", "", "C:\\TASM\\BIN\\TASM.EXE");
    // A missing key hands back the default with its trailing blanks cut, so " " arrives as an
    // empty string. The next row shows that leading blanks survive: "  a b  " becomes "  a b".
    tableRow("blank default reads empty", path, "Path", "Debug", " ", "");
    tableRow("default loses trailing blanks only", path, "Path", "Debug", "  a b  ", "  a b");
    // A key with nothing after its = counts as found. The result is the empty value, and the
    // default "d" is used only where there is no such key.
    tableRow("empty value is no default", QByteArray("[S]\r\nk=\r\n"), "S", "k", "d", "");
    tableRow("blanks around value",
             QByteArray("[S]\r\nk= \t /opt/tasm bin/tasm \t \r\n"),
             "S",
             "k",
             "",
             "/opt/tasm bin/tasm");
    tableRow("blanks around names", QByteArray("  [ S ]  \r\n  k  =v\r\n"), "S", "k", "", "v");
    tableRow("double quotes", QByteArray("[S]\r\nk= \"a b \" \r\n"), "S", "k", "", "a b ");
    tableRow("single quotes", QByteArray("[S]\r\nk='a'\r\n"), "S", "k", "", "a");
    // Reading strips exactly one matching pair: ""a"" comes back as "a" with its inner quotes. The
    // writer depends on this when it wraps a value that has quotes of its own, as
    // valuesReadBackAsWritten shows.
    tableRow("one pair only", QByteArray("[S]\r\nk=\"\"a\"\"\r\n"), "S", "k", "", "\"a\"");
    tableRow("quotes that do not match", QByteArray("[S]\r\nk=\"a'\r\n"), "S", "k", "", "\"a'");
    // One character cannot be both ends of a pair, so a value needs at least two characters before
    // quotes are removed.
    tableRow("a lone quote", QByteArray("[S]\r\nk=\"\r\n"), "S", "k", "", "\"");
    tableRow("end-of-file mark after a value",
             QByteArray("[Font]\r\nSize=14\x1a\r\n"),
             "Font",
             "Size",
             "",
             "14");
    tableRow(
        "end-of-file marks and blanks", QByteArray("[S]\r\nk=a \x1a\t\x1a\x1a"), "S", "k", "", "a");
    // The mark and the blank before "a" are skipped, while the mark between "a" and "b" belongs to
    // the value. The literal is split because "b" is a hex digit and would otherwise be taken into
    // the \x1a escape.
    tableRow("end-of-file mark inside a value",
             QByteArray("[S]\r\nk=\x1a a\x1a"
                        "b\r\n"),
             "S",
             "k",
             "",
             "a\x1a"
             "b");
    // Reading skips vertical tabs, form feeds and end-of-file marks wherever it
    // skips blanks.
    tableRow(
        "end-of-file mark before a header", QByteArray("\x1a[C]\r\nk=1\r\n"), "C", "k", "", "1");
    tableRow("form feed and vertical tab before a header",
             QByteArray("\f\v [C]\r\nk=1\r\n"),
             "C",
             "k",
             "",
             "1");
    tableRow("blanks of every kind around a key",
             QByteArray("[S]\r\n\x1a\v k\f\x1a \t= \v\x1a\f1\x1a\v\r\n"),
             "S",
             "k",
             "",
             "1");
    tableRow("a value of blanks only", QByteArray("[S]\r\nk=\x1a\v\f\x1a\r\n"), "S", "k", "d", "");
    tableRow("a comment after blanks", QByteArray("[S]\r\n\x1a\f;k=1\r\n"), "S", "k", "d", "d");
    tableRow("quotes before an end-of-file mark",
             QByteArray("[S]\r\nk=\"a \"\x1a\r\n"),
             "S",
             "k",
             "",
             "a ");
    // The section's name runs to the last ] of the line, so "[C]]" opens "C]" and asking for "C"
    // in the next row finds nothing.
    tableRow("a header ends at its last ]", QByteArray("[C]]\r\nk=1\r\n"), "C]", "k", "", "1");
    tableRow("no section up to the first ]", QByteArray("[C]]\r\nk=1\r\n"), "C", "k", "d", "d");
    // The last ] here stands after the x, which makes the name "A] ; x". The " y" behind it is
    // ignored, and the semicolon starts no comment inside a header.
    tableRow("text after the last ]", QByteArray("[A] ; x] y\r\nk=1\r\n"), "A] ; x", "k", "", "1");
    // Without a ] the line changes nothing about the current section, so the k below it still
    // belongs to A.
    tableRow("[ without ] is no header", QByteArray("[A]\r\n[B\r\nk=1\r\n"), "A", "k", "", "1");
    tableRow(
        "[ without ] opens no section", QByteArray("[A]\r\n[B\r\nk=1\r\n"), "B", "k", "d", "d");
    tableRow(
        "everything after the first =", QByteArray("[S]\r\nk=a=b;c\r\n"), "S", "k", "", "a=b;c");
    tableRow("line without = is no key", QByteArray("[S]\r\nk\r\nk=2\r\n"), "S", "k", "", "2");
    // Names are compared without case, so K is a duplicate of k, and the earlier line wins.
    tableRow("first of two keys", QByteArray("[S]\r\nk=1\r\nK=2\r\n"), "S", "k", "", "1");
    tableRow("comment is no key", QByteArray("[S]\r\n;k=1\r\n"), "S", "k", "d", "d");
    tableRow(
        "key of another section", QByteArray("[A]\r\nk=1\r\n[B]\r\nj=2\r\n"), "B", "k", "d", "d");
    tableRow("first of two sections",
             QByteArray("[S]\r\nk=1\r\n[S]\r\nk=2\r\nj=3\r\n"),
             "S",
             "k",
             "",
             "1");
    tableRow("LF line ends", QByteArray("[S]\nk=1\nj=2\n"), "S", "j", "", "2");
    tableRow("CR line ends", QByteArray("[S]\rk=1\rj=2\r"), "S", "j", "", "2");
    tableRow("no final line break", QByteArray("[S]\r\nk=last"), "S", "k", "", "last");
    tableRow("UTF-8 byte order mark", QByteArray("\xEF\xBB\xBF[S]\r\nk=1\r\n"), "S", "k", "", "1");
    tableRow("UTF-8",
             QByteArray("[Path]\r\nTasm=/home/\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD/tasm\r\n"),
             "Path",
             "Tasm",
             "",
             "/home/иван/tasm");
    // CF would open a two-byte UTF-8 sequence, but F0 cannot continue it. The bytes are therefore
    // not UTF-8 and the text is decoded as Windows-1251, which gives "Программы".
    tableRow("not UTF-8: Windows-1251",
             QByteArray("[Path]\r\nTasm=C:\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\tasm.exe\r\n"),
             "Path",
             "Tasm",
             "",
             "C:\\Программы\\tasm.exe");
    // A value ends at its first NUL, so "ab\0cd" reads as "ab". The row goes through bytes()
    // because a QByteArray made from a plain char pointer would itself stop at that NUL.
    tableRow("what follows a NUL", bytes("[S]\r\nk=ab\0cd\r\n"), "S", "k", "", "ab");
    // The first line holds bytes that are no valid UTF-8 and belongs to no section. It must not
    // keep the reader from finding the section that follows.
    tableRow("garbage before a section",
             bytes("\x00\xFF\xFE\x01junk\r\n[S]\r\nk=1\r\n"),
             "S",
             "k",
             "",
             "1");
    // 2047 characters is the longest value ReadString returns whole. The next row stores 3001 and
    // gets the first 2047 back, with no error and no fall back to the default.
    tableRow("longest value",
             QByteArray("[S]\r\nk=" + QByteArray(2047, 'x') + "\r\n"),
             "S",
             "k",
             "",
             QString(2047, 'x'));
    tableRow("longer value is cut",
             QByteArray("[S]\r\nk=" + QByteArray(3000, 'y') + "z\r\n"),
             "S",
             "k",
             "",
             QString(2047, 'y'));
}

// The file has to be in place before the TIniFile is built on its name. The object is const, so
// reading must stay possible without changing it.
void TestIniFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, def);
    QFETCH(QString, expected);
    TestFolder folder;
    if (file != NoFile)
        folder.write(QStringLiteral("zelmar.ini"), file);
    const TIniFile ini(folder.filePath(QStringLiteral("zelmar.ini")));
    QCOMPARE(ini.ReadString(section, key, def), expected);
    // Reading never touches the file.
    if (file == NoFile)
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("zelmar.ini"))));
    else
        QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), file);
}

// The boolean follows from the integer: 0 is false and any other number in the table, -1 included,
// is true. Text that is no integer gives the caller's default in both calls. Since
// readIntegerAndBool takes 77 as the sign of such text, no row may use 77 as a real value.
void TestIniFile::readIntegerAndBool_data()
{
    QTest::addColumn<QByteArray>("value"); // the whole line after "k="; empty: no key
    QTest::addColumn<int>("integer");      // read with default 77
    QTest::addColumn<bool>("boolean");     // read with default false

    QTest::newRow("no key") << QByteArray() << 77 << false;
    QTest::newRow("0") << QByteArray("0") << 0 << false;
    QTest::newRow("1") << QByteArray("1") << 1 << true;
    QTest::newRow("2") << QByteArray("2") << 2 << true;
    QTest::newRow("0x1") << QByteArray("0x1") << 1 << true;
    QTest::newRow("-1") << QByteArray("-1") << -1 << true;
    QTest::newRow("blanks around") << QByteArray("  12  ") << 12 << true;
    QTest::newRow("quoted") << QByteArray("\"3\"") << 3 << true;
    QTest::newRow("end-of-file mark") << QByteArray("14\x1a") << 14 << true;
    QTest::newRow("a word") << QByteArray("true") << 77 << false;
    // The blank makes this array non-null, so the key's line is written with an empty value. An
    // empty value is no integer and gives the default, just like a missing key.
    QTest::newRow("empty") << QByteArray(" ") << 77 << false;
    QTest::newRow("number and text") << QByteArray("5px") << 77 << false;
    // The number is beyond the range of int. It is treated as no integer at all and is not clamped
    // to the largest one.
    QTest::newRow("huge") << QByteArray("99999999999") << 77 << false;
}

void TestIniFile::readIntegerAndBool()
{
    QFETCH(QByteArray, value);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    TestFolder folder;
    QByteArray file = "[S]\r\n";
    // Only the "no key" row passes a null array. It leaves the section header alone in the file,
    // so the same calls also cover a key that is absent.
    if (!value.isNull())
        file += "k=" + value + "\r\n";
    folder.write(QStringLiteral("zelmar.ini"), file);
    const TIniFile ini(folder.filePath(QStringLiteral("zelmar.ini")));
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 77), integer);
    QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("k"), false), boolean);
    // A value that is no integer gives the default, whichever it is.
    if (integer == 77)
        QVERIFY(ini.ReadBool(QStringLiteral("S"), QStringLiteral("k"), true));
}

// The whole text must be a number: an optional sign with decimal digits, or 0x with hex digits.
// Where valid is false the value column is a filler that parseInteger does not look at.
void TestIniFile::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("minus") << "-358" << true << -358;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as a sum because 2147483648 does not fit an int, so negating that literal would give
    // a wider type. The column is declared as int and the row must supply exactly that type.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("too small") << "-2147483649" << false << 0;
    QTest::newRow("hex") << "0x1F" << true << 31;
    QTest::newRow("hex capital") << "0XfF" << true << 255;
    // Hex is taken as a 32-bit pattern, so 0xFFFFFFFF is accepted and gives -1, while decimal
    // 2147483648 is refused above. One digit more, 0x100000000, no longer fits 32 bits and is
    // refused too.
    QTest::newRow("hex wraps") << "0xFFFFFFFF" << true << -1;
    QTest::newRow("hex too large") << "0x100000000" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("bad hex digit") << "0x1G" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    // U+0663 is the Arabic-Indic digit three. Unicode classes it as a digit, so a check like
    // QChar::isDigit would let it through, but the parser takes ASCII digits alone.
    QTest::newRow("other digits") << "\u0663" << false << 0;
}

// The comparison of has_value comes first and ends the test on a mismatch, so the optional is
// dereferenced only when it holds a number.
void TestIniFile::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<int> parsed = parseIniInteger(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

// Each row gives the file before, a list of writes made in order by one object, and the complete
// file afterwards. Comparing the complete file is what proves that lines not written to keep their
// bytes.
void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QByteArray>("after");

    // Tlink is written last but lands under [Path], ahead of [Main], because a new key joins its
    // existing section. A file that did not exist gets CR LF line ends.
    QTest::newRow("new file in the order written")
        << NoFile << Writes{{"Path", "Tasm", "a"}, {"Main", "Left", "1"}, {"Path", "Tlink", "b"}}
        << QByteArray("[Path]\r\nTasm=a\r\nTlink=b\r\n[Main]\r\nLeft=1\r\n");
    QTest::newRow("empty file") << QByteArray("") << Writes{{"S", "k", "1"}}
                                << QByteArray("[S]\r\nk=1\r\n");
    QTest::newRow("replaced where it stands")
        << QByteArray("[Path]\r\nTasm=old\r\nTlink=x\r\n") << Writes{{"Path", "Tasm", "new"}}
        << QByteArray("[Path]\r\nTasm=new\r\nTlink=x\r\n");
    // Everything up to the start of the old value stays, including the indent, the case of the
    // name and the two blanks after the =. The old value is replaced together with its trailing
    // blanks.
    QTest::newRow("the file's own names and spacing stay")
        << QByteArray("[path]\r\n  TASM =  old  \r\n") << Writes{{"Path", "Tasm", "new"}}
        << QByteArray("[path]\r\n  TASM =  new\r\n");
    QTest::newRow("first of two keys replaced")
        << QByteArray("[S]\r\nk=1\r\nk=2\r\n") << Writes{{"S", "k", "3"}}
        << QByteArray("[S]\r\nk=3\r\nk=2\r\n");
    // The new key goes after the last line of its section that is not blank, so the empty line
    // still separates the sections. Asking for "a" finds [A], and the header keeps its own case.
    QTest::newRow("new key at the end of its section")
        << QByteArray("; settings\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << Writes{{"a", "z", "3"}}
        << QByteArray("; settings\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("new key after a header alone")
        << QByteArray("[A]\r\n[B]\r\n") << Writes{{"A", "k", "1"}}
        << QByteArray("[A]\r\nk=1\r\n[B]\r\n");
    QTest::newRow("comment and line without = stay")
        << QByteArray("[S]\r\n;k=1\r\njunk\r\n") << Writes{{"S", "k", "2"}}
        << QByteArray("[S]\r\n;k=1\r\njunk\r\nk=2\r\n");
    // A last line without a break is given one before anything is added; otherwise the new header
    // would run on from "x=1". Replacing such a line, two rows below, adds none.
    QTest::newRow("new section at the end, no final break")
        << QByteArray("[A]\r\nx=1") << Writes{{"B", "y", "2"}}
        << QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    QTest::newRow("new key after a last line without break")
        << QByteArray("[A]") << Writes{{"A", "k", "1"}} << QByteArray("[A]\r\nk=1\r\n");
    QTest::newRow("replacing the last line keeps it without break")
        << QByteArray("[A]\r\nk=1") << Writes{{"A", "k", "2"}} << QByteArray("[A]\r\nk=2");
    QTest::newRow("LF file stays LF")
        << QByteArray("[A]\nx=1\n") << Writes{{"A", "y", "2"}, {"C", "z", "3"}}
        << QByteArray("[A]\nx=1\ny=2\n[C]\nz=3\n");
    QTest::newRow("CR file stays CR")
        << QByteArray("[A]\rx=1\r") << Writes{{"A", "y", "2"}} << QByteArray("[A]\rx=1\ry=2\r");
    QTest::newRow("byte order mark stays")
        << QByteArray("\xEF\xBB\xBF[S]\r\nk=1\r\n") << Writes{{"S", "k", "\u00e9"}}
        << QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n");
    // Each CR and each LF turns into one blank, so "a\r\nb\nc" is stored as "a  b c", with two
    // blanks for the CR LF. Kept as they are, they would turn the rest of the value into lines of
    // its own.
    QTest::newRow("a line break in a value cannot end its line")
        << NoFile << Writes{{"S", "k", "a\r\nb\nc"}, {"S", "j", "1"}}
        << QByteArray("[S]\r\nk=a  b c\r\nj=1\r\n");
    QTest::newRow("UTF-8 text")
        << NoFile << Writes{{"Path", "Tasm", "/home/иван/tasm"}}
        << QByteArray("[Path]\r\nTasm=/home/\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD/tasm\r\n");
    // CF followed by a line end is not valid UTF-8, so the file counts as Windows-1251. The new
    // text is encoded the same way, since UTF-8 bytes beside the CF would be read back as other
    // letters.
    QTest::newRow("Windows-1251 file written as Windows-1251")
        << QByteArray("[S]\r\nk=\xCF\r\nj=1\r\n") << Writes{{"S", "j", "Путь"}}
        << QByteArray("[S]\r\nk=\xCF\r\nj=\xCF\xF3\xF2\xFC\r\n");
    // Windows-1251 has no 路, so the whole file is converted and not just the line written. The "П"
    // of k goes from CF to D0 9F and still reads the same.
    QTest::newRow("Windows-1251 file moves to UTF-8 for text it cannot hold")
        << QByteArray("[S]\r\nk=\xCF\r\nj=1\r\n") << Writes{{"S", "j", "路"}}
        << QByteArray("[S]\r\nk=\xD0\x9F\r\nj=\xE8\xB7\xAF\r\n");
    QTest::newRow("a key after a header that ends at its last ]")
        << QByteArray("[A]]\r\nx=1\r\n[A]\r\n") << Writes{{"A]", "y", "2"}, {"A", "z", "3"}}
        << QByteArray("[A]]\r\nx=1\r\ny=2\r\n[A]\r\nz=3\r\n");
    QTest::newRow("a [ line without ] stays inside its section")
        << QByteArray("[A]\r\nx=1\r\n[B\r\n") << Writes{{"A", "y", "2"}}
        << QByteArray("[A]\r\nx=1\r\n[B\r\ny=2\r\n");
    // At first "[k=1" has no ] and is a key named "[k" in section A. Writing "x]" makes the line
    // "[k=x]", which is a header from then on. The object has to notice this before the second
    // write, so that j goes above that line, into A, and not below it.
    QTest::newRow("a written value that turns its line into a header")
        << QByteArray("[A]\r\n[k=1\r\n") << Writes{{"A", "[k", "x]"}, {"A", "j", "2"}}
        << QByteArray("[A]\r\nj=2\r\n[k=x]\r\n");
    // The new value is compared with what reading the line gives, after blanks, quotes and
    // end-of-file marks are taken off. If they are equal the line is left alone, which spares the
    // user's own spacing and quotes.
    QTest::newRow("the value it holds leaves the line as it is")
        << QByteArray("[Path]\r\nTasm=/opt/tasm   \r\nTlink= \"/opt/tl\"\x1a\r\n")
        << Writes{{"Path", "Tasm", "/opt/tasm"}, {"path", "TLINK", "/opt/tl"}}
        << QByteArray("[Path]\r\nTasm=/opt/tasm   \r\nTlink= \"/opt/tl\"\x1a\r\n");
    QTest::newRow("another value replaces the line's")
        << QByteArray("[Path]\r\nTasm=/opt/tasm   \r\n") << Writes{{"Path", "Tasm", "/opt/tasm2"}}
        << QByteArray("[Path]\r\nTasm=/opt/tasm2\r\n");
    QTest::newRow("a section after an end-of-file mark takes its new key")
        << QByteArray("\x1a[C]\r\nk=1\r\n") << Writes{{"C", "j", "2"}, {"C", "k", "3"}}
        << QByteArray("\x1a[C]\r\nk=3\r\nj=2\r\n");
    // NUL, FF and FE are not among the characters skipped before a header, so the [S] in this line
    // opens no section. The write finds no S and adds one at the end, leaving the bytes before it
    // as they were.
    const QByteArray garbage = bytes("\x00\xFF\xFE[S]\x01\r\n\x80\x81=\x00\r\n");
    QTest::newRow("garbage kept byte for byte")
        << garbage << Writes{{"S", "k", "1"}} << QByteArray(garbage + "[S]\r\nk=1\r\n");
    // The comment at the end counts as part of [Path], the last section. Debug therefore goes
    // after "; end", while the new Tasm stays where the old one stood.
    const QByteArray foreign = "; Zelmar\r\n[Other]\r\n  odd   spacing = yes \r\n\r\n"
                               "[Path]\r\nTasm=old\r\n\r\n; end\r\n";
    QTest::newRow("untouched lines keep their bytes")
        << foreign << Writes{{"Path", "Tasm", "new"}, {"Path", "Debug", "d"}}
        << QByteArray("; Zelmar\r\n[Other]\r\n  odd   spacing = yes \r\n\r\n"
                      "[Path]\r\nTasm=new\r\n\r\n; end\r\nDebug=d\r\n");
}

// One object makes all the writes of a row, so later ones build on the lines the earlier ones
// left. It is gone before the file is read, so whatever happens on its destruction is covered by
// the comparison as well.
void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(Writes, writes);
    QFETCH(QByteArray, after);
    TestFolder folder;
    if (before != NoFile)
        folder.write(QStringLiteral("zelmar.ini"), before);
    {
        TIniFile ini(folder.filePath(QStringLiteral("zelmar.ini")));
        for (const QStringList &w : std::as_const(writes))
            ini.WriteString(w.at(0), w.at(1), w.at(2));
    }
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), after);
    // Every write replaces the file whole: no temporary file is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"zelmar.ini"});
}

// Booleans are stored as 1 and 0 and integers in decimal, all as plain key lines, so ReadInteger
// and ReadBool can parse them by the rules tested above.
void TestIniFile::writeIntegerAndBool()
{
    TestFolder folder;
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    TIniFile ini(name);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("on"), true);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("off"), false);
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("neg"), -120);
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("big"), 2147483647);
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")),
             QByteArray("[S]\r\non=1\r\noff=0\r\nneg=-120\r\nbig=2147483647\r\n"));
    // The object reads what it wrote, and so does a fresh one.
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("neg"), 0), -120);
    QVERIFY(TIniFile(name).ReadBool(QStringLiteral("S"), QStringLiteral("on"), false));
}

// Reading removes one matching pair of quotes, so a value that begins and ends with the same quote
// is stored inside one more pair: 'a' becomes ''a'' and would otherwise come back as a. Just the
// two end characters decide, which is why "a" "b" is wrapped too. Values whose ends differ, or
// that are a single quote, lose nothing on reading and are stored as they are.
void TestIniFile::valuesReadBackAsWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("stored"); // the key's line in the file
    QTest::newRow("plain") << "/w2 /zi" << QByteArray("k=/w2 /zi");
    QTest::newRow("in double quotes") << "\"my file.inc\"" << QByteArray("k=\"\"my file.inc\"\"");
    QTest::newRow("in single quotes") << "'a'" << QByteArray("k=''a''");
    QTest::newRow("two quotes alone") << "\"\"" << QByteArray("k=\"\"\"\"");
    QTest::newRow("quotes at both ends only") << "\"a\" \"b\"" << QByteArray("k=\"\"a\" \"b\"\"");
    // The blanks at both ends would be trimmed on reading, so this value needs a pair around it
    // even though its own quotes are not at its ends.
    QTest::newRow("quotes inside blanks") << " 'a' " << QByteArray("k=' 'a' '");
    QTest::newRow("quotes that differ") << "\"a'" << QByteArray("k=\"a'");
    QTest::newRow("a lone quote") << "\"" << QByteArray("k=\"");
    QTest::newRow("a quote at one end") << "\"a" << QByteArray("k=\"a");
}

// Writing and reading each use a temporary TIniFile, so the value read has been through the file
// and cannot come from the first object's memory.
void TestIniFile::valuesReadBackAsWritten()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, stored);
    TestFolder folder;
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    TIniFile(name).WriteString(QStringLiteral("S"), QStringLiteral("k"), value);
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), "[S]\r\n" + stored + "\r\n");
    QCOMPARE(TIniFile(name).ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), value);
}

// Between beginBatch and commitBatch the writes change only what the object holds. The commit then
// places them by the same rules as single writes: x where it stood, z at the end of A, and the new
// section C last.
void TestIniFile::batchWritesOnce()
{
    TestFolder folder;
    const QByteArray before = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n";
    folder.write(QStringLiteral("zelmar.ini"), before);
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    TIniFile ini(name);
    ini.beginBatch();
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("new"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    ini.WriteInteger(QStringLiteral("C"), QStringLiteral("n"), 4);
    // Nothing reaches the file before the commit, but the object reads what it was given.
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), before);
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("z"), QString()),
             QStringLiteral("3"));
    ini.commitBatch();
    const QByteArray after = "[A]\r\nx=new\r\nz=3\r\n[B]\r\ny=2\r\n[C]\r\nn=4\r\n";
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), after);

    // A refused commit leaves the file, and what the object reads, as before the batch.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner));
    // The file is read-only by now. The write itself raises nothing inside a batch; the refusal
    // comes from commitBatch, which must then drop the value "lost".
    ini.beginBatch();
    ini.WriteString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("lost"));
    QVERIFY_THROWS_EXCEPTION(ZelmarError, ini.commitBatch());
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), after);
    QCOMPARE(ini.ReadString(QStringLiteral("B"), QStringLiteral("y"), QString()),
             QStringLiteral("2"));
    // With the permission back, a single write has to reach the file at once. This shows that the
    // failed commit also ended the batch, and that y=lost was not kept for a later write.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("w"), QStringLiteral("5"));
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")),
             "[A]\r\nx=new\r\nz=3\r\n[B]\r\ny=2\r\nw=5\r\n[C]\r\nn=4\r\n");
}

// The reason column is the end of the message expected after the file's name: a full stop, a blank
// and the system's own text for the error, or nothing where no system error is reported.
void TestIniFile::refusedWrite_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason"); // after the file's name; empty for none
    tableRow("path under a regular file", "under file", QString(". " + systemErrorText(ENOTDIR)));
    // On POSIX systems a rename over a read-only file succeeds when its folder is writable. A
    // writer that replaces the file whole can therefore not count on the system to refuse this
    // case.
    tableRow("read-only file", "read-only", "");
    tableRow("folder removed", "removed", QString(". " + systemErrorText(ENOENT)));
    // A limit on file size stands in for a full disk. Going past it normally raises a signal that
    // ends the process, so keepRunningAtFileSizeLimit must have run for the write to fail with
    // EFBIG instead.
    tableRow("the disk fills up", "size limit", QString(". " + systemErrorText(EFBIG)));
}

// Sets up one obstacle, tries one write, then checks the message, the folder and what the object
// still reads. The strings in how are matched literally here, so a row renamed in
// refusedWrite_data must be renamed in this method too.
void TestIniFile::refusedWrite()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    TestFolder folder;
    QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    const QByteArray content = "[Path]\r\nTasm=keep\r\n";
    // True for the rows where a file exists before the write. In those the old content must
    // survive a refused write; in the others there is nothing to keep and reading gives the
    // default.
    const bool kept = how == QLatin1String("read-only") || how == QLatin1String("size limit");
    if (how == QLatin1String("under file")) {
        folder.write(QStringLiteral("file.txt"), "plain");
        name = folder.filePath(QStringLiteral("file.txt/zelmar.ini"));
    } else if (how == QLatin1String("removed")) {
        QVERIFY(QDir().mkdir(folder.filePath(QStringLiteral("gone"))));
        name = folder.filePath(QStringLiteral("gone/zelmar.ini"));
        QVERIFY(QDir().rmdir(folder.filePath(QStringLiteral("gone"))));
    } else {
        folder.write(QStringLiteral("zelmar.ini"), content);
    }
    if (how == QLatin1String("read-only"))
        QVERIFY(
            QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    TIniFile ini(name);
    QString message;
    {
        // The optional is filled for one row only and is destroyed at the end of this block, so
        // the limit covers the write and not the checks after it. The new file would take 18
        // bytes, "[Path]" and "Tasm=new" with their line ends, which is more than the 8 allowed.
        std::optional<FileSizeLimit> limit;
        if (how == QLatin1String("size limit") && !limit.emplace(8).isActive())
            QSKIP("this system limits no file sizes");
        try {
            ini.WriteString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral("new"));
        } catch (const ZelmarError &e) {
            message = e.message();
        }
    }
    // If the write raised nothing, message is still empty and this comparison fails, so no
    // separate check for the exception is needed.
    QCOMPARE(message, QStringLiteral("Unable to write to ") + name + reason);
    if (kept) {
        QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), content);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"zelmar.ini"});
    }
    // The refused value "new" must not linger in the object: it reads "keep" where the file still
    // has it, and the default "-" where there is no file.
    QCOMPARE(ini.ReadString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral("-")),
             kept ? QStringLiteral("keep") : QStringLiteral("-"));
}

// Outside a batch every WriteString stands alone: the refusal of Tlink neither harms the Tasm
// written before it nor shows up in the Debug write after it.
void TestIniFile::failedWriteKeepsEarlierKeys()
{
    TestFolder folder;
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    TIniFile ini(name);
    ini.WriteString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral("a"));
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner));
    QVERIFY_THROWS_EXCEPTION(
        ZelmarError,
        ini.WriteString(QStringLiteral("Path"), QStringLiteral("Tlink"), QStringLiteral("b")));
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), QByteArray("[Path]\r\nTasm=a\r\n"));
    // The refused key is not held back in the object for the next write either.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner));
    ini.WriteString(QStringLiteral("Path"), QStringLiteral("Debug"), QStringLiteral("c"));
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")),
             QByteArray("[Path]\r\nTasm=a\r\nDebug=c\r\n"));
}

void TestIniFile::fileThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to a device") << "device";
}

// A name that is no regular file reads as if it had no keys, and a write to it is refused. Opening
// a FIFO for reading can block until a writer comes, and /dev/zero has no end, so the kind must be
// known before any content is read or the test would hang.
void TestIniFile::fileThatIsNoFile()
{
    QFETCH(QString, kind);
    TestFolder folder;
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    bool made = false;
    if (kind == QLatin1String("folder"))
        made = QDir().mkpath(folder.filePath(QStringLiteral("zelmar.ini/inside")));
    else if (kind == QLatin1String("fifo"))
        made = makeFifo(name);
    else
        made = QFileInfo::exists(QStringLiteral("/dev/zero"))
               && QFile::link(QStringLiteral("/dev/zero"), name);
    if (!made)
        QSKIP("this system cannot make one");
    // Kept for the check after the refused write. Replacing the file whole would turn the folder,
    // FIFO or link into a regular file, and the comparison of kinds would show it.
    const FileKind before = fileKind(name);

    TIniFile ini(name);
    QCOMPARE(ini.ReadString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral(" ")),
             QString());
    // QFAIL ends the test when the write goes through. The message expected in the handler stops
    // at the file's name, as no system error is reported for these kinds.
    try {
        ini.WriteString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral("x"));
        QFAIL("the write was not refused");
    } catch (const ZelmarError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + name);
    }
    QCOMPARE(fileKind(name), before);
    QCOMPARE(QFileInfo(name).isSymLink(), kind == QLatin1String("device"));
}

// Because a write replaces the file whole, the new one would start with default permissions unless
// the old ones are carried over. Otherwise a file closed to other users could become readable to
// them.
void TestIniFile::keepsPermissions()
{
    TestFolder folder;
    folder.write(QStringLiteral("zelmar.ini"), "[S]\r\nk=1\r\n");
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(name, mode));
    TIniFile(name).WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    // Qt also reports the rights of the current user in the User flags. They were not part of the
    // mode that was set, so they are masked out before comparing.
    QCOMPARE(QFile::permissions(name) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             mode);
}

// The limit of 2047 characters applies to what ReadString returns and not to what is kept. The
// junk line of more than 10 MiB is read cut short but must come through both writes whole, and the
// LF line ends must stay.
void TestIniFile::hugeLineSurvives()
{
    TestFolder folder;
    const QByteArray big = "junk=" + QByteArray(10 * 1024 * 1024, 'q');
    const QByteArray before
        = "[Foreign]\n" + big + "\n[Path]\nTasm=" + QByteArray(5000, 't') + "\n";
    folder.write(QStringLiteral("zelmar.ini"), before);
    TIniFile ini(folder.filePath(QStringLiteral("zelmar.ini")));
    QCOMPARE(ini.ReadString(QStringLiteral("Path"), QStringLiteral("Tasm"), QString()),
             QString(2047, 't'));
    QCOMPARE(ini.ReadString(QStringLiteral("Foreign"), QStringLiteral("junk"), QString()).size(),
             2047);
    ini.WriteString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral("short"));
    ini.WriteString(QStringLiteral("Path"), QStringLiteral("Tlink"), QStringLiteral("l"));
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")),
             QByteArray("[Foreign]\n" + big + "\n[Path]\nTasm=short\nTlink=l\n"));
}

// A file of exactly 32 MiB is still read, and one byte more makes it count as unreadable: reading
// gives the default and writing is refused. Writing anyway would replace content that the object
// had not taken in.
void TestIniFile::oversizedFileIsNotRead()
{
    // Sparse where the file system allows: the sizes cost no disk.
    constexpr qint64 Bound = 32 * 1024 * 1024;
    TestFolder folder;
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    // The lone semicolon at the end opens a comment line. QFile::resize fills up with zero bytes,
    // which then belong to that comment and leave Tasm's value alone.
    folder.write(QStringLiteral("zelmar.ini"), "[Path]\r\nTasm=/opt/tasm\r\n;");
    QVERIFY(QFile::resize(name, Bound));
    QCOMPARE(TIniFile(name).ReadString(QStringLiteral("Path"), QStringLiteral("Tasm"), QString()),
             QStringLiteral("/opt/tasm"));

    QVERIFY(QFile::resize(name, Bound + 1));
    TIniFile ini(name);
    QCOMPARE(ini.ReadString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral(" ")),
             QString());
    try {
        ini.WriteString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral("x"));
        QFAIL("the write was not refused");
    } catch (const ZelmarError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + name);
    }
    // The refused write must not have cut or replaced the large file, and the next check makes
    // sure no temporary file stays behind.
    QCOMPARE(QFileInfo(name).size(), Bound + 1);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"zelmar.ini"});
}

void TestIniFile::thousandsOfSections()
{
    QByteArray before;
    for (int i = 0; i < 5000; ++i)
        before += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    // The same name as the last of the 5000 sections but in lower case, so it is a duplicate for
    // the lookup and must stay untouched with its "again".
    before += "[s4999]\r\nk=again\r\n";
    TestFolder folder;
    folder.write(QStringLiteral("zelmar.ini"), before);
    TIniFile ini(folder.filePath(QStringLiteral("zelmar.ini")));
    // Of two sections with one name the first is the one read and written.
    QCOMPARE(ini.ReadString(QStringLiteral("S4999"), QStringLiteral("K"), QString()),
             QStringLiteral("4999"));
    ini.WriteString(QStringLiteral("S4999"), QStringLiteral("k"), QStringLiteral("new"));
    ini.WriteString(QStringLiteral("Path"), QStringLiteral("Tasm"), QStringLiteral("t"));
    QByteArray after = before;
    // QByteArray::replace is case-sensitive, so this changes the first of the two sections and not
    // [s4999]. The new [Path] section is then expected after everything else.
    after.replace("[S4999]\r\nk=4999\r\n", "[S4999]\r\nk=new\r\n");
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), after + "[Path]\r\nTasm=t\r\n");
}

// Files that the settings fuzzer found read back differently after a write.
void TestIniFile::windows1251SurvivesRewrites_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("kept"); // {section, key, value} that reads the same throughout

    // "Я" (DF) opens a two-byte UTF-8 sequence; at the very end of the file nothing follows it.
    QTest::newRow("last byte opens a UTF-8 sequence")
        << QByteArray("[Path]\r\nTasm=C:\\TASM.EXE\r\nTlink=D:\\\xDF")
        << Writes{{"Path", "Debug", "d"}}
        << QByteArray("[Path]\r\nTasm=C:\\TASM.EXE\r\nTlink=D:\\\xDF\r\nDebug=d\r\n")
        << QStringList{"Path", "Tlink", "D:\\Я"};
    // "ЖЁ" is C6 A8 in Windows-1251, a valid UTF-8 letter once "Путь" no longer stands beside it.
    QTest::newRow("rest would pass for UTF-8")
        << QByteArray("[Path]\r\nTasm=\xCF\xF3\xF2\xFC\r\nTlink=C:\\\xC6\xA8\\tlink.exe\r\n")
        << Writes{{"Path", "Tasm", "C:\\tasm.exe"}}
        << QByteArray("[Path]\r\nTasm=C:\\tasm.exe\r\nTlink=C:\\\xD0\x96\xD0\x81\\tlink.exe\r\n")
        << QStringList{"Path", "Tlink", "C:\\ЖЁ\\tlink.exe"};
    // FF makes the file invalid as UTF-8, so it is read as Windows-1251 in spite of its byte order
    // mark, and D0 90 is "Рђ". Once k is "x" the remaining bytes would pass for UTF-8 and j would
    // read as "А". The writer therefore stores j as real UTF-8, D0 A0 D1 92, and its text stays
    // the same.
    QTest::newRow("rest would pass for UTF-8, with a byte order mark")
        << QByteArray("\xEF\xBB\xBF[S]\r\nk=\xFF\r\nj=\xD0\x90\r\n") << Writes{{"S", "k", "x"}}
        << QByteArray("\xEF\xBB\xBF[S]\r\nk=x\r\nj=\xD0\xA0\xD1\x92\r\n")
        << QStringList{"S", "j", "Рђ"};
}

// The kept value is read before the writes, by the writing object after them, and by a fresh
// object at the end. The last reading matters most, since that object must work out the code page
// again from the new bytes alone.
void TestIniFile::windows1251SurvivesRewrites()
{
    QFETCH(QByteArray, before);
    QFETCH(Writes, writes);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, kept);
    TestFolder folder;
    folder.write(QStringLiteral("zelmar.ini"), before);
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    QCOMPARE(TIniFile(name).ReadString(kept.at(0), kept.at(1), QString()), kept.at(2));
    {
        TIniFile ini(name);
        for (const QStringList &w : std::as_const(writes))
            ini.WriteString(w.at(0), w.at(1), w.at(2));
        QCOMPARE(ini.ReadString(kept.at(0), kept.at(1), QString()), kept.at(2));
    }
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), after);
    QCOMPARE(TIniFile(name).ReadString(kept.at(0), kept.at(1), QString()), kept.at(2));
}

// This main creates a QCoreApplication without a GUI, so these tests run where there is no
// display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
