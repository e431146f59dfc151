// SPDX-License-Identifier: MIT
#include "dosplan.h"

#include "core/platform/paths.h"
#include "core/toolchain/dos/dosdisk.h"
#include "core/toolchain/dos/dosincludes.h"
#include "core/toolchain/dos/dosnames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace {

// DOS keeps a program's command tail in 127 bytes of its PSP, the closing CR included.
constexpr qsizetype MaxTail = 126;
// Drive letters for the folders: C: the current folder, D: the private folder (fixed), Z: is
// DOSBox's own.
const QLatin1String DriveLetters("CEFGHIJKLMNOPQRSTUVWXY");

// The folders from `root` down to `path`, or nothing when `path` is not inside `root`.
std::optional<QStringList> partsBelow(const QString &root, const QString &path)
{
    const QString relative = QDir(root).relativeFilePath(path);
    if (relative == QLatin1String("."))
        return QStringList();
    if (relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
        return std::nullopt;
    return relative.split(QLatin1Char('/'));
}

QString ancestor(const QString &folder, int levels)
{
    QString at = folder;
    for (int i = 0; i < levels && !at.isEmpty(); ++i)
        at = parentFolder(at);
    return at;
}

QString joinDos(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('\\') + name;
}

bool namesDosDrive(const QString &text)
{
    return text.size() >= 2 && text[1] == QLatin1Char(':') && text[0].unicode() < 0x80
           && text[0].isLetter();
}

QString hostPath(const QString &currentDir, QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(currentDir).absoluteFilePath(text));
}

// The drives and the host folders mounted on them.
class DrivePlan
{
public:
    explicit DrivePlan(const DosDisk &disk)
        : m_disk(disk)
    {}

    /// The DOS path of a host folder: on a drive already mounted whose root lies at least
    /// `climb` folders above it, reached through DOS names only, or else on a new drive mounted
    /// `climb` folders above it. `include` names the include file that needs the climb.
    QString dosFolder(const QString &folder, int climb, const QString &include)
    {
        for (const DosPlan::Mount &mount : std::as_const(m_mounts)) {
            const std::optional<QStringList> below = partsBelow(mount.root, folder);
            if (below && below->size() >= climb && reachable(mount.root, *below))
                return dosPath(mount.drive, *below);
        }
        const QString root = ancestor(folder, climb);
        const std::optional<QStringList> below
            = root.isEmpty() ? std::nullopt : partsBelow(root, folder);
        if (!below) {
            error = QStringLiteral("Файл включения «%1» лежит выше корня файловой системы.")
                        .arg(include);
            return {};
        }
        QString at = root;
        for (const QString &part : *below) {
            if (!caseTwins(m_disk, at, part).isEmpty()) {
                error = QStringLiteral("Файл включения «%1» лежит выше папки «%2», но в папке "
                                       "«%3» есть и «%4», и папки с тем же именем другими буквами, "
                                       "а DOS не различает большие и маленькие буквы. "
                                       "Переименуйте лишние или перенесите файл включения.")
                            .arg(include,
                                 QDir::toNativeSeparators(folder),
                                 QDir::toNativeSeparators(at),
                                 part);
                return {};
            }
            at = joinPath(at, part);
            if (!isDosName(part)) {
                error = QStringLiteral("Файл включения «%1» лежит выше папки «%2», но имя папки "
                                       "«%3» недопустимо (%4). Переименуйте папку или перенесите "
                                       "файл включения.")
                            .arg(include, QDir::toNativeSeparators(folder), part, dosNameRule());
                return {};
            }
        }
        if (m_mounts.size() >= DriveLetters.size()) {
            error = QStringLiteral("Для DOSBox нужно больше дисков, чем есть букв: в командной "
                                   "строке слишком много разных папок.");
            return {};
        }
        if (root.contains(QLatin1Char('"'))) {
            error = QStringLiteral("Путь «%1» содержит двойную кавычку: DOSBox не может "
                                   "подключить такую папку. Переименуйте папку.")
                        .arg(QDir::toNativeSeparators(root));
            return {};
        }
        const QChar drive = DriveLetters[m_mounts.size()];
        m_mounts.append({drive, root});
        return dosPath(drive, *below);
    }

