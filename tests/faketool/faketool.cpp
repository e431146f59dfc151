// SPDX-License-Identifier: MIT
// A stand-in for the assembler, the linker, the built program and the debugger in tests. Its
// behaviour follows its own file name: a name holding "tasm" acts as the assembler (writes the
// .obj of its last argument), "tlink" as the linker (writes the .exe, or the .com with /t, as a
// copy of itself so that it can be started), anything else only records. Every run appends one
// JSON line {"tool", "cwd", "args"} to $FAKETOOL_LOG (or faketool.log in its working folder).
// $FAKETOOL_EXIT sets the exit code, $FAKETOOL_LINES prints that many lines ("line N", padded
// with dots to $FAKETOOL_WIDTH characters), $FAKETOOL_BLOB_MB prints that many MiB with no line
// break (ending in "END"), $FAKETOOL_STDIN=1 reads its standard input to the end and says how
// much it got, $FAKETOOL_CHILD=FILE starts a copy of itself that keeps the output open until FILE
// exists (and prints "child PID"), $FAKETOOL_HANG=1 waits until killed. $FAKETOOL_MESSAGES=FILE
// prints messages in the tools' own forms: as the assembler an error at line 3 of its source
// (after that line's text, echoed as TASM's /z does), an error at line 2 of FILE, a warning at
// line 5 of its source and its summary; as the linker, which still writes its program, an error
// and a warning.
// $FAKETOOL_MESSAGE_LINES=N prints N assembler errors "**Error** flood.asm(L) Undefined symbol:
// AAA..." (L from 1 to 1000 in turn), each padded to $FAKETOOL_WIDTH characters like the lines of
// $FAKETOOL_LINES, so that a flood of messages and one of plain lines are the same bytes.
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
#include <cstdio>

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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("FAKETOOL_HOLD"))
        return holdOutput(qEnvironmentVariable("FAKETOOL_HOLD"));
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const QString self = QFileInfo(args.takeFirst()).fileName().toLower();

    QJsonObject record{
        {"tool", self}, {"cwd", QDir::currentPath()}, {"args", QJsonArray::fromStringList(args)}};
    const QString logName = qEnvironmentVariableIsSet("FAKETOOL_LOG")
                                ? qEnvironmentVariable("FAKETOOL_LOG")
                                : QDir::current().filePath(QStringLiteral("faketool.log"));
    QFile log(logName);
    if (log.open(QIODevice::Append)) {
        log.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
        log.close();
    }

    if (self.contains(QLatin1String("tasm")) && !args.isEmpty()) {
        // "Ассемблирование" in the DOS console's code page 866, then a plain line.
        std::fputs("\x80\xe1\xe1\xa5\xac\xa1\xab\xa8\xe0\xae\xa2\xa0\xad\xa8\xa5\r\n", stdout);
        std::printf("Assembling file: %s\n", qPrintable(args.last()));
        QFile obj(targetOf(args.last(), QStringLiteral("obj")));
        if (obj.open(QIODevice::WriteOnly))
            obj.write("OBJ");
    } else if (self.contains(QLatin1String("tlink")) && !args.isEmpty()) {
        const QString extension
            = args.contains(QStringLiteral("/t")) ? QStringLiteral("com") : QStringLiteral("exe");
        const QString program = targetOf(args.last(), extension);
        QFile::remove(program);
        QFile::copy(QCoreApplication::applicationFilePath(), program);
        std::printf("Linking %s\n", qPrintable(args.last()));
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
    if (qEnvironmentVariableIntValue("FAKETOOL_HANG") == 1) {
        for (;;)
            QThread::sleep(1);
    }
    return qEnvironmentVariableIntValue("FAKETOOL_EXIT");
}
