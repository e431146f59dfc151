// SPDX-License-Identifier: MIT
// A stand-in for the assembler, the linker, the built program and the debugger in tests. Its
// behaviour follows its own file name: a name holding "tasm" acts as the assembler (writes the
// .obj of its last argument), "tlink" as the linker (writes the .exe, or the .com with /t, as a
// copy of itself so that it can be started), anything else only records. Every run appends one
// JSON line {"tool", "cwd", "args", "sigxfsz"} to $FAKETOOL_LOG (or faketool.log in its working
// folder), "sigxfsz" saying what it found the file-size signal set to: "default", "ignored" or
// "caught" (empty where the system has none).
// $FAKETOOL_EXIT sets the exit code, $FAKETOOL_LINES prints that many lines ("line N", padded
// with dots to $FAKETOOL_WIDTH characters), $FAKETOOL_BLOB_MB prints that many MiB with no line
// break (ending in "END"), $FAKETOOL_STDIN=1 reads its standard input to the end and says how
// much it got, $FAKETOOL_CHILD=FILE starts a copy of itself that keeps the output open until FILE
// exists (and prints "child PID"), $FAKETOOL_HANG=1 waits until killed, $FAKETOOL_SIGNAL=N ends
// it by signal N (a crash). $FAKETOOL_MESSAGES=FILE
// prints messages in the tools' own forms: as the assembler an error at line 3 of its source
// (after that line's text, echoed as TASM's /z does), an error at line 2 of FILE, a warning at
// line 5 of its source and its summary; as the linker, which still writes its program, an error
// and a warning.
// $FAKETOOL_MESSAGE_LINES=N prints N assembler errors "**Error** flood.asm(L) Undefined symbol:
// AAA..." (L from 1 to 1000 in turn), each padded to $FAKETOOL_WIDTH characters like the lines of
// $FAKETOOL_LINES, so that a flood of messages and one of plain lines are the same bytes.
// $FAKETOOL_SAY=TEXT prints TEXT as a line of its own, before the lines above.
//
// As the assembler it also reads its source as a real one would: `include NAME` opens NAME from
// its working folder, or else from each /i folder, and a message in it names the path by which
// it was opened; a line whose first word is `bad` is an error, `warn` a warning, `extrn NAME` an
// external and `public NAME` a public symbol. With /z the source line comes before its message,
// as TASM prints it. On errors it prints its summary, writes no object file and exits with 1.
// The object file holds the source's name as given (its module name) and the symbols, and the
// linker reports every external that no object file makes public as an undefined symbol "in
// module" that name. A built program (a name ending in .exe or .com) prints its arguments.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

/// What the assembler learnt from a source and its includes.
struct Assembly
{
    QStringList includeFolders;
    bool echo = false; ///< /z: the source line before its message
    int errors = 0;
    int warnings = 0;
    QStringList externs;
    QStringList publics;
};

QString hostPath(QString name)
{
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

/// Opens an include as the assembler does: as named from the working folder, then from each /i
/// folder; returns the name by which it opened it, or an empty string.
QString openInclude(const QString &name, const Assembly &assembly, QFile &file)
{
    QStringList tried{name};
    for (QString folder : assembly.includeFolders) {
        if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('\\');
        tried << folder + name;
    }
    for (const QString &path : std::as_const(tried)) {
        file.setFileName(hostPath(path));
        if (file.open(QIODevice::ReadOnly))
            return path;
    }
    return {};
}

void message(const char *kind,
             const QString &name,
             int line,
             const char *text,
             const QString &source,
             const Assembly &assembly)
{
    if (assembly.echo)
        std::printf("%s\r\n", qPrintable(source));
    std::printf("%s %s(%d) %s\r\n", kind, qPrintable(name), line, text);
}

void assembleFile(QFile &file, const QString &name, Assembly &assembly, int depth)
{
    int number = 0;
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        ++number;
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString first = words.first().toLower();
        if (first == QLatin1String("bad")) {
            message("**Error**", name, number, "Illegal instruction", line, assembly);
            ++assembly.errors;
        } else if (first == QLatin1String("warn")) {
            message("*Warning*", name, number, "Argument needs type override", line, assembly);
            ++assembly.warnings;
        } else if (first == QLatin1String("extrn") && words.size() > 1) {
            assembly.externs << words.at(1).section(QLatin1Char(':'), 0, 0).toUpper();
        } else if (first == QLatin1String("public") && words.size() > 1) {
            assembly.publics << words.at(1).toUpper();
        } else if (first == QLatin1String("include") && words.size() > 1 && depth < 8) {
            QFile include;
            const QString opened = openInclude(words.at(1), assembly, include);
            if (opened.isEmpty()) {
                std::printf("**Fatal** %s(%d) Unable to open include file '%s'\r\n",
                            qPrintable(name),
                            number,
                            qPrintable(words.at(1)));
                ++assembly.errors;
                return;
            }
            assembleFile(include, opened, assembly, depth + 1);
        }
    }
}

