// SPDX-License-Identifier: GPL-3.0-or-later
// Search figures on a 1,000,000-line file of 64 MB:
//  (a) Find Next that finds nothing from the top against a memmem scan of the
//      same bytes in the same run: at most 3x, without regard to case at most 6x;
//  (b) Replace All of 100,000 occurrences in at most 1 s, as one undo step,
//      with peak memory growing by no more than the file's size; the same
//      without regard to case in at most 1 s;
//  (c) Go To Next over 1,000,000 lines that do not match in at most 0.5 s;
//  (d) a regular expression that finds nothing against the same memmem scan:
//      at most 3x, without regard to case at most 6x;
//  (e) Replace All of 100,000 regular expression matches with a group in at
//      most 1 s, as one undo step;
//  (f) typing at the end of the file while the matches in view are marked
//      costs at most 1.5x the same in a file of a hundred lines.
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "benchsupport.h"
#include "editor/texteditor.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

using namespace bench;

namespace {

constexpr int lines = bigLines;
constexpr qint64 bytes = bigBytes;
constexpr int occurrences = 100000;

// Lowercase words, every tenth line holding "target" once, to exactly `bytes`.
QByteArray makeText()
{
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta",
                                        "eta", "theta", "iota", "kappa", "lambda", "mu"};
    QByteArray text;
    text.reserve(bytes);
    quint32 seed = 12345;
    for (int i = 0; i < lines; ++i) {
        const qint64 left = bytes - text.size();
        const int length = int(left / (lines - i)) - 1;
        QByteArray line = QByteArray::number(i + 1) + ' ';
        if (i % 10 == 5)
            line += "target ";
        while (line.size() < length) {
            line += words[(seed >> 8) % 12];
            line += ' ';
            seed = seed * 1103515245u + 12345u;
        }
        line.truncate(length);
        if (line.endsWith("targe") || line.endsWith("targ") || line.endsWith("tar"))
            line.chop(3);
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    const QByteArray text = makeText();
    if (!writeBytes(path, text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 2;
    }
    TextEditor ed;
    ed.resize(800, 600);
    ed.setTrimEnds(false);
    ed.show();
    if (!ed.loadFile(path)) {
        std::fprintf(stderr, "cannot load the file\n");
        return 2;
    }
    std::printf("file: %lld bytes, %d lines\n", (long long)text.size(), ed.paragraphCount());
    bool ok = true;

    // (a) Nothing to find: the whole text is scanned.
    const QByteArray absent = "Zeta Omega";
    // Called through a pointer the compiler cannot see through, so the scan is made.
    void* (*volatile scanner)(const void*, size_t, const void*, size_t) = memmem;
    const void* hit = nullptr;
    const double scan = bestSeconds(5, [&] {
        hit = scanner(text.constData(), size_t(text.size()), absent.constData(), size_t(absent.size()));
    });
    if (hit)
        std::fprintf(stderr, "memmem found what is not there\n");
    std::printf("memmem over the same bytes: %.4f s\n", scan);
    const auto findNothing = [&](bool matchCase) {
        return bestSeconds(5, [&] {
            ed.setCaretPos({1, 1});
            if (ed.findForward(QString::fromLatin1(absent), {matchCase, false}) != TextEditor::FindResult::NotFound)
                std::fprintf(stderr, "found what is not there\n");
        });
    };
    const double exact = findNothing(true);
    const double anyCase = findNothing(false);
    std::printf("Find Next, match case: %.4f s; without case: %.4f s\n", exact, anyCase);
    ok &= report("Find Next finding nothing, match case (x memmem)", exact / scan, 3.0, "x");
    ok &= report("Find Next finding nothing, without case (x memmem)", anyCase / scan, 6.0, "x");
    // The same after an edit at the top, which leaves the control's gap there.
    ed.setCaretPos({1, 1});
    ed.replaceHighlight(QStringLiteral("x"));
    const double afterEdit = findNothing(true);
    std::printf("Find Next, match case, after an edit at the top: %.4f s (%.2fx memmem)\n", afterEdit,
                afterEdit / scan);
    ed.undoEdit();

    // (b) Replace All of 100,000 occurrences.
    ed.setCaretPos({1, 1});
    const qint64 sizeBefore = ed.byteLength();
    const qint64 residentBefore = residentBytes();
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");   // the peak starts again from here
    }
    QElapsedTimer clock;
    clock.start();
    const TextEditor::ReplaceResult replaced =
        ed.replaceText(QStringLiteral("target"), QStringLiteral("arrow"), {.matchCase = true, .wholeWord = true},
                       TextEditor::ReplaceStep::ReplaceAll);
    const double replaceSeconds = clock.nsecsElapsed() / 1e9;
    const qint64 peakGrowth = statusBytes("VmHWM:") - residentBefore;
    std::printf("Replace All: %lld replaced in %.3f s, peak memory +%.1f MB\n", (long long)replaced.replaced,
                replaceSeconds, peakGrowth / 1048576.0);
    if (replaced.replaced != occurrences) {
        std::printf("Replace All replaced %lld, not %d  FAIL\n", (long long)replaced.replaced, occurrences);
        ok = false;
    }
    ok &= report("Replace All of 100,000 occurrences", replaceSeconds, 1.0, "s");
    ok &= report("Replace All peak memory growth (MB)", peakGrowth / 1048576.0, text.size() / 1048576.0, "MB");
    ed.undoEdit();
    const bool oneStep = ed.byteLength() == sizeBefore && !ed.canUndo();
    ok &= reportCheck("Replace All undone in one step", oneStep);

    // Replace All from the top, timed; says so when it did not replace every occurrence.
    const auto timedReplaceAll = [&](const char* what, const QString& find, const QString& with,
                                      const TextEditor::SearchOptions& options) {
        ed.setCaretPos({1, 1});
        clock.restart();
        const TextEditor::ReplaceResult result = ed.replaceText(find, with, options, TextEditor::ReplaceStep::ReplaceAll);
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("%s: %lld replaced in %.3f s\n", what, (long long)result.replaced, seconds);
        if (result.replaced != occurrences) {
            std::printf("%s replaced %lld, not %d  FAIL\n", what, (long long)result.replaced, occurrences);
            ok = false;
        }
        return seconds;
    };
    // The same without Match Case, as the dialog opens: the other case of the
    // text's first letter occurs nowhere, which a search must not pay for at
    // every match.
    const double foldedSeconds = timedReplaceAll("Replace All without case", QStringLiteral("target"),
                                                 QStringLiteral("arrow"), {.wholeWord = true});
    ok &= report("Replace All of 100,000 occurrences, without case", foldedSeconds, 1.0, "s");
    ed.undoEdit();

    // (c) Go To Next over every line, none of which matches.
    int found = -1;
    const double gotoSeconds = bestSeconds(3, [&] { found = ed.findLineStartingWith(2, QStringLiteral("NOWHERE")); });
    if (found != 0) {
        std::printf("Go To Next found line %d  FAIL\n", found);
        ok = false;
    }
    ok &= report("Go To Next over 1,000,000 lines that do not match", gotoSeconds, 0.5, "s");

    // (d) A regular expression that finds nothing: the whole text is scanned.
    const QString absentPattern = QStringLiteral("Zeta\\s+Omega");
    const auto regexNothing = [&](bool matchCase) {
        return bestSeconds(5, [&] {
            ed.setCaretPos({1, 1});
            if (ed.findForward(absentPattern, {.matchCase = matchCase, .regex = true}) != TextEditor::FindResult::NotFound)
                std::fprintf(stderr, "the regular expression found what is not there\n");
        });
    };
    const double regexExact = regexNothing(true);
    const double regexAnyCase = regexNothing(false);
    std::printf("Regular expression %s, match case: %.4f s; without case: %.4f s\n", qPrintable(absentPattern),
                regexExact, regexAnyCase);
    ok &= report("Regex finding nothing, match case (x memmem)", regexExact / scan, 3.0, "x");
    ok &= report("Regex finding nothing, without case (x memmem)", regexAnyCase / scan, 6.0, "x");

    // (e) Replace All of 100,000 regular expression matches, with a group.
    const double regexReplaceSeconds = timedReplaceAll("Regex Replace All", QStringLiteral("\\bt(arg)et\\b"),
                                                       QStringLiteral("<\\1>"), {.matchCase = true, .regex = true});
    ok &= report("Regex Replace All of 100,000 matches", regexReplaceSeconds, 1.0, "s");
    const bool regexChanged = ed.byteLength() == sizeBefore - occurrences;
    ed.undoEdit();
    const bool regexOneStep = regexChanged && ed.byteLength() == sizeBefore
                              && !ed.canUndo();
    ok &= reportCheck("Regex Replace All undone in one step", regexOneStep);

    // (f) Typing at the end with every "a" in view marked, against the same
    // in a file of a hundred of the same lines (more than the view shows).
    const auto markedTyping = [](TextEditor& editor) {
        caretToEnd(editor);
        editor.setMatchMarks(QStringLiteral("a"), {});
        settle();
        Typing typing;
        typing.eventsEvery = 1;
        const double nanos = typingNanos(editor, typing);
        const bool shown = !editor.matchMarks().empty();
        editor.setMatchMarks(QString(), {});
        return shown ? nanos : -1.0;
    };
    TextEditor small;
    small.resize(800, 600);
    small.setTrimEnds(false);
    small.show();
    const QString smallPath = dir.filePath(QStringLiteral("small.txt"));
    const qsizetype tail = text.lastIndexOf('\n', text.size() - 2);
    const qsizetype head = text.lastIndexOf('\n', tail - 1);
    QByteArray hundredLines;
    for (int i = 0; i < 100; ++i)
        hundredLines += text.mid(head + 1, tail - head);
    if (!writeBytes(smallPath, hundredLines) || !small.loadFile(smallPath)) {
        std::fprintf(stderr, "cannot load the small file\n");
        return 2;
    }
    const double markedBig = markedTyping(ed), markedSmall = markedTyping(small);
    std::printf("Typing with every \"a\" in view marked: %.1f us a key pair at the end of the big file, "
                "%.1f us in a hundred lines\n",
                markedBig / 1000, markedSmall / 1000);
    ok &= reportCheck("Marks shown in view", markedBig > 0 && markedSmall > 0);
    ok &= report("Typing with marks, big file (x 100 lines)", markedBig / markedSmall, 1.5, "x");
    return finish(ok);
}
