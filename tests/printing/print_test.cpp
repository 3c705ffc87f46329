// SPDX-License-Identifier: GPL-3.0-or-later
// Print, Print Setup and "/P" through the window, with the print dialog
// answered by the test and the output read back.
#include "mainwindow/filetestutil.h"
#include "printing/printcommands.h"

#include <QLabel>
#include <QPrinter>
#include <QTimer>
#include <optional>
#include "core/progressdisplay.h"

namespace {

// Runs the print commands of a real window and checks what reaches the PDF or the text file. The
// dialog object stands in for the user: it records what it was asked, may redirect the printer to
// a PDF, and returns a prepared answer. PrintTest hands it to the window before start(), because
// "/P" prints during start-up. Tests therefore set the answer and the PDF name first, then run the
// command, then read the output back through pdftotext. Text targets and error messages go through
// the scripted prompts instead.
class AnsweringPrintDialogs : public printing::PrintDialogs {
public:
    // In order: accepted, print the selection, print to a text file. As it stands the dialog is
    // accepted and the whole text goes to the printer.
    printing::PrintDialogAnswer answer{true, false, false};
    QString pdfFile;   // chosen as "Print to File (PDF)" does
    std::vector<printing::PrintDialogRequest> requests;
    QStringList pdfProposed;   // the PDF name each dialog opened with
    int setups = 0;

    printing::PrintDialogAnswer askPrint(QPrinter& printer, const printing::PrintDialogRequest& request) override
    {
        requests.push_back(request);
        // Read before pdfFile is applied below, so it holds what the program proposed and not what
        // the test chose. A printer that is not in PDF format adds an empty entry, which keeps the
        // indexes in step with requests.
        pdfProposed.append(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString());
        if (!pdfFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfFile);
        }
        return answer;
    }
    bool askPrintSetup(QPrinter&) override
    {
        ++setups;
        return true;
    }
};

// The "-" sends the text to standard output and -layout keeps the columns, so runs of spaces can
// be compared. If the tool does not start, the result is an empty string.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext ends a page with a form feed, so the split leaves an empty part after the last page.
// Skipping empty parts drops it, and the size is then the number of pages with text.
QStringList pages(const QString& pdf) { return pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts); }

}

class PrintTest : public FileTest {
protected:
    // The window with the test's dialogs in place before start-up runs.
    TEditfrm& startWith(const QStringList& arguments = {})
    {
        window = std::make_unique<TEditfrm>(&prompts);
        // Has to come before start(): with "/P" among the arguments the print dialog is already
        // asked for in there.
        window->features().printCommands.setDialogs(&dialogs);
        window->start(arguments);
        window->show();
        return *window;
    }
    QString pdf() { return dir() + QStringLiteral("/out.pdf"); }

    AnsweringPrintDialogs dialogs;
};

// A form feed on a line of its own starts a new page and is not printed as text, so three lines of
// text give two pages.
TEST_F(PrintTest, PrintsThePagesToAPdfWithTheMarginAndTheFormFeedPage)
{
    startWith();
    const QString file = makeFile(QStringLiteral("Pages.txt"), "first\tline\n\f\nsecond page\n");
    openInto(1, file);
    tabs().document(1).setLeftMargin(4);
    dialogs.pdfFile = pdf();
    window->runCommand(QStringLiteral("Print1Click"));

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.requests[0].selectionOffered);
    const QStringList shown = pages(pdf());
    ASSERT_EQ(shown.size(), 2) << pdfText(pdf()).toStdString();
    // "first" has five letters, so the tab fills up to column 8 with three spaces. The stops count
    // from the start of the text: counted with the margin of 4 they would give seven.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("first   line")));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("second page")));
    EXPECT_FALSE(shown[1].contains(QStringLiteral("first")));
    // The wrap flags and the text are as they were.
    EXPECT_FALSE(tabs().document(1).wordWrap());
    EXPECT_FALSE(editor(1)->modified());
}

