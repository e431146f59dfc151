// SPDX-License-Identifier: MIT
// The about box: its layout, the scrolling credits, its placement and the keys that close it.
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/dialogs/about.h"
#include "gui/dialogs/scrollingcredits.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

// Drives the about box through its public widgets and through the main form's menu action. The
// scrolling is checked twice: on a bare TScrollingCredits stepped by hand, where each position can
// be computed, and inside the shown box, where it has to move by itself. The closing keys and the
// placement are table-driven, the placement test sending the box through ScriptedPrompts in place
// of a user.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void credits();
    void creditsScrollAndStartAgain();
    void showTickAndShowAgain();
    void closingKeys_data();
    void closingKeys();
    void placement_data();
    void placement();
};

void TestAbout::layout()
{
    TfrmAbout about;
    QCOMPARE(about.objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(about.size(), QSize(260, 227));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(about.windowFlags()
              & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                 | Qt::WindowContextHelpButtonHint)));
    QCOMPARE(about.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(about.font().pixelSize(), 11);
    QVERIFY(about.isHidden());

    QCOMPARE(about.Button1->text(), QStringLiteral("&OK"));

    // The banner is drawn when the box is first shown, and it is the banner picture.
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.Image1->pixmap().size(), QSize(251, 70));
    const QImage banner = QPixmap(QStringLiteral(":/pictures/about-banner.svg")).toImage();
    QVERIFY(!banner.isNull());
    QCOMPARE(about.Image1->pixmap().toImage(), banner);
    about.close();
}

void TestAbout::credits()
{
    TfrmAbout about;
    const TScrollingCredits *credits = about.ScrollingCredits1;
    const QStringList lines = credits->credits();
    QCOMPARE(lines.size(), 16);
    const QStringList fixed{
        "Dorvant Zelmar",
        "Version 1.5",
        "Compiled  19.02.2003",
        "",
        "Idea, programming and design:",
        "*",
        "",
        "Thanks for help:",
        "*",
        "",
        "Special thanks:",
        "*",
        "*",
        "",
        "Personaly:",
        "*",
    };
    // A "*" stands for a line that must hold some text but whose wording is not compared; the
    // other lines, blank ones included, must match exactly. The failure message counts lines from
    // 1.
    for (int i = 0; i < 16; ++i) {
        if (fixed.at(i) == QLatin1String("*"))
            QVERIFY2(!lines.at(i).trimmed().isEmpty(), qPrintable(QString::number(i + 1)));
        else
            QCOMPARE(lines.at(i), fixed.at(i));
    }
    // Index 12 is the second line under "Special thanks:", which the loop only checked for not
    // being blank.
    QVERIFY(lines.at(12).contains(QLatin1String("2002-2003")));
    QVERIFY(!credits->animate());
}

void TestAbout::creditsScrollAndStartAgain()
{
    TScrollingCredits credits;
    credits.resize(100, 40);
    credits.setCredits({"one", "two", "three"});
    credits.setAnimate(true);
    QCOMPARE(credits.scrollPosition(), 40);
    QVERIFY(credits.blockHeight() > 0);

    // Up one pixel a step until the whole block has left the top, then from below again.
    const int steps = 40 + credits.blockHeight();
    // Runs one step fewer than the full way. With a block 39 high, steps is 79 and the 78 steps
    // made here lead from 40 to -38, which is 1 - 39; the next step would reach -39, fully out of
    // view, and gives 40 instead.
    for (int i = 1; i < steps; ++i)
        credits.step();
    QCOMPARE(credits.scrollPosition(), 1 - credits.blockHeight());
    credits.step();
    QCOMPARE(credits.scrollPosition(), 40);

    // Setting Animate, to either value, puts the block back at its start.
    credits.step();
    credits.setAnimate(true);
    QCOMPARE(credits.scrollPosition(), 40);
    // Moves the block off its start first; otherwise the check after setAnimate(false) would pass
    // even if the position were left alone.
    credits.step();
    credits.setAnimate(false);
    QCOMPARE(credits.scrollPosition(), 40);
    QVERIFY(!credits.animate());
}

void TestAbout::showTickAndShowAgain()
{
    TfrmAbout about;
    TScrollingCredits *credits = about.ScrollingCredits1;
    const int start = credits->height();
    // The same box is shown twice, so the second round also proves that closing it left the
    // credits able to start again.
    for (int showing = 1; showing <= 2; ++showing) {
        about.show();
        QVERIFY(credits->animate());
        QCOMPARE(credits->scrollPosition(), start);
        // The test never calls step() here: the wait runs the event loop, and the box's own
        // animation has to move the block up.
        QTRY_VERIFY(credits->scrollPosition() < start);
        // The OK button the first time, the title bar's close box the second.
        if (showing == 1)
            about.Button1->click();
        else
            about.close();
        QVERIFY(about.isHidden());
        QVERIFY(!credits->animate());
        QCOMPARE(credits->scrollPosition(), start);
    }
}

void TestAbout::closingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    // Esc is expected to leave the box open with its credits still running.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
}

void TestAbout::closingKeys()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    TfrmAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // The key goes to whichever widget has the focus, so the test first waits until that is the OK
    // button.
    QTRY_COMPARE(QApplication::focusWidget(), about.Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(about.isHidden(), closes);
    QCOMPARE(about.ScrollingCredits1->animate(), !closes);
}

void TestAbout::placement_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::newRow("on the screen") << QPoint(300, 200);
    QTest::newRow("near the corner") << QPoint(20, 10);
    // With a negative origin the centred position can fall below 0, which is where the lower bound
    // of the first showing matters.
    QTest::newRow("partly off the screen") << QPoint(-300, -250);
}

void TestAbout::placement()
{
    QFETCH(QPoint, mainAt);
    TestFolder folder;
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    TfrmAbout about;
    // The form is given the test's own box, so both showings use one object and its frame can be
    // measured afterwards.
    form.setDialogs(&about, nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.move(mainAt);
    // A window system may carry out a move later, so the frame is read only after the new position
    // has arrived.
    QTRY_COMPARE(form.frameGeometry().topLeft(), mainAt);
    const QRect main = form.frameGeometry();

    QList<QPoint> shownAt;
    for (int showing = 1; showing <= 2; ++showing) {
        // Queues the answer for the dialog that the trigger below brings up. The position is noted
        // between show() and close(), while the box is where the form has put it.
        prompts.answerDialog([&](QDialog &dialog) {
            dialog.show();
            shownAt << dialog.frameGeometry().topLeft();
            dialog.close();
            return dialog.result();
        });
        form.mAbout->trigger();
    }
    QCOMPARE(prompts.pending(), 0);
    QCOMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().at(0).text, QStringLiteral("frmAbout"));

    // First centred on the main window, each coordinate at least 0; then near its middle.
    const QSize box = about.frameGeometry().size();
    // For a main frame of 800x600 at (300, 200) and a box frame of 260x227, this gives (570, 386).
    const QPoint centred(std::max(0, main.x() + (main.width() - box.width()) / 2),
                         std::max(0, main.y() + (main.height() - box.height()) / 2));
    // The second showing has no lower bound at 0 and does not depend on the box's size; the same
    // main frame gives (571, 400).
    const QPoint nearMiddle(main.x() + main.width() / 2 - 129, main.y() + main.height() / 2 - 100);
    QCOMPARE(shownAt, (QList<QPoint>{centred, nearMiddle}));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
