// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>

#include <memory>

/// An X server of the test's own (Xvfb) for the programs a test shows in a window, such as
/// DOSBox. Xvfb picks a free display itself, which xvfb-run does racily when tests run side by
/// side. It does not reset when its last client leaves: SDL opens the display, closes it and
/// opens it again at once, and a server that is resetting refuses that second connection. A
/// server is handed out only once a client has connected to it; one that does not answer is
/// replaced by a new one, a few times over.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    /// Starts the server; false, with error() saying why, when none could be had.
    bool start();
    /// ":N", for DISPLAY.
    const QString &display() const { return m_display; }
    const QString &error() const { return m_error; }

private:
    bool startOnce();
    bool answers() const;
    void stop();

    std::unique_ptr<QProcess> m_process;
    QString m_display;
    QString m_error;
};