/// The assembler's reading of its source; false when the source could not be read.
bool assemble(const QStringList &args, Assembly &assembly)
{
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("/i"), Qt::CaseInsensitive))
            assembly.includeFolders << arg.mid(2);
        else if (arg.compare(QLatin1String("/z"), Qt::CaseInsensitive) == 0)
            assembly.echo = true;
    }
    QFile source(hostPath(args.last()));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    assembleFile(source, args.last(), assembly, 0);
    if (assembly.errors + assembly.warnings > 0)
        std::printf("Error messages:    %d\r\nWarning messages:  %d\r\nPasses:            1\r\n",
                    assembly.errors,
                    assembly.warnings);
    return true;
}

/// The linker's undefined symbols, each with the module that needs it.
int linkObjects(const QStringList &args)
{
    QStringList publics;
    QList<QPair<QString, QString>> externs;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1Char('/')))
            continue;
        QFile object(hostPath(arg));
        if (!object.open(QIODevice::ReadOnly))
            continue;
        QString module = arg;
        for (const QByteArray &record : object.readAll().split('\n')) {
            const QString text = QString::fromLatin1(record);
            if (text.startsWith(QLatin1String("module ")))
                module = text.mid(7);
            else if (text.startsWith(QLatin1String("public ")))
                publics << text.mid(7);
            else if (text.startsWith(QLatin1String("extrn ")))
                externs.append({text.mid(6), module});
        }
    }
    int errors = 0;
    for (const auto &[symbol, module] : std::as_const(externs)) {
        if (publics.contains(symbol))
            continue;
        std::printf(
            "Error: Undefined symbol %s in module %s\r\n", qPrintable(symbol), qPrintable(module));
        ++errors;
    }
    return errors;
}

} // namespace

static QString targetOf(const QString &name, const QString &extension)
{
    const QString bare = QFileInfo(name).fileName();
    const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? bare : bare.left(dot)) + QLatin1Char('.') + extension;
}

/// The child of $FAKETOOL_CHILD: holds the output it shares with its parent until told to end,
/// or until the test's folder has gone (a test that failed early), or a minute has passed.
static int holdOutput(const QString &release)
{
    const QDir folder = QFileInfo(release).dir();
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(release) && folder.exists() && !deadline.hasExpired())
        QThread::msleep(20);
    return 0;
}

/// The holding child's process object: never destroyed (which would end the child), and held
/// here so that it is not taken for a leak.
static QProcess *holdingChild = nullptr;

/// Starts the holding child; it is never waited for, so it outlives this tool.
static void startHoldingChild(const QString &release)
{
    holdingChild = new QProcess;
    QProcess *child = holdingChild;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("FAKETOOL_CHILD"));
    environment.insert(QStringLiteral("FAKETOOL_HOLD"), release);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->start(QCoreApplication::applicationFilePath(), {});
    if (child->waitForStarted())
        std::printf("child %lld\n", child->processId());
    std::fflush(stdout);
}

/// What this process was started with for the file-size signal.
QString fileSizeSignal()
{
#ifdef SIGXFSZ
    struct sigaction current;
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0)
        return QStringLiteral("unknown");
    if (current.sa_handler == SIG_DFL)
        return QStringLiteral("default");
    return current.sa_handler == SIG_IGN ? QStringLiteral("ignored") : QStringLiteral("caught");
#else
    return QString();
