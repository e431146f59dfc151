// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

/// How a second copy of the program hands its request to the running one: a local socket in the
/// folder of the single-instance lock, open to this user only. The running copy listens; a copy
/// that did not get the lock sends what it was asked to do (open a file, or only come to the
/// front) and ends.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    /// A request: "open" and an absolute file name, or "raise".
    using Request = QStringList;

    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    /// Starts listening in `lockFolder`; only the holder of the lock may call it, since it takes
    /// the place of whatever a copy that died left there. False when the socket cannot be made.
    bool listen(const QString &lockFolder);

    /// Sends a request to the copy listening in `lockFolder` and waits (at most `timeoutMs`) for
    /// it to take it; false when no copy took it.
    static bool send(const QString &lockFolder, const Request &request, int timeoutMs = 3000);

    static QString socketName(const QString &lockFolder);

signals:
    void requestReceived(const InstanceChannel::Request &request);

private:
    void accept();

    QLocalServer *m_server = nullptr;
};
