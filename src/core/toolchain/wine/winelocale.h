// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

/// The ANSI code page of a Windows program run through Wine in this environment, which its
/// console output is written in: Wine takes it from the locale the environment names (LC_ALL,
/// else LC_CTYPE, else LANG; "ru_RU.UTF-8" gives 1251) and, as Wine 8 does, gives 1250 to the
/// Central European languages, 1251 to Russian and the other Cyrillic ones it knows, 1253 to
/// Greek, 1254 to Turkish, 1255 to Hebrew, 1256 to Arabic, Persian and Urdu, 1257 to the Baltic
/// languages, 1258 to Vietnamese, 874 to Thai, 932 to Japanese, 936 and 950 to Chinese, 949 to
/// Korean, and 1252 to everything else, "C" and "POSIX" included. (A locale that is named but
/// not installed leaves Wine in "C", with 1252; the one a desktop session names is installed.)
int wineAnsiCodePage(const QProcessEnvironment &environment);

/// The decoder's name of a Windows code page: "windows-1251".
QByteArray windowsCodePageName(int codePage);