// Positions are paragraph and column, both from 1, and the end column is not included. From {2, 5}
// to {3, 4} this leaves "words" of the second line and "thr" of the third.
TEST_F(PrintTest, ASelectionIsOfferedAndPrintsOnlyItsLines)
{
    startWith();
    openInto(1, makeFile(QStringLiteral("Sel.txt"), "one\ntwo words\nthree\nfour\n"));
    editor(1)->setHighlight({2, 5}, {3, 4});
    dialogs.pdfFile = pdf();
    dialogs.answer.selection = true;
    window->runCommand(QStringLiteral("Print1Click"));

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].selectionOffered);
    const QString text = pdfText(pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("words"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("thr")));
    EXPECT_FALSE(text.contains(QStringLiteral("two")));
    EXPECT_FALSE(text.contains(QStringLiteral("one")));
    EXPECT_FALSE(text.contains(QStringLiteral("four")));
}

TEST_F(PrintTest, PrintToTextFileStartsInTheSaveAsDirectoryWithTheOpenFiltersAndWritesTheWholeText)
{
    startWith();
    const QString target = testenv::freshDir(QStringLiteral("print-target"));
    window->options().saveAs = target;
    openInto(1, makeFile(QStringLiteral("Whole.txt"), "a\tb  \r\n\f\r\n\r\nend"));
    tabs().document(1).setLeftMargin(2);
    editor(1)->setHighlight({1, 1}, {1, 2});
    // Accepted, selection and text file together. The text file wins over the selection: one
    // letter is highlighted, yet the whole text is written.
    dialogs.answer = {true, true, true};
    prompts.saveResults.push_back(chosen(target + QStringLiteral("/out.txt")));
    window->runCommand(QStringLiteral("Print1Click"));

    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    const Prompts::FileDialogRequest& asked = prompts.saveRequests[0];
    EXPECT_EQ(asked.title, QStringLiteral("Print To File"));
    EXPECT_EQ(asked.directory, target);
    EXPECT_EQ(asked.filters.value(0), QStringLiteral("Text Files (*.txt)"));
    EXPECT_EQ(asked.filters.size(), 4);
    // The margin of 2 stands before "a" and "end", but not before the form feed or the empty line.
    // The tab becomes seven spaces, the spaces after "b" are dropped, CRLF becomes LF, and the
    // last line gets a break it did not have.
    EXPECT_EQ(testenv::readFile(target + QStringLiteral("/out.txt")), "  a       b\n\f\n\n  end\n");
}

TEST_F(PrintTest, AnUnwritableTextTargetSaysSoAndKeepsTheText)
{
    startWith();
    openInto(1, makeFile(QStringLiteral("Keep.txt"), "kept\n"));
    dialogs.answer = {true, false, true};
    // A name longer than the file system takes, in a folder that exists.
    const QString unwritable = dir() + QLatin1Char('/') + QString(300, QLatin1Char('o')) + QStringLiteral(".txt");
    prompts.saveResults.push_back(chosen(unwritable));
    window->runCommand(QStringLiteral("Print1Click"));

    ASSERT_EQ(prompts.asked.size(), 1u);
    // The message shows the path as ShortenPath() gives it, so the expected text has to go through
    // the same function.
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Unable to write to \"") + ShortenPath(unwritable) + QStringLiteral("\"."));
    EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Error);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    EXPECT_EQ(editor(1)->paragraphText(1), QStringLiteral("kept"));
    // Printing to a file is not a Save As: the tab keeps the name of its document.
    EXPECT_EQ(name(1), dir() + QStringLiteral("/Keep.txt"));
}

TEST_F(PrintTest, PrintSetupShowsTheSetupDialogOnly)
{
    startWith();
    window->runCommand(QStringLiteral("PrintSetup1Click"));
    EXPECT_EQ(dialogs.setups, 1);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PrintTest, SlashPAtStartPrintsWithTheDialogAndClosesTheTab)
{
    const QString file = makeFile(QStringLiteral("Start.txt"), "printed at start\n");
    // Set before startWith(), since the print is over by the time that call returns.
    dialogs.pdfFile = pdf();
    startWith({QStringLiteral("/P"), file});

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(pdfText(pdf()).contains(QStringLiteral("printed at start")));
    // The tab was needed only for the print. Afterwards it is untitled and empty again, as if the
    // file had not been opened.
    EXPECT_TRUE(tabs().IsUntitled(1));
    EXPECT_TRUE(editor(1)->isEmpty());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PrintTest, SlashPInAHandOffPrintsIntoAFreeTabAndLeavesTheOthersAlone)
{
    startWith();
    const QString open = makeFile(QStringLiteral("Open.txt"), "stays\n");
    openInto(1, open);
    const QString file = makeFile(QStringLiteral("Hand.txt"), "handed over\n");
    dialogs.pdfFile = pdf();
    // Tab 1 is taken, so the file is loaded into another tab, which is given back after the print.
    // The loop below covers the remaining slots because the test does not depend on which one was
    // used.
    window->openHandedOver(QStringLiteral("/P ") + file);

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(pdfText(pdf()).contains(QStringLiteral("handed over")));
    EXPECT_EQ(name(1), open);
    for (int slot = 2; slot <= TabSlots::Count; ++slot)
        EXPECT_TRUE(tabs().IsUntitled(slot)) << slot;
}

