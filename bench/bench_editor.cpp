// SPDX-License-Identifier: GPL-3.0-or-later
// Editor control figures on a 1,000,000-line file of 64 MB:
//  (a) load and show against a plain text widget given the same file,
//  (b) resident memory taken by the load,
//  (c) the per-keystroke queries at the end of the big file against a
//      10-line file, with word wrap off and on,
//  (d) the load into an editor whose word wrap is on against (a).
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "benchsupport.h"
#include "editor/texteditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <cstdio>
#include <memory>

using namespace bench;

namespace {

// Best time per round of the queries the status bar makes after every key.
double queryNanos(TextEditor& ed)
{
    constexpr int rounds = 200000;
    double best = 1e18;
    qint64 sink = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            const TextPos pos = ed.caretPos();
            sink += pos.line + pos.column + ed.displayColumn(pos) + ed.textSize() + ed.lineCount()
                    + (ed.hasHighlight() ? 1 : 0);
        }
        best = qMin(best, double(timer.nsecsElapsed()) / rounds);
    }
    if (sink == 42)
        std::puts("");
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabquill-bench-XXXXXX"));
    const QString bigFile = dir.path() + QStringLiteral("/big.txt");
    const QString smallFile = dir.path() + QStringLiteral("/small.txt");
    if (!dir.isValid() || !writeWordLines(bigFile, bigLines, bigBytes, {true, true})
        || !writeWordLines(smallFile, 10, 670, {true, true})) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 2;
    }
    std::printf("file: %d lines, %lld bytes\n", bigLines, QFile(bigFile).size());
    bool ok = true;

    // (a, b) The editor first, in a fresh process.
    const qint64 rssBefore = residentBytes();
    QElapsedTimer timer;
    timer.start();
    auto editor = std::make_unique<TextEditor>();
    editor->resize(800, 600);
    if (const LoadResult loaded = editor->loadFile(bigFile); !loaded.ok()) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded.reason));
        return 2;
    }
    editor->show();
    settle();
    const double editorSeconds = timer.nsecsElapsed() / 1e9;
    const qint64 rssGrowth = residentBytes() - rssBefore;
    std::printf("editor load + show: %.3f s, %d paragraphs, resident growth %.1f MB\n", editorSeconds,
                editor->paragraphCount(), rssGrowth / 1048576.0);
    ok &= report("(b) resident growth / file size", double(rssGrowth) / double(QFile(bigFile).size()), 2.5);

    // (c) Per-keystroke queries, big against small, wrap off and on.
    TextEditor small;
    small.resize(800, 600);
    if (!small.loadFile(smallFile))
        return 2;
    small.show();
    settle();
    for (bool wrap : {false, true}) {
        for (TextEditor* ed : {editor.get(), &small}) {
            ed->setWordWrap(wrap);
            settle();
            ed->setCaretPos(TextPos{ed->paragraphCount() - 1, 1000});
        }
        const double big = queryNanos(*editor);
        const double little = queryNanos(small);
        std::printf("queries, wrap %s: %.0f ns at the end of the big file, %.0f ns in 10 lines\n",
                    wrap ? "on " : "off", big, little);
        ok &= report(wrap ? "(c) query time big / small, wrap on" : "(c) query time big / small, wrap off",
                     big / little, 2.0);
        const double bigTyping = typingNanos(*editor);
        const double smallTyping = typingNanos(small);
        std::printf("typing, wrap %s: %.0f ns at the end of the big file, %.0f ns in 10 lines\n",
                    wrap ? "on " : "off", bigTyping, smallTyping);
        ok &= report(wrap ? "(c) keystroke time big / small, wrap on" : "(c) keystroke time big / small, wrap off",
                     bigTyping / smallTyping, 2.0);
    }
    editor.reset();
    settle();

    // (d) The same load into an editor whose word wrap is already on, as a
    // tab whose wrap was switched on before is.
    {
        TextEditor wrapped;
        wrapped.resize(800, 600);
        wrapped.setWordWrap(true);
        wrapped.show();
        settle();
        timer.restart();
        if (!wrapped.loadFile(bigFile))
            return 2;
        settle();
        const double wrappedSeconds = timer.nsecsElapsed() / 1e9;
        std::printf("editor load + show with word wrap on: %.3f s\n", wrappedSeconds);
        ok &= report("(d) load time wrap on / wrap off", wrappedSeconds / editorSeconds, 1.5);
    }

    // (a) The plain text widget with the same file.
    timer.restart();
    {
        QFile file(bigFile);
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        QPlainTextEdit plain;
        plain.resize(800, 600);
        plain.setPlainText(text);
        plain.show();
        settle();
        const double plainSeconds = timer.nsecsElapsed() / 1e9;
        std::printf("plain text widget load + show: %.3f s\n", plainSeconds);
        ok &= report("(a) load time editor / plain text widget", editorSeconds / plainSeconds, 0.2);
    }
    return finish(ok);
}
