// SPDX-License-Identifier: MIT
#include "wineinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

/// The commands that add Wine's 32-bit part on Debian's amd64 machines.
const QString Install32Bit = QStringLiteral(
    "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install %1wine32:i386");

enum class ElfClass { None, Bits32, Bits64 };

// Reads the magic number and the class byte that open an ELF file. A file that cannot be opened or
// is too short gives None, as does any other format, and wineRuns32Bit then treats it as a script.
ElfClass elfClass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ElfClass::None;
    const QByteArray head = file.read(5);
    // The literal is split because E is a hexadecimal digit, which the \x7f escape would otherwise
    // swallow.
    if (head.size() < 5
        || !head.startsWith("\x7f"
                            "ELF"))
        return ElfClass::None;
    switch (head.at(4)) {
    case 1:
        return ElfClass::Bits32;
    case 2:
        return ElfClass::Bits64;
    default:
        return ElfClass::None;
    }
}

} // namespace

WineInstall findWine()
{
    WineInstall wine;
    wine.launcher = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.launcher.isEmpty())
        wine.launcher = QStandardPaths::findExecutable(QStringLiteral("wine64"));
    wine.runs32Bit = !wine.launcher.isEmpty() && wineRuns32Bit(wine.launcher);
    return wine;
}

bool wineRuns32Bit(const QString &launcher)
{
    // Links are followed first because the file's real name and folder decide below. A missing
    // file or a broken link gives an empty path, hence false.
    const QFileInfo file(QFileInfo(launcher).canonicalFilePath());
    if (!file.isFile())
        return false;
    switch (elfClass(file.filePath())) {
    case ElfClass::Bits32:
        return true;
    case ElfClass::Bits64:
        // A link called wine that leads to wine64 counts as wine64.
        return file.fileName() == QLatin1String("wine");
    case ElfClass::None:
        break;
    }
    // Debian's script starts ../lib/wine/wine when it may, else ../lib/wine/wine64.
    const QFileInfo loader32(file.dir().filePath(QStringLiteral("../lib/wine/wine")));
    if (loader32.isFile() && loader32.isExecutable())
        return true;
    // With wine64 alone the answer is false; with neither loader there it is true.
    return !QFileInfo::exists(file.dir().filePath(QStringLiteral("../lib/wine/wine64")));
}

QString wineMissingMessage(bool program32Bit)
{
    // The %1 in the commands takes "wine " here, so wine and wine32:i386 are installed together.
    if (program32Bit)
        return QStringLiteral("Для запуска 32-разрядных программ Windows (TASM32, TLINK32) нужен "
                              "Wine с 32-разрядной частью. Установите его командами: ")
               + Install32Bit.arg(QStringLiteral("wine "));
    return QStringLiteral("Для запуска программ Windows нужен Wine. Установите его командой: "
                          "sudo apt install wine");
}

QString wine32MissingMessage(const QString &program)
{
    // Wine is already installed, so an empty string takes the place of %1. The program's name is
    // filled in before the commands are appended, so the two replacements cannot mix.
    return QStringLiteral("Программа «%1» 32-разрядная, а установленный Wine запускает только "
                          "64-разрядные программы: нет его 32-разрядной части (пакет wine32). "
                          "Установите её командами: ")
               .arg(QDir::toNativeSeparators(program))
           + Install32Bit.arg(QString());
}
