// SPDX-License-Identifier: MIT
#include "runoutcome.h"

namespace {

QString countsText(const MessageCounts &counts)
{
    return QStringLiteral("Ошибок: %1, предупреждений: %2").arg(counts.errors).arg(counts.warnings);
}

} // namespace

// The order of the tests is the rule: the first that applies decides, so later ones may rely on
// the process having started and ended by itself.
RunOutcome runOutcome(const MessageCounts &counts, const ToolExit &exit)
{
    if (!exit.started)
        return {false, QStringLiteral("Не удалось запустить")};
    if (exit.stopped || exit.crashed) {
        // A run marked both stopped and crashed is reported as stopped.
        const QString ended
            = exit.stopped ? QStringLiteral("Прервано") : QStringLiteral("Аварийное завершение");
        if (counts.errors == 0 && counts.warnings == 0)
            return {false, ended};
        return {false, ended + QStringLiteral(". ") + countsText(counts)};
    }
    if (!exit.failure.isEmpty())
        return {false, QStringLiteral("Ошибка: ") + exit.failure};
    // Counted errors fail the run even when the exit code is 0.
    if (counts.errors > 0)
        return {false, countsText(counts)};
    // An unknown exit code counts as a failure, even with no errors listed; success needs a
    // recorded 0.
    if (!exit.exitCodeKnown || exit.exitCode != 0) {
        QString text = exit.exitCodeKnown
                           ? QStringLiteral("Ошибка: код завершения %1").arg(exit.exitCode)
                           : QStringLiteral("Ошибка: код завершения неизвестен");
        if (counts.warnings > 0)
            text += QStringLiteral(", предупреждений: %1").arg(counts.warnings);
        return {false, text};
    }
    // Warnings alone leave the run successful but replace the plain success text with the counts.
    if (counts.warnings > 0)
        return {true, countsText(counts)};
    return {true, QStringLiteral("Успешно")};
}
