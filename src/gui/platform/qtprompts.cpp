// SPDX-License-Identifier: MIT
#include "qtprompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

QString qtFileFilter(const QString &formFilter)
{
    const QStringList parts = formFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // The program's "*.*" means every file; Qt's "*.*" lists only names with a dot.
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        filters << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')');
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
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons == PromptButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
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

namespace {

/// A name with "*" or "?": the dialog reads it as a pattern of names to list, not as a name.
bool isPattern(const QString &bareName)
{
    return bareName.contains(QLatin1Char('*')) || bareName.contains(QLatin1Char('?'));
}

/// Qt's file dialog, reading the name field as the user sees it. Qt's own dialog takes double
/// quotes in the name field for a list of names and would hand over a name the user never typed;
/// here the field's text is the name. A typed pattern ("*", "*.com") lists the files it matches
/// instead of naming a file. The default extension is added only to a name that has none and
/// names no existing file, and the replace question is asked for the name so made.
///
/// Qt's own default suffix is not used: it goes onto every name without an extension, an
/// existing file's too, and its completion then selects "noext.asm" beside a clicked "noext",
/// so that one click filled the field with both names.
class FileDialog : public QFileDialog
{
public:
    FileDialog(const FileDialogRequest &request, AcceptMode mode)
        : m_defaultExt(request.defaultExt)
        , m_overwritePrompt(request.overwritePrompt)
    {
        setWindowModality(Qt::ApplicationModal);
        setAcceptMode(mode);
        // A name that names no file is accepted: the open command binds the page to it.
        setFileMode(QFileDialog::AnyFile);
        setNameFilter(qtFileFilter(request.filter));
        setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        if (!request.initialDir.isEmpty())
            setDirectory(request.initialDir);
        if (!request.fileName.isEmpty())
            selectFile(request.fileName);
    }

    /// The confirmed name; empty when the dialog was cancelled.
    QString chosen() const
    {
        if (result() != QDialog::Accepted)
            return {};
        if (!m_typed.isEmpty())
            return m_typed;
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : withDefaultExtension(files.constFirst());
    }

    void accept() override
    {
        // The name field of Qt's own dialog; a native dialog has none and reads names itself.
        const QLineEdit *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString typed = field ? field->text() : QString();
        m_typed.clear();
        if (typed.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        const QFileInfo named(directory().absoluteFilePath(withHome(typed)));
        if (named.isDir()) {
            setDirectory(named.absoluteFilePath());
            return;
        }
        if (!named.exists() && isPattern(named.fileName())) {
            showPattern(named);
            return;
        }
        const QString name = withDefaultExtension(named.absoluteFilePath());
        if (acceptMode() == AcceptSave && m_overwritePrompt && QFileInfo::exists(name)
            && !replaceConfirmed(name))
            return;
        m_typed = name;
        QDialog::accept();
    }

private:
    QString withDefaultExtension(const QString &name) const
    {
        if (m_defaultExt.isEmpty() || QFileInfo(name).fileName().contains(QLatin1Char('.'))
            || QFileInfo::exists(name))
            return name;
        return name + QLatin1Char('.') + m_defaultExt;
    }

    /// A typed "~" or "~/name" that names nothing in the dialog's folder stands for the home
    /// folder, as in Qt's own reading of the field.
    QString withHome(const QString &typed) const
    {
        if ((typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
            && !QFileInfo::exists(directory().absoluteFilePath(typed)))
            return QDir::homePath() + typed.mid(1);
        return typed;
    }

    /// Lists the files a typed pattern matches, in its folder, as one more filter of the list.
    void showPattern(const QFileInfo &pattern)
    {
        if (QFileInfo(pattern.absolutePath()).isDir())
            setDirectory(pattern.absolutePath());
        QStringList filters = nameFilters();
        const QString filter = pattern.fileName();
        if (!filters.contains(filter))
            filters.prepend(filter);
        setNameFilters(filters);
        selectNameFilter(filter);
        if (auto *field = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            field->clear();
    }

    /// The question Qt's own dialog asks before a file is replaced, in Qt's own words.
    bool replaceConfirmed(const QString &name)
    {
        const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(name).fileName());
        return QMessageBox::warning(this,
                                    windowTitle(),
                                    question,
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No)
               == QMessageBox::Yes;
    }

    QString m_defaultExt;
    bool m_overwritePrompt;
    QString m_typed; ///< the name taken as typed, when Qt's own reading of it was bypassed
};

} // namespace

QString QtPrompts::openFileName(const FileDialogRequest &request)
{
    FileDialog dialog(request, QFileDialog::AcceptOpen);
    dialog.exec();
    return dialog.chosen();
}

QString QtPrompts::saveFileName(const FileDialogRequest &request)
{
    FileDialog dialog(request, QFileDialog::AcceptSave);
    dialog.exec();
    return dialog.chosen();
}

bool QtPrompts::chooseFont(QFont &font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font);
    if (ok)
        font = chosen;
    return ok;
}

bool QtPrompts::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The printer, its properties and the number of copies; no selection. Printing to a PDF file
    // stays offered, since a machine without printers has no other way to print. Qt's dialog
    // shows its "pages from ... to" fields and the reverse order whatever the options say, but
    // puts the page range on the printer only when it is asked to: without it the range goes to
    // the print server alone, a PDF file ignores it and every page is printed. The printing
    // layer honours the range and the order.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile
                      | QAbstractPrintDialog::PrintPageRange);
    return dialog.exec() == QDialog::Accepted;
}

int QtPrompts::execDialog(QDialog &dialog)
{
    return dialog.exec();
}

bool installQtRussianTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
