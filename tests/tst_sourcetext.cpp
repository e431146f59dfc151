// SPDX-License-Identifier: MIT
// Reading sources: Windows-1251 with every byte kept, line breaks of every kind made one.
#include "editor/sourcetext.h"
#include "fakes/testenv.h"
#include "platform/codepage.h"
#include "platform/zelmarerror.h"

#include <QFile>
#include <QTest>

class TestSourceText : public QObject
{
    Q_OBJECT

private slots:
    void lineBreaks_data();
    void lineBreaks();
    void everyByteRoundTrips();
    void unencodableCharacterIsFound();
    void readsAnyBytes();
    void readFailures();
    void encoding_data();
    void encoding();
    void unencodableTextIsNamed_data();
    void unencodableTextIsNamed();
    void writeReplacesAndKeepsPermissions();
};

void TestSourceText::lineBreaks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("crlf") << QByteArray("a\r\nb") << "a\nb";
    QTest::newRow("lone lf") << QByteArray("a\nb\n") << "a\nb\n";
    QTest::newRow("lone cr") << QByteArray("a\rb") << "a\nb";
    QTest::newRow("lf cr is one break") << QByteArray("a\n\rb") << "a\nb";
    QTest::newRow("cr cr") << QByteArray("a\r\rb") << "a\n\nb";
    QTest::newRow("crlf then cr") << QByteArray("a\r\n\rb") << "a\n\nb";
    QTest::newRow("lf crlf") << QByteArray("a\n\r\nb") << "a\n\nb";
    QTest::newRow("no final break") << QByteArray("mov ax, 1") << "mov ax, 1";
    QTest::newRow("breaks only") << QByteArray("\r\n\n\r\r") << "\n\n\n";
    QTest::newRow("lone cr last") << QByteArray("a\r") << "a\n";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("cyrillic") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n")
                              << QStringLiteral("Привет\n");
}

void TestSourceText::lineBreaks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeSourceBytes(bytes), text);
}

void TestSourceText::everyByteRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeWindows1251(all);
    QCOMPARE(text.size(), 256);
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
    QCOMPARE(bad, 4);
}

void TestSourceText::readsAnyBytes()
{
    TestFolder folder;
    QByteArray bytes;
    bytes.reserve(1 << 20);
    quint32 seed = 12345;
    for (int i = 0; i < (1 << 20); ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.append(char(seed >> 24));
    }
    bytes.append('\0');
    folder.write(QStringLiteral("binary.bin"), bytes);
    const QString text = readSourceFile(folder.filePath(QStringLiteral("binary.bin")));
    QCOMPARE(text, decodeSourceBytes(bytes));
    QVERIFY(text.contains(QChar(0)));
}

void TestSourceText::readFailures()
{
    TestFolder folder;
    const QString missing = folder.filePath(QStringLiteral("missing.asm"));
    try {
        readSourceFile(missing);
        QFAIL("a missing file was read");
    } catch (const ZelmarError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot open file \"") + missing),
                 qPrintable(e.message()));
    }
    try {
        readSourceFile(folder.path());
        QFAIL("a folder was read");
    } catch (const ZelmarError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Cannot open file \"%1\". Is a directory").arg(folder.path()));
    }
}

void TestSourceText::encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("no break after the last line") << "a\nb" << QByteArray("a\r\nb");
    QTest::newRow("a final empty line") << "a\n" << QByteArray("a\r\n");
    QTest::newRow("empty lines") << "\n\n" << QByteArray("\r\n\r\n");
    QTest::newRow("cyrillic and the euro sign")
        << QStringLiteral("Ёж €") << QByteArray("\xa8\xe6 \x88");
}

void TestSourceText::encoding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeSourceText(text), bytes);
    QCOMPARE(decodeSourceBytes(bytes), text);
}

void TestSourceText::unencodableTextIsNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString form = QStringLiteral(
        "Текст не сохранён: символ %1 в строке %2 нельзя записать в кодировке Windows-1251");
    QTest::newRow("han, line 2") << QStringLiteral("ok\nab漢") << form.arg(u"«漢» (U+6F22)").arg(2);
    QTest::newRow("outside the basic plane")
        << QStringLiteral("\n\n😀") << form.arg(u"«😀» (U+1F600)").arg(3);
    QTest::newRow("no glyph of its own")
        << QStringLiteral("a\u2028b") << form.arg(u"U+2028").arg(1);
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
    folder.write(QStringLiteral("run.asm"), "a much longer old text");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                      | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    writeSourceFile(path, QStringLiteral("new\ntext"));
    QCOMPARE(folder.read(QStringLiteral("run.asm")), QByteArray("new\r\ntext"));
    QCOMPARE(QFile::permissions(path)
                 & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             mode);
}

QTEST_GUILESS_MAIN(TestSourceText)
#include "tst_sourcetext.moc"
