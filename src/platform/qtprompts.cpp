// SPDX-License-Identifier: MIT
#include "qtprompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

// Puts the program's questions to the user through Qt's application-modal dialogs and turns the
// results into plain values. The open and save dialogs share one setup, which rewrites the
// request's filter into Qt's form, and both give an empty name when the user cancels. The last
// function loads Qt's own Russian texts, which its standard dialogs use.
QString qtFileFilter(const QString &formFilter)
{
    const QStringList parts = formFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in pairs of description and patterns: "Asm|*.asm;*.inc|All|*.*" becomes "Asm
    // (*.asm *.inc);;All (*.*)". A last description without patterns is dropped, and an empty
    // filter gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

PromptAnswer QtPrompts::message(const QString &text,
                                const QString &caption,
                                PromptIcon icon,
                                PromptButtons buttons)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case PromptIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case PromptIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (buttons == PromptButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape and the window's close button count as Cancel, so dismissing the question never
        // picks Yes or No.
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        // With a single button Qt treats it as the escape button too, so closing the box also
        // answers Ok.
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    default:
        return PromptAnswer::Cancel;
    }
}

// Sets what opening and saving have in common; the caller adds the accept mode and file mode. An
// empty folder or name in the request leaves the dialog's own default in place.
static void setUpFileDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setNameFilter(qtFileFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultExt);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

QString QtPrompts::openFileName(const FileDialogRequest &request)
{
    QFileDialog dialog;
    setUpFileDialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name that names no file is accepted: the open command binds the page to it.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::saveFileName(const FileDialogRequest &request)
{
    QFileDialog dialog;
    setUpFileDialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The option is a negative one, hence the inversion: Qt asks before overwriting unless it is
    // set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Offers `font` as the starting choice and changes it only when the user confirms; after a cancel
// it is as it was.
bool QtPrompts::chooseFont(QFont &font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font);
    if (ok)
        font = chosen;
    return ok;
}

// The dialog works on `printer` itself, so the accepted choices are found there by the caller and
// only the answer is returned.
bool QtPrompts::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The printer, its properties and the number of copies: no page range, no selection. Printing
    // to a PDF file stays offered, since a machine without printers has no other way to print.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    return dialog.exec() == QDialog::Accepted;
}

int QtPrompts::execDialog(QDialog &dialog)
{
    return dialog.exec();
}

// Returns false when Qt's translation file cannot be loaded, leaving the dialogs in their present
// language. The application object must exist before the call, as it becomes the translator's
// owner.
bool installQtRussianTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Nothing was installed, so the translator need not wait for the application to delete it.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
