// SPDX-License-Identifier: MIT
#include "mainform.h"

#include "core/editor/sourcetext.h"
#include "core/platform/paths.h"
#include "core/shell/shellrules.h"
#include "gui/app/globals.h"
#include "gui/commands/filecommands.h"
#include "gui/commands/safetycopyoffer.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTimer>

// Creation handler: runs once, when the window has been built.
void TMainForm::FormCreate()
{
    // Can a file be created here? A probe of a name of its own, so that no file of the user's
    // (a "temp.tmp" of theirs, say) is ever touched.
    WorkDirReadOnly = false;
    {
        QTemporaryFile probe(QDir::current().filePath(QStringLiteral("zelmar-probe-XXXXXX.tmp")));
        if (!probe.open())
            WorkDirReadOnly = true;
    }

    const QString startDir = QDir::currentPath();
    m_files->setDialogFolder(startDir);
    IniFileName = QDir(startDir).filePath(QStringLiteral("zelmar.ini"));

    LoadSettings();

    Timer1->start();

    ParamFileName = ::paramFileName(m_arguments);
    if (ParamFileName.isEmpty())
        return;
    // Made absolute before the working directory moves, so that it keeps naming the same file.
    ParamFileName = QDir(startDir).absoluteFilePath(ParamFileName);

    if (!QFileInfo::exists(ParamFileName)) {
        // A file whose name is not UTF-8 is there, but Qt cannot name it: say that, not that
        // it is missing.
        m_guard.prompts().message(
            namesFileWithUndecodableName(ParamFileName)
                ? QStringLiteral("Файл, указанный в параметрах, есть, но его имя записано не в "
                                 "UTF-8, и Zelmar не может его открыть. Переименуйте файл так, "
                                 "чтобы имя было в UTF-8 (например, программой convmv).")
                : QStringLiteral("Файл, указанный в параметрах, не найден."),
            QStringLiteral("Ошибка!"),
            PromptIcon::Error,
            PromptButtons::Ok);
        return;
    }

    const QString folder = folderPart(ParamFileName);
    if (!folder.isEmpty()) {
        QDir::setCurrent(folder);
        m_files->setDialogFolder(folder);
    }

    // Read before anything is bound, so that a file that cannot be read, or whose opening the
    // user cancels, leaves page 1 as it was.
    const std::optional<OpenedSource> opened = readSourceToOpen(m_guard.prompts(), ParamFileName);
    if (!opened)
        return;
    m_pages->setCaption(0, pageCaptionFor(ParamFileName));
    m_pages->load(0, opened->source);
    m_pages->setModified(0, opened->fromSafetyCopy);
    m_pages->bind(0, ParamFileName);
    m_pages->setParamFileLoaded(true);
    m_files->pageFiles().noteUsed(ParamFileName);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        // Centred on the desktop the first time, keeping the size the settings gave it.
        if (!isMaximized()) {
            if (const QScreen *s = screen()) {
                QRect frame = frameGeometry();
                frame.moveCenter(s->availableGeometry().center());
                move(frame.topLeft());
            }
        }
        FormShow();
    }
}

void TMainForm::FormShow()
{
    m_pages->Memos()[0]->setFocus();
}

void TMainForm::tsEdit_1Show()
{
    m_pages->Memos()[0]->setFocus();
}

void TMainForm::FormResize()
{
    const QSize outer = outerSize();
    const MainLayout l = mainLayout(outer.width(), outer.height());
    for (QPlainTextEdit *memo : m_pages->Memos())
        memo->setGeometry(l.memo);
    PageControl1->setGeometry(l.pageControl);
    Panel1->setGeometry(l.panel1);
    Panel2->setGeometry(l.panel2);
    Panel3->setGeometry(l.panel3);
    BitBtn3->setGeometry(l.bitBtn3);
    BitBtn4->setGeometry(l.bitBtn4);
    // The page control's lower edge reaches under the panels and buttons.
    Panel1->raise();
    Panel2->raise();
    Panel3->raise();
    BitBtn3->raise();
    BitBtn4->raise();
}

QSize TMainForm::outerSize() const
{
    return {m_central->width() + OuterExtraWidth, m_central->height() + OuterExtraHeight};
}

void TMainForm::setOuterSize(int W, int H)
{
    W = std::max(W, MinOuterWidth);
    H = std::max(H, MinOuterHeight);
    const QSize client(W - OuterExtraWidth, H - OuterExtraHeight);
    // The central widget's size is what counts; the menu bar's height is the platform's own.
    const int menuHeight = menuBar()->sizeHint().height();
    resize(client.width(), client.height() + menuHeight);
    m_central->resize(client);
}

void TMainForm::Timer1Timer()
{
    ClockText = ::clockText(QTime::currentTime());
    Panel3->setText(ClockText);
}

bool TMainForm::CheckUnsavedPages()
{
    // n counts the pages given up with "Нет". A page saved after "Да" is no longer modified, one
    // whose save did not happen still is, and Cancel sets n to 0 and stops the walk. Taking the
    // pages still modified away from n at the end leaves 0 exactly when every modified page was
    // saved or given up: a failed save or a Cancel leaves a modified page that n does not count
    // (and with "Нет" everywhere, n and the modified pages are the same). A failed save does
    // not stop the walk: the pages after it are still asked about, and the count then says that
    // the program may not end.
    int n = 0;
    for (int i = 0; i < SlotCount; ++i) {
        if (m_pages->isShown(i))
            m_pages->setCurrent(i);
        if (!m_pages->isModified(i))
            continue;
        const PromptAnswer answer = m_files->askUnsavedText();
        if (answer == PromptAnswer::Yes) {
            m_files->save();
            // A refused settings write is shown and the walk goes on: it must not keep the
            // program from ending once the sources are saved.
            m_guard.run([this] { SaveSettings(); });
        } else if (answer == PromptAnswer::No) {
            ++n;
        } else {
            n = 0;
            break;
        }
    }
    for (int i = 0; i < SlotCount; ++i) {
        if (m_pages->isModified(i))
            --n;
    }
    return n == 0;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool mayEnd = false;
    m_guard.run([&] {
        mayEnd = CheckUnsavedPages();
        if (mayEnd)
            SaveSettings();
    });
    if (mayEnd)
        event->accept();
    else
        event->ignore();
}

void TMainForm::mExitClick()
{
    if (!CheckUnsavedPages())
        return;
    // The sources are saved or given up by now: a refused settings write is shown, and the
    // program ends all the same.
    m_guard.run([this] { SaveSettings(); });
    emit terminateRequested();
}
