// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Print and Print Setup commands of the window, with their dialogs
// behind a seam so that tests can answer them.
#include "app/prompts.h"
#include "printing/printoutput.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace printing {

struct PrintDialogRequest {
    bool selectionOffered = false;   // a highlight exists: offered and preselected
};
struct PrintDialogAnswer {
    bool accepted = false;
    bool selection = false;   // the selection choice was taken
    bool textFile = false;    // "Print To File" as plain text was ticked
};

// The print and printer setup dialogs. They set up the printer they are
// given (printer, PDF file, copies, paper) as the user chose.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    virtual PrintDialogAnswer askPrint(QPrinter& printer, const PrintDialogRequest& request) = 0;
    virtual bool askPrintSetup(QPrinter& printer) = 0;
};

// Qt's print dialog with no page range, its "Print to File (PDF)" printer,
// and a "Text File" tab holding the plain-text "Print To File" box.
class QtPrintDialogs : public PrintDialogs {
public:
    explicit QtPrintDialogs(QWidget* parent) : parent_(parent) {}
    PrintDialogAnswer askPrint(QPrinter& printer, const PrintDialogRequest& request) override;
    bool askPrintSetup(QPrinter& printer) override;

private:
    QWidget* parent_;
};

// What the window gives a print run: the active tab's editor and its values.
struct PrintRequest {
    const TextEditor* editor = nullptr;
    QString documentName;       // Document::name(); the PDF and the print job are named after it
    int leftMargin = 0;         // EffectiveLeftMargin
    int tabSize = 8;            // EffectiveTabSize
    int paperWrapColumn = 0;    // PaperWrapColumn
    QString saveAsDirectory;    // where the "Print To File" dialog starts
    QStringList filters;        // of the open dialog
    int selectedFilter = 0;
    QString* textFileName = nullptr;   // the save dialog's name field, kept between uses
    QString* pdfNameOf = nullptr;      // the document the printer's PDF name was shown for, kept between uses
    std::function<QString(const QString&)> shownName;   // ShortenPath; the name itself when empty
    PrintProgress progress;
};

enum class PrintOutcome { Cancelled, Printed, TextFileWritten, Failed };

// The Print command's work: copies to 1, the selection offered while something is
// highlighted, the dialog; then the plain-text file (the whole text) or the
// printer / PDF (the chosen range). Failures are reported through prompts
// and lose nothing: the text and its wrap flags are never touched.
[[nodiscard]] PrintOutcome RunPrint(Prompts& prompts, PrintDialogs& dialogs, QPrinter& printer,
                                    const PrintRequest& request);
// The "Print To File" dialog's start: the directory without a trailing "/",
// the root keeping its own.
QString PrintToFileDirectory(const QString& saveAsDirectory);
// The PDF file the dialog proposes before the user has chosen one: the
// document's name with ".pdf" in the Save As directory.
QString ProposedPdfName(const QString& saveAsDirectory, const QString& documentName);

}
