// SPDX-License-Identifier: MIT
// The prompts layer: the standard error box, the filter form, and the real boxes in Russian.
#include "fakes/scriptedprompts.h"
#include "platform/commandguard.h"
#include "platform/qtprompts.h"
#include "platform/zelmarerror.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestPrompts : public QObject
{
    Q_OBJECT

private slots:
    void standardErrorBox_data();
    void standardErrorBox();
    void guardLetsGoodCommandsRun();
    void fileFilter();
    void realBoxSpeaksRussian();
};

void TestPrompts::standardErrorBox_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stop added") << "Unable to write to /tmp/zelmar.ini"
                                << "Unable to write to /tmp/zelmar.ini.";
    QTest::newRow("stop kept") << "Файл занят." << "Файл занят.";
}

void TestPrompts::standardErrorBox()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    ScriptedPrompts prompts;
    prompts.answerMessage(PromptAnswer::Ok);
    bool after = false;
    runGuarded(prompts, [&] {
        throw ZelmarError(message);
        after = true; // never reached: the command ends at the failing step
    });
    QVERIFY(!after);
    QCOMPARE(prompts.messages().size(), 1);
    const auto box = prompts.messages().constFirst();
    QCOMPARE(box.text, shown);
    QCOMPARE(box.caption, QStringLiteral("Zelmar"));
    QCOMPARE(box.icon, PromptIcon::Error);
    QCOMPARE(box.buttons, PromptButtons::Ok);
}

void TestPrompts::guardLetsGoodCommandsRun()
{
    ScriptedPrompts prompts;
    int runs = 0;
    runGuarded(prompts, [&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(prompts.asked().isEmpty());
}

void TestPrompts::fileFilter()
{
    QCOMPARE(qtFileFilter(QStringLiteral("Исходники на ассемблере|*.asm|Все файлы|*.*")),
             QStringLiteral("Исходники на ассемблере (*.asm);;Все файлы (*.*)"));
    QCOMPARE(qtFileFilter(QStringLiteral("Программы|*.exe;*.com")),
             QStringLiteral("Программы (*.exe *.com)"));
}

void TestPrompts::realBoxSpeaksRussian()
{
    if (!installQtRussianTranslations())
        QSKIP("Qt's Russian translations are not installed");
    QStringList buttons;
    QString title;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::No)->click();
    });
    QtPrompts prompts;
    const PromptAnswer answer = prompts.message(QStringLiteral("В Редакторе не сохраненный текст. Сохранить его?"),
                                                QStringLiteral("Внимание"),
                                                PromptIcon::Warning,
                                                PromptButtons::YesNoCancel);
    QCOMPARE(answer, PromptAnswer::No);
    QCOMPARE(title, QStringLiteral("Внимание"));
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Да", "Нет", "Отмена"}));
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
