// Word wrap in a 64 MB, 1,000,000-line file through the real window: each
// switch (word wrap on and off, paper wrap, a margin, the font size arrows, a
// window resize, a file whose record has wrap on) must paint the view and take
// a keystroke within 0.2 s; the editor wraps the rest while idle. Typing with
// wrap on costs the same at the end of the big file as in 10 lines.
// The caret's screen line, the line count and Go To are right while the
// editor still wraps, as it counts them once it is done.
// Runs in a private temporary home. Prints the figures and PASS or FAIL for
// each target; exits 1 on a failure.
#include "benchsupport.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/filecommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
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
    window.FormCreate({});
    window.resize(420, 600);
    window.show();
    settle();
    const auto open = [&window](int slot, const QString& name) {
        window.tabs().SelectTab(slot);
        (void)window.fileCommands().OpenIntoActiveTab(window.tabs().document(slot), name, {});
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
    return finish(ok);
}
