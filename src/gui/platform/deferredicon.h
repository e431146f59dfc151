// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

/// An icon of the picture file `fileName` that reads and renders the file only when the icon is
/// first drawn or measured; until then it costs nothing but its name. For the many menu items
/// whose pictures are seen only once a menu opens. Drawn, it is the same as QIcon(fileName).
QIcon deferredIcon(const QString &fileName);
