// SPDX-License-Identifier: MIT
#include "testenv.h"

#include "gui/app/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtEndian>

// Gives tests a known starting state and the data they work on. TestFolder resets the program's
// globals and enters a temporary folder, then goes back and resets them again at its end; the test
// mode of the standard paths stays on. ScopedEnvironment does the like for one variable. The other
// functions read the fake tool's log, register the test font and build small executables, where
// peExecutable puts its part behind the header from mzExecutable.
TestFolder::TestFolder()
    : m_previous(QDir::currentPath())
{
    QStandardPaths::setTestModeEnabled(true);
    resetProgramGlobals();
    QDir::setCurrent(m_dir.path());
}

TestFolder::~TestFolder()
{
    // Must come before m_dir is destroyed, which happens after this body: Windows does not remove
    // a folder that is a process's working directory.
    QDir::setCurrent(m_previous);
    resetProgramGlobals();
}

void TestFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = filePath(name);
    // The name may lead into subfolders: "a/b.txt" makes "a" first, since opening a file does not
    // create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TestFolder::read(const QString &name) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QList<FakeToolRun> fakeToolRuns(const QString &logFile)
{
    QList<FakeToolRun> out;
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return out;
    // The log holds one JSON object a line. The line break at the end leaves an empty last piece,
    // which is skipped.
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        QStringList args;
        for (const QJsonValue &a : o[QStringLiteral("args")].toArray())
            args << a.toString();
        out << FakeToolRun{o[QStringLiteral("tool")].toString(),
                           o[QStringLiteral("cwd")].toString(),
                           args,
                           o[QStringLiteral("sigxfsz")].toString()};
    }
    return out;
}

void clearFakeToolSettings()
{
    const QStringList names = QProcessEnvironment::systemEnvironment().keys();
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("FAKETOOL_")))
            qunsetenv(name.toLocal8Bit().constData());
    }
}

// The window pointers are only set to null, not deleted, so whoever made the windows must still
// destroy them.
void resetProgramGlobals()
{
    MainForm = nullptr;
    frmAbout = nullptr;
    frmOptions = nullptr;
    TasmPath.clear();
    TlinkPath.clear();
    DosBoxPath = DosBoxDefault;
    DosBoxWarm = true;
    IniFileName.clear();
    WorkDirReadOnly = false;
}

QString testFontFamily()
{
    // Runs once, at the first call. The name returned comes from the last file, so both faces must
    // belong to one family. Registering fonts needs the application object to exist.
    static const QString family = [] {
        QString name;
        for (const char *file :
             {":/testfonts/ZelmarTestMono.ttf", ":/testfonts/ZelmarTestMono-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            if (id < 0)
                qFatal("the test font %s cannot be registered", file);
            name = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return name;
    }();
    return family;
}

// Only the pointer to the name is kept, so the name must outlive the object; a literal does. m_was
// tells a variable that was unset from one that was empty.
ScopedEnvironment::ScopedEnvironment(const char *name, const QByteArray &value)
    : m_name(name)
    , m_old(qgetenv(name))
    , m_was(qEnvironmentVariableIsSet(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_was)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

QByteArray mzExecutable(quint32 headerOffset, const QByteArray &tail)
{
    QByteArray bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The pointer fills the last four of the 0x40 bytes, so `tail` begins at offset 0x40.
    qToLittleEndian<quint32>(headerOffset, bytes.data() + 0x3C);
    return bytes + tail;
}

QByteArray peExecutable(quint16 machine, quint16 magic)
{
    // The file header (machine, sections, time stamp, symbols, the optional header's size,
    // characteristics), then the optional header's magic and zeros for the rest of it.
    QByteArray header(20 + 0xE0, '\0');
    // Offsets count from the file header, as the signature is added in front later: the machine is
    // at 0, the optional header's size at 16 and its magic at 20.
    qToLittleEndian<quint16>(machine, header.data());
    qToLittleEndian<quint16>(quint16(magic == 0x20B ? 0xF0 : 0xE0), header.data() + 16);
    qToLittleEndian<quint16>(magic, header.data() + 20);
    // The explicit length keeps the two NULs of the signature, which would otherwise end the
    // string.
    return mzExecutable(0x40, QByteArray("PE\0\0", 4) + header);
}

QString systemErrorText(int errorNumber)
{
    return qt_error_string(errorNumber);
}

QByteArray dosExecutable()
{
    QByteArray bytes(32, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The file is 32 header bytes and one more, 33 in a single page. Two paragraphs of 16 bytes
    // are the header, which leaves an image of one byte.
    qToLittleEndian<quint16>(33, bytes.data() + 2); // bytes in the last page
    qToLittleEndian<quint16>(1, bytes.data() + 4);  // pages
    qToLittleEndian<quint16>(2, bytes.data() + 8);  // header paragraphs
    return bytes + QByteArray("\xc3", 1);
}

QStringList fileNamesIn(const QString &folder)
{
    // Hidden files are left out, as QDir::Hidden is not given.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray everyByteInLines()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
        // Breaks follow the value, not the length: the first line has 30 bytes because CR and LF
        // are left out, the other seven have 32. With eight line breaks that makes 270 bytes.
        if (b % 32 == 31)
            bytes.append("\r\n");
    }
    return bytes;
}
