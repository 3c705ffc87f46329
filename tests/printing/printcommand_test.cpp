// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document.h"
#include "core/documentsbusy.h"
#include "printing/printcommand.h"
#include "support/scriptedprompts.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QPrintDialog>
#include <QTimer>
#include <algorithm>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace printing;

namespace {

// Answers the print dialog from the test and records what it was shown.
class ScriptedPrintDialogs : public PrintDialogs {
public:
    // Left as constructed, this counts as a cancelled dialog; the cancel test relies on that and
    // sets nothing.
    PrintDialogAnswer answer;
    QString pdfFile;   // set on the printer when not empty, as choosing "Print to File (PDF)" does
    std::vector<PrintDialogRequest> requests;
    // No real copy count is -1, so the value shows that the dialog has not been opened.
    int copiesShown = -1;
    QString pdfProposed;

    PrintDialogAnswer askPrint(QPrinter& printer, const PrintDialogRequest& request) override
    {
        requests.push_back(request);
        copiesShown = printer.copyCount();
        // Taken before pdfFile replaces it below, so it is the name proposed by RunPrint() and not
        // the one the test picks.
        pdfProposed = printer.outputFileName();
        if (!pdfFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfFile);
        }
        return answer;
    }
    bool askPrintSetup(QPrinter&) override { return false; }
};

// Gives the text of the PDF through pdftotext, with its columns kept by -layout and a form feed
// after each page. The empty string comes back when the tool does not start.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Calls RunPrint() directly, without the main window. SetUp() builds one request around a small
// file, and a test changes just the parts it is about.
class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testenv::freshDir(QStringLiteral("print-command"));
        ASSERT_TRUE(editor.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10)));
        // The paragraphs are chosen for the printing rules: a tab and trailing spaces in the
        // first, a form feed alone in the third, and a fourth that is too long for the wrap column
        // of 12.
        const QString file = testenv::writeFile(dir + QStringLiteral("/notes.txt"),
                                                "alpha\tbeta   \r\ngamma\r\n\f\r\ndelta epsilon zeta\r\n");
        ASSERT_TRUE(editor.loadFile(file).ok());
        request.editor = &editor;
        request.leftMargin = 2;
        request.tabSize = 4;
        request.paperWrapColumn = 12;
        // The slash at the end is deliberate: the Save dialog must be opened with the directory
        // without it.
        request.saveAsDirectory = dir + QStringLiteral("/");
        request.filters = {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")};
        request.selectedFilter = 1;
        // RunPrint() reads the last name through this pointer and writes the chosen one back, so
        // the string has to live as long as the request is used.
        request.textFileName = &textFileName;
        // PDF output lets the tests run without a real printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
    }

    QString dir;
    TextEditor editor;
    ScriptedPrompts prompts;
    ScriptedPrintDialogs dialogs;
    QPrinter printer{QPrinter::HighResolution};
    PrintRequest request;
    QString textFileName = QStringLiteral("last name.txt");
};

TEST_F(PrintCommandTest, CancelPrintsNothingAndTheDialogStartsAtOneCopy)
{
    // Stands for a count left over from an earlier print. The dialog must open with 1 again.
    printer.setCopyCount(3);
    EXPECT_EQ(RunPrint(prompts, dialogs, printer, request), PrintOutcome::Cancelled);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.requests[0].selectionOffered);
    EXPECT_EQ(dialogs.copiesShown, 1);
    // The PDF is proposed under the document's name in the Save As directory.
    EXPECT_EQ(dialogs.pdfProposed, dir + QStringLiteral("/notes.pdf"));
    EXPECT_TRUE(prompts.asked.empty());

    editor.setHighlight({2, 2}, {4, 3});
    EXPECT_EQ(RunPrint(prompts, dialogs, printer, request), PrintOutcome::Cancelled);
    EXPECT_TRUE(dialogs.requests[1].selectionOffered);

    // An untitled tab's PDF is "Untitled.pdf".
    printer.setOutputFileName(QString());
    // Clearing the file name puts a QPrinter back to its native format, so PDF has to be set again
    // after it. In the opposite order the setting would be lost.
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The number of the untitled tab does not get into the file name: UntitledName(3) still gives
    // "Untitled.pdf".
    request.documentName = UntitledName(3);
    EXPECT_EQ(RunPrint(prompts, dialogs, printer, request), PrintOutcome::Cancelled);
    EXPECT_EQ(dialogs.pdfProposed, dir + QStringLiteral("/Untitled.pdf"));
}