TEST_F(PrintTest, SlashPForAFileOpenInATabPrintsThatTabAndLeavesItOpen)
{
    startWith();
    const QString file = makeFile(QStringLiteral("Open.txt"), "on disk\n");
    openInto(3, file);
    editor(3)->selectAllText();
    // Makes the tab differ from the disk, so the PDF tells which of the two was printed. It must
    // be the unsaved text, and the print neither saves nor reloads it.
    editor(3)->replaceHighlight(QStringLiteral("as shown"));
    // Moves away from tab 3, so the file has to be found by its path among the open tabs and is
    // not simply the active one.
    tabs().SelectTab(1);
    dialogs.pdfFile = pdf();
    window->openHandedOver(QStringLiteral("/P ") + file);

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(pdfText(pdf()).contains(QStringLiteral("as shown")));
    EXPECT_EQ(name(3), file);
    EXPECT_TRUE(editor(3)->modified());
}

TEST_F(PrintTest, SlashPCancelledOrOfAMissingFileStillGivesTheTabBack)
{
    startWith();
    // A cancelled dialog still counts as one request, but the tab taken for the print must be
    // given back as after a real one.
    dialogs.answer.accepted = false;
    window->openHandedOver(QStringLiteral("/P ") + makeFile(QStringLiteral("Cancel.txt"), "x\n"));
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(tabs().IsUntitled(1));

    // Nothing to print: no dialog, no new file, the reason in the status bar.
    const QString missing = dir() + QStringLiteral("/Missing.txt");
    window->openHandedOver(QStringLiteral("/P ") + missing);
    // Still the one request of the cancelled print: the missing file did not get as far as the
    // dialog.
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(missing));
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        EXPECT_TRUE(tabs().IsUntitled(slot)) << slot;
    EXPECT_TRUE(window->statusPanel(6)->text().contains(missing));
    // It was never opened, so it is no recent file; the printed one is.
    EXPECT_EQ(files().recent().entry(1), dir() + QStringLiteral("/Cancel.txt"));
    EXPECT_TRUE(files().recent().entry(2).isEmpty());
}

