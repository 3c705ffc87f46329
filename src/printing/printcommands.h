// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Print and Print Setup of the window: one printer for the whole run, so the
// printer, paper and PDF name chosen stay chosen.
#include "printing/printcommand.h"

#include <QCoreApplication>
#include <QString>
#include <memory>

struct AppContext;
class Document;
class QPrinter;

class PrintCommands {
    Q_DECLARE_TR_FUNCTIONS(PrintCommands)

public:
    explicit PrintCommands(AppContext& context);
    ~PrintCommands();

    // Prints the tab's text with the print dialog shown.
    [[nodiscard]] printing::PrintOutcome Print(Document& tab);
    // The printer's set-up dialog; what it chooses stays for the run.
    void printSetup();

    // Tests answer the dialogs; nullptr goes back to Qt's own.
    void setDialogs(printing::PrintDialogs* dialogs);
    // The printer and what its dialogs chose, for the run.
    QPrinter& printer();

private:
    AppContext& ctx_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<printing::QtPrintDialogs> qtDialogs_;
    printing::PrintDialogs* dialogs_;
    QString textFileName_;   // the "Print To File" dialog's name field
    QString pdfNameOf_;      // the document whose PDF name the printer holds
};
