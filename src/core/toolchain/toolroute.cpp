// SPDX-License-Identifier: MIT
#include "toolroute.h"

#include "core/platform/paths.h"
#include "core/toolchain/wine/wineinstall.h"
#include "core/toolchain/wine/winelocale.h"
#include "core/toolchain/wine/winepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

namespace {

// DOS loads a .COM into one 64 KiB segment after the 256-byte PSP and refuses larger files.
constexpr qint64 MaxComSize = 0xFF00;
// The fixed part of an MZ header: signature, last page's bytes, pages, relocations, header size
// in paragraphs, memory, SS:SP, checksum, CS:IP, relocation table, overlay.
constexpr qsizetype MzHeaderSize = 28;
// How much of a file tells text from a program.
constexpr qint64 TextProbeSize = 4096;

// Where the PE header's offset stands in the MZ header.
constexpr qsizetype PeOffsetField = 0x3C;
// The PE signature, the file header (machine, sections, time stamp, symbols, the optional
// header's size, characteristics) and the optional header's magic.
constexpr qsizetype PeHeadSize = 4 + 20 + 2;
// Wine's line when it cannot load a program or the DLLs it needs, after the number of the thread
// that says it ("0024:err:module:import_dll Library X.dll ... not found"); WINEDEBUG keeps these
// lines. A tool's own text that merely holds the words does not match.
const QRegularExpression WineLoaderErrors(QStringLiteral("^[0-9a-f]+(:[0-9a-f]+)?:err:module:"));

/// The PE header's first bytes (from its signature on), or fewer when the file holds no more.
QByteArray peHead(QFile &file, const QByteArray &head)
{
    if (head.size() < PeOffsetField + 4)
        return {};
    const quint32 offset = qFromLittleEndian<quint32>(head.constData() + PeOffsetField);
    if (qint64(offset) + 4 > file.size() || !file.seek(offset))
        return {};
    return file.read(PeHeadSize);
}

bool hasPeHeader(QFile &file, const QByteArray &head)
{
    return peHead(file, head).startsWith(QByteArray("PE\0\0", 4));
}

} // namespace

WindowsProgramKind windowsProgramKind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WindowsProgramKind::Other;
    const QByteArray pe = peHead(file, file.read(0x40));
    if (pe.size() < PeHeadSize || !pe.startsWith(QByteArray("PE\0\0", 4)))
        return WindowsProgramKind::Other;
    const quint16 machine = qFromLittleEndian<quint16>(pe.constData() + 4);
    const quint16 magic = qFromLittleEndian<quint16>(pe.constData() + 24);
    if (machine == 0x14C && magic == 0x10B)
        return WindowsProgramKind::X86;
    if (machine == 0x8664 && magic == 0x20B)
        return WindowsProgramKind::X64;
    return WindowsProgramKind::Other;
}

ExecutableKind executableKind(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return ExecutableKind::Other;
    const QByteArray head = file.read(0x40);
    if (head.startsWith("MZ") || head.startsWith("ZM"))
        return hasPeHeader(file, head) ? ExecutableKind::Windows : ExecutableKind::Dos;
    const bool com
        = QFileInfo(path).suffix().compare(QLatin1String("com"), Qt::CaseInsensitive) == 0;
    if (!com || head.isEmpty() || file.size() > MaxComSize
        || head.startsWith("\x7f"
                           "ELF")
        || head.startsWith("#!"))
        return ExecutableKind::Other;
    return ExecutableKind::Dos;
}

bool mzImageFits(QByteArrayView head, qint64 size)
{
    if (head.size() < MzHeaderSize || size < MzHeaderSize)
        return false;
    const qint64 lastPageBytes = qFromLittleEndian<quint16>(head.data() + 2);
    const qint64 pages = qFromLittleEndian<quint16>(head.data() + 4);
    const qint64 headerBytes = qint64(qFromLittleEndian<quint16>(head.data() + 8)) * 16;
    // The last page counts whole when its byte count is 0.
    const qint64 imageEnd = pages * 512 - (lastPageBytes == 0 ? 0 : 512 - lastPageBytes);
    return pages > 0 && imageEnd <= size && headerBytes < imageEnd;
}

