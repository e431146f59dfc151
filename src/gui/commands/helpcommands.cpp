// SPDX-License-Identifier: MIT
#include "gui/app/mainform.h"

#include "gui/app/globals.h"
#include "gui/dialogs/about.h"
#include "gui/platform/shellopener.h"

#include <QDir>
#include <QUrl>

ShellOpener &TMainForm::shellOpener()
{
    static QtShellOpener real;
    return m_shellOpener ? *m_shellOpener : real;
}

void TMainForm::mHomePageClick()
{
    shellOpener().open(QUrl(QString::fromUtf8(ZELMAR_HOME_PAGE_URL)));
}

void TMainForm::mSupportClick()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(QString::fromUtf8(ZELMAR_SUPPORT_MAIL));
    mail.setQuery(QStringLiteral("subject=Zelmar"));
    shellOpener().open(mail);
}

void TMainForm::mHelpContentClick()
{
    // The help file named after the program, asked for by its bare name in the folder that is
    // current now (not the folder the program started in). The command keeps its own name on
    // purpose: the application's help file setting is not used here, so the two can differ.
    shellOpener().open(
        QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Zelmar.hlp"))));
}

void TMainForm::mAboutClick()
{
    if (!frmAbout)
        return;
    // Near the middle of the main window; the box centres itself instead the first time it shows.
    const QRect main = frameGeometry();
    frmAbout->move(main.x() + main.width() / 2 - 129, main.y() + main.height() / 2 - 100);
    m_prompts.execDialog(*frmAbout);
}
