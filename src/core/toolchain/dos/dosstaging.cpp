// SPDX-License-Identifier: MIT
#include "dosstaging.h"

#include "core/platform/paths.h"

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

// A second name of the file; where there can be none, a copy that keeps the file's time, so that
// a copy the tool did not touch puts back the same file.
bool showUnderShortName(const DosPlan::Shown &shown)
{
    if (makeHardLink(shown.realFile, shown.shortFile))
        return true;
    if (!QFile::copy(shown.realFile, shown.shortFile))
        return false;
    QFile copy(shown.shortFile);
    if (copy.open(QIODevice::ReadWrite)
        && copy.setFileTime(QFileInfo(shown.realFile).lastModified(),
                            QFileDevice::FileModificationTime))
        return true;
    QFile::remove(shown.shortFile);
    return false;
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

    for (const DosPlan::Shown &shown : plan.shown) {
        if (!showUnderShortName(shown)) {
            for (const DosPlan::Shown &made : std::as_const(staging->shown))
                QFile::remove(made.shortFile);
            staging->shown.clear();
            return QStringLiteral("Не удалось дать файлу «%1» короткое имя «%2» для DOS.")
                .arg(QDir::toNativeSeparators(shown.realFile),
                     QFileInfo(shown.shortFile).fileName());
        }
        staging->shown << shown;
    }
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
    // What the tool deleted under the short name goes under the real name too; what it left,
    // written again or not, is put back below like any other result.
    for (const DosPlan::Shown &shown : staging.shown) {
        if (!QFileInfo::exists(shown.shortFile) && !QFile::remove(shown.realFile)
            && QFileInfo::exists(shown.realFile))
            problems << QStringLiteral("Не удалось удалить «%1».")
                            .arg(QDir::toNativeSeparators(shown.realFile));
    }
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
