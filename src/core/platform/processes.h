// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// True when the process `pid` is running and, where the system shows a process's arguments,
/// was started with `argument` among them, so that a process that took over a used number is
/// not taken for it. False when it has ended.
bool processRunsWith(qint64 pid, const QString &argument);
