// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// What a file held when a page last read or wrote it, so that a later write can tell whether
/// another program has changed the file since.
struct DiskStamp
{
    QString file; ///< the file, as a clean absolute path; empty when nothing is known
    bool existed = false;
    qint64 size = 0;
    QByteArray digest; ///< of the bytes it held

    bool isKnown() const { return !file.isEmpty(); }
    /// Whether the stamp describes the file of that name.
    bool isFor(const QString &fileName) const;
};

/// The file held these bytes.
DiskStamp stampOf(const QString &fileName, QByteArrayView bytes);
/// There was no file of that name.
DiskStamp stampOfMissing(const QString &fileName);

/// True when the file now holds something else than it did: other bytes, or it exists where
/// there was none. A stamp of nothing known, a file that has gone since (or is no regular file
/// now), and a file that cannot be read now count as unchanged: a write there replaces nothing
/// another program made that could be told.
bool changedSince(const DiskStamp &stamp);
