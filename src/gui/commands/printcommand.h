// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class PageSlots;
class PrintSpooler;
class Prompts;
class QPrinter;
class QTextEdit;

/// The print command (mPrintClick): the current page, in its memo's font, laid out by the hidden
/// print control and handed to the printing layer as one job per copy.
class PrintCommand
{
public:
    /// `printControl` is the main window's hidden RichEdit1; a null spooler is the real one.
    PrintCommand(const PageSlots &pages,
                 Prompts &prompts,
                 QTextEdit *printControl,
                 PrintSpooler *spooler = nullptr);
    ~PrintCommand();

    void print();

    /// The printing layer the jobs go through; null puts the real one back. Not owned.
    void setSpooler(PrintSpooler *spooler) { m_spooler = spooler; }
    /// The command's printer, kept for the run so that its dialog offers the printer confirmed
    /// last; null until the first print command.
    QPrinter *printer() const { return m_printer.get(); }

private:
    PrintSpooler &spooler();

    const PageSlots &m_pages;
    Prompts &m_prompts;
    QTextEdit *m_printControl;
    PrintSpooler *m_spooler;
    std::unique_ptr<QPrinter> m_printer;
};
