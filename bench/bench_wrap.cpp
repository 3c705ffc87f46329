// SPDX-License-Identifier: GPL-3.0-or-later
// Word wrap in a 64 MB, 1,000,000-line file through the real window: each
// switch (word wrap on and off, paper wrap, a margin, the font size arrows, a
// window resize, a file whose record has wrap on) must paint the view and take
// a keystroke within 0.2 s; the editor wraps the rest while idle. Typing with
// wrap on costs the same at the end of the big file as in 10 lines.
// The caret's screen line, the line count and Go To are right while the
// editor still wraps, as it counts them once it is done. Keys and jumps that
// move far answer at once while it wraps; the whole background wrap costs at
// most 3 s of CPU, and lines of 10,000 characters stall no turn of the event
// loop over 0.1 s.
// Runs in a private temporary home. Prints the figures and PASS or FAIL for
// each target; exits 1 on a failure.
#include "benchsupport.h"
#include "editor/editorprobe.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/features.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace bench;

namespace {

constexpr double switchLimit = 0.2;

// Runs the switch, then paints the editor and types a character into it:
// what the user waits for before seeing the result and typing on.
double switchSeconds(TEditfrm& window, const std::function<void()>& change)
{
    settle();
    TextEditor* editor = window.ActiveEditor();
    QElapsedTimer clock;
    clock.start();
    change();
    const double a = clock.nsecsElapsed() / 1e9;
    editor->repaint();
    const double b = clock.nsecsElapsed() / 1e9;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &key);
    QApplication::processEvents();
    editor->repaint();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (qEnvironmentVariableIsSet("BENCH_WRAP_DETAIL"))
        std::printf("  (command %.3f, paint %.3f, key %.3f)\n", a, b - a, seconds - b);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(editor, &back);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    const PrivateHome home;
    QApplication app(argc, argv);

