// SPDX-License-Identifier: GPL-3.0-or-later
// Print figures, in a private temporary home, on a generated 1,000,000-line
// file held by an editor:
//  (a) printing it to the plain-text file against cp of the same bytes,
//  (b) printing it into a PDF, in lines per second.
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "benchsupport.h"
#include "editor/texteditor.h"
#include "printing/printoutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <algorithm>
#include <cstdio>

using namespace bench;

namespace {

constexpr int lineCount = 1000000;

// Source lines with a tab, trailing blanks now and then, and a page break
// every 5,000 lines, so every rule of the print lines has work to do.
bool writeSource(const QString& path)
{
    return writeLines(path, lineCount, [](int i) -> QByteArray {
        const int n = i + 1;
        if (n % 5000 == 0)
            return "\f\n";
        if (n % 10 == 0)
            return "\tindented line " + QByteArray::number(n) + " of generated text   \n";
        return "line " + QByteArray::number(n) + " of generated text, lorem ipsum dolor sit amet\n";
    });
}

}

int main(int argc, char** argv)
{
    const PrivateHome home;
    QApplication app(argc, argv);
    const QString dir = home.path();
    const QString source = dir + QStringLiteral("/Big.txt");
    if (!writeSource(source))
        return 2;
    TextEditor editor;
    if (!editor.setEditorFont(QFont(QStringLiteral("Liberation Mono"), 10))
        || !editor.loadFile(source).ok() || editor.paragraphCount() < lineCount) {
        std::printf("the 1,000,000-line file did not load\n");
        return 2;
    }
    printing::PrintLayout layout;
    layout.leftMargin = 4;
    layout.tabSize = 8;
    layout.wrapColumn = 96;
    bool ok = true;

    // (a) Text file against cp of its own bytes, best of three each.
    {
        const QString out = dir + QStringLiteral("/Printed.txt");
        double print = 1e12, copy = 1e12;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            const printing::PrintResult result = PrintToTextFile(out, printing::editorLines(editor), layout);
            print = std::min(print, timer.nsecsElapsed() / 1e6);
            if (!result.ok()) {
                std::printf("printing to the text file failed: %s\n", qPrintable(result.reason));
                return 1;
            }
            readThrough(out);
            copy = std::min(copy, cpMilliseconds(out, dir + QStringLiteral("/Copy%1.txt").arg(round)));
            QFile::remove(dir + QStringLiteral("/Copy%1.txt").arg(round));
        }
        ok = reportVersus("print 1,000,000 lines to text file / cp", print, copy, 3.0) && ok;
    }

    // (b) PDF, lines per second.
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + QStringLiteral("/Printed.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        QElapsedTimer timer;
        timer.start();
        const printing::PrintResult result
            = PrintToPrinter(printer, printing::editorLines(editor), layout, editor.editorFont());
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!result.ok()) {
            std::printf("printing to PDF failed: %s\n", qPrintable(result.reason));
            return 1;
        }
        const double rate = lineCount / seconds;
        std::printf("print 1,000,000 lines to PDF: %d pages in %.1f s\n", result.pages, seconds);
        ok = printFigure("print to PDF, lines per second (at least)", rate, "", 20000, rate >= 20000) && ok;
    }
    return finish(ok);
}
