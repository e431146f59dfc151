// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/dos/dosbatch.h"
#include "core/toolchain/dos/dosplan.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

/// What a DOS session put on the disk, and what putting the results back needs to know. It is
/// also written into the private folder, so that the next DOS run can finish the work of a
/// session whose program ended without doing it.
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
    /// Held while this program owns the private folder; a session whose lock is stale was left
    /// by a program that has ended.
    std::shared_ptr<QLockFile> lock;
};

/// The prefix of a private folder's name in the temporary folder.
inline const QLatin1String DosFolderPrefix("zelmar-dos-");

/// The files beside a private folder (its path and a suffix) that say who owns it; DOS, which
/// sees the folder as drive D:, does not see them.
namespace DosOwnerFiles {
/// The lock of the program that prepared the session, while it owns the folder.
inline const QLatin1String Lock(".lock");
/// What the session staged (DosStaging), for finishing its work after it.
inline const QLatin1String Record(".json");
/// The process number of a window's DOSBox, which owns the folder once started.
inline const QLatin1String Window(".pid");
inline QString of(const QString &folder, QLatin1String file)
{
    return folder + file;
}
/// Removes the private folder and the files beside it.
bool removeWithFolder(const QString &folder);
} // namespace DosOwnerFiles

/// Makes the private folder in the temporary folder and takes its lock, copies the plan's files
/// into it, writes the batch file and DOSBox's configuration there, records what it staged, and
/// gives the real-named results the plan shows their short names in the current folder too (a
/// second name of the same file where the file system allows it, else a copy with the same
/// time). Returns an empty text, or why it failed in Russian; then nothing is left behind.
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

/// The record a session wrote into its private folder; nothing when there is none to read.
std::optional<DosStaging> readDosStaging(const QString &folder);
