// SPDX-License-Identifier: MIT
#include "shellopener.h"

#include <QDesktopServices>
#include <QUrl>

// Passes the target unchanged to Qt, which recognises local documents by their "file" scheme.
void QtShellOpener::open(const QUrl &target)
{
    QDesktopServices::openUrl(target);
}