TEST_F(PrintCommandTest, TheTextFileHoldsTheWholeTextWrappedAtThePaperColumn)
{
    editor.setHighlight({2, 2}, {4, 3});   // the selection choice does not narrow the file
    dialogs.answer = {true, true, true};
    const QString out = dir + QStringLiteral("/printed.txt");
    prompts.saveResults.push_back({{out}, 0});
    EXPECT_EQ(RunPrint(prompts, dialogs, printer, request), PrintOutcome::TextFileWritten);
    // "alpha" is filled to column 8 by the tab of 4, and "beta" ends exactly at 12, so the line
    // fits. "delta epsilon" would take 13 and breaks after "delta", while "epsilon zeta" takes 12.
    // The margin of 2 is added outside these 12 columns.
    EXPECT_EQ(testenv::readFile(out), "  alpha   beta\n  gamma\n\f\n  delta\n  epsilon zeta\n");
    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    const Prompts::FileDialogRequest& asked = prompts.saveRequests[0];
    EXPECT_EQ(asked.title, QStringLiteral("Print To File"));
    EXPECT_EQ(asked.directory, dir);   // without its trailing "/"
    EXPECT_EQ(asked.fileName, QStringLiteral("last name.txt"));
    EXPECT_EQ(asked.filters, request.filters);
    EXPECT_EQ(asked.selectedFilter, 1);
    EXPECT_EQ(textFileName, out);   // the field keeps the name for the next time
    // The wrap flags were never touched.
    EXPECT_FALSE(editor.wordWrap());
    EXPECT_TRUE(editor.wrapToWindow());
}

TEST_F(PrintCommandTest, AnUnwritableTargetSaysSoAndChangesNothing)
{
    dialogs.answer = {true, false, true};
    // A name longer than the file system takes, in a folder that exists.
    const QString bad = dir + QLatin1Char('/') + QString(300, QLatin1Char('p')) + QStringLiteral(".txt");
    prompts.saveResults.push_back({{bad}, 0});
    // Keeps the last nine characters of the file name behind a mark, "ppppp.txt" here. The mark in
    // the message proves that the name went through this function.
    request.shownName = [](const QString& name) { return QStringLiteral("SHORT:") + QFileInfo(name).fileName().right(9); };
    EXPECT_EQ(RunPrint(prompts, dialogs, printer, request), PrintOutcome::Failed);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Unable to write to \"SHORT:ppppp.txt\"."));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_FALSE(editor.modified());

    // The same for a PDF.
    dialogs.answer = {true, false, false};
    // This time the folder does not exist, so the printer cannot create the file. The outcome and
    // the wording are the same as for a text file.
    dialogs.pdfFile = dir + QStringLiteral("/missing/printed.pdf");
    EXPECT_EQ(RunPrint(prompts, dialogs, printer, request), PrintOutcome::Failed);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Unable to write to \"SHORT:inted.pdf\"."));
}

