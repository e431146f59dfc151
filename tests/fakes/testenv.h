// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

/// A clean temporary folder made the working directory for one test; the old working directory
/// and the program's process-wide values are restored afterwards.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

/// The tests' own fixed-pitch family, "Zelmar Test Mono" in a regular and a bold face (PDF names
/// "ZelmarTestMono" and "ZelmarTestMono-Bold"), registered with the application at the first
/// call. Tests that expect a face or measure lines use it, so that they do not depend on the
/// fonts a machine has.
QString testFontFamily();

/// The child of `parent` with that object name; a test that needs a control that is not there
/// ends the test program with a message instead of going on without it.
template<typename Control = QWidget>
Control *control(const QObject &parent, const char *name)
{
    auto *found = parent.findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

/// Adds a row to the current data table: its name, then its values in the order of the columns.
/// One call, one line of the table.
template<typename... Values>
void tableRow(const char *name, const Values &...values)
{
    (QTest::newRow(name) << ... << values);
}

/// Stands for "no such file" in tables of settings files' bytes.
inline const QByteArray NoFile = QByteArrayLiteral("<no file>");

/// The bytes of a literal that may hold NULs.
template<std::size_t N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

/// One run of the fake tool, as it records it: the name it ran under, its working folder and its
/// arguments.
struct FakeToolRun
{
    QString tool;
    QString cwd;
    QStringList args;
    QString fileSizeSignal; ///< "default", "ignored" or "caught": what it was started with
};
/// The runs the fake tool recorded in `logFile`, oldest first.
QList<FakeToolRun> fakeToolRuns(const QString &logFile);
/// Takes the fake tool's settings (FAKETOOL_*) out of the environment.
void clearFakeToolSettings();

/// What the system says of an error number (an errno value) in the current locale's language,
/// as a failed file operation names its reason after the file (QFileDevice::errorString), so
/// that a test expects the program's text under any locale.
QString systemErrorText(int errorNumber);

/// The names of the files in a folder, sorted.
QStringList fileNamesIn(const QString &folder);

/// Sets an environment variable while it lives (a null value takes it away) and puts back what
/// it was afterwards, also when a test fails half-way.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_was;
};

/// An MZ executable's first bytes with the header pointer at 0x3C set to `headerOffset`, then
/// `tail`: with "PE\0\0" at that offset it is a Windows program, without it a DOS one.
QByteArray mzExecutable(quint32 headerOffset, const QByteArray &tail = {});
/// A Windows program's first bytes, as the route decides by them: the PE signature, a file
/// header for `machine` and an optional header starting with `magic`. By default a 32-bit x86
/// program (0x14C, PE32) as TASM32 is; 0x8664 with 0x20B is a 64-bit one.
QByteArray peExecutable(quint16 machine = 0x14C, quint16 magic = 0x10B);
/// The smallest whole DOS program: an MZ header whose image, one byte after the header, ends
/// where the file does.
QByteArray dosExecutable();

/// Every byte value once, in lines of 32 with CR LF between them (CR and LF themselves only as
/// the line breaks).
QByteArray everyByteInLines();

/// Puts the process-wide values (tool paths, settings file name, window pointers) back to how a
/// new process has them.
void resetProgramGlobals();
