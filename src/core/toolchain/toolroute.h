// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"
#include "core/toolchain/messages/messagefile.h"

#include <QByteArrayView>
#include <QProcessEnvironment>
#include <QRegularExpression>

/// What to start for a run: the program with its arguments (never a shell), its environment and
/// the folder it runs in.
struct ProcessLaunch
{
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    QString workingDirectory;
    /// The code page of the output lines that are not UTF-8; empty for the DOS console's, 866.
    QByteArray outputCodePage;
    /// When valid, a line of the output that it matches is the loader's own word that it could
    /// not run the program, whatever the exit code says: the run then fails, and
    /// `loaderFailure` says why.
    QRegularExpression loaderFailureMark;
    QString loaderFailure;
};

/// What a program file holds, judged by its content.
enum class ExecutableKind {
    Dos,     ///< an MZ executable without a PE header, or a .com file
    Windows, ///< a PE executable
    Other,   ///< anything else: a program of this system, a script, no file at all
};

/// What a Windows program needs of Wine, by its PE header.
enum class WindowsProgramKind {
    X86,   ///< a 32-bit x86 program (PE32 for the i386), as TASM32 and TLINK32 are
    X64,   ///< a 64-bit x86 program (PE32+ for the AMD64)
    Other, ///< another processor, or a header that says neither (Wine itself judges it)
};

/// Reads the machine field of a PE executable's file header and the magic of its optional
/// header: 0x14C with PE32 (0x10B) is X86, 0x8664 with PE32+ (0x20B) is X64.
WindowsProgramKind windowsProgramKind(const QString &path);

/// Reads the first bytes of the file: "MZ" (or "ZM") with "PE\0\0" where the header's offset at
/// 0x3C points is Windows, without it DOS. A file named .com that starts otherwise is DOS too
/// (a .COM has no header), unless it is empty, larger than DOS loads as a .COM, or starts like
/// an ELF program or a script.
ExecutableKind executableKind(const QString &path);

/// True when an MZ executable's header fits the file: the image it describes (its pages, the
/// last one with the bytes it says) ends within the file and holds more than the header. False
/// for a copy cut short or one that is nothing but its header. `head` is the file's first bytes
/// (at least 28 of them when the file has that many), `size` the file's size.
bool mzImageFits(QByteArrayView head, qint64 size);

/// The message for a DOS program whose file cannot work ("Файл «…» повреждён или обрезан"),
/// judged by its MZ header; empty for one that can, and for a .COM file, which has no header.
QString damagedDosProgramMessage(const QString &path);

/// Why a file named as a tool is no program at all: empty, or text (no zero byte in its first
/// kilobytes and no "#!" start of a script); an empty text when it may be one.
QString notAProgramReason(const QString &path);

/// The file a tool path names, found as the run finds it: a bare name in the current folder
/// first, then on the search path (a program that may be run first, else any file of that name,
/// as DOS programs often are); a relative path against the current folder. Empty when there is
/// no such file.
QString locateTool(const QString &program, const QString &currentDir);

/// How a tool is started.
enum class ToolRoute { Direct, Wine, DosBox };

struct RouteChoice
{
    ToolRoute route = ToolRoute::Direct;
    QString toolFile;     ///< the tool's file, empty when none was found
    ProcessLaunch launch; ///< what to start on the direct and the Wine route
    QString error;        ///< when not empty, nothing may be started and this says why
    /// When not empty, the tool's file is no program: the run fails to start, and this says why.
    QString notAProgram;
    /// On the Wine route: maps the names the tool's messages give in Windows form (Z:\home\...)
    /// back to the files on this machine. Empty on the other routes.
    ToolNameMapper mapBack;
};

/// Chooses the route of a command run in `currentDir` by the content of its program file: DOS
/// programs go to DOSBox (the caller prepares a DosSession), Windows programs through Wine when
/// it is on the search path, everything else starts directly: the file found for the tool, or
/// the command's program as it stands when none was found.
///
/// A Windows program is refused when no Wine is installed, or when it is a 32-bit program and
/// the installed Wine has no 32-bit part (findWine), with the commands that install what is
/// missing. It gets its file arguments as names it reads (windowsArguments), its output is
/// decoded in the ANSI code page of Wine's locale, Wine's own word that it could not load the
/// program makes the run fail, and its messages' names are mapped back (`mapBack`).
RouteChoice chooseRoute(const ToolCommand &command, const QString &currentDir);
