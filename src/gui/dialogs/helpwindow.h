// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;
class QUrl;

/// Zelmar's own help: the Russian manual shipped with the program (the resources under
/// ":/help"), in a window of its own beside the main window. Links between its pages stay in the
/// window; web and mail addresses go to the desktop.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    /// Shows the window on a page of the manual ("index.html", "troubleshooting.html", ...).
    void showPage(const QString &page);
    /// The manual's pages, each as a resource path.
    static QStringList pages();

    QTextBrowser *browser() const { return m_browser; }

signals:
    /// The manual's link that opens the sample program in the editor was followed.
    void sampleRequested();
    /// A web or mail address of the manual was followed: it is the desktop's to open.
    void externalLinkRequested(const QUrl &link);

private:
    void followLink(const QUrl &link);

    QTextBrowser *m_browser = nullptr;
    QPushButton *m_back = nullptr;
};
