// SPDX-License-Identifier: MIT
// The prompts layer: the standard error box, the filter form, and the real boxes in Russian.
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"
#include "platform/commandguard.h"
#include "platform/qtprompts.h"
#include "platform/zelmarerror.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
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
    void realSaveDialogAddsTheDefaultExtension_data();
    void realSaveDialogAddsTheDefaultExtension();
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

void TestPrompts::realSaveDialogAddsTheDefaultExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("confirmed"); // relative to the dialog's folder
    QTest::newRow("no extension") << "prog"
                                  << "prog.asm";
    QTest::newRow("an extension of its own") << "prog.old"
                                             << "prog.old";
    QTest::newRow("dotted folder, no extension") << "my.src/prog"
                                                 << "my.src/prog.asm";
}

void TestPrompts::realSaveDialogAddsTheDefaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, confirmed);
    TestFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("my.src")));
    FileDialogRequest request;
    request.filter = QStringLiteral("Исходник на ассемблере|*.asm|Все файлы|*.*");
    request.defaultExt = QStringLiteral("asm");
    request.initialDir = folder.path();
    request.overwritePrompt = true;

    bool found = false;
    QTimer::singleShot(0, [&] {
        QDialog *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            dialog->reject();
            return;
        }
        found = true;
        name->setText(typed);
        dialog->accept();
    });
    QtPrompts prompts;
    const QString chosen = prompts.saveFileName(request);
    QVERIFY2(found, "the save dialog was not Qt's own");
    QCOMPARE(chosen, folder.filePath(confirmed));
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
