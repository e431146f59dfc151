// SPDX-License-Identifier: MIT
#pragma once

#include "core/platform/paths.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QProcess;

/// Files the tests need that only some systems can make. Each says whether it could; a test
/// skips where it could not. (A hard link is the program's own makeHardLink.)

/// While it lives, every write of this process past `bytes` into a file fails with the system's
/// "File too large", as on a full disk, and the system sends the signal that ends a process
/// which has not prepared for it (the program does, at start). The limit is lifted again when
/// the object goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }
    /// The system's reason for a write past the limit, in the language of the messages.
    static QString reason();

private:
    bool m_active = false;
    unsigned long long m_previous = 0;
};

/// While it lives, no new file can be created in `folder`, by this user or by root, while the
/// files in it stay writable: a folder without write permission, or, for root, whom permissions
/// do not stop, an immutable one. Undone when the object goes.
class FolderWithoutNewFiles
{
public:
    explicit FolderWithoutNewFiles(const QString &folder);
    ~FolderWithoutNewFiles();
    FolderWithoutNewFiles(const FolderWithoutNewFiles &) = delete;
    FolderWithoutNewFiles &operator=(const FolderWithoutNewFiles &) = delete;

    bool isActive() const { return m_active; }
    /// The system's reason for a file that cannot be created there.
    QString reason() const;

private:
    QString m_folder;
    bool m_active = false;
    bool m_immutable = false;
    uint m_mode = 0; ///< the folder's permissions before
};

/// Gives every process `process` starts the file-size limit `bytes` (see FileSizeLimit), set in
/// the child itself so that this process keeps none. False where the system has no such limit.
bool limitChildFileSize(QProcess &process, qint64 bytes);

/// Writes a file under a name given as the system's bytes, which need not be UTF-8 (and so
/// need not be one that Qt's file classes can name). False where the system takes no such names.
bool writeFileWithNativeName(const QByteArray &path, const QByteArray &bytes);
/// Removes such a file, which Qt's own classes (a QTemporaryDir too) cannot name.
void removeFileWithNativeName(const QByteArray &path);

bool makeFifo(const QString &fileName);
bool runsAsRoot();

/// The requests a process can be ended by, where the system has them.
enum class EndRequest { Terminate, Interrupt, Hangup, Kill };
/// Sends the request to the process; false where it could not be sent.
bool sendEndRequest(qint64 pid, EndRequest request);
/// Stops the process where it stands, as a stuck program: it neither runs nor ends until it is
/// killed. False where the system cannot.
bool freezeProcess(qint64 pid);
/// The processes whose arguments hold `text`, where the system shows them (/proc); nothing
/// elsewhere. `known` says whether it could look.
QList<qint64> processesNaming(const QString &text, bool *known = nullptr);
/// The children of this process that are still running (not those ended and waiting to be
/// reaped), where the system shows them (/proc); nothing elsewhere.
QList<qint64> runningChildren();
/// Gives the file another owner and group (by number).
bool changeOwner(const QString &fileName, uint owner, uint group);
