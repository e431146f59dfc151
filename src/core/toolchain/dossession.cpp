// SPDX-License-Identifier: MIT
#include "dossession.h"

#include "core/platform/paths.h"
#include "core/toolchain/dosincludes.h"
#include "core/toolchain/dosnames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

namespace {

// DOS keeps a program's command tail in 127 bytes of its PSP, the closing CR included.
constexpr qsizetype MaxTail = 126;
constexpr qint64 SweepAgeSeconds = 24 * 60 * 60;
const QLatin1String FolderPrefix("zelmar-dos-");
const QLatin1String ConfigName("dosbox.conf");
const QLatin1String BatchName("ZELMAR.BAT");
const QLatin1String OutputName("OUTPUT.TXT");
const QLatin1String StatusName("STATUS.TXT");
const QLatin1String EndedName("ENDED.TXT");
// Drive letters for the folders: C: the current folder, D: the private folder (fixed), Z: is
// DOSBox's own.
const QLatin1String DriveLetters("CEFGHIJKLMNOPQRSTUVWXY");
// The characters a DOS name may hold, as a regular expression class.
const QLatin1String DosChars(R"([A-Za-z0-9!#$%&'()\-@^_`{}~])");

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
    QDir dir(folder);
    for (int i = 0; i < levels; ++i) {
        if (!dir.cdUp())
            return {};
    }
    return dir.absolutePath();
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
    struct Mount
    {
        QChar drive;
        QString root;
    };

