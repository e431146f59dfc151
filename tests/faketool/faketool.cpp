// SPDX-License-Identifier: MIT
// A stand-in for the assembler, the linker, the built program and the debugger in tests. Its
// behaviour follows its own file name: a name holding "tasm" acts as the assembler (writes the
// .obj of its last argument), "tlink" as the linker (writes the .exe, or the .com with /t, as a
// copy of itself so that it can be started), anything else only records. Every run appends one
// JSON line {"tool", "cwd", "args"} to $FAKETOOL_LOG (or faketool.log in its working folder).
// $FAKETOOL_EXIT sets the exit code, $FAKETOOL_LINES prints that many lines, $FAKETOOL_HANG=1
// waits until killed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>

static QString targetOf(const QString &name, const QString &extension)
{
    const QString bare = QFileInfo(name).fileName();
    const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? bare : bare.left(dot)) + QLatin1Char('.') + extension;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const QString self = QFileInfo(args.takeFirst()).fileName().toLower();

    QJsonObject record{{"tool", self},
                       {"cwd", QDir::currentPath()},
                       {"args", QJsonArray::fromStringList(args)}};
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
        const QString extension = args.contains(QStringLiteral("/t")) ? QStringLiteral("com")
                                                                       : QStringLiteral("exe");
        const QString program = targetOf(args.last(), extension);
        QFile::remove(program);
        QFile::copy(QCoreApplication::applicationFilePath(), program);
        std::printf("Linking %s\n", qPrintable(args.last()));
    }

    const int lines = qEnvironmentVariableIntValue("FAKETOOL_LINES");
    for (int i = 1; i <= lines; ++i)
        std::printf("line %d\n", i);
    std::fflush(stdout);
    if (qEnvironmentVariableIntValue("FAKETOOL_HANG") == 1) {
        for (;;)
            QThread::sleep(1);
    }
    return qEnvironmentVariableIntValue("FAKETOOL_EXIT");
}
