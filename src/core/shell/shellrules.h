// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTime>

/// The clock panel's text: hours, minutes and seconds, two digits each, joined by ":".
QString clockText(const QTime &time);

/// Where the main window's controls go for an outer size W x H, each edge following the window's
/// right or lower edge or its middle
/// (W = central widget width + 8, H = central widget height + 46).
struct MainLayout
{
    QRect memo; ///< inside its tab sheet
    QRect pageControl;
    QRect panel1;
    QRect panel2;
    QRect panel3;
    QRect bitBtn3;
    QRect bitBtn4;
};
MainLayout mainLayout(int W, int H);

/// What the outer size adds to the memos' size: each memo is W - 15 x H - 99.
constexpr int MemoExtraWidth = 15;
constexpr int MemoExtraHeight = 99;
/// The outer size at which the memos are `memo`.
QSize outerSizeForMemo(const QSize &memo);

/// Outer size of the main window at its smallest.
constexpr int MinOuterWidth = 465;
constexpr int MinOuterHeight = 358;
/// What the outer size adds to the central widget's size.
constexpr int OuterExtraWidth = 8;
constexpr int OuterExtraHeight = 46;

/// The file named on the command line: the last argument after the program's own name when it
/// is not empty; an empty result means there is none.
QString paramFileName(const QStringList &arguments);

/// The Russian letter on the same key of a Russian (ЙЦУКЕН) keyboard as `latin` on a Latin
/// (QWERTY) one, in upper case ('A' gives 'Ф', ';' gives 'Ж'); a null character for a key that
/// has none. With the Latin layout active, Alt with a key then finds the menu whose Russian
/// mnemonic stands on it.
QChar russianLetterOnKey(QChar latin);