    const QList<DosPlan::Mount> &mounts() const { return m_mounts; }
    QString error;

private:
    // True when DOS reaches the folder below `root` through these parts by their names.
    bool reachable(const QString &root, const QStringList &parts) const
    {
        QString at = root;
        for (const QString &part : parts) {
            if (!reachesByName(m_disk, at, part))
                return false;
            at = joinPath(at, part);
        }
        return true;
    }
    static QString dosPath(QChar drive, const QStringList &parts)
    {
        return QString(drive) + QLatin1String(":\\") + parts.join(QLatin1Char('\\')).toUpper();
    }

    const DosDisk &m_disk;
    QList<DosPlan::Mount> m_mounts;
};

QByteArray toDos(const QString &text)
{
    QStringEncoder dos("IBM866");
    return dos.encode(text);
}

// Why a text cannot go on a DOS command line, or an empty text when it can. A blank separates
// arguments, unless the text is a parameter text that goes to the program as a whole.
QString dosTextProblem(const QString &text, const QString &userText, bool blanks = false)
{
    QStringEncoder dos("IBM866");
    for (QChar c : text) {
        if (QStringView(u"<>|\"").contains(c))
            return QStringLiteral("Символ «%1» в «%2» нельзя передать программе DOS: командный "
                                  "интерпретатор DOS понимает его особо. Уберите его из "
                                  "параметров или из имени файла.")
                .arg(c)
                .arg(userText);
        if (c == QLatin1Char(' ') && !blanks)
            return QStringLiteral("Параметр «%1» содержит пробел, а в DOS пробел разделяет "
                                  "параметры: передать его одним параметром нельзя.")
                .arg(userText);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("Символ с кодом %1 в «%2» нельзя передать программе DOS.")
                .arg(c.unicode())
                .arg(userText);
        const QString character(c);
        const QByteArray encoded = dos.encode(character);
        if (dos.hasError() || encoded.isEmpty())
            return QStringLiteral("Символ «%1» в «%2» нельзя передать программе DOS: его нет в "
                                  "кодировке DOS (866).")
                .arg(c)
                .arg(userText);
    }
    return {};
}

bool isSwitch(const QString &argument)
{
    return argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'));
}

// Source files are scanned for include lines; object files, libraries and programs are not.
bool isSource(const QString &path)
{
    static const QStringList binary{
        QStringLiteral("obj"), QStringLiteral("lib"), QStringLiteral("exe"), QStringLiteral("com")};
    return !binary.contains(QFileInfo(path).suffix().toLower());
}

// What each argument is: a folder of include files (/i), a file, or text for DOS as it is, either
// one argument or a parameter text as the user typed it.
struct Argument
{
    enum Kind { Text, IncludeFolder, File, Typed } kind;
    QString text;
    QString host;
};

class Planner
{
public:
    Planner(const DosPlanRequest &request, const DosDisk &disk)
        : m_request(request)
        , m_disk(disk)
        , m_currentDir(request.currentDir)
    {}

    DosPlan plan();

private:
    bool fail(const QString &message)
    {
        m_plan.error = message;
        return false;
    }
    bool classify();
    QString stage(const QString &host, const QString &userText);
    QString stagedName(const QString &realFile, const QString &extension) const;
    /// The sources beside `file` with its base name and the extension .asm that DOS cannot
    /// reach by their own names.
    QStringList unreachableSourcesOf(const QFileInfo &file) const;
    void stageSourceOf(const QString &program);
    void nameSourceOf(const QString &object);
    void showResults();
    void addCopy(const QString &realFile, const QString &userText);

    const DosPlanRequest &m_request;
    const DosDisk &m_disk;
    const QString m_currentDir;
    DosPlan m_plan;
    QList<Argument> m_arguments;
    QStringList m_includeFolders;
    QStringList m_sources;
};

