// SPDX-License-Identifier: MIT
#include "dossession.h"

#include "core/platform/paths.h"
#include "core/toolchain/dos/dosdisk.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr qint64 SweepAgeSeconds = 24 * 60 * 60;

QString locateDosBox(const QString &dosbox)
{
    if (lastSeparator(dosbox) < 0)
        return QStandardPaths::findExecutable(dosbox);
    const QFileInfo file(dosbox);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

} // namespace

DosSession::~DosSession()
{
    removeFolder();
}

QString DosSession::dosboxMissingMessage(const QString &dosbox)
{
    const QString install = QStringLiteral("Для запуска программ DOS нужен DOSBox. Установите его "
                                           "командой: sudo apt install dosbox");
    if (dosbox == QLatin1String("dosbox"))
        return install;
    // Another DOSBox named in the settings file: say which one is missing.
    return install
           + QStringLiteral(". Программа «%1», указанная в файле настроек (раздел Path, ключ "
                            "DosBox), не найдена.")
                 .arg(QDir::toNativeSeparators(dosbox));
}

bool DosSession::fail(QString message)
{
    removeFolder();
    m_plan = {};
    m_names = {};
    m_launch = {};
    m_error = std::move(message);
    return false;
}

void DosSession::removeFolder()
{
    if (!m_staging.folder.isEmpty())
        QDir(m_staging.folder).removeRecursively();
    m_staging = {};
}

bool DosSession::prepare(const ToolCommand &command,
                         const QString &currentDir,
                         const Options &options)
{
    removeFolder();
    m_error.clear();
    m_plan = {};
    m_names = {};
    m_launch = {};
    const QString current = QDir::cleanPath(QDir(currentDir).absolutePath());
    sweep();

    const QString dosbox = locateDosBox(options.dosbox);
    if (dosbox.isEmpty())
        return fail(dosboxMissingMessage(options.dosbox));
    const QString tool = locateTool(command.program, current);
    if (tool.isEmpty())
        return fail(QStringLiteral("Программа «%1» не найдена.").arg(command.program));
    // A copy cut short leaves DOSBox waiting for ever, and one that is only a header is no
    // program; neither is started.
    const QString damaged = damagedDosProgramMessage(tool);
    if (!damaged.isEmpty())
        return fail(damaged);

    const bool visible = options.mode == Mode::Visible;
    m_plan = planDosRun({command, current, tool, visible}, HostDisk());
    if (!m_plan.error.isEmpty())
        return fail(m_plan.error);
    const QString staged = stageDosRun(m_plan, current, {visible, options.pauseAtEnd}, &m_staging);
    if (!staged.isEmpty())
        return fail(staged);

    m_names = DosNameMap(m_plan, current);

    const QString config = QDir(m_staging.folder).filePath(DosFiles::Config);
    m_launch.program = dosbox;
    m_launch.arguments
        = {QStringLiteral("-noconsole"), QStringLiteral("-conf"), QDir::toNativeSeparators(config)};
    m_launch.environment = QProcessEnvironment::systemEnvironment();
    if (!visible)
        m_launch.environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    m_launch.environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // DOSBox on Windows writes its console output to files in its working folder.
    m_launch.workingDirectory = m_staging.folder;
    return true;
}

QString DosSession::outputFile() const
{
    return folder().isEmpty() ? QString() : QDir(folder()).filePath(DosFiles::Output);
}

int DosSession::exitCode() const
{
    QFile status(QDir(folder()).filePath(DosFiles::Status));
    if (folder().isEmpty() || !status.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int code = status.readAll().trimmed().toInt(&ok);
    return ok && code >= 0 && code <= 255 ? code : -1;
}

QString DosSession::toUserNames(const QString &text) const
{
    return m_names.toUserNames(text, HostDisk());
}

ToolNameMapper DosSession::nameMapper() const
{
    return [names = m_names](const QString &nameAsWritten) {
        return names.realFile(nameAsWritten, HostDisk());
    };
}

QStringList DosSession::finish()
{
    if (folder().isEmpty())
        return {};
    const QStringList problems = putBackResults(m_staging);
    removeFolder();
    return problems;
}

bool DosSession::startDetached()
{
    QProcess process;
    process.setProgram(m_launch.program);
    process.setArguments(m_launch.arguments);
    process.setProcessEnvironment(m_launch.environment);
    process.setWorkingDirectory(m_launch.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (folder().isEmpty() || !process.startDetached())
        return fail(QStringLiteral("Не удалось запустить DOSBox: %1").arg(process.errorString()));
    // The window outlives this session; a later sweep removes the folder once it has closed.
    m_staging = {};
    return true;
}

void DosSession::sweep(const QString &root)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList folders = QDir(root).entryInfoList({DosFolderPrefix + QLatin1Char('*')},
                                                           QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : folders) {
        const QDir folder(info.absoluteFilePath());
        const QFileInfo config(folder.filePath(DosFiles::Config));
        const QDateTime made = config.exists() ? config.lastModified() : info.lastModified();
        if (folder.exists(DosFiles::Ended) || made.secsTo(now) >= SweepAgeSeconds)
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}
