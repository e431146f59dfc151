// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"

#include <QList>
#include <QString>

class DosDisk;

/// What a DOS run is to be, decided before anything changes on the disk: which host folders
/// become which drives, which files reach DOS as short-named copies, and the DOS command line.
///
/// The current folder is drive C: and the DOS current folder (C: is mounted higher when include
/// files reach above it with ".."), the session's private folder is drive D:, and every other
/// folder a name on the command line needs gets a drive of its own (E:, F:, ...).
struct DosPlan
{
    /// A host folder mounted as a DOS drive.
    struct Mount
    {
        QChar drive;
        QString root;
    };
    /// A file whose name DOS cannot take: it is copied into the private folder under a short
    /// name of its own, and the results the tool leaves under that name are put back under the
    /// real one.
    struct Copy
    {
        QString shortBase;  ///< ZS123ABC
        QString fileName;   ///< ZS123ABC.ASM, in the private folder
        QString userText;   ///< the name as the command gave it
        QString realFile;   ///< the real file, absolute
        QString realBase;   ///< "my prog"
        QString realFolder; ///< the folder of the real file
    };
    /// A result of an earlier run under a copy's real name ("my prog.obj"), which the tool sees
    /// under the copy's short name in the current folder ("ZS123ABC.OBJ") while it runs, so
    /// that what it does to it (writes it again, deletes it) reaches the real file afterwards.
    struct Shown
    {
        QString realFile;  ///< absolute
        QString shortFile; ///< absolute, in the current folder
    };
    /// A file in the current folder that DOS gets by its own name; what DOS writes in capitals
    /// under its base name gets the case the build commands look for.
    struct Input
    {
        QString realBase; ///< "prog" for prog.asm
    };

    /// When not empty, the run cannot go this way and this says why, in Russian.
    QString error;
    QList<Mount> mounts; ///< C: first; D:, the private folder, is not listed
    QString dosCurrent;  ///< the DOS current folder: "C:\" or "C:\SRC"
    QString toolFolder;  ///< the tool's DOS folder, first on DOS's search path
    QString dosTool;     ///< the tool as DOS names it: "E:\TASM.EXE" or "D:\ZS123ABC.EXE"
    QString tail;        ///< the command tail as DOS gets it, with its leading blank
    QList<Copy> copies;
    /// Short names an earlier run gave out that this one's tool may print without getting the
    /// file: the source an object file was assembled from names its module. Nothing is copied
    /// for them, and `userText` is empty.
    QList<Copy> earlierNames;
    QList<Input> inputs;
    QList<Shown> shown; ///< only for the assembler and the linker, whose results are put back

    QString dosCommandLine() const { return dosTool + tail; }
};

struct DosPlanRequest
{
    ToolCommand command;
    QString currentDir; ///< absolute and clean
    QString toolFile;   ///< the tool's file, absolute
    /// The built program or the debugger in a window: a program the debugger gets under a short
    /// name brings a copy of its source under the short name the assembler read it by.
    bool visible = false;
};

/// Plans the run from the command and what `disk` holds; reads, never writes. A file gets the
/// same short name in every plan where that name is free in the current folder. A file whose
/// name DOS can take but that has a case twin in its folder (PROG.ASM beside Prog.asm) is
/// copied too: DOSBox would open whichever of the two it meets first.
DosPlan planDosRun(const DosPlanRequest &request, const DosDisk &disk);
