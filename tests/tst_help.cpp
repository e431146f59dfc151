// SPDX-License-Identifier: MIT
// The help menu's requests to the desktop: home page, support mail, help file, F1.
#include "fakes/formtestcase.h"
#include "fakes/recordingprinting.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/commands/helpcommands.h"
#include "gui/dialogs/about.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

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

private:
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

void TestHelp::homePageAndSupportMail()
{
    form().mHomePage->trigger();
    form().mSupport->trigger();
    QCOMPARE(m_shell.opened.size(), 2);
    QCOMPARE(m_shell.opened.at(0), QUrl(QStringLiteral(ZELMAR_HOME_PAGE_URL)));
    QCOMPARE(m_shell.opened.at(1).toString(),
             QStringLiteral("mailto:" ZELMAR_SUPPORT_MAIL "?subject=Zelmar"));
}

void TestHelp::helpFileOfTheCurrentFolder()
{
    // Asked for whether it is there or not; the desktop says nothing when it is missing.
    form().mHelpContent->trigger();
    const QString elsewhere = folder().filePath(QStringLiteral("other folder"));
    QVERIFY(QDir().mkpath(elsewhere));
    folder().write(QStringLiteral("other folder/Zelmar.hlp"), "help");
    QDir::setCurrent(elsewhere);
    form().mHelpContent->trigger();

    QCOMPARE(m_shell.opened,
             (QList<QUrl>{
                 QUrl::fromLocalFile(folder().filePath(QStringLiteral("Zelmar.hlp"))),
                 QUrl::fromLocalFile(folder().filePath(QStringLiteral("other folder/Zelmar.hlp"))),
             }));
}

void TestHelp::helpFileIsNamedAfterTheProgram()
{
    // The application's own help file setting is not this command's business.
    const QString setting = ApplicationHelpFile;
    ApplicationHelpFile = QStringLiteral("Other.hlp");
    form().mHelpContent->trigger();
    ApplicationHelpFile = setting;
    QCOMPARE(m_shell.opened,
             QList<QUrl>{QUrl::fromLocalFile(folder().filePath(QStringLiteral("Zelmar.hlp")))});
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

    if (opensHelp) {
        QCOMPARE(m_shell.opened,
                 QList<QUrl>{QUrl::fromLocalFile(folder().filePath(QStringLiteral("Zelmar.hlp")))});
    } else {
        QVERIFY(m_shell.opened.isEmpty());
        QCOMPARE(prompts().asked().size(), 1);
        QCOMPARE(prompts().asked().at(0).text, QStringLiteral("frmAbout"));
    }
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
