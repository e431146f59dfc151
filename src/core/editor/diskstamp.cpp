// SPDX-License-Identifier: MIT
#include "diskstamp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString cleanAbsolute(const QString &fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

QByteArray digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace

bool DiskStamp::isFor(const QString &fileName) const
{
    return isKnown() && !fileName.isEmpty() && file == cleanAbsolute(fileName);
}

DiskStamp stampOf(const QString &fileName, QByteArrayView bytes)
{
    return {cleanAbsolute(fileName), true, bytes.size(), digestOf(bytes)};
}

DiskStamp stampOfMissing(const QString &fileName)
{
    return {cleanAbsolute(fileName), false, 0, {}};
}

bool changedSince(const DiskStamp &stamp)
{
    if (!stamp.isKnown())
        return false;
    // What is no regular file now is left to the write, which refuses it.
    const QFileInfo info(stamp.file);
    if (!info.isFile())
        return false;
    if (!stamp.existed)
        return true;
    // A file of another size has changed; one of the same size is read and compared.
    if (info.size() != stamp.size)
        return true;
    QFile file(stamp.file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(stamp.size + 1);
    if (file.error() != QFileDevice::NoError)
        return false;
    return bytes.size() != stamp.size || digestOf(bytes) != stamp.digest;
}
