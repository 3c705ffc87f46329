// SPDX-License-Identifier: GPL-3.0-or-later
// RefreshControls and RefreshStatus run on every keystroke: their cost with
// the caret at the end of a 1,000,000-line file against a 10-line file, with
// word wrap off and on. Runs in a private temporary home.
// Prints the figures and PASS or FAIL for each pair; exits 1 on a failure.
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "core/tabslots.h"

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <vector>

using namespace bench;

namespace {

// Microseconds per call: the median of several batches.
double microsPerCall(const std::function<void()>& call)
{
    for (int i = 0; i < 200; ++i)
        call();
    std::vector<double> batches;
    for (int b = 0; b < 7; ++b) {
        QElapsedTimer clock;
        clock.start();
        constexpr int calls = 500;
        for (int i = 0; i < calls; ++i)
            call();
        batches.push_back(double(clock.nsecsElapsed()) / 1000.0 / calls);
    }
    return median(batches);
}

QByteArray textLine(int i)
{
    return "\tline " + QByteArray::number(i) + " of the text, with some words to wrap around\n";
}

}

int main(int argc, char** argv)
{
    const PrivateHome home;
    QApplication app(argc, argv);

    const QString small = home.file(QStringLiteral("small.txt"));
    const QString big = home.file(QStringLiteral("big.txt"));
    if (!writeLines(small, 10, textLine) || !writeLines(big, bigLines, textLine))
        return 2;

    TEditfrm window;
    window.start({});
    window.resize(800, 600);
    window.show();
    TextEditor* smallEditor = window.tabs().editor(1);
    TextEditor* bigEditor = window.tabs().editor(2);
    if (!smallEditor->loadFile(small) || !bigEditor->loadFile(big))
        return 2;
    for (TextEditor* editor : {smallEditor, bigEditor}) {
        caretToEnd(*editor);
        editor->replaceHighlight(QStringLiteral("x"));   // modified, with something to undo
    }

    bool ok = true;
    for (const bool wrap : {false, true}) {
        for (TextEditor* editor : {smallEditor, bigEditor}) {
            window.tabs().document(window.tabs().slotOf(editor)).setWordWrap(wrap);
            caretToEnd(*editor);
        }
        QApplication::processEvents();
        struct Figure { const char* name; std::function<void()> call; };
        const Figure figures[] = {
            {"RefreshControls", [&window] { window.RefreshControls(); }},
            {"RefreshStatus", [&window] { window.RefreshStatus(); }},
        };
        for (const Figure& f : figures) {
            window.tabs().SelectTab(1);
            const double smallCost = microsPerCall(f.call);
            window.tabs().SelectTab(2);
            const double bigCost = microsPerCall(f.call);
            std::printf("%s, wrap %s: %.2f us in 10 lines, %.2f us at the end of 1,000,000\n", f.name,
                        wrap ? "on" : "off", smallCost, bigCost);
            const QByteArray what = QByteArray(f.name) + (wrap ? " big / small, wrap on" : " big / small, wrap off");
            ok &= report(what.constData(), bigCost / smallCost, 2.0);
        }
    }
    return finish(ok);
}