bool Planner::classify()
{
    // The built program's and the debugger's parameters reach the program as typed; only the
    // program file the debugger is given is a file.
    if (!m_request.command.typedTail.isEmpty()) {
        for (const TailPiece &piece : m_request.command.typedTail) {
            if (piece.text.isEmpty())
                continue;
            if (piece.kind == TailPiece::Text)
                m_arguments.append({Argument::Typed, piece.text, {}});
            else
                m_arguments.append(
                    {Argument::File, piece.text, hostPath(m_currentDir, piece.text)});
        }
        return true;
    }
    for (const QString &text : m_request.command.arguments) {
        if (text.isEmpty())
            continue;
        if (isSwitch(text)) {
            if (text.size() > 2 && text[1].toLower() == QLatin1Char('i')) {
                const QString value = text.mid(2);
                if (namesDosDrive(value))
                    return fail(QStringLiteral("Путь «%1» указывает на диск DOS. Укажите папку "
                                               "на этом компьютере.")
                                    .arg(text));
                const QString host = hostPath(m_currentDir, value);
                if (!m_disk.isDir(host))
                    return fail(
                        QStringLiteral("Папка «%1» из параметра %2 не найдена.").arg(value, text));
                m_includeFolders << host;
                m_arguments.append({Argument::IncludeFolder, text, host});
                continue;
            }
            // A host path such as /home/user/x.obj starts like a switch.
            if (!(text.startsWith(QLatin1Char('/')) && text.indexOf(QLatin1Char('/'), 1) > 0
                  && m_disk.exists(QDir::cleanPath(text)))) {
                m_arguments.append({Argument::Text, text, {}});
                continue;
            }
        }
        if (namesDosDrive(text))
            return fail(QStringLiteral("Путь «%1» указывает на диск DOS. Укажите папку или файл "
                                       "на этом компьютере.")
                            .arg(text));
        const QString host = hostPath(m_currentDir, text);
        const bool isFile = m_disk.isFile(host);
        if (isFile || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'))) {
            m_arguments.append({Argument::File, text, host});
            if (isFile && isSource(host))
                m_sources << host;
        } else {
            m_arguments.append({Argument::Text, text, {}});
        }
    }
    return true;
}

// The short base name a file gets at `attempt`: the first is the one it gets wherever it is free.
QString shortBase(const QString &realFile, int attempt)
{
    const QByteArray name = QFile::encodeName(realFile);
    const QByteArray digest = QCryptographicHash::hash(
        attempt == 0 ? name : name + '#' + QByteArray::number(attempt), QCryptographicHash::Sha1);
    return QStringLiteral("ZS") + QString::fromLatin1(digest.toHex().left(6)).toUpper();
}

QString Planner::stagedName(const QString &realFile, const QString &extension) const
{
    const QStringList taken = m_disk.entries(m_currentDir);
    // The same file gets the same short name in every plan where the name is free, so that a
    // debugger finds the source under the name the assembler was given; where it is taken, the
    // next name of the same file's sequence.
    for (int attempt = 0;; ++attempt) {
        const QString base = shortBase(realFile, attempt);
        const auto clash = [&base](const QString &entry) {
            return QFileInfo(entry).completeBaseName().compare(base, Qt::CaseInsensitive) == 0;
        };
        const bool used = std::any_of(m_plan.copies.begin(),
                                      m_plan.copies.end(),
                                      [&](const DosPlan::Copy &c) { return c.shortBase == base; });
        if (!used && std::none_of(taken.begin(), taken.end(), clash))
            return extension.isEmpty() ? base : base + QLatin1Char('.') + extension.toUpper();
    }
}

void Planner::addCopy(const QString &realFile, const QString &userText)
{
    const QFileInfo file(realFile);
    const QString name = stagedName(realFile, file.suffix());
    m_plan.copies.append({QFileInfo(name).completeBaseName(),
                          name,
                          userText,
                          realFile,
                          file.completeBaseName(),
                          file.absolutePath()});
}

// A file DOS cannot name is copied into the private folder under a short name.
QString Planner::stage(const QString &host, const QString &userText)
{
    const QFileInfo file(host);
    if (!isDosExtension(file.suffix())) {
        m_plan.error = QStringLiteral("Расширение файла «%1» недопустимо: %2. Переименуйте файл.")
                           .arg(userText, dosNameRule());
        return {};
    }
    addCopy(file.absoluteFilePath(), userText);
    return QStringLiteral("D:\\") + m_plan.copies.last().fileName;
}

QStringList Planner::unreachableSourcesOf(const QFileInfo &file) const
{
    QStringList found;
    const QString folder = file.absolutePath();
    for (const QString &entry : m_disk.entries(folder)) {
        const QFileInfo source(entry);
        const QString path = joinPath(folder, entry);
        if (source.completeBaseName() == file.completeBaseName()
            && source.suffix().compare(QLatin1String("asm"), Qt::CaseInsensitive) == 0
            && !reachesByName(m_disk, folder, entry) && m_disk.isFile(path))
            found << path;
    }
    return found;
}

