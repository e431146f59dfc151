// SPDX-License-Identifier: MIT
#include "helpcommands.h"

#include "gui/dialogs/about.h"
#include "gui/platform/prompts.h"
#include "gui/platform/shellopener.h"

#include <QDir>
#include <QUrl>

HelpCommands::HelpCommands(Prompts &prompts, const QWidget &window, ShellOpener *opener)
    : m_prompts(prompts)
    , m_window(window)
    , m_opener(opener)
{}

ShellOpener &HelpCommands::opener()
{
    static QtShellOpener real;
    return m_opener ? *m_opener : real;
}

void HelpCommands::homePage()
{
    opener().open(QUrl(QString::fromUtf8(ZELMAR_HOME_PAGE_URL)));
}

void HelpCommands::support()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(QString::fromUtf8(ZELMAR_SUPPORT_MAIL));
    mail.setQuery(QStringLiteral("subject=Zelmar"));
    opener().open(mail);
}

void HelpCommands::helpContents()
{
    // The help file named after the program, asked for by its bare name in the folder that is
    // current now (not the folder the program started in). The command keeps its own name on
    // purpose: the application's help file setting is not used here, so the two can differ.
    opener().open(
        QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Zelmar.hlp"))));
}

void HelpCommands::about()
{
    if (!m_about)
        return;
    m_about->placeOver(m_window.frameGeometry());
    m_prompts.execDialog(*m_about);
}
