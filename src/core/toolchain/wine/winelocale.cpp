// SPDX-License-Identifier: MIT
#include "winelocale.h"

#include <QString>

namespace {

// One row of the table: the language must be in lower case, since the lookup compares it exactly
// with a lowered name.
struct LanguageCodePage
{
    const char *language;
    int codePage;
};

// Wine's choice for each language of a locale name, as Wine 8 makes it.
constexpr LanguageCodePage CodePages[] = {
    {"cs", 1250}, {"hr", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250},  {"sk", 1250},
    {"sl", 1250}, {"sq", 1250}, {"ru", 1251}, {"uk", 1251}, {"be", 1251},  {"bg", 1251},
    {"mk", 1251}, {"ky", 1251}, {"tt", 1251}, {"ba", 1251}, {"sah", 1251}, {"mn", 1251},
    {"tg", 1251}, {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"ar", 1256},  {"fa", 1256},
    {"ur", 1256}, {"et", 1257}, {"lt", 1257}, {"lv", 1257}, {"vi", 1258},  {"th", 874},
    {"ja", 932},  {"zh", 936},  {"ko", 949},
};

// Also the result when none of the three variables is set.
constexpr int DefaultCodePage = 1252;

} // namespace

int wineAnsiCodePage(const QProcessEnvironment &environment)
{
    QString locale;
    // A variable that is set but empty counts as unset, and the next one is asked.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        locale = environment.value(QLatin1String(name));
        if (!locale.isEmpty())
            break;
    }
    // language[_TERRITORY][.charset][@modifier]
    qsizetype end = 0;
    // For "ru_RU.UTF-8" this stops at 2, giving the language "ru" and the territory "RU".
    // "C.UTF-8" stops at 1, and "c" is in no row, so it gets 1252.
    while (end < locale.size() && !QStringView(u"_.@").contains(locale.at(end)))
        ++end;
    const QString language = locale.left(end).toLower();
    const QString territory = end < locale.size() && locale.at(end) == u'_'
                                  ? locale.mid(end + 1, 2).toUpper()
                                  : QString();
    // The table has one row per language, so the territories with another Chinese code page are
    // picked out before it: zh_TW gives 950, while zh_CN goes on to 936.
    if (language == QLatin1String("zh")
        && (territory == QLatin1String("TW") || territory == QLatin1String("HK")
            || territory == QLatin1String("MO")))
        return 950;
    for (const LanguageCodePage &entry : CodePages) {
        if (language == QLatin1String(entry.language))
            return entry.codePage;
    }
    return DefaultCodePage;
}

QByteArray windowsCodePageName(int codePage)
{
    return "windows-" + QByteArray::number(codePage);
}
