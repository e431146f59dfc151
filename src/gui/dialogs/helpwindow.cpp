// SPDX-License-Identifier: MIT
#include "helpwindow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shows the manual in a text browser whose link clicks pass through followLink, which keeps manual
// pages in the window and turns the sample link and outside addresses into signals. showPage loads
// a page by its file name and brings the window forward, while the Back button works on the
// browser's own history. The root ends in a slash because file names are appended to it directly.
const QString HelpRoot = QStringLiteral(":/help/");
/// The link of the manual that asks for the sample program.
const QString SampleLink = QStringLiteral("zelmar:sample");

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Справка Zelmar"));
    resize(720, 560);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Текст справки"));
    // Stops the browser from opening links by itself: a click then only emits anchorClicked, and
    // followLink decides.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);

    m_back = new QPushButton(QStringLiteral("&Назад"), this);
    m_back->setObjectName(QStringLiteral("helpBack"));
    // There is no history yet; backwardAvailable switches the button from here on.
    m_back->setEnabled(false);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    auto *contents = new QPushButton(QStringLiteral("&Содержание"), this);
    contents->setObjectName(QStringLiteral("helpContents"));
    connect(
        contents, &QPushButton::clicked, this, [this] { showPage(QStringLiteral("index.html")); });
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("helpClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
}

QStringList HelpWindow::pages()
{
    QStringList out;
    const QStringList names = QDir(HelpRoot).entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString &name : names)
        out << HelpRoot + name;
    return out;
}

void HelpWindow::showPage(const QString &page)
{
    // The prefix turns the resource path into a URL: index.html gives qrc:/help/index.html.
    m_browser->setSource(QUrl(QStringLiteral("qrc") + HelpRoot + page));
    show();
    raise();
    activateWindow();
}

void HelpWindow::followLink(const QUrl &link)
{
    // Tested first because this link has a scheme of its own and would otherwise go out as an
    // external address.
    if (link.toString() == SampleLink) {
        emit sampleRequested();
        return;
    }
    // The manual's own pages stay here; the web and mail go to the desktop.
    if (link.isRelative() || link.scheme() == QLatin1String("qrc")) {
        // From qrc:/help/index.html the relative link troubleshooting.html becomes
        // qrc:/help/troubleshooting.html.
        m_browser->setSource(link.isRelative() ? m_browser->source().resolved(link) : link);
        return;
    }
    emit externalLinkRequested(link);
}
