// SPDX-License-Identifier: MIT
#include "xvfbserver.h"

#include <QStandardPaths>

namespace {

// Runs a private Xvfb process and gives out its display name only once a client could connect to
// it. start() makes up to three attempts through startOnce(), which launches the process, reads
// its display number and has answers() probe it. stop() follows each failed attempt, so the next
// one begins with no process and an empty display, while m_error keeps the reason of the last
// failure.
constexpr int Attempts = 3;
constexpr int WaitMs = 15000;

} // namespace

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start()
{
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (startOnce())
            return true;
        stop();
    }
    return false;
}

bool XvfbServer::startOnce()
{
    m_process = std::make_unique<QProcess>();
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // The display number arrives on standard output once the server listens.
    m_process->start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"),
                      QStringLiteral("1"),
                      QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"),
                      QStringLiteral("-noreset"),
                      QStringLiteral("-screen"),
                      QStringLiteral("0"),
                      QStringLiteral("800x600x24")});
    // Output may come in pieces, so this waits until a whole line is buffered. Each wait has its
    // own 15 seconds and ends early if the process exits.
    while (!m_process->canReadLine() && m_process->waitForReadyRead(WaitMs)) {
    }
    const QString number = QString::fromLatin1(m_process->readLine().trimmed());
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display: %1").arg(m_process->errorString());
        return false;
    }
    // Set before answers(), which passes m_display to the probe; a number of 99 becomes ":99".
    m_display = QLatin1Char(':') + number;
    if (!answers()) {
        m_error = QStringLiteral("Xvfb on %1 took no client").arg(m_display);
        return false;
    }
    return true;
}

bool XvfbServer::answers() const
{
    // xdpyinfo (x11-utils) connects as any X client does; without it the server is taken as it
    // is.
    const QString probe = QStandardPaths::findExecutable(QStringLiteral("xdpyinfo"));
    if (probe.isEmpty())
        return true;
    QProcess client;
    client.setStandardInputFile(QProcess::nullDevice());
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    client.start(probe, {QStringLiteral("-display"), m_display});
    if (!client.waitForFinished(WaitMs)) {
        client.kill();
        client.waitForFinished();
        return false;
    }
    // An exit code means something only after a normal exit, so a crashed probe counts as no
    // answer.
    return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
}

void XvfbServer::stop()
{
    m_display.clear();
    if (!m_process)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(5000))
        m_process->kill();
    // Collects the process after a kill; it returns at once if terminate() was enough.
    m_process->waitForFinished(5000);
    m_process.reset();
}