TEST_F(PrintCommandTest, APdfPrintHonoursTheSelectionAndShowsProgress)
{
    // Touches paragraphs 2, 3 and 4, so the total reported to progress is 3 and not the length of
    // the document.
    editor.setHighlight({2, 3}, {4, 6});
    dialogs.answer = {true, true, false};
    dialogs.pdfFile = dir + QStringLiteral("/selection.pdf");
    std::vector<int> progress;
    request.progress = [&](int done, int total) {
        progress.push_back(done);
        EXPECT_EQ(total, 3);
        // Events are processed in the middle of the print, so other code may run while the text is
        // being read. The busy mark has to be set during the callback and gone after RunPrint(),
        // as the last check shows.
        EXPECT_TRUE(DocumentsBusy::active());
        QApplication::processEvents();   // the window keeps painting meanwhile
    };
    EXPECT_EQ(RunPrint(prompts, dialogs, printer, request), PrintOutcome::Printed);
    const QString text = pdfText(dialogs.pdfFile);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Asserted, not expected, because the lines below index the first two pages. It is a lower
    // bound: further pages would not fail the test.
    ASSERT_GE(pages.size(), 2);
    // "gamma" from its third character, the page break, "delta" cut before column 6.
    EXPECT_EQ(pages[0].trimmed(), QStringLiteral("mma"));
    EXPECT_EQ(pages[1].trimmed(), QStringLiteral("delta"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 3);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(DocumentsBusy::active());
}

// Counts its paint events.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    // Counts without drawing. The count goes up when Qt delivers a paint event, not when update()
    // is called.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Calls PrintToPrinter() without RunPrint() or a dialog, so the callback alone keeps the window
// alive during the print.
TEST(PrintProgress, ALongPdfPrintReportsProgressAndTheWindowRepaints)
{
    const QString dir = testenv::freshDir(QStringLiteral("print-progress"));
    QByteArray text;
    for (int i = 1; i <= 40000; ++i)
        text += "line " + QByteArray::number(i) + " of the document\n";
    TextEditor editor;
    ASSERT_TRUE(editor.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10)));
    ASSERT_TRUE(editor.loadFile(testenv::writeFile(dir + QStringLiteral("/long.txt"), text)).ok());
    PaintCounter window;
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    // Taken after the events of show() were processed, so the first paint of the window is not
    // counted as one made during the print.
    const int paintsBefore = window.paints;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + QStringLiteral("/long.pdf"));
    std::vector<int> done;
    // No margin, tabs of 8 and a paper column of 96, which these short lines do not reach. With
    // nullopt instead of a selection the whole text is printed.
    const PrintResult result = PrintToPrinter(printer, editorLines(editor), PrintLayoutFor(editor, 0, 8, 96),
                                              editor.editorFont(), std::nullopt, [&](int n, int total) {
        EXPECT_EQ(total, 40000);
        done.push_back(n);
        // update() only asks for a paint, and repeated requests are merged into one. Processing
        // the events after each request is what makes the count grow during the print.
        window.update();
        QApplication::processEvents();
    });
    ASSERT_TRUE(result.ok());
    ASSERT_GE(done.size(), 3u);   // along the way, not only at the end
    // Done counts may repeat but must not go back, and the last one has to reach the total.
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), 40000);
    EXPECT_GE(window.paints - paintsBefore, 2);
}

TEST(EditorSource, A40000LineFilePrintsAs40000LinesWithLfBreaks)
{
    const QString dir = testenv::freshDir(QStringLiteral("editor-source"));
    QByteArray text;
    for (int i = 1; i <= 40000; ++i)
        text += "row " + QByteArray::number(i) + (i % 1000 ? "\r\n" : "\r\n\f\r\n");
    TextEditor editor;
    ASSERT_TRUE(editor.loadFile(testenv::writeFile(dir + QStringLiteral("/crlf.txt"), text)).ok());
    const QString out = dir + QStringLiteral("/out.txt");
    ASSERT_TRUE(PrintToTextFile(out, editorLines(editor), PrintLayout{}).ok());
    const QByteArray printed = testenv::readFile(out);
    EXPECT_EQ(printed.count('\n'), 40000 + 40);
    EXPECT_EQ(printed.count('\f'), 40);
    EXPECT_FALSE(printed.contains('\r'));
    EXPECT_TRUE(printed.startsWith("row 1\nrow 2\n"));
    EXPECT_TRUE(printed.endsWith("row 40000\n\f\n"));
    // Paragraph by paragraph gives the same bytes.
    LineSource pulled = editorLines(editor);
    // Without stream the printer has to use count and paragraph, the slower way. Both ways must
    // stay equal, so a change to one of them needs the same change in the other.
    pulled.stream = nullptr;
    ASSERT_TRUE(PrintToTextFile(out, pulled, PrintLayout{}).ok());
    EXPECT_EQ(testenv::readFile(out), printed);
}

