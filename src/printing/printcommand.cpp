// SPDX-License-Identifier: GPL-3.0-or-later
#include "printcommand.h"

#include "core/document.h"
#include "core/documentsbusy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace printing {

namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

struct Printing {
    Q_DECLARE_TR_FUNCTIONS(Printing)
};

}

QString PrintToFileDirectory(const QString& saveAsDirectory)
{
    QString dir = saveAsDirectory;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString ProposedPdfName(const QString& saveAsDirectory, const QString& documentName)
{
    QString dir = PrintToFileDirectory(saveAsDirectory);
    if (dir.isEmpty())
        dir = QDir::homePath();
    const QFileInfo info(documentName);
    QString base = info.completeBaseName();
    if (base.isEmpty())
        base = info.fileName().trimmed();
    if (base.isEmpty())
        base = QStringLiteral("print");
    return QDir(dir).filePath(base + QStringLiteral(".pdf"));
}

PrintDialogAnswer QtPrintDialogs::askPrint(QPrinter& printer, const PrintDialogRequest& request)
{
    QPrintDialog dialog(&printer, parent_);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile
                                                       | QAbstractPrintDialog::PrintShowPageSize
                                                       | QAbstractPrintDialog::PrintCollateCopies;
    if (request.selectionOffered)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    dialog.setPrintRange(request.selectionOffered ? QAbstractPrintDialog::Selection
                                                  : QAbstractPrintDialog::AllPages);
    auto* tab = new QWidget;
    tab->setWindowTitle(Printing::tr("Text File"));
    auto* box = new QCheckBox(Printing::tr("Print To &File (plain text, the whole document)"), tab);
    box->setObjectName(QStringLiteral("printToTextFile"));
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(box);
    layout->addStretch();
    dialog.setOptionTabs({tab});
    // With the box ticked the PDF's name is not used: while it is disabled, Qt
    // neither asks to overwrite that PDF nor refuses an unwritable one.
    if (auto* pdfName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
        auto pdfNameWanted = std::make_shared<bool>(pdfName->isEnabled());
        const auto follow = [pdfName, box, pdfNameWanted](bool printerChanged) {
            if (box->isChecked()) {
                *pdfNameWanted = pdfName->isEnabled();   // Qt's own state: ticked just now, or a new printer
                pdfName->setEnabled(false);
            } else if (!printerChanged) {
                pdfName->setEnabled(*pdfNameWanted);
            }
        };
        QObject::connect(box, &QCheckBox::toggled, pdfName, [follow] { follow(false); });
        // Qt enables the name anew for each printer chosen; this runs after it.
        if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
            QObject::connect(printers, &QComboBox::currentIndexChanged, pdfName, [follow] { follow(true); });
    }
    // Qt offers a page range whatever the options say, meant for CUPS to pick the
    // pages; a PDF ignores it and prints every page. Tabquill offers none: only
    // "Print all" and, while text is highlighted, "Selection" stay. Qt shows its
    // range again when it is shown and may do so for another printer.
    const bool selectionOffered = request.selectionOffered;
    const auto hidePageRange = [&dialog, selectionOffered] {
        auto* range = dialog.findChild<QGroupBox*>(QStringLiteral("gbPrintRange"));
        if (!range)
            return;
        for (QWidget* child : range->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString name = child->objectName();
            if (name != QLatin1String("printAll") && name != QLatin1String("printSelection"))
                child->hide();
        }
        range->setVisible(selectionOffered);
    };
    if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, hidePageRange);
    // Qt's dialog opens with its option tabs folded away; the text-file box lives there.
    QTimer::singleShot(0, &dialog, [&dialog, hidePageRange] {
        hidePageRange();
        // The button's caption in Qt's own catalogue, not in Tabquill's.
        const char* const optionsCaption = "&Options >>";
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QPrintDialog::tr(optionsCaption))
                button->click();
    });
    PrintDialogAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    answer.selection = request.selectionOffered && dialog.printRange() == QAbstractPrintDialog::Selection;
    answer.textFile = box->isChecked();
    return answer;
}

