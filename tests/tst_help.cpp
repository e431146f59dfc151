// SPDX-License-Identifier: MIT
// The help menu's requests to the desktop: home page, support mail, help file, F1.
#include "fakes/formtestcase.h"
#include "fakes/recordingprinting.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/commands/helpcommands.h"
#include "gui/dialogs/about.h"
#include "gui/dialogs/helpwindow.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

class TestHelp : public FormTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void homePageAndSupportMail();
    void helpFileOfTheCurrentFolder();
    void helpFileIsNamedAfterTheProgram();
    void keys_data();
    void keys();
    void theManualHoldsTogether();
    void theManualsLinks();
    void theSampleOpensInAPage();

private:
    /// The manual's page when its window is shown; empty when it is not.
    QString manualPage() const;

    RecordingShellOpener m_shell;
};

void TestHelp::init()
{
    FormTestCase::init();
    m_shell.opened.clear();
    form().helpCommands().setShellOpener(&m_shell);
}

void TestHelp::cleanup()
{
    // None of the help commands says anything.
    const bool noBoxes = prompts().messages().isEmpty();
    FormTestCase::cleanup();
    QVERIFY(noBoxes);
}

QString TestHelp::manualPage() const
{
    HelpWindow *manual = form().helpCommands().manual();
    if (!manual || !manual->isVisible())
        return QString();
    return manual->browser()->source().toString();
}

void TestHelp::homePageAndSupportMail()
{
    form().mHomePage->trigger();
    // A build without a home page shows the manual instead.
    if (QStringLiteral(ZELMAR_HOME_PAGE_URL).isEmpty()) {
        QCOMPARE(manualPage(), QStringLiteral("qrc:/help/index.html"));
        QVERIFY(m_shell.opened.isEmpty());
    } else {
        QCOMPARE(m_shell.opened, QList<QUrl>{QUrl(QStringLiteral(ZELMAR_HOME_PAGE_URL))});
    }
    m_shell.opened.clear();
    form().mSupport->trigger();
    // And without a support address, the manual's page of common problems.
    if (QStringLiteral(ZELMAR_SUPPORT_MAIL).isEmpty()) {
        QCOMPARE(manualPage(), QStringLiteral("qrc:/help/troubleshooting.html"));
        QVERIFY(m_shell.opened.isEmpty());
    } else {
        QCOMPARE(m_shell.opened.size(), 1);
        QCOMPARE(m_shell.opened.at(0).toString(),
                 QStringLiteral("mailto:" ZELMAR_SUPPORT_MAIL "?subject=Zelmar"));
    }
}

void TestHelp::helpFileOfTheCurrentFolder()
{
    // None in the current folder: the manual.
    form().mHelpContent->trigger();
    QVERIFY(m_shell.opened.isEmpty());
    QCOMPARE(manualPage(), QStringLiteral("qrc:/help/index.html"));
    form().helpCommands().manual()->close();

    // One the user put there wins, in the folder current now.
    const QString elsewhere = folder().filePath(QStringLiteral("other folder"));
    QVERIFY(QDir().mkpath(elsewhere));
    folder().write(QStringLiteral("other folder/Zelmar.html"), "<p>help</p>");
    QDir::setCurrent(elsewhere);
    form().mHelpContent->trigger();
    folder().write(QStringLiteral("other folder/Zelmar.hlp"), "help");
    form().mHelpContent->trigger();
    QCOMPARE(m_shell.opened,
             (QList<QUrl>{
                 QUrl::fromLocalFile(folder().filePath(QStringLiteral("other folder/Zelmar.html"))),
                 QUrl::fromLocalFile(folder().filePath(QStringLiteral("other folder/Zelmar.hlp"))),
             }));
    QVERIFY(manualPage().isEmpty());
}

void TestHelp::helpFileIsNamedAfterTheProgram()
{
    // The application's own help file setting is not this command's business.
    const QString setting = ApplicationHelpFile;
    ApplicationHelpFile = QStringLiteral("Other.hlp");
    folder().write(QStringLiteral("Other.hlp"), "help");
    form().mHelpContent->trigger();
    ApplicationHelpFile = setting;
    QVERIFY(m_shell.opened.isEmpty());
    QCOMPARE(manualPage(), QStringLiteral("qrc:/help/index.html"));
}

void TestHelp::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("opensHelp");
    tableRow("F1 in the page", QStringLiteral("Memo1"), QKeySequence(Qt::Key_F1), true);
    tableRow("F1 on a button", QStringLiteral("BitBtn3"), QKeySequence(Qt::Key_F1), true);
    tableRow("Ctrl+F1", QStringLiteral("Memo1"), QKeySequence(Qt::CTRL | Qt::Key_F1), false);
}