    const QString big = home.file(QStringLiteral("big.txt"));
    const QString again = home.file(QStringLiteral("again.txt"));
    const QString small = home.file(QStringLiteral("small.txt"));
    if (!writeWordLines(big, bigLines, bigBytes) || !writeWordLines(small, 10, 670) || !QFile::copy(big, again)) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 2;
    }
    std::printf("file: %d lines, %lld bytes; window 420 x 600 so that every line wraps\n", bigLines,
                QFile(big).size());

    SilentPrompts prompts;
    TEditfrm window(&prompts);
    window.start({});
    window.resize(420, 600);
    window.show();
    settle();
    const auto open = [&window](int slot, const QString& name) {
        window.tabs().SelectTab(slot);
        (void)window.features().fileCommands.OpenIntoActiveTab(window.tabs().document(slot), name, {});
        settle();
    };
    open(1, big);
    TextEditor& editor = *window.tabs().editor(1);
    editor.setCaretPos({bigLines / 2, 1});
    // The first change of a document starts its recovery journal; that cost
    // belongs to the journal's own benchmark, not to wrapping.
    (void)switchSeconds(window, [] {});
    bool ok = true;

    const auto run = [&window](const char* handler) { window.runCommand(QString::fromLatin1(handler)); };
    ok &= report("word wrap on", switchSeconds(window, [&] { run("Wordwrap1Click"); }), switchLimit, "s");
    std::printf("  caret on line %d of the file, screen line %d shown at once\n", editor.caretPos().line,
                editor.caretLine());
    ok &= report("word wrap off", switchSeconds(window, [&] { run("Wordwrap1Click"); }), switchLimit, "s");
    ok &= report("paper wrap on (word wrap with it)", switchSeconds(window, [&] { run("ColumnWrap1Click"); }),
                 switchLimit, "s");
    prompts.values.push_back(QStringLiteral("6"));
    ok &= report("left margin in paper wrap", switchSeconds(window, [&] { run("LeftMargin1Click"); }), switchLimit,
                 "s");
    ok &= report("font size larger in paper wrap", switchSeconds(window, [&] { run("sbSizeDownClick"); }),
                 switchLimit, "s");
    ok &= report("font size smaller in paper wrap", switchSeconds(window, [&] { run("sbSizeUpClick"); }),
                 switchLimit, "s");
    ok &= report("window resize in paper wrap", switchSeconds(window, [&] { window.resize(380, 600); }),
                 switchLimit, "s");
    ok &= report("back to the window's width", switchSeconds(window, [&] { run("ColumnWrap1Click"); }),
                 switchLimit, "s");
    ok &= report("window resize in window wrap", switchSeconds(window, [&] { window.resize(440, 600); }),
                 switchLimit, "s");

    // A file whose record has wrap on costs no more to open than one without.
    window.tabs().SelectTab(2);
    QElapsedTimer clock;
    clock.start();
    open(2, again);
    const double plain = clock.nsecsElapsed() / 1e9;
    window.ini().writeString(QStringLiteral("Status"), again, QStringLiteral("|0|-1|1|1|1|1|1|0|x|-1|-1|-1"));
    run("New1Click");   // closes it again; the record is written anew, with wrap on
    window.ini().writeString(QStringLiteral("Status"), again, QStringLiteral("|0|-1|1|1|1|1|1|0|x|-1|-1|-1"));
    clock.restart();
    open(2, again);
    window.ActiveEditor()->repaint();
    const double wrapped = clock.nsecsElapsed() / 1e9;
    std::printf("  open %.3f s without a record, %.3f s with wrap on in its record\n", plain, wrapped);
    ok &= report("extra cost of opening with wrap on", std::max(0.0, wrapped - plain), switchLimit, "s");

    // Typing with wrap on: the end of the big file against 10 lines.
    open(3, small);
    for (int slot : {1, 3}) {
        window.tabs().SelectTab(slot);
        if (!window.tabs().document(slot).wordWrap())
            run("Wordwrap1Click");
        caretToEnd(*window.tabs().editor(slot));
    }
    settle();
    window.tabs().SelectTab(3);
    // Through the window's refreshes, as a user's keys go.
    const Typing typing{.keys = 300};
    const double littleTyping = typingNanos(*window.tabs().editor(3), typing) / 1e3;
    window.tabs().SelectTab(1);
    const double bigTyping = typingNanos(editor, typing) / 1e3;
    std::printf("  typing with wrap on: %.1f us at the end of the big file, %.1f us in 10 lines\n", bigTyping,
                littleTyping);
    ok &= report("keystroke big / small, wrap on", bigTyping / littleTyping, 2.0);
    // Typing into a line of text rather than an empty last line: at the start
    // of the big file while the editor still wraps, against the 10 lines.
    editor.setCaretPos({1, 1});
    const bool stillWrapping = editor.backgroundWrapping();
    const double startTyping = typingNanos(editor, typing) / 1e3;
    window.tabs().SelectTab(3);
    window.tabs().editor(3)->setCaretPos({1, 1});
    const double littleStart = typingNanos(*window.tabs().editor(3), typing) / 1e3;
    window.tabs().SelectTab(1);
    std::printf("  typing at the start of the big file%s: %.1f us, of the 10 lines: %.1f us\n",
                stillWrapping ? " while the editor still wraps" : "", startTyping, littleStart);
    ok &= report("keystroke big / small at the start, wrap on", startTyping / littleStart, 2.0);

    // The numbers shown while the editor still wraps the big file, against
    // its own count once it is done: the caret's screen line, the line count,
    // and where Go To takes the caret.
    window.tabs().SelectTab(1);
    run("Wordwrap1Click");
    run("Wordwrap1Click");
    settle();
    editor.setCaretPos({bigLines * 3 / 4, 7});
    const bool wrapping = editor.backgroundWrapping();
    const int shownLine = editor.caretLine();
    const int shownCount = editor.lineCount();
    const int goTo = shownLine - 1001;
    editor.gotoLine(goTo);
    const TextPos wentTo = editor.caretPos();
    QElapsedTimer waited;
    waited.start();
    while (editor.backgroundWrapping())
        QApplication::processEvents();
    editor.setCaretPos({bigLines * 3 / 4, 7});
    const int line = editor.caretLine();
    editor.gotoLine(goTo);
    std::printf("  while wrapping (%s): line %d of %d, Go To %d at %d:%d; once wrapped (%.1f s later): line %d of %d, "
                "Go To at %d:%d\n",
                wrapping ? "yes" : "no", shownLine, shownCount, goTo, wentTo.line, wentTo.column,
                waited.nsecsElapsed() / 1e9, line, editor.lineCount(), editor.caretPos().line,
                editor.caretPos().column);
    const bool right = wrapping && shownLine == line && shownCount == editor.lineCount() && wentTo == editor.caretPos();
    std::printf("%-60s %s\n", "numbers right while the editor wraps", right ? "PASS" : "FAIL");
    ok &= right;

    // Far moves while the editor wraps the big file: each wraps only the lines
    // around where the caret goes and answers at once; the rest stays in the
    // background. Each is timed to the end of a paint of the window.
    run("Wordwrap1Click");
    settle();
    run("Wordwrap1Click");
    const auto timed = [&editor](const std::function<void()>& move) {
        QElapsedTimer clock;
        clock.start();
        move();
        editor.repaint();
        return clock.nsecsElapsed() / 1e9;
    };
    const auto key = [&editor](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [&editor, k, modifiers] {
            QKeyEvent press(QEvent::KeyPress, k, modifiers);
            QApplication::sendEvent(&editor, &press);
            QKeyEvent release(QEvent::KeyRelease, k, modifiers);
            QApplication::sendEvent(&editor, &release);
        };
    };
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"Ctrl+End", key(Qt::Key_End, Qt::ControlModifier)},
        {"Up", key(Qt::Key_Up)},
        {"PgUp", key(Qt::Key_PageUp)},
        {"PgUp", key(Qt::Key_PageUp)},
        {"PgDn", key(Qt::Key_PageDown)},
        {"previous paragraph", [&editor] { editor.previousParagraph(); }},
        {"Ctrl+Home", key(Qt::Key_Home, Qt::ControlModifier)},
        {"Go To 1,500,000", [&editor] { editor.gotoLine(1500000); }},
        {"PgDn", key(Qt::Key_PageDown)},
        {"Find Next to the last line",
         [&editor] { (void)editor.findForward(QStringLiteral("1000000 "), {}); }},
        {"scroll bar to the bottom",
         [&editor] { editorprobe::verticalScrollBar(editor)->setValue(editorprobe::verticalScrollBar(editor)->maximum()); }},
        {"window resize", [&window] { window.resize(400, 600); }},
        {"Shift+PgUp", key(Qt::Key_PageUp, Qt::ShiftModifier)},
    };
    const bool wrappingBefore = editor.backgroundWrapping();
    double longest = 0;
    for (const auto& m : moves) {
        const double seconds = timed(m.move);
        std::printf("  %-28s %.4f s\n", m.what, seconds);
        longest = std::max(longest, seconds);
    }
    std::printf("  (the editor %s wrapping in the background throughout)\n",
                wrappingBefore && editor.backgroundWrapping() ? "was still" : "was NOT");
    ok &= report("longest far move while the editor wraps", longest, 0.1, "s");
    ok &= reportCheck("far moves leave the wrap to the background", wrappingBefore && editor.backgroundWrapping());

    // What the background wrap of the whole file costs once it starts.
    run("Wordwrap1Click");
    settle();
    const quint64 measuredBefore = TextEditor::textLayoutMeasures();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wrapClock;
    wrapClock.start();
    run("Wordwrap1Click");
    double longestTurn = 0;
    while (editor.backgroundWrapping()) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        longestTurn = std::max(longestTurn, turn.nsecsElapsed() / 1e9);
    }
    std::printf("  wrapped in %.2f s; longest turn of the event loop %.3f s; %llu characters measured through "
                "the text layout\n",
                wrapClock.nsecsElapsed() / 1e9, longestTurn,
                (unsigned long long)(TextEditor::textLayoutMeasures() - measuredBefore));
    ok &= report("CPU of the whole background wrap, 64 MB", cpuSeconds() - cpuBefore, 3.0, "s");

    // 1000 lines of 10,000 characters: word wrap on at the end of the file,
    // and every turn of the event loop until the editor has wrapped it all.
    const QString longLines = home.file(QStringLiteral("long.txt"));
    if (!writeWordLines(longLines, 1000, 1000 * 10000)) {
        std::fprintf(stderr, "cannot write the file of long lines\n");
        return 2;
    }
    open(4, longLines);
    TextEditor& longEditor = *window.tabs().editor(4);
    const double switchOn = [&] {
        QElapsedTimer clock;
        clock.start();
        key(Qt::Key_End, Qt::ControlModifier)();
        longEditor.repaint();
        run("Wordwrap1Click");
        longEditor.repaint();
        return clock.nsecsElapsed() / 1e9;
    }();
    double longestLongTurn = switchOn;
    while (longEditor.backgroundWrapping()) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        longEditor.repaint();
        longestLongTurn = std::max(longestLongTurn, turn.nsecsElapsed() / 1e9);
    }
    std::printf("  1000 lines of 10,000 characters: Ctrl+End and word wrap on %.3f s\n", switchOn);
    ok &= report("longest stall while wrapping lines of 10,000 characters", longestLongTurn, 0.1, "s");
    return finish(ok);
}
