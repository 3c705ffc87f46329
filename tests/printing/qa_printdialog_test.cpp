// SPDX-License-Identifier: GPL-3.0-or-later
// The real print dialog with "Print To File" (plain text) ticked: the PDF name
// it shows is not used, so no question about overwriting that PDF may stand
// between the user and the text file.
#include "printing/printcommand.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using printing::PrintDialogAnswer;
using printing::PrintDialogRequest;
using printing::QtPrintDialogs;

TEST(QaPrintDialog, TheTextFileBoxSkipsThePdfsOverwriteQuestion)
{
    const QString pdf = testenv::writeFile(testenv::freshDir(QStringLiteral("qaprint")) + QStringLiteral("/old.pdf"),
                                           "an earlier PDF");
    struct Case {
        const char* what;
        bool textFile;
        bool tickedFirst;   // the box ticked and unticked again before Print
        bool asked;         // Qt's own question about the existing PDF
    };
    for (const Case& c : {Case{"text file", true, false, false}, Case{"PDF", false, false, true},
                          Case{"PDF after the box was ticked", false, true, true}}) {
        SCOPED_TRACE(c.what);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QtPrintDialogs dialogs(nullptr);
        bool asked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("printToTextFile"));
            if (c.tickedFirst)
                box->setChecked(true);
            box->setChecked(c.textFile);
            // A question would run inside the Print button's click: answer it No from there.
            QTimer::singleShot(50, [&] {
                if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = true;
                    question->button(QMessageBox::No)->click();
                }
            });
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            if (dialog->isVisible())
                dialog->reject();
        });
        const PrintDialogAnswer answer = dialogs.askPrint(printer, PrintDialogRequest{});
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(answer.accepted, c.textFile);
        EXPECT_EQ(answer.textFile, c.textFile);
        EXPECT_EQ(testenv::readFile(pdf), QByteArray("an earlier PDF"));
    }
}

// The dialog offers no page range: a PDF would ignore it and print every page.
TEST(QaPrintDialog, NoPageRangeIsOffered)
{
    for (const bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "with a highlight" : "without a highlight");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(testenv::freshDir(QStringLiteral("qarange")) + QStringLiteral("/out.pdf"));
        QtPrintDialogs dialogs(nullptr);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The options unfold once the dialog is up.
            auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabs"));
            ASSERT_NE(tabs, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([tabs] { return tabs->isVisible(); }, 5000));
            for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit", "pageSetCombo"}) {
                auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(name));
                EXPECT_TRUE(!widget || !widget->isVisible()) << name;
            }
            auto* all = dialog->findChild<QWidget*>(QStringLiteral("printAll"));
            auto* chosen = dialog->findChild<QWidget*>(QStringLiteral("printSelection"));
            ASSERT_TRUE(all && chosen);
            EXPECT_EQ(all->isVisible(), selection);
            EXPECT_EQ(chosen->isVisible(), selection);
            dialog->reject();
        });
        PrintDialogRequest request;
        request.selectionOffered = selection;
        EXPECT_FALSE(dialogs.askPrint(printer, request).accepted);
    }
}

}
