// SPDX-License-Identifier: MIT
#include "processwarnings.h"

#include <QtGlobal>

namespace {

// Installs a message handler that keeps texts beginning with "QProcess" and passes each message
// on. The handler is a plain function, so its state is global and one collector should live at a
// time.
QtMessageHandler previousHandler = nullptr;
QStringList collected;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QProcess")))
        collected << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

ProcessWarnings::ProcessWarnings()
{
    // Drops anything an earlier collector left untaken.
    collected.clear();
    previousHandler = qInstallMessageHandler(collect);
}

ProcessWarnings::~ProcessWarnings()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QStringList ProcessWarnings::take()
{
    QStringList out;
    out.swap(collected);
    return out;
}