#endif
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("FAKETOOL_HOLD"))
        return holdOutput(qEnvironmentVariable("FAKETOOL_HOLD"));
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const QString self = QFileInfo(args.takeFirst()).fileName().toLower();

    QJsonObject record{{"tool", self},
                       {"cwd", QDir::currentPath()},
                       {"args", QJsonArray::fromStringList(args)},
                       {"sigxfsz", fileSizeSignal()}};
    const QString logName = qEnvironmentVariableIsSet("FAKETOOL_LOG")
                                ? qEnvironmentVariable("FAKETOOL_LOG")
                                : QDir::current().filePath(QStringLiteral("faketool.log"));
    QFile log(logName);
    if (log.open(QIODevice::Append)) {
        log.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
        log.close();
    }

    int exitCode = 0;
    if (self.contains(QLatin1String("tasm")) && !args.isEmpty()) {
        // "Ассемблирование" in the DOS console's code page 866, then a plain line.
        std::fputs("\x80\xe1\xe1\xa5\xac\xa1\xab\xa8\xe0\xae\xa2\xa0\xad\xa8\xa5\r\n", stdout);
        std::printf("Assembling file: %s\n", qPrintable(args.last()));
        Assembly assembly;
        assemble(args, assembly);
        QFile obj(targetOf(args.last(), QStringLiteral("obj")));
        if (assembly.errors > 0) {
            obj.remove();
            exitCode = 1;
        } else if (obj.open(QIODevice::WriteOnly)) {
            obj.write("OBJ\nmodule " + args.last().toLatin1() + '\n');
            for (const QString &symbol : std::as_const(assembly.publics))
                obj.write("public " + symbol.toLatin1() + '\n');
            for (const QString &symbol : std::as_const(assembly.externs))
                obj.write("extrn " + symbol.toLatin1() + '\n');
        }
    } else if (self.contains(QLatin1String("tlink")) && !args.isEmpty()) {
        const QString extension
            = args.contains(QStringLiteral("/t")) ? QStringLiteral("com") : QStringLiteral("exe");
        const QString program = targetOf(args.last(), extension);
        QFile::remove(program);
        QFile::copy(QCoreApplication::applicationFilePath(), program);
        std::printf("Linking %s\n", qPrintable(args.last()));
        if (linkObjects(args) > 0)
            exitCode = 1;
    } else if (self.endsWith(QLatin1String(".exe")) || self.endsWith(QLatin1String(".com"))) {
        for (int i = 0; i < args.size(); ++i)
            std::printf("argument %d: %s\n", i + 1, qPrintable(args.at(i)));
    }

    if (qEnvironmentVariableIsSet("FAKETOOL_MESSAGES") && !args.isEmpty()) {
        const QByteArray source = QFile::encodeName(args.last());
        const QByteArray include = qgetenv("FAKETOOL_MESSAGES");
        if (self.contains(QLatin1String("tasm"))) {
            QFile file(args.last());
            const QList<QByteArray> sourceLines
                = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
            if (sourceLines.size() >= 3)
                std::printf("%s\n", sourceLines.at(2).trimmed().constData());
            std::printf("**Error** %s(3) Undefined symbol: COUNT\r\n", source.constData());
            std::printf("**Error** %s(2) Illegal instruction\r\n", include.constData());
            std::printf("*Warning* %s(5) Argument needs type override\r\n", source.constData());
            std::printf("Error messages:    2\r\nWarning messages:  1\r\nPasses:            1\r\n");
        } else if (self.contains(QLatin1String("tlink"))) {
            std::printf("Error: Undefined symbol PRINTNUMBER in module %s\r\n", source.constData());
            std::printf("Warning: No stack\r\n");
        }
    }
    if (qEnvironmentVariableIntValue("FAKETOOL_STDIN") == 1) {
        long long got = 0;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
            got += qint64(n);
        std::printf("stdin: %lld bytes\n", got);
    }
    if (qEnvironmentVariableIsSet("FAKETOOL_CHILD"))
        startHoldingChild(qEnvironmentVariable("FAKETOOL_CHILD"));

    if (qEnvironmentVariableIsSet("FAKETOOL_SAY"))
        std::printf("%s\n", qgetenv("FAKETOOL_SAY").constData());
    const int lines = qEnvironmentVariableIntValue("FAKETOOL_LINES");
    const int width = qEnvironmentVariableIntValue("FAKETOOL_WIDTH");
    for (int i = 1; i <= lines; ++i) {
        QByteArray line = "line " + QByteArray::number(i);
        if (line.size() < width)
            line.append(width - line.size(), '.');
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fputc('\n', stdout);
    }
    const int messageLines = qEnvironmentVariableIntValue("FAKETOOL_MESSAGE_LINES");
    for (int i = 0; i < messageLines; ++i) {
        QByteArray line
            = "**Error** flood.asm(" + QByteArray::number(i % 1000 + 1) + ") Undefined symbol: A";
        if (line.size() < width)
            line.append(width - line.size(), 'A');
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fputc('\n', stdout);
    }
    const long long blob = qEnvironmentVariableIntValue("FAKETOOL_BLOB_MB") * 1024LL * 1024;
    if (blob >= 3) {
        const QByteArray block(1024 * 1024, 'x');
        for (long long left = blob - 3; left > 0; left -= block.size())
            std::fwrite(
                block.constData(), 1, std::size_t(std::min<long long>(left, block.size())), stdout);
        std::fputs("END", stdout);
    }
    std::fflush(stdout);
    if (const int signal = qEnvironmentVariableIntValue("FAKETOOL_SIGNAL")) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    if (qEnvironmentVariableIntValue("FAKETOOL_HANG") == 1) {
        for (;;)
            QThread::sleep(1);
    }
    return qEnvironmentVariableIsSet("FAKETOOL_EXIT")
               ? qEnvironmentVariableIntValue("FAKETOOL_EXIT")
               : exitCode;
}
