// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/dos/dosbatch.h"
#include "core/toolchain/dos/dosplan.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/// What a DOS session put on the disk, and what putting the results back needs to know.
struct DosStaging
{
    struct Snapshot
    {
        qint64 size = 0;
        QDateTime modified;
    };

    QString folder;     ///< the private folder, drive D:
    QString currentDir; ///< the current folder, where the tool writes its results
    QList<DosPlan::Copy> copies;
    QList<DosPlan::Input> inputs;
    /// The real-named results the tool sees under short names in the current folder.
    QList<DosPlan::Shown> shown;
    /// The current folder's files before the run, so that only what the tool wrote is renamed.
    QHash<QString, Snapshot> before;
};

/// The prefix of a private folder's name in the temporary folder.
inline const QLatin1String DosFolderPrefix("zelmar-dos-");

/// Makes the private folder in the temporary folder, copies the plan's files into it and writes
/// the batch file and DOSBox's configuration there, and gives the real-named results the plan
/// shows their short names in the current folder too (a second name of the same file where the
/// file system allows it, else a copy with the same time). Returns an empty text, or why it
/// failed in Russian; then nothing is left behind.
QString stageDosRun(const DosPlan &plan,
                    const QString &currentDir,
                    const DosBatchOptions &options,
                    DosStaging *staging);

/// After the run: puts the results the tool left under short names back under their real names
/// (in the current folder, and next to the real file for those it wrote beside its input in the
/// private folder), removes a shown result the tool deleted under its real name too, and gives
/// what DOS wrote in capitals for a DOS-named input the case the build commands look for.
/// Returns a line for each result that could not be put back.
QStringList putBackResults(const DosStaging &staging);
