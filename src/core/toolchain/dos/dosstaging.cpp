// SPDX-License-Identifier: MIT
#include "dosstaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A result of the tool's: a file whose base name is `base`, case aside, with an extension DOS
// could have written.
QFileInfoList results(const QString &folder, const QString &base)
{
    QFileInfoList out;
    for (const QFileInfo &file :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (file.completeBaseName().compare(base, Qt::CaseInsensitive) == 0
            && file.suffix().size() <= 3)
            out << file;
    }
    return out;
}

QString withSuffix(const QString &base, const QFileInfo &file)
{
    return file.suffix().isEmpty() ? base : base + QLatin1Char('.') + file.suffix().toLower();
}

} // namespace

QString stageDosRun(const DosPlan &plan,
                    const QString &currentDir,
                    const DosBatchOptions &options,
                    DosStaging *staging)
{
    *staging = {};
    staging->currentDir = currentDir;
    QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + DosFolderPrefix
                         + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        return QStringLiteral("Не удалось создать временную папку для DOSBox: %1")
            .arg(folder.errorString());
    if (folder.path().contains(QLatin1Char('"')))
        return QStringLiteral("Путь временной папки «%1» содержит двойную кавычку: DOSBox не "
                              "может её подключить.")
            .arg(QDir::toNativeSeparators(folder.path()));
    const QDir dir(folder.path());

    for (const DosPlan::Copy &copy : plan.copies) {
        if (!QFile::copy(copy.realFile, dir.filePath(copy.fileName)))
            return QStringLiteral("Не удалось скопировать «%1» во временную папку DOSBox.")
                .arg(copy.userText);
    }
    if (!writeFile(dir.filePath(DosFiles::Batch), dosBatchFile(plan, options))
        || !writeFile(dir.filePath(DosFiles::Config),
                      dosBoxConfig(plan, folder.path(), options.visible)))
        return QStringLiteral("Не удалось записать файлы DOSBox во временную папку «%1».")
            .arg(QDir::toNativeSeparators(folder.path()));

    for (const QFileInfo &file :
         QDir(currentDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        staging->before.insert(file.fileName(), {file.size(), file.lastModified()});
    staging->copies = plan.copies;
    staging->inputs = plan.inputs;
    folder.setAutoRemove(false);
    staging->folder = folder.path();
    return {};
}

QStringList putBackResults(const DosStaging &staging)
{
    QStringList problems;
    const auto move = [&problems](const QString &from, const QString &to) {
        const QFileInfo target(to);
        if (target.exists() && target.canonicalFilePath() != QFileInfo(from).canonicalFilePath())
            QFile::remove(to);
        if (!QFile::rename(from, to))
            problems << QStringLiteral("Не удалось переименовать «%1» в «%2».")
                            .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
    };
    const QDir current(staging.currentDir);
    for (const DosPlan::Copy &copy : staging.copies) {
        for (const QFileInfo &file : results(staging.currentDir, copy.shortBase))
            move(file.filePath(), current.filePath(withSuffix(copy.realBase, file)));
        for (const QFileInfo &file : results(staging.folder, copy.shortBase)) {
            if (file.fileName() != copy.fileName)
                move(file.filePath(),
                     QDir(copy.realFolder).filePath(withSuffix(copy.realBase, file)));
        }
    }
    for (const DosPlan::Input &input : staging.inputs) {
        for (const QFileInfo &file : results(staging.currentDir, input.realBase)) {
            const QString name = withSuffix(input.realBase, file);
            const auto before = staging.before.constFind(file.fileName());
            const bool changed = before == staging.before.cend() || before->size != file.size()
                                 || before->modified != file.lastModified();
            if (file.fileName() != name && changed)
                move(file.filePath(), current.filePath(name));
        }
    }
    return problems;
}
