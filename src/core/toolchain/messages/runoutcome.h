// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/messages/toolmessages.h"

#include <QString>

/// How a tool's process ended, as plain values.
struct ToolExit
{
    bool started = true;
    bool stopped = false; ///< ended by the stop button
    bool crashed = false; ///< ended by a crash of its own
    int exitCode = 0;
    /// False where the route could not learn the code (DOS did not find the tool, or DOSBox
    /// ended before the tool did): the run did not end as it should.
    bool exitCodeKnown = true;
    /// When not empty, the route's own word that the tool did not run, whatever its exit code
    /// says ("Wine не смог загрузить программу"): the run failed.
    QString failure;
};

/// The outcome of a run, for the end of the output and the output window's title.
struct RunOutcome
{
    bool success = false;
    QString text;
};

/// Decides the outcome from the run's messages and its exit status together.
///
/// A fatal message counts as an error. The run failed when the tool could not be started, was
/// stopped or crashed, reported an error (whatever its exit code, and whatever files it left
/// behind: the linker may write an .EXE and still report an error), or ended with a non-zero
/// exit code. The text is "Ошибок: N, предупреждений: M" when the run reported errors or
/// warnings, "Успешно" for a clean run; a non-zero exit code with no error reported reads
/// "Ошибка: код завершения N" (or "Ошибка: код завершения неизвестен" where the code could not
/// be learnt), a run that did not start "Не удалось запустить", a stopped one "Прервано" and a
/// crashed one "Аварийное завершение" (each with the counts that came before its end); a run
/// whose route says the tool did not run reads "Ошибка: " and what the route says.
RunOutcome runOutcome(const MessageCounts &counts, const ToolExit &exit);