TEST(PrintWrap, AWindowWrappedFilePrintsAtTheWindowWidth)
{
    TextEditor editor;
    ASSERT_TRUE(editor.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10)));
    editor.resize(400, 300);
    editor.show();
    // The editor must be shown and laid out first, as visibleColumns() depends on its real width.
    QApplication::processEvents();
    editor.setWordWrap(true);
    // With word wrap to the window on, the paper column of 96 is ignored and one column less than
    // the visible width is used.
    EXPECT_EQ(PrintLayoutFor(editor, 0, 8, 96).wrapColumn, editor.visibleColumns() - 1);
    editor.setWrapToWindow(false);
    // Wrapping at the paper column takes the number passed in, which is why 80 is used here and
    // not the 96 of the other calls.
    EXPECT_EQ(PrintLayoutFor(editor, 0, 8, 80).wrapColumn, 80);
    editor.setWordWrap(false);
    // A file without word wrap is still wrapped on paper, at the paper column. A line would
    // otherwise run past the edge of the page.
    EXPECT_EQ(PrintLayoutFor(editor, 3, 8, 96).wrapColumn, 96);
    EXPECT_EQ(PrintLayoutFor(editor, 3, 8, 96).leftMargin, 3);
}

// The root is the exception because removing its slash would leave an empty path.
TEST(PrintToFileDirectory, DropsATrailingSlashButKeepsTheRoot)
{
    EXPECT_EQ(PrintToFileDirectory(QStringLiteral("/home/user/docs/")), QStringLiteral("/home/user/docs"));
    EXPECT_EQ(PrintToFileDirectory(QStringLiteral("/home/user/docs")), QStringLiteral("/home/user/docs"));
    EXPECT_EQ(PrintToFileDirectory(QStringLiteral("/")), QStringLiteral("/"));
    // Only the last suffix is replaced, so "report.final.txt" keeps ".final". The slash at the end
    // of the directory is not doubled.
    EXPECT_EQ(ProposedPdfName(QStringLiteral("/tmp/"), QStringLiteral("report.final.txt")),
              QStringLiteral("/tmp/report.final.pdf"));
}

}

namespace {

// The real dialog, answered from inside its own event loop.
TEST(QtPrintDialogsTest, OffersTheTextFileBoxTheSelectionAndNoPageRange)
{
    QPrinter printer(QPrinter::HighResolution);
    QtPrintDialogs dialogs(nullptr);
    for (const bool selection : {false, true}) {
        bool seen = false;
        // Queued before askPrint(), which does not return until the dialog is closed. The timer
        // fires in the event loop of the dialog, where it is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Set once the dialog was found. The check after askPrint() then proves that these
            // expectations were run at all.
            seen = true;
            EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
            EXPECT_EQ(dialog->testOption(QAbstractPrintDialog::PrintSelection), selection);
            EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
            EXPECT_EQ(dialog->printRange(),
                      selection ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
            const auto boxes = dialog->findChildren<QCheckBox*>(QStringLiteral("printToTextFile"));
            ASSERT_EQ(boxes.size(), 1);
            // The box follows the selection flag, so the two rounds cover it both checked and
            // unchecked, and textFile in the answer must follow.
            boxes.front()->setChecked(selection);
            // Ends the event loop of the dialog, and with it the askPrint() call waiting below.
            dialog->accept();
        });
        const PrintDialogAnswer answer = dialogs.askPrint(printer, PrintDialogRequest{selection});
        EXPECT_TRUE(seen);
        EXPECT_TRUE(answer.accepted);
        EXPECT_EQ(answer.selection, selection);
        EXPECT_EQ(answer.textFile, selection);
    }
}

}