// "pt1" typed into the Print To File dialog writes pt1.txt, asked about first
// when it exists.
TEST_F(PrintTest, PrintToFileAddsTheExtensionBeforeAskingToReplace)
{
    startWith();
    openInto(1, makeFile(QStringLiteral("Doc.txt"), "printed\n"));
    dialogs.answer = {true, false, true};
    prompts.saveResults.push_back(chosen(dir() + QStringLiteral("/pt1")));
    window->runCommand(QStringLiteral("Print1Click"));
    const QString pt1 = dir() + QStringLiteral("/pt1.txt");
    EXPECT_EQ(testenv::readFile(pt1), "printed\n");
    EXPECT_TRUE(prompts.asked.empty());

    prompts.saveResults.push_back(chosen(dir() + QStringLiteral("/pt1")));
    // The answer to the question about replacing. The editor text is changed below, so the file
    // shows whether the No was obeyed: it must still hold "printed".
    prompts.answers.push_back(Prompts::Answer::No);
    editor(1)->selectAllText();
    editor(1)->replaceHighlight(QStringLiteral("changed"));
    window->runCommand(QStringLiteral("Print1Click"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, pt1 + QStringLiteral(" already exists.\nDo you want to replace it?"));
    EXPECT_EQ(testenv::readFile(pt1), "printed\n");
    // The dialog came back with the name that would have been written.
    ASSERT_EQ(prompts.saveRequests.size(), 3u);
    EXPECT_EQ(prompts.saveRequests[1].fileName, pt1);
    EXPECT_EQ(prompts.saveRequests[2].fileName, pt1);
}

// The PDF name chosen for one document is not proposed for the next.
TEST_F(PrintTest, AfterAPdfPrintTheNextDocumentIsProposedUnderItsOwnName)
{
    startWith();
    window->options().saveAs = dir();
    openInto(1, makeFile(QStringLiteral("First.txt"), "one\n"));
    openInto(2, makeFile(QStringLiteral("Second.txt"), "two\n"));
    dialogs.pdfFile = pdf();
    tabs().SelectTab(1);
    window->runCommand(QStringLiteral("Print1Click"));
    ASSERT_TRUE(QFileInfo::exists(pdf()));

    // From here on the dialog leaves the printer as it finds it and cancels, so the recorded names
    // are the program's own proposals.
    dialogs.pdfFile.clear();
    dialogs.answer.accepted = false;
    tabs().SelectTab(2);
    window->runCommand(QStringLiteral("Print1Click"));
    // Run twice on the same tab: the second proposal must not be affected by the first. Going back
    // to tab 1 afterwards must give First.pdf and not the out.pdf chosen for that document.
    window->runCommand(QStringLiteral("Print1Click"));
    tabs().SelectTab(1);
    window->runCommand(QStringLiteral("Print1Click"));
    ASSERT_EQ(dialogs.pdfProposed.size(), 4);
    EXPECT_EQ(dialogs.pdfProposed[1], dir() + QStringLiteral("/Second.pdf"));
    EXPECT_EQ(dialogs.pdfProposed[2], dir() + QStringLiteral("/Second.pdf"));
    EXPECT_EQ(dialogs.pdfProposed[3], dir() + QStringLiteral("/First.pdf"));
}

TEST_F(PrintTest, FortyThousandLinesPrintToAsManyTextLinesAndAPdfPrintShowsProgress)
{
    startWith();
    QByteArray text;
    for (int i = 1; i <= 40000; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    openInto(1, makeFile(QStringLiteral("Long.txt"), text));
    dialogs.answer = {true, false, true};
    const QString out = dir() + QStringLiteral("/long.txt");
    prompts.saveResults.push_back(chosen(out));
    window->runCommand(QStringLiteral("Print1Click"));
    EXPECT_EQ(testenv::readFile(out).count('\n'), 40000);

    // Events run from the first pages on, before any progress is due to show.
    dialogs.answer = {true, false, false};
    dialogs.pdfFile = pdf();
    {
        // Lets events run without delay, while the time before progress is shown stays as it was.
        // It holds for this block, so the second print below starts without it.
        ProgressDisplay::YieldTime always(0);
        // Empty means that the timer never fired, false that it fired while the status bar had no
        // progress yet. A plain bool could not tell these apart.
        std::optional<bool> shownAtFirstTurn;
        QTimer first;
        QObject::connect(&first, &QTimer::timeout, window.get(), [&] {
            if (!shownAtFirstTurn)
                shownAtFirstTurn = window->statusPanel(6)->text().contains(QStringLiteral("Printing"));
        });
        // A timer of 0 ms fires whenever events are processed, so it runs during the print only if
        // the print itself lets events through.
        first.start(0);
        window->runCommand(QStringLiteral("Print1Click"));
        ASSERT_TRUE(shownAtFirstTurn.has_value());
        EXPECT_FALSE(*shownAtFirstTurn);
    }

    // While the pages are made, events run and the status bar says how far it got.
    ProgressDisplay::QuietTime now(0);
    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
        const QString shown = window->statusPanel(6)->text();
        if (shown.contains(QStringLiteral("Printing")))
            seen << shown;
    });
    watch.start(0);
    window->runCommand(QStringLiteral("Print1Click"));
    watch.stop();
    // Checked before front() is used, which needs at least one entry.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.front().contains(dir() + QStringLiteral("/Long.txt"))) << seen.front().toStdString();
    // A lower bound only, since the lines per page depend on font and paper: 40000 lines would
    // need 400 on each page to fit into 100 pages.
    EXPECT_TRUE(pages(pdf()).size() > 100);
    // The progress text must not stay behind once the print is done.
    EXPECT_FALSE(window->statusPanel(6)->text().contains(QStringLiteral("Printing")));
}