// For a program the debugger gets under a short name: its source (the same base name, extension
// .asm) under the short name the assembler read it by, so that the debugger can show it.
void Planner::stageSourceOf(const QString &program)
{
    const QFileInfo file(program);
    const QString suffix = file.suffix().toLower();
    if (suffix != QLatin1String("exe") && suffix != QLatin1String("com"))
        return;
    for (const QString &path : unreachableSourcesOf(file))
        addCopy(path, QFileInfo(path).fileName());
}

// For an object file that DOS gets under a short name: the assembler wrote its module's name,
// the source as it was given, into it, and the linker prints that name in its messages. A source
// DOS cannot name had the short name it gets wherever that is free.
void Planner::nameSourceOf(const QString &object)
{
    const QFileInfo file(object);
    if (file.suffix().compare(QLatin1String("obj"), Qt::CaseInsensitive) != 0)
        return;
    const QString folder = file.absolutePath();
    for (const QString &path : unreachableSourcesOf(file)) {
        const QFileInfo source(path);
        const QString base = shortBase(path, 0);
        m_plan.earlierNames.append({base,
                                    base + QLatin1Char('.') + source.suffix().toUpper(),
                                    {},
                                    path,
                                    source.completeBaseName(),
                                    folder});
    }
}

// The results of earlier runs under the copies' real names in the current folder, where the tools
// write theirs: "my prog.obj" beside "my prog.asm". Sources are read, not written, and are not
// shown.
void Planner::showResults()
{
    const QStringList entries = m_disk.entries(m_currentDir);
    for (const DosPlan::Copy &copy : std::as_const(m_plan.copies)) {
        for (const QString &entry : entries) {
            const QFileInfo name(entry);
            const QString suffix = name.suffix();
            const QString path = joinPath(m_currentDir, entry);
            if (name.completeBaseName() != copy.realBase || suffix.isEmpty()
                || !isDosExtension(suffix) || suffix != suffix.toLower()
                || suffix == QLatin1String("asm") || suffix == QLatin1String("inc")
                || !m_disk.isFile(path)
                || std::any_of(m_plan.copies.begin(), m_plan.copies.end(), [&](const auto &c) {
                       return c.realFile == path;
                   }))
                continue;
            m_plan.shown.append(
                {path,
                 joinPath(m_currentDir, copy.shortBase + QLatin1Char('.') + suffix.toUpper())});
        }
    }
}

// "15 символов", "1 символ", "3 символа".
QString characters(qsizetype count)
{
    const qsizetype tens = count % 100;
    const qsizetype ones = count % 10;
    const char *word = (tens >= 11 && tens <= 14) || ones == 0 || ones >= 5 ? "символов"
                       : ones == 1                                          ? "символ"
                                                                            : "символа";
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(word);
}

