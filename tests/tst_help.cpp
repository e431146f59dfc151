// SPDX-License-Identifier: MIT
// The help menu's requests to the desktop: home page, support mail, help file, F1.
#include "fakes/recordingprinting.h"
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/commands/helpcommands.h"
#include "gui/dialogs/about.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class TestHelp : public QObject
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
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<TMainForm> m_form;
    RecordingShellOpener m_shell;
};

void TestHelp::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_form = std::make_unique<TMainForm>(*m_prompts, QStringList{QStringLiteral("zelmar")});
    m_shell.opened.clear();
    m_form->helpCommands().setShellOpener(&m_shell);
}

void TestHelp::cleanup()
{
    QCOMPARE(m_prompts->pending(), 0);
    QVERIFY(m_prompts->messages().isEmpty());
    m_form.reset();
    m_prompts.reset();
    m_folder.reset();
}

void TestHelp::homePageAndSupportMail()
{
    m_form->mHomePage->trigger();
    m_form->mSupport->trigger();
    QCOMPARE(m_shell.opened.size(), 2);
    QCOMPARE(m_shell.opened.at(0), QUrl(QStringLiteral(ZELMAR_HOME_PAGE_URL)));
    QCOMPARE(m_shell.opened.at(1).toString(),
             QStringLiteral("mailto:" ZELMAR_SUPPORT_MAIL "?subject=Zelmar"));
}

void TestHelp::helpFileOfTheCurrentFolder()
{
    // Asked for whether it is there or not; the desktop says nothing when it is missing.
    m_form->mHelpContent->trigger();
    const QString elsewhere = m_folder->filePath(QStringLiteral("other folder"));
    QVERIFY(QDir().mkpath(elsewhere));
    m_folder->write(QStringLiteral("other folder/Zelmar.hlp"), "help");
    QDir::setCurrent(elsewhere);
    m_form->mHelpContent->trigger();

    QCOMPARE(m_shell.opened,
             (QList<QUrl>{
                 QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("Zelmar.hlp"))),
                 QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("other folder/Zelmar.hlp"))),
             }));
}

void TestHelp::helpFileIsNamedAfterTheProgram()
{
    // The application's own help file setting is not this command's business.
    const QString setting = ApplicationHelpFile;
    ApplicationHelpFile = QStringLiteral("Other.hlp");
    m_form->mHelpContent->trigger();
    ApplicationHelpFile = setting;
    QCOMPARE(m_shell.opened,
             QList<QUrl>{QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("Zelmar.hlp")))});
}

void TestHelp::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("opensHelp");
    QTest::newRow("F1 in the page") << QStringLiteral("Memo1") << QKeySequence(Qt::Key_F1) << true;
    QTest::newRow("F1 on a button")
        << QStringLiteral("BitBtn3") << QKeySequence(Qt::Key_F1) << true;
    QTest::newRow("Ctrl+F1") << QStringLiteral("Memo1") << QKeySequence(Qt::CTRL | Qt::Key_F1)
                             << false;
}

void TestHelp::keys()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, opensHelp);

    TfrmAbout about;
    m_form->setDialogs(&about, nullptr);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    auto *target = m_form->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    if (!opensHelp)
        m_prompts->answerDialog([](QDialog &) { return int(QDialog::Rejected); });
    QTest::keySequence(target, keys);

    if (opensHelp) {
        QCOMPARE(
            m_shell.opened,
            QList<QUrl>{QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("Zelmar.hlp")))});
    } else {
        QVERIFY(m_shell.opened.isEmpty());
        QCOMPARE(m_prompts->asked().size(), 1);
        QCOMPARE(m_prompts->asked().at(0).text, QStringLiteral("frmAbout"));
    }
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
