// RefreshControls and RefreshStatus run on every keystroke: their cost with
// the caret at the end of a 1,000,000-line file against a 10-line file, with
// word wrap off and on. Runs in a private temporary home.
// Prints the figures and PASS or FAIL for each pair; exits 1 on a failure.
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "core/tabslots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

bool writeLines(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
        chunk += "\tline " + QByteArray::number(i) + " of the text, with some words to wrap around\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return true;
}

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
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2];
}

}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString small = home.path() + QStringLiteral("/small.txt");
    const QString big = home.path() + QStringLiteral("/big.txt");
    if (!writeLines(small, 10) || !writeLines(big, 1000000))
        return 2;

    TEditfrm window;
    window.FormCreate({});
    window.resize(800, 600);
    window.show();
    TextEditor* smallEditor = window.tabs().editor(1);
    TextEditor* bigEditor = window.tabs().editor(2);
    if (!smallEditor->loadFile(small) || !bigEditor->loadFile(big))
        return 2;
    const auto toEnd = [](TextEditor* editor) {
        const int last = editor->paragraphCount();
        editor->setCaretPos({last, editor->paragraphLength(last) + 1});
    };
    for (TextEditor* editor : {smallEditor, bigEditor}) {
        toEnd(editor);
        editor->replaceHighlight(QStringLiteral("x"));   // modified, with something to undo
    }

    bool failed = false;
    for (const bool wrap : {false, true}) {
        for (TextEditor* editor : {smallEditor, bigEditor}) {
            window.tabs().document(window.tabs().slotOf(editor)).setWordWrap(wrap);
            toEnd(editor);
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
            const double ratio = bigCost / smallCost;
            const bool pass = ratio <= 2.0;
            failed = failed || !pass;
            std::printf("%-16s wrap %-3s  10 lines %8.2f us  1,000,000 lines %8.2f us  ratio %5.2f  %s\n", f.name,
                        wrap ? "on" : "off", smallCost, bigCost, ratio, pass ? "PASS" : "FAIL");
        }
    }
    return failed ? 1 : 0;
}
