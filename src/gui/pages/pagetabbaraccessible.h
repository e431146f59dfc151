// SPDX-License-Identifier: MIT
#pragma once

class QTabBar;

/// Gives `bar` an accessible interface that speaks only of the tabs the user can see: a hidden
/// tab is listed as invisible, has no place on the screen and cannot be pressed, and a disabled
/// one cannot be pressed either. Qt's own interface lists every tab as showing and presses any,
/// so an accessibility client could select a tab the user cannot see. Call it before anything
/// asks for the bar's accessible interface.
void usePageTabBarAccessible(QTabBar *bar);
