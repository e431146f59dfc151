// SPDX-License-Identifier: MIT
#include "paths.h"

bool isPathSeparator(QChar c)
{
    return c == QLatin1Char('/');
}

bool programsHaveNoExtension()
{
    return true;
}