QString damagedDosProgramMessage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(MzHeaderSize);
    if (!head.startsWith("MZ") && !head.startsWith("ZM"))
        return {};
    if (mzImageFits(head, file.size()))
        return {};
    return QStringLiteral("Файл «%1» повреждён или обрезан. Скопируйте программу заново.")
        .arg(QDir::toNativeSeparators(path));
}

QString notAProgramReason(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(TextProbeSize);
    const QString name = QDir::toNativeSeparators(path);
    if (head.isEmpty())
        return QStringLiteral("файл «%1» пустой, это не программа").arg(name);
    if (head.startsWith("#!") || head.contains('\0'))
        return {};
    return QStringLiteral("файл «%1» — текст, а не программа").arg(name);
}

QString locateTool(const QString &program, const QString &currentDir)
{
    if (program.isEmpty())
        return {};
    if (lastSeparator(program) < 0) {
        const QFileInfo here(QDir(currentDir), program);
        if (here.isFile())
            return here.absoluteFilePath();
        const QString executable = QStandardPaths::findExecutable(program);
        if (!executable.isEmpty())
            return executable;
        // DOS programs copied from elsewhere seldom have the run bit; their route is decided by
        // their content all the same.
        const QStringList folders = QString::fromLocal8Bit(qgetenv("PATH"))
                                        .split(QDir::listSeparator(), Qt::SkipEmptyParts);
        for (const QString &folder : folders) {
            const QFileInfo file(QDir(folder), program);
            if (file.isFile())
                return file.absoluteFilePath();
        }
        return {};
    }
    const QFileInfo file(QDir(currentDir), program);
    return file.isFile() ? file.absoluteFilePath() : QString();
}

RouteChoice chooseRoute(const ToolCommand &command, const QString &currentDir)
{
    RouteChoice choice;
    choice.toolFile = locateTool(command.program, currentDir);
    choice.launch.program = command.program;
    choice.launch.arguments = command.arguments;
    choice.launch.environment = QProcessEnvironment::systemEnvironment();
    choice.launch.workingDirectory = currentDir;
    switch (choice.toolFile.isEmpty() ? ExecutableKind::Other : executableKind(choice.toolFile)) {
    case ExecutableKind::Dos:
        choice.route = ToolRoute::DosBox;
        choice.launch = {};
        break;
    case ExecutableKind::Windows: {
        choice.route = ToolRoute::Wine;
        const bool program32Bit = windowsProgramKind(choice.toolFile) == WindowsProgramKind::X86;
        const WineInstall wine = findWine();
        if (wine.launcher.isEmpty() || (program32Bit && !wine.runs32Bit)) {
            choice.error = wine.launcher.isEmpty() ? wineMissingMessage(program32Bit)
                                                   : wine32MissingMessage(choice.toolFile);
            choice.launch = {};
            break;
        }
        QProcessEnvironment &environment = choice.launch.environment;
        const WineDrives drives = WineDrives::ofPrefix(WineDrives::prefixOf(environment));
        choice.launch.program = wine.launcher;
        choice.launch.arguments = windowsArguments(command, currentDir, drives);
        choice.launch.arguments.prepend(choice.toolFile);
        choice.launch.outputCodePage = windowsCodePageName(wineAnsiCodePage(environment));
        choice.launch.loaderFailureMark = WineLoaderErrors;
        choice.launch.loaderFailure = QStringLiteral("Wine не смог загрузить программу");
        choice.mapBack = drives.nameMapper(currentDir);
        // Wine's notes and warnings would fill the tool output window; its word that it cannot
        // load the program stays.
        if (!environment.contains(QStringLiteral("WINEDEBUG")))
            environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all,err+module"));
        break;
    }
    case ExecutableKind::Other:
        choice.notAProgram = notAProgramReason(choice.toolFile);
        // The file found, so that a bare name in the current folder starts that one.
        if (!choice.toolFile.isEmpty())
            choice.launch.program = choice.toolFile;
        break;
    }
    return choice;
}