DosPlan Planner::plan()
{
    if (!classify())
        return m_plan;

    const IncludeScan scan = scanIncludes(m_disk, m_sources, m_currentDir, m_includeFolders);
    if (!scan.error.isEmpty()) {
        fail(scan.error);
        return m_plan;
    }

    DrivePlan drives(m_disk);
    m_plan.dosCurrent
        = drives.dosFolder(m_currentDir, scan.climbs[0].levels, scan.climbs[0].include);
    if (!drives.error.isEmpty()) {
        fail(drives.error);
        return m_plan;
    }

    const QString &tool = m_request.toolFile;
    const QFileInfo toolFile(tool);
    m_plan.toolFolder = drives.dosFolder(toolFile.absolutePath(), 0, {});
    m_plan.dosTool = reachesByName(m_disk, toolFile.absolutePath(), toolFile.fileName())
                         ? joinDos(m_plan.toolFolder, toolFile.fileName().toUpper())
                         : stage(tool, m_request.command.program);
    if (!drives.error.isEmpty()) {
        fail(drives.error);
        return m_plan;
    }
    if (m_plan.dosTool.isEmpty())
        return m_plan;

    QStringList tail;
    QStringList userTail;
    QStringList renamed;
    qsizetype includeIndex = 0;
    for (const Argument &argument : std::as_const(m_arguments)) {
        QString dos = argument.text;
        if (argument.kind == Argument::IncludeFolder) {
            const IncludeScan::Climb &climb = scan.climbs[++includeIndex];
            const QString value = argument.text.mid(2);
            const QStringList parts = value.split(QRegularExpression(QStringLiteral(R"([\\/])")));
            // A plain relative folder stays as the user wrote it: DOS finds it from C: too.
            const bool plain = !QDir::isAbsolutePath(value) && climb.levels == 0
                               && std::all_of(parts.begin(), parts.end(), isDosName);
            if (plain) {
                dos = argument.text.left(2) + parts.join(QLatin1Char('\\'));
            } else {
                dos = argument.text.left(2)
                      + drives.dosFolder(argument.host, climb.levels, climb.include);
            }
        } else if (argument.kind == Argument::File) {
            const QFileInfo file(argument.host);
            if (!m_disk.isDir(file.absolutePath())) {
                fail(QStringLiteral("Папка «%1» не найдена.")
                         .arg(QDir::toNativeSeparators(file.absolutePath())));
                return m_plan;
            }
            const bool isFile = m_disk.isFile(argument.host);
            const QStringList twins = caseTwins(m_disk, file.absolutePath(), file.fileName());
            if (isDosName(file.fileName()) && twins.isEmpty()) {
                if (file.absolutePath() != m_currentDir)
                    dos = joinDos(drives.dosFolder(file.absolutePath(), 0, {}),
                                  file.fileName().toUpper());
                else if (lastSeparator(argument.text) >= 0
                         || argument.text.contains(QLatin1Char('\\')))
                    dos = file.fileName();
                if (isFile)
                    m_plan.inputs.append({file.completeBaseName()});
            } else if (isFile) {
                dos = stage(argument.host, argument.text);
                if (m_request.visible)
                    stageSourceOf(argument.host);
                else
                    nameSourceOf(argument.host);
            } else if (isDosName(file.fileName())) {
                // A file the tool is to write, where DOS would write into its case twin.
                fail(QStringLiteral("В папке «%1» есть «%2», а DOS не отличает его от «%3»: "
                                    "большие и маленькие буквы для DOS одинаковы. Переименуйте "
                                    "или удалите «%2».")
                         .arg(QDir::toNativeSeparators(file.absolutePath()),
                              twins.first(),
                              file.fileName()));
                return m_plan;
            } else {
                fail(QStringLiteral("Имя «%1» недопустимо: %2. Переименуйте файл.")
                         .arg(argument.text, dosNameRule()));
                return m_plan;
            }
        }
        if (!drives.error.isEmpty()) {
            fail(drives.error);
            return m_plan;
        }
        if (dos.isEmpty())
            return m_plan;
        const QString problem
            = dosTextProblem(dos, argument.text, argument.kind == Argument::Typed);
        if (!problem.isEmpty()) {
            fail(problem);
            return m_plan;
        }
        tail << dos;
        userTail << argument.text;
        if (dos != argument.text)
            renamed << QStringLiteral("«%1» DOS получает как «%2» — это %3.")
                           .arg(argument.text, dos, characters(toDos(dos).size()));
    }
    const QString tailText
        = tail.isEmpty() ? QString() : QLatin1Char(' ') + tail.join(QLatin1Char(' '));
    const qsizetype tailBytes = toDos(tailText).size();
    if (tailBytes > MaxTail) {
        // Named as the user gave them; a name DOS gets in another form says how long that is.
        renamed << QStringLiteral("Сократите параметры или пути.");
        fail(QStringLiteral("Командная строка для DOS длиннее 126 символов (%1): «%2». %3")
                 .arg(tailBytes)
                 .arg(userTail.join(QLatin1Char(' ')), renamed.join(QLatin1Char(' '))));
        return m_plan;
    }
    m_plan.tail = tailText;
    m_plan.mounts = drives.mounts();
    if (!m_request.visible)
        showResults();
    return m_plan;
}

} // namespace

DosPlan planDosRun(const DosPlanRequest &request, const DosDisk &disk)
{
    DosPlan plan = Planner(request, disk).plan();
    if (!plan.error.isEmpty()) {
        const QString error = plan.error;
        plan = {};
        plan.error = error;
    }
    return plan;
}
