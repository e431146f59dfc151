// SPDX-License-Identifier: MIT
#include "instancechannel.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

namespace {

/// What a request begins with, so that anything else that finds the socket is ignored.
const QString Greeting = QStringLiteral("Zelmar request 1");
/// The running copy's answer once it has taken a request.
constexpr char Taken = '+';
/// A request is a few names: anything larger is no request of ours.
constexpr qint64 MaxRequestBytes = 64 * 1024;

} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
{}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketName(const QString &lockFolder)
{
    return QDir(lockFolder).filePath(QStringLiteral("Zelmar.socket"));
}

bool InstanceChannel::listen(const QString &lockFolder)
{
    const QString name = socketName(lockFolder);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that died would keep the name taken.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    return true;
}

void InstanceChannel::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MaxRequestBytes) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.setVersion(QDataStream::Qt_6_0);
            in.startTransaction();
            QString greeting;
            Request request;
            in >> greeting >> request;
            if (!in.commitTransaction())
                return; // the rest is still on its way
            if (greeting != Greeting || request.isEmpty()) {
                socket->abort();
                return;
            }
            socket->write(&Taken, 1);
            socket->flush();
            emit requestReceived(request);
        });
    }
}

bool InstanceChannel::send(const QString &lockFolder, const Request &request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The running copy may still be starting: it takes the lock before it listens.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketName(lockFolder));
        if (!socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            QThread::msleep(50);
            continue;
        }
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << Greeting << request;
        socket.write(bytes);
        if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        while (socket.bytesAvailable() < 1) {
            if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                return false;
        }
        char answer = 0;
        return socket.read(&answer, 1) == 1 && answer == Taken;
    }
    return false;
}
