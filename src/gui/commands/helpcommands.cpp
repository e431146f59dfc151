// SPDX-License-Identifier: MIT
#include "helpcommands.h"

#include "core/editor/sourcetext.h"

#include "gui/dialogs/about.h"
#include "gui/dialogs/helpwindow.h"
#include "gui/platform/prompts.h"
#include "gui/platform/shellopener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

/// The build's addresses; empty where the build names none.
const QString HomePage = QString::fromUtf8(ZELMAR_HOME_PAGE_URL);
const QString SupportMail = QString::fromUtf8(ZELMAR_SUPPORT_MAIL);

} // namespace

HelpCommands::HelpCommands(Prompts &prompts, const QWidget &window, ShellOpener *opener)
    : m_prompts(prompts)
    , m_window(window)
    , m_opener(opener)
{}

HelpCommands::~HelpCommands() = default;

ShellOpener &HelpCommands::opener()
{
    static QtShellOpener real;
    return m_opener ? *m_opener : real;
}

void HelpCommands::homePage()
{
    if (HomePage.isEmpty()) {
        showManual(QStringLiteral("index.html"));
        return;
    }
    opener().open(QUrl(HomePage));
}

void HelpCommands::support()
{
    // While there is no support address, the manual's page of common problems answers.
    if (SupportMail.isEmpty()) {
        showManual(QStringLiteral("troubleshooting.html"));
        return;
    }
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(SupportMail);
    mail.setQuery(QStringLiteral("subject=Zelmar"));
    opener().open(mail);
}

void HelpCommands::helpContents()
{
    // A help file named after the program in the folder that is current now (not the folder the
    // program started in) wins, as the desktop opens it; the application's help file setting is
    // not used here, so the two can differ. Without one, Zelmar's own manual.
    for (const char *name : {"Zelmar.hlp", "Zelmar.html"}) {
        const QFileInfo file(QDir::current(), QLatin1String(name));
        if (file.isFile()) {
            opener().open(QUrl::fromLocalFile(file.absoluteFilePath()));
            return;
        }
    }
    showManual(QStringLiteral("index.html"));
}

QString HelpCommands::sampleProgram()
{
    QFile sample(QStringLiteral(":/help/privet.asm"));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    return decodeSourceBytes(sample.readAll(), SourceFormat{SourceEncoding::Cp866, false});
}

void HelpCommands::showManual(const QString &page)
{
    if (!m_manual) {
        m_manual = std::make_unique<HelpWindow>();
        QObject::connect(m_manual.get(),
                         &HelpWindow::externalLinkRequested,
                         m_manual.get(),
                         [this](const QUrl &link) { opener().open(link); });
        QObject::connect(m_manual.get(), &HelpWindow::sampleRequested, m_manual.get(), [this] {
            if (m_openSample)
                m_openSample(sampleProgram());
        });
    }
    m_manual->showPage(page);
}

void HelpCommands::about()
{
    if (!m_about)
        return;
    m_about->placeOver(m_window.frameGeometry());
    m_prompts.execDialog(*m_about);
}
