// SPDX-License-Identifier: MIT
#include "paths.h"

qsizetype lastSeparator(const QString &name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (isPathSeparator(name.at(i)))
            return i;
    }
    return -1;
}
