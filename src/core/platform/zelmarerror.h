// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// The program's own error type: raised inside a command when a file cannot be read or written,
/// a settings write is refused and the like. The command's entry point catches it and shows the
/// message in the standard error box.
class ZelmarError : public std::exception
{
public:
    explicit ZelmarError(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

/// The message as the standard error box shows it: a full stop is added when it has none.
QString withFullStop(const QString &message);