void TestHelp::keys()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, opensHelp);

    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    auto *target = form().findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    if (!opensHelp)
        prompts().answerDialog([](QDialog &) { return int(QDialog::Rejected); });
    QTest::keySequence(target, keys);

    QVERIFY(m_shell.opened.isEmpty());
    if (opensHelp) {
        QCOMPARE(manualPage(), QStringLiteral("qrc:/help/index.html"));
        QCOMPARE(form().helpCommands().manual()->windowTitle(), QStringLiteral("Справка Zelmar"));
        QCOMPARE(form().helpCommands().manual()->browser()->documentTitle(),
                 QStringLiteral("Справка Zelmar"));
    } else {
        QCOMPARE(prompts().asked().size(), 1);
        QCOMPARE(prompts().asked().at(0).text, QStringLiteral("frmAbout"));
    }
}

void TestHelp::theManualHoldsTogether()
{
    // Every page has a title and a way back to the contents, and every link of the manual leads
    // to a page of it, a place in one, the sample program or the web.
    const QStringList pages = HelpWindow::pages();
    QVERIFY(pages.size() >= 7);
    QVERIFY(pages.contains(QStringLiteral(":/help/index.html")));
    QVERIFY(pages.contains(QStringLiteral(":/help/troubleshooting.html")));
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const QString &page : pages) {
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(page));
        if (!page.endsWith(QLatin1String("index.html")))
            QVERIFY2(html.contains(QStringLiteral("href=\"index.html\"")), qPrintable(page));
        for (auto link = href.globalMatch(html); link.hasNext();) {
            const QString target = link.next().captured(1);
            if (target == QLatin1String("zelmar:sample")
                || target.startsWith(QLatin1String("http")))
                continue;
            const QString name = target.section(QLatin1Char('#'), 0, 0);
            QVERIFY2(QFile::exists(QStringLiteral(":/help/") + name),
                     qPrintable(page + QStringLiteral(": ") + target));
        }
    }
}

void TestHelp::theManualsLinks()
{
    form().mHelpContent->trigger();
    HelpWindow *manual = form().helpCommands().manual();
    QTextBrowser *browser = manual->browser();
    QCOMPARE(browser->documentTitle(), QStringLiteral("Справка Zelmar"));
    QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Zelmar: первые шаги")));
    // A page of the manual opens in the window; "Назад" and "Содержание" go back.
    emit browser->anchorClicked(QUrl(QStringLiteral("options.html")));
    QCOMPARE(manualPage(), QStringLiteral("qrc:/help/options.html"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("/zi")));
    auto *back = manual->findChild<QPushButton *>(QStringLiteral("helpBack"));
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(manualPage(), QStringLiteral("qrc:/help/index.html"));
    emit browser->anchorClicked(QUrl(QStringLiteral("settings.html")));
    manual->findChild<QPushButton *>(QStringLiteral("helpContents"))->click();
    QCOMPARE(manualPage(), QStringLiteral("qrc:/help/index.html"));
    // The web goes to the desktop.
    emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/tasm")));
    QCOMPARE(m_shell.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/tasm"))});
    QCOMPARE(manualPage(), QStringLiteral("qrc:/help/index.html"));
}

void TestHelp::theSampleOpensInAPage()
{
    form().mHelpContent->trigger();
    QTextBrowser *browser = form().helpCommands().manual()->browser();
    QVERIFY(browser->toHtml().contains(QStringLiteral("zelmar:sample")));
    // The first page is blank: the sample takes it.
    emit browser->anchorClicked(QUrl(QStringLiteral("zelmar:sample")));
    const QString text = memoText(pages().Memos()[0]);
    QVERIFY(text.startsWith(QStringLiteral("; Привет: первая программа для DOS.")));
    QVERIFY(text.contains(QStringLiteral("Hello   db 'Привет!', 0Dh, 0Ah, '$'")));
    QVERIFY(text.contains(QStringLiteral("        END Start")));
    QVERIFY(pages().FileNames()[0].isEmpty());
    QVERIFY(!pages().isModified(0));
    // It is written for the DOS console, and saved as it was written: in CP866, byte for byte.
    QCOMPARE(control<QToolButton>(form(), "pageEncoding")->text(), QStringLiteral("CP866"));
    prompts().answerSave(folder().filePath(QStringLiteral("privet.asm")));
    form().mSaveAs->trigger();
    QFile sample(QStringLiteral(":/help/privet.asm"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QCOMPARE(folder().read(QStringLiteral("privet.asm")), sample.readAll());
    // A page in use keeps its text: the sample goes to the next free page.
    emit browser->anchorClicked(QUrl(QStringLiteral("zelmar:sample")));
    QCOMPARE(pages().PageCount(), 2);
    QCOMPARE(pages().current(), 1);
    QCOMPARE(memoText(pages().Memos()[1]), text);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
