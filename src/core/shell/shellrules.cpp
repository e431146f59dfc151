// SPDX-License-Identifier: MIT
#include "shellrules.h"

// Works out what the main window shows and where, each result from the arguments alone: clock
// text, control positions, the file to open and keyboard letters.
QString clockText(const QTime &time)
{
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

MainLayout mainLayout(int W, int H)
{
    MainLayout l;
    l.memo = QRect(0, 0, W - MemoExtraWidth, H - MemoExtraHeight);
    // The page control fills the client area: the outer size less the frame and the menu bar.
    l.pageControl = QRect(0, 0, W - OuterExtraWidth, H - OuterExtraHeight);
    l.panel1 = QRect(3, H - 71, 54, 19);
    l.panel2 = QRect(58, H - 71, 54, 19);
    l.panel3 = QRect(W - 103, H - 71, 91, 19);
    // Integer division rounds the middle down: W = 465 gives 232, so this button covers x 127 to
    // 231 and bitBtn4 starts at 240.
    l.bitBtn3 = QRect(W / 2 - 105, H - 72, 105, 21);
    l.bitBtn4 = QRect(W / 2 + 8, H - 72, 105, 21);
    return l;
}

QSize outerSizeForMemo(const QSize &memo)
{
    return memo + QSize(MemoExtraWidth, MemoExtraHeight);
}

QString paramFileName(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return {};
    return arguments.last();
}

QChar russianLetterOnKey(QChar latin)
{
    static const QString latinKeys = QStringLiteral("QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`");
    static const QString russianKeys = QStringLiteral("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ");
    // The index pairs the two strings, so they must keep equal length and order: 'a' is raised to
    // 'A', found at 12, and gives 'Ф'.
    const qsizetype at = latinKeys.indexOf(latin.toUpper());
    return at < 0 ? QChar() : russianKeys.at(at);
}
