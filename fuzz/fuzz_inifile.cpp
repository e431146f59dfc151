// SPDX-License-Identifier: MIT
// The settings file's reader and writer on any file: the file is read, a few of the program's
// own keys are written, and a fresh reader then sees each written value as a write into an empty
// file gives it back, and every other value as it was before. Nothing crashes or hangs.
//
// Input: the values to write are taken from the front (each ended by a backslash and one more
// character, "\\" standing for a backslash), the choices of key and kind from the back, and
// what is left in between is the settings file's bytes.
#include "fuzzcheck.h"

#include "core/platform/codepage.h"
#include "core/platform/zelmarerror.h"
#include "core/settings/inifile.h"
#include "core/settings/settingsrules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace {

struct Name
{
    QString section;
    QString key;
};

/// Every key the program writes.
const std::vector<Name> &programKeys()
{
    static const std::vector<Name> keys = [] {
        std::vector<Name> all;
        for (const OptionKey &k : optionKeys())
            all.push_back({k.section, k.key});
        for (const char *k : {"Left", "Top", "Width", "Height", "WindowState"})
            all.push_back({QStringLiteral("Main"), QLatin1String(k)});
        all.push_back({QStringLiteral("Font"), QStringLiteral("Type")});
        all.push_back({QStringLiteral("Font"), QStringLiteral("Size")});
        return all;
    }();
    return keys;
}

bool sameName(const Name &a, const Name &b)
{
    return a.section.compare(b.section, Qt::CaseInsensitive) == 0
           && a.key.compare(b.key, Qt::CaseInsensitive) == 0;
}

/// The section and key names a file seems to hold, under either code page, so that the values
/// of the file's own keys are compared too. Only names are taken from here: the values compared
/// come from the reader itself.
void addFileNames(const QString &text, std::vector<Name> *names)
{
    QString section;
    QString lines = text;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &raw : lines.split(QLatin1Char('\n'))) {
        if (names->size() >= 64)
            return;
        const QString line = raw.trimmed();
        const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
        if (line.startsWith(QLatin1Char('[')) && close > 0) {
            section = line.mid(1, close - 1).trimmed();
            continue;
        }
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (eq >= 0 && !line.startsWith(QLatin1Char(';')))
            names->push_back({section, raw.left(eq).trimmed()});
    }
}

enum class Kind { String, Integer, Bool };

struct Write
{
    Name name;
    Kind kind = Kind::String;
    QString text;
    int number = 0;
};

void apply(TIniFile &ini, const Write &w)
{
    switch (w.kind) {
    case Kind::String:
        ini.WriteString(w.name.section, w.name.key, w.text);
        break;
    case Kind::Integer:
        ini.WriteInteger(w.name.section, w.name.key, w.number);
        break;
    case Kind::Bool:
        ini.WriteBool(w.name.section, w.name.key, w.number != 0);
        break;
    }
}

/// A value with nothing in it for the writer or the reader to change comes back exactly: no
/// line break, no NUL, no blank, form feed, vertical tab or end-of-file mark at either end, not
/// too long.
/// Outer quotes come back too: the writer puts one more pair around them.
bool isPlainValue(const QString &v)
{
    if (v.isEmpty() || v.size() > IniMaxValueLength || v != v.trimmed())
        return false;
    if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')) || v.contains(QChar(0)))
        return false;
    return !v.startsWith(QChar(0x1A)) && !v.endsWith(QChar(0x1A));
}

/// Read with a default no stored value can have after the reader's trimming.
const QString Absent = QStringLiteral("\x01absent");

QString readValue(const TIniFile &ini, const Name &n)
{
    return ini.ReadString(n.section, n.key, Absent);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    const QString iniPath = dir.filePath(QStringLiteral("zelmar.ini"));
    const QString refPath = dir.filePath(QStringLiteral("reference.ini"));

    FuzzedDataProvider in(data, size);
    std::vector<Write> writes(in.ConsumeIntegralInRange<size_t>(1, 4));
    for (Write &w : writes) {
        const auto &keys = programKeys();
        w.name = keys.at(in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1));
        w.kind = Kind(in.ConsumeIntegralInRange<int>(0, 2));
        if (w.kind == Kind::String)
            w.text = consumeUtf8(in, 3000);
        else
            w.number = in.ConsumeIntegral<int>();
    }
    const std::string file = in.ConsumeRemainingBytesAsString();
    const QByteArray bytes(file.data(), qsizetype(file.size()));
    writeFile(iniPath, bytes);
    QFile::remove(refPath);

    std::vector<Name> names = programKeys();
    addFileNames(QString::fromUtf8(bytes), &names);
    addFileNames(decodeWindows1251(bytes), &names);

    std::vector<QString> before;
    {
        const TIniFile ini(iniPath);
        for (const Name &n : names)
            before.push_back(readValue(ini, n));
    }

    // The same writes into the file and into an empty one; neither may be refused.
    try {
        TIniFile ini(iniPath);
        TIniFile ref(refPath);
        for (const Write &w : writes) {
            apply(ini, w);
            apply(ref, w);
            // The writing object reads what it just wrote.
            FUZZ_CHECK_EQUAL(readValue(ini, w.name), readValue(ref, w.name));
        }
    } catch (const ZelmarError &) {
        FUZZ_CHECK(!"a write into a writable folder was refused");
    }

    const TIniFile after(iniPath);
    const TIniFile ref(refPath);
    for (size_t i = 0; i < names.size(); ++i) {
        std::optional<Write> last;
        for (const Write &w : writes) {
            if (sameName(w.name, names[i]))
                last = w;
        }
        const QString value = readValue(after, names[i]);
        if (!last) {
            FUZZ_CHECK_EQUAL(value, before[i]);
            continue;
        }
        FUZZ_CHECK_EQUAL(value, readValue(ref, names[i]));
        switch (last->kind) {
        case Kind::String:
            if (isPlainValue(last->text))
                FUZZ_CHECK_EQUAL(value, last->text);
            break;
        case Kind::Integer:
            FUZZ_CHECK(after.ReadInteger(names[i].section, names[i].key, 0) == last->number);
            break;
        case Kind::Bool:
            FUZZ_CHECK(after.ReadBool(names[i].section, names[i].key, false)
                       == (last->number != 0));
            break;
        }
    }

    // Every write replaced the file whole: nothing is left beside the two files.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    FUZZ_CHECK(left.size() <= 2);
    return 0;
}
