// SPDX-License-Identifier: GPL-3.0-or-later
// Shift, Sort, Join, a case change, a Spike paste and a date insertion on a
// full-size block (just under 32,766 characters) at the end of a 64 MB,
// 1,000,000-line file against the same at the end of a 100-line file; and a
// paragraph move across 100,000 empty lines at the end of each. Every command
// runs through the window (with its refresh) and is undone between runs.
// Prints the figures and PASS or FAIL for each: at most 2x the small file's
// time and at most 50 ms. Exits 1 on a failure. Runs in a private temporary home.
#include "benchsupport.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace bench;

namespace {

constexpr int blockLines = 500;   // 500 lines of 62 characters and a break: 32,000

// `textLines` numbered lines of 62 characters, then `emptyLines` empty ones and "end".
bool writeFile(const QString& path, int textLines, int emptyLines)
{
    const int tail = emptyLines > 0 ? emptyLines + 1 : 0;
    return writeLines(path, textLines + tail, [&](int i) -> QByteArray {
        if (i >= textLines)
            return i == textLines + tail - 1 ? "end\n" : "\n";
        QByteArray line = "line " + QByteArray::number(textLines - i) + " of the text, with some words in it ";
        line += QByteArray(62 - line.size(), 'x');
        return line + '\n';
    });
}

// Milliseconds of one run: the median of several, each prepared and undone outside the clock.
double millis(const std::function<void()>& prepare, const std::function<void()>& command,
              const std::function<void()>& undo)
{
    std::vector<double> runs;
    for (int r = 0; r < 9; ++r) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        command();
        runs.push_back(double(clock.nsecsElapsed()) / 1e6);
        undo();
    }
    return median(runs);
}

}  // namespace

int main(int argc, char** argv)
{
    const PrivateHome home;
    QApplication app(argc, argv);

    const QString small = home.file(QStringLiteral("small.txt"));
    const QString big = home.file(QStringLiteral("big.txt"));
    const QString smallEmpty = home.file(QStringLiteral("small-empty.txt"));
    const QString bigEmpty = home.file(QStringLiteral("big-empty.txt"));
    if (!writeFile(small, 100 + blockLines, 0) || !writeFile(big, bigLines, 0)
        || !writeFile(smallEmpty, 100, 100000) || !writeFile(bigEmpty, bigLines, 100000))
        return 2;

    TEditfrm window;
    window.start({});
    window.resize(800, 600);
    window.show();
    const QString files[] = {small, big, smallEmpty, bigEmpty};
    for (int slot = 1; slot <= 4; ++slot)
        if (!window.tabs().editor(slot)->loadFile(files[slot - 1])) {
            std::fprintf(stderr, "cannot load the test files\n");
            return 2;
        }
    // Each file is changed once before the runs, so that undoing a run never
    // brings it back to its saved state: what is measured is the command, not
    // the start of an unsaved-work journal for the whole file (that cost
    // belongs to the first change after a load or a save).
    for (int slot = 1; slot <= 4; ++slot) {
        TextEditor* editor = window.tabs().editor(slot);
        editor->setCaretPos({1, 1});
        editor->replaceHighlightBytes("changed ");
    }
    QApplication::processEvents();

    struct Command {
        const char* name;
        const char* handler;
        int tag;
        bool highlight;   // on the block, else the caret at the end
    };
    const Command commands[] = {
        {"Shift Right", "IndentUndentClick", 2, true}, {"Sort", "Sort1Click", 0, true},
        {"Join", "Remove1Click", 0, true},             {"Upper case", "CaseClick", 1, true},
        {"Spike paste", "AddPaste1Click", 0, false},   {"Short date", "Date1Click", 0, false},
    };
    bool allPass = true;
    const auto report = [&allPass](const char* name, double smallMs, double bigMs) {
        const double ratio = bigMs / std::max(smallMs, 0.001);
        const bool pass = ratio <= 2.0 && bigMs <= 50.0;
        allPass = allPass && pass;
        std::printf("%-34s %9.3f ms %9.3f ms  %5.2fx  %s\n", name, smallMs, bigMs, ratio, pass ? "PASS" : "FAIL");
    };
    std::printf("%-34s %12s %12s  ratio (at most 2x and 50 ms)\n", "", "100 lines", "1,000,000");

    // The Spike holds a full-size block for the paste.
    {
        window.tabs().SelectTab(1);
        TextEditor* editor = window.tabs().editor(1);
        const int last = editor->paragraphCount();
        editor->setHighlight({last - blockLines, 1}, {last, 1});
        window.runCommand(QStringLiteral("AddCopy1Click"));
    }
    for (const Command& c : commands) {
        double ms[2] = {};
        for (int slot = 1; slot <= 2; ++slot) {
            window.tabs().SelectTab(slot);
            TextEditor* editor = window.tabs().editor(slot);
            const int last = editor->paragraphCount();
            ms[slot - 1] = millis(
                [&] {
                    if (c.highlight)
                        editor->setHighlight({last - blockLines, 1}, {last, 1});
                    else
                        editor->setCaretPos({last, 1});
                },
                [&] { window.runCommand(QString::fromLatin1(c.handler), c.tag); },
                [&] { editor->undoEdit(); });
        }
        report(c.name, ms[0], ms[1]);
    }

    // Across the 100,000 empty lines at the end and back.
    for (const bool down : {true, false}) {
        double ms[2] = {};
        for (int slot = 3; slot <= 4; ++slot) {
            window.tabs().SelectTab(slot);
            TextEditor* editor = window.tabs().editor(slot);
            const int last = editor->paragraphCount();
            const TextPos from = down ? TextPos{last - 100002, 3} : TextPos{last - 1, 2};
            const QString handler = down ? QStringLiteral("nextpara1Click") : QStringLiteral("prevpara1Click");
            ms[slot - 3] = millis([&] { editor->setCaretPos(from); }, [&] { window.runCommand(handler, 0); }, [] {});
        }
        report(down ? "Next paragraph, 100,000 empty" : "Previous paragraph, 100,000 empty", ms[0], ms[1]);
    }
    return finish(allPass);
}
