// SPDX-License-Identifier: MIT
#include "zelmarerror.h"

// Keeps the UTF-8 bytes in the object, because what() returns a pointer into them.
ZelmarError::ZelmarError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{}

QString withFullStop(const QString &message)
{
    if (message.isEmpty() || message.endsWith(QLatin1Char('.')))
        return message;
    return message + QLatin1Char('.');
}