    /// The DOS path of a host folder: on a drive already mounted whose root lies at least
    /// `climb` folders above it, reached through DOS names only, or else on a new drive mounted
    /// `climb` folders above it. `include` names the include file that needs the climb.
    QString dosFolder(const QString &folder, int climb, const QString &include)
    {
        for (const Mount &mount : std::as_const(m_mounts)) {
            const std::optional<QStringList> below = partsBelow(mount.root, folder);
            if (below && below->size() >= climb && allDosNames(*below))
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
        for (const QString &part : *below) {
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

    const QList<Mount> &mounts() const { return m_mounts; }
    QString error;

private:
    static bool allDosNames(const QStringList &parts)
    {
        return std::all_of(parts.begin(), parts.end(), isDosName);
    }
    static QString dosPath(QChar drive, const QStringList &parts)
    {
        return QString(drive) + QLatin1String(":\\") + parts.join(QLatin1Char('\\')).toUpper();
    }

    QList<Mount> m_mounts;
};

// Why a text cannot go on a DOS command line, or an empty text when it can.
QString dosTextProblem(const QString &text, const QString &userText)
{
    QStringEncoder dos("IBM866");
    for (QChar c : text) {
        if (QStringView(u"<>|\"").contains(c))
            return QStringLiteral("Символ «%1» в «%2» нельзя передать программе DOS: командный "
                                  "интерпретатор DOS понимает его особо. Уберите его из "
                                  "параметров или из имени файла.")
                .arg(c)
                .arg(userText);
        if (c == QLatin1Char(' '))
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

QByteArray toDos(const QString &text)
{
    QStringEncoder dos("IBM866");
    return dos.encode(text);
}

// A batch file and the autoexec are read by DOS's command interpreter, which expands %NAME%.
QString escapePercent(QString text)
{
    return text.replace(QLatin1Char('%'), QLatin1String("%%"));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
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

QString locateDosBox(const QString &dosbox)
{
    if (lastSeparator(dosbox) < 0)
        return QStandardPaths::findExecutable(dosbox);
    const QFileInfo file(dosbox);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

QString configText(const QList<DrivePlan::Mount> &mounts,
                   const QString &privateFolder,
                   DosSession::Mode mode)
{
    const bool headless = mode == DosSession::Mode::Headless;
    QString text = QStringLiteral("# Written by Zelmar for one run; DOSBox reads only this file.\n"
                                  "[sdl]\nautolock=false\n"
                                  "[dosbox]\nmemsize=16\n");
    // Measured: the dynamic core with a high fixed cycle count runs the tools fastest; a
    // window keeps DOSBox's own defaults, which debuggers and timing loops expect.
    text += headless ? QStringLiteral("[cpu]\ncore=dynamic\ncycles=fixed 1000000\n")
                     : QStringLiteral("[cpu]\ncore=auto\ncycles=auto\n");
    text += QStringLiteral("[mixer]\nnosound=true\n"
                           "[sblaster]\nsbtype=none\n"
                           "[gus]\ngus=false\n"
                           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
                           "[midi]\nmpu401=none\nmididevice=none\n"
                           "[dos]\nkeyboardlayout=none\n"
                           "[autoexec]\n@echo off\n");
    auto mount = [&text](QChar drive, const QString &root) {
        text += QStringLiteral("mount %1 \"%2\" > NUL\n")
                    .arg(drive)
                    .arg(escapePercent(QDir::toNativeSeparators(root)));
    };
    for (const DrivePlan::Mount &m : mounts)
        mount(m.drive, m.root);
    mount(QLatin1Char('D'), privateFolder);
    text += QStringLiteral("D:\\") + BatchName + QLatin1Char('\n');
    return text;
}

} // namespace

DosSession::~DosSession()
{
    removeFolder();
}

QString DosSession::dosboxMissingMessage(const QString &dosbox)
{
    const QString install = QStringLiteral("Для запуска программ DOS нужен DOSBox. Установите его "
                                           "командой: sudo apt install dosbox");
    if (dosbox == QLatin1String("dosbox"))
        return install;
    // Another DOSBox named in the settings file: say which one is missing.
    return install
           + QStringLiteral(". Программа «%1», указанная в файле настроек (раздел Path, ключ "
                            "DosBox), не найдена.")
                 .arg(QDir::toNativeSeparators(dosbox));
}

bool DosSession::fail(const QString &message)
{
    removeFolder();
    m_error = message;
    return false;
}

void DosSession::removeFolder()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
}

QString DosSession::stagedName(const QString &realFile, const QString &extension)
{
    const QStringList taken
        = QDir(m_currentDir)
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The same file gets the same short name in every session where the name is free, so that
    // a debugger finds the source under the name the assembler was given.
    const QByteArray digest
        = QCryptographicHash::hash(QFile::encodeName(realFile), QCryptographicHash::Sha1);
    QString base = QStringLiteral("ZS") + QString::fromLatin1(digest.toHex().left(6)).toUpper();
    for (;;) {
        const auto clash = [&base](const QString &name) {
            return QFileInfo(name).completeBaseName().compare(base, Qt::CaseInsensitive) == 0;
        };
        const bool used = std::any_of(
            m_copies.begin(), m_copies.end(), [&](const Copy &c) { return c.shortBase == base; });
        if (!used && std::none_of(taken.begin(), taken.end(), clash))
            return extension.isEmpty() ? base : base + QLatin1Char('.') + extension.toUpper();
        base = QStringLiteral("ZS%1")
                   .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0'))
                   .toUpper();
    }
}

void DosSession::stageSourceOf(const QFileInfo &program)
{
    const QString suffix = program.suffix().toLower();
    if (suffix != QLatin1String("exe") && suffix != QLatin1String("com"))
        return;
    const QFileInfoList siblings = QDir(program.absolutePath()).entryInfoList(QDir::Files);
    for (const QFileInfo &source : siblings) {
        if (source.completeBaseName() != program.completeBaseName()
            || source.suffix().compare(QLatin1String("asm"), Qt::CaseInsensitive) != 0
            || isDosName(source.fileName()))
            continue;
        const QString name = stagedName(source.absoluteFilePath(), source.suffix());
        m_copies.append({QFileInfo(name).completeBaseName(),
                         name,
                         source.fileName(),
                         source.absoluteFilePath(),
                         source.completeBaseName(),
                         source.absolutePath(),
                         {}});
    }
}

bool DosSession::prepare(const ToolCommand &command,
                         const QString &currentDir,
                         const Options &options)
{
    removeFolder();
    m_error.clear();
    m_copies.clear();
    m_inputs.clear();
    m_before.clear();
    m_launch = {};
    m_dosCommandLine.clear();
    m_currentDir = QDir::cleanPath(QDir(currentDir).absolutePath());
    sweep();

    const QString dosbox = locateDosBox(options.dosbox);
    if (dosbox.isEmpty())
        return fail(dosboxMissingMessage(options.dosbox));
    const QString tool = locateTool(command.program, m_currentDir);
    if (tool.isEmpty())
        return fail(QStringLiteral("Программа «%1» не найдена.").arg(command.program));

    // What each argument is: a folder of include files (/i), a file, or text for DOS as it is.
    struct Argument
    {
        enum Kind { Text, IncludeFolder, File } kind;
        QString text;
        QString host;
    };
    QList<Argument> arguments;
    QStringList includeFolders;
    QStringList sources;
    for (const QString &text : command.arguments) {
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
                if (!QFileInfo(host).isDir())
                    return fail(
                        QStringLiteral("Папка «%1» из параметра %2 не найдена.").arg(value, text));
                includeFolders << host;
                arguments.append({Argument::IncludeFolder, text, host});
                continue;
            }
            // A host path such as /home/user/x.obj starts like a switch.
            if (!(text.startsWith(QLatin1Char('/')) && text.indexOf(QLatin1Char('/'), 1) > 0
                  && QFileInfo::exists(text))) {
                arguments.append({Argument::Text, text, {}});
                continue;
            }
        }
        if (namesDosDrive(text))
            return fail(QStringLiteral("Путь «%1» указывает на диск DOS. Укажите папку или файл "
                                       "на этом компьютере.")
                            .arg(text));
        const QString host = hostPath(m_currentDir, text);
        const bool isFile = QFileInfo(host).isFile();
        if (isFile || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'))) {
            arguments.append({Argument::File, text, host});
            if (isFile && isSource(host))
                sources << host;
        } else {
            arguments.append({Argument::Text, text, {}});
        }
    }

    const IncludeScan scan = scanIncludes(sources, m_currentDir, includeFolders);
    if (!scan.error.isEmpty())
        return fail(scan.error);

    DrivePlan drives;
    const QString dosCurrent
        = drives.dosFolder(m_currentDir, scan.climbs[0].levels, scan.climbs[0].include);
    if (!drives.error.isEmpty())
        return fail(drives.error);

    // A file DOS cannot name is copied into the private folder under a short name.
    const auto stage = [this](const QString &host, const QString &userText) -> QString {
        const QFileInfo file(host);
        if (!isDosExtension(file.suffix())) {
            m_error = QStringLiteral("Расширение файла «%1» недопустимо: %2. Переименуйте файл.")
                          .arg(userText, dosNameRule());
            return {};
        }
        const QString name = stagedName(file.absoluteFilePath(), file.suffix());
        m_copies.append({QFileInfo(name).completeBaseName(),
                         name,
                         userText,
                         file.absoluteFilePath(),
                         file.completeBaseName(),
                         file.absolutePath(),
                         {}});
        return QStringLiteral("D:\\") + name;
    };

    const QFileInfo toolFile(tool);
    const QString toolFolder = drives.dosFolder(toolFile.absolutePath(), 0, {});
    const QString dosTool = isDosName(toolFile.fileName())
                                ? joinDos(toolFolder, toolFile.fileName().toUpper())
                                : stage(tool, command.program);
    if (!drives.error.isEmpty())
        return fail(drives.error);
    if (dosTool.isEmpty())
        return fail(m_error);

    QStringList tail;
    qsizetype includeIndex = 0;
    for (const Argument &argument : std::as_const(arguments)) {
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
            if (!QFileInfo(file.absolutePath()).isDir())
                return fail(QStringLiteral("Папка «%1» не найдена.")
                                .arg(QDir::toNativeSeparators(file.absolutePath())));
            if (isDosName(file.fileName())) {
                if (file.absolutePath() != m_currentDir)
                    dos = joinDos(drives.dosFolder(file.absolutePath(), 0, {}),
                                  file.fileName().toUpper());
                else if (lastSeparator(argument.text) >= 0
                         || argument.text.contains(QLatin1Char('\\')))
                    dos = file.fileName();
                if (file.isFile())
                    m_inputs.append({file.completeBaseName()});
            } else if (file.isFile()) {
                dos = stage(argument.host, argument.text);
                if (options.mode == Mode::Visible)
                    stageSourceOf(file);
            } else {
                return fail(QStringLiteral("Имя «%1» недопустимо: %2. Переименуйте файл.")
                                .arg(argument.text, dosNameRule()));
            }
        }
        if (!drives.error.isEmpty())
            return fail(drives.error);
        if (dos.isEmpty())
            return fail(m_error);
        const QString problem = dosTextProblem(dos, argument.text);
        if (!problem.isEmpty())
            return fail(problem);
        tail << dos;
    }
    const QString tailText
        = tail.isEmpty() ? QString() : QLatin1Char(' ') + tail.join(QLatin1Char(' '));
    const qsizetype tailBytes = toDos(tailText).size();
    if (tailBytes > MaxTail)
        return fail(QStringLiteral("Командная строка для DOS длиннее 126 символов (%1): «%2». "
                                   "Сократите параметры или пути.")
                        .arg(tailBytes)
                        .arg(tailText.mid(1)));
    m_dosCommandLine = dosTool + tailText;

    QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + FolderPrefix
                         + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        return fail(QStringLiteral("Не удалось создать временную папку для DOSBox: %1")
                        .arg(folder.errorString()));
    folder.setAutoRemove(false);
    m_folder = folder.path();
    if (m_folder.contains(QLatin1Char('"')))
        return fail(QStringLiteral("Путь временной папки «%1» содержит двойную кавычку: DOSBox "
                                   "не может её подключить.")
                        .arg(QDir::toNativeSeparators(m_folder)));

    for (Copy &copy : m_copies) {
        if (!QFile::copy(copy.realFile, QDir(m_folder).filePath(copy.fileName)))
            return fail(QStringLiteral("Не удалось скопировать «%1» во временную папку DOSBox.")
                            .arg(copy.userText));
        // The name with an optional drive and folders before it and an extension after it;
        // not a part of a longer name. "(" may follow, as in "NAME.ASM(12)".
        copy.pattern = QRegularExpression(
            QStringLiteral(R"((?<![A-Za-z0-9_~$\\:.])(?:[A-Za-z]:)?(?:\\%1+)*\\?)").arg(DosChars)
                + copy.shortBase
                + QStringLiteral(R"((?:\.(%1{1,3}))?(?![A-Za-z0-9_~$]))").arg(DosChars),
            QRegularExpression::CaseInsensitiveOption);
    }

    for (const QFileInfo &file :
         QDir(m_currentDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        m_before.insert(file.fileName(), {file.size(), file.lastModified()});

    const bool headless = options.mode == Mode::Headless;
    QStringList batch{QStringLiteral("@echo off")};
    if (!headless)
        batch << QStringLiteral("keyb ru 866 > NUL") << QStringLiteral("cls");
    batch << QStringLiteral("set PATH=%1;Z:\\").arg(escapePercent(toolFolder))
          << QStringLiteral("C:");
    if (dosCurrent.size() > 3)
        batch << QStringLiteral("cd %1").arg(escapePercent(dosCurrent.mid(2)));
    if (headless) {
        // DOS keeps the old exit code, 0, when it cannot find the program.
        batch << QStringLiteral("if not exist %1 goto missing").arg(escapePercent(dosTool));
        batch << escapePercent(m_dosCommandLine) + QStringLiteral(" > D:\\") + OutputName;
        // "if errorlevel N" holds for N and above: the last line that holds sets the code.
        batch << QStringLiteral("set R=0");
        for (int code = 1; code <= 255; ++code)
            batch << QStringLiteral("if errorlevel %1 set R=%1").arg(code);
        batch << QStringLiteral("echo %R%>D:\\") + StatusName << QStringLiteral("exit")
              << QStringLiteral(":missing")
              << QStringLiteral("echo DOS не нашёл программу %1.>D:\\").arg(escapePercent(dosTool))
                     + OutputName;
    } else {
        batch << escapePercent(m_dosCommandLine);
        // DOSBox's own pause text is English; the window shows code page 866, loaded above.
        if (options.pauseAtEnd)
            batch << QStringLiteral("echo.")
                  << QStringLiteral("echo Нажмите любую клавишу, чтобы закрыть окно...")
                  << QStringLiteral("pause > NUL");
        batch << QStringLiteral("echo ended>D:\\") + EndedName;
    }
    batch << QStringLiteral("exit");

    const QDir dir(m_folder);
    const QString config = dir.filePath(ConfigName);
    if (!writeFile(dir.filePath(BatchName), toDos(batch.join(QLatin1String("\r\n")) + "\r\n"))
        || !writeFile(config, configText(drives.mounts(), m_folder, options.mode).toUtf8()))
        return fail(QStringLiteral("Не удалось записать файлы DOSBox во временную папку «%1».")
                        .arg(QDir::toNativeSeparators(m_folder)));

    m_launch.program = dosbox;
    m_launch.arguments
        = {QStringLiteral("-noconsole"), QStringLiteral("-conf"), QDir::toNativeSeparators(config)};
    m_launch.environment = QProcessEnvironment::systemEnvironment();
    if (headless)
        m_launch.environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    m_launch.environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // DOSBox on Windows writes its console output to files in its working folder.
    m_launch.workingDirectory = m_folder;
    return true;
}

QString DosSession::outputFile() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(OutputName);
}

int DosSession::exitCode() const
{
    QFile status(QDir(m_folder).filePath(StatusName));
    if (m_folder.isEmpty() || !status.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int code = status.readAll().trimmed().toInt(&ok);
    return ok && code >= 0 && code <= 255 ? code : -1;
}

QString DosSession::toUserNames(const QString &text) const
{
    QString out = text;
    for (const Copy &copy : m_copies) {
        const QString ownSuffix = QFileInfo(copy.fileName).suffix();
        QString mapped;
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = copy.pattern.globalMatch(out);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const QString suffix = match.captured(1);
            mapped += QStringView(out).mid(last, match.capturedStart() - last);
            if (suffix.compare(ownSuffix, Qt::CaseInsensitive) == 0)
                mapped += copy.userText;
            else if (suffix.isEmpty())
                mapped += copy.realBase;
            else
                mapped += copy.realBase + QLatin1Char('.') + suffix.toLower();
            last = match.capturedEnd();
        }
        out = mapped + QStringView(out).mid(last);
    }
    return out;
}

QStringList DosSession::finish()
{
    QStringList problems;
    if (m_folder.isEmpty())
        return problems;
    const auto move = [&problems](const QString &from, const QString &to) {
        const QFileInfo target(to);
        if (target.exists() && target.canonicalFilePath() != QFileInfo(from).canonicalFilePath())
            QFile::remove(to);
        if (!QFile::rename(from, to))
            problems << QStringLiteral("Не удалось переименовать «%1» в «%2».")
                            .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
    };
    const auto withSuffix = [](const QString &base, const QFileInfo &file) {
        return file.suffix().isEmpty() ? base : base + QLatin1Char('.') + file.suffix().toLower();
    };
    const auto results = [](const QString &folder, const QString &base) {
        QFileInfoList out;
        for (const QFileInfo &file :
             QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (file.completeBaseName().compare(base, Qt::CaseInsensitive) == 0
                && file.suffix().size() <= 3)
                out << file;
        }
        return out;
    };

    for (const Copy &copy : std::as_const(m_copies)) {
        for (const QFileInfo &file : results(m_currentDir, copy.shortBase))
            move(file.filePath(), QDir(m_currentDir).filePath(withSuffix(copy.realBase, file)));
        for (const QFileInfo &file : results(m_folder, copy.shortBase)) {
            if (file.fileName() != copy.fileName)
                move(file.filePath(),
                     QDir(copy.realFolder).filePath(withSuffix(copy.realBase, file)));
        }
    }
    for (const Input &input : std::as_const(m_inputs)) {
        for (const QFileInfo &file : results(m_currentDir, input.realBase)) {
            const QString name = withSuffix(input.realBase, file);
            const auto before = m_before.constFind(file.fileName());
            const bool changed = before == m_before.cend() || before->size != file.size()
                                 || before->modified != file.lastModified();
            if (file.fileName() != name && changed)
                move(file.filePath(), QDir(m_currentDir).filePath(name));
        }
    }
    removeFolder();
    return problems;
}

bool DosSession::startDetached()
{
    QProcess process;
    process.setProgram(m_launch.program);
    process.setArguments(m_launch.arguments);
    process.setProcessEnvironment(m_launch.environment);
    process.setWorkingDirectory(m_launch.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (m_folder.isEmpty() || !process.startDetached())
        return fail(QStringLiteral("Не удалось запустить DOSBox: %1").arg(process.errorString()));
    // The window outlives this session; a later sweep removes the folder once it has closed.
    m_folder.clear();
    return true;
}

void DosSession::sweep(const QString &root)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList folders = QDir(root).entryInfoList({FolderPrefix + QLatin1Char('*')},
                                                           QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : folders) {
        const QDir folder(info.absoluteFilePath());
        const QFileInfo config(folder.filePath(ConfigName));
        const QDateTime made = config.exists() ? config.lastModified() : info.lastModified();
        if (folder.exists(EndedName) || made.secsTo(now) >= SweepAgeSeconds)
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}