bool QtPrintDialogs::askPrintSetup(QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, parent_);
    return dialog.exec() == QDialog::Accepted;
}

PrintOutcome RunPrint(Prompts& prompts, PrintDialogs& dialogs, QPrinter& printer, const PrintRequest& request)
{
    if (!request.editor)
        return PrintOutcome::Cancelled;
    const TextEditor& editor = *request.editor;
    const auto shown = [&](const QString& name) { return request.shownName ? request.shownName(name) : name; };
    const auto unableToWrite = [&](const QString& name) {
        prompts.message(Printing::tr("Unable to write to %1.").arg(quoted(shown(name))),
                        Prompts::Icon::Error, Prompts::Buttons::Ok);
        return PrintOutcome::Failed;
    };

    printer.setCopyCount(1);
    const QString fullName = request.documentName.isEmpty() ? editor.fileName() : request.documentName;
    QString documentName = IsUntitledName(fullName) ? QString() : QFileInfo(fullName).fileName();
    if (documentName.trimmed().isEmpty())
        documentName = Printing::tr("Untitled");
    printer.setDocName(documentName);
    // Only while the PDF is already the choice: naming a file switches a printer
    // to PDF. The name chosen for one document is not another's.
    const bool otherDocument = request.pdfNameOf && *request.pdfNameOf != fullName;
    if (printer.outputFormat() == QPrinter::PdfFormat && (printer.outputFileName().isEmpty() || otherDocument))
        printer.setOutputFileName(ProposedPdfName(request.saveAsDirectory, documentName));
    PrintDialogRequest dialogRequest;
    dialogRequest.selectionOffered = editor.hasHighlight();
    const PrintDialogAnswer answer = dialogs.askPrint(printer, dialogRequest);
    if (request.pdfNameOf)
        *request.pdfNameOf = fullName;
    if (!answer.accepted)
        return PrintOutcome::Cancelled;

    const PrintLayout layout = PrintLayoutFor(editor, request.leftMargin, request.tabSize, request.paperWrapColumn);
    // Progress may let events run; nothing may change the text while it is read.
    std::optional<DocumentsBusy> busy;
    const LineSource source = editorLines(editor);

    if (answer.textFile) {
        Prompts::FileDialogRequest save;
        save.title = Printing::tr("Print To File");
        save.directory = PrintToFileDirectory(request.saveAsDirectory);
        save.fileName = request.textFileName ? *request.textFileName : QString();
        save.filters = request.filters;
        save.selectedFilter = request.selectedFilter;
        save.defaultSuffix = QStringLiteral("txt");
        const std::optional<QString> asked = prompts.chooseSaveName(save);
        if (!asked)
            return PrintOutcome::Cancelled;
        const QString& fileName = *asked;
        if (request.textFileName)
            *request.textFileName = fileName;
        busy.emplace();
        const PrintResult written = PrintToTextFile(fileName, source, layout, request.progress);
        busy.reset();
        if (!written.ok())
            return unableToWrite(fileName);
        return PrintOutcome::TextFileWritten;
    }

    std::optional<PrintSelection> selection;
    if (answer.selection && editor.hasHighlight()) {
        const TextSpan bounds = editor.highlightBounds();
        selection = PrintSelection{bounds.start, bounds.end};
    }
    busy.emplace();
    const PrintResult printed = PrintToPrinter(printer, source, layout, editor.editorFont(), selection,
                                               request.progress);
    busy.reset();
    if (printed.status == PrintStatus::WriteFailed)
        return unableToWrite(printer.outputFileName());
    if (!printed.ok()) {
        const QString failed = printer.printerName().isEmpty()
                                   ? Printing::tr("Printing to the printer failed. %1").arg(printed.reason)
                                   : Printing::tr("Printing to %1 failed. %2").arg(quoted(printer.printerName()), printed.reason);
        prompts.message(failed,
                        Prompts::Icon::Error, Prompts::Buttons::Ok);
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

}
