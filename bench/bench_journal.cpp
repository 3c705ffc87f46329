// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery journal figures, in a private temporary home:
//  (a) journalling one keystroke (the edit appended to the buffer) at the
//      end of a 64 MB document against a 10-line one, and the flush that
//      follows a burst of typing, big against small;
//  (b) typing at the end of a 64 MB file in the editor with journalling
//      against without (the journal fed from the key loop, as the editor's
//      change notice will feed it);
//  (c) for information: hashing the file, the first keystroke (which starts
//      the base copy), and reading and replaying a long session's journal;
//  (d) the first key after opening 64 MB in the window, at the end and at the
//      start of the file, as read, with line ends trimmed on loading, and
//      with the file changed on disk since it was read: the journal starts
//      there, from the file's hash and copy (trimmed again on recovery) or,
//      for the changed file, from the whole text read from the editor piece
//      by piece, and neither the key nor the event loop after it may stall
//      over 16 ms; the journal must give back the text exactly.
// Prints the figures and PASS or FAIL for each target; exits 1 on a failure.
#include "benchsupport.h"
#include "core/tabslots.h"
#include "editor/texteditor.h"
#include "mainwindow/editfrm.h"
#include "mainwindow/features.h"
#include "crashrecovery/recoverycommands.h"
#include "recovery/journalreader.h"
#include "recovery/journalwriter.h"
#include "recovery/recovery.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <vector>

using namespace bench;

namespace {

// big / small against a limit, with an absolute allowance for timer noise.
bool reportRatio(const char* what, double big, double small, double limit, double slack)
{
    const bool pass = big <= small * limit + slack;
    std::printf("%-58s %10.3f     (limit %.1f, +%g)  %s\n", what, small > 0 ? big / small : 0.0, limit, slack,
                pass ? "PASS" : "FAIL");
    return pass;
}

struct Costs {
    double recordNs = 0;    // per keystroke, appended to the buffer
    double flushMs = 0;     // per flush of a 20-key burst
};

// Typing at the end of the text: 19 characters and a backspace per burst,
// each burst flushed as a pause in the typing would flush it.
Costs journalCosts(const QString& folder, const QString& fileName, const QByteArray& text)
{
    JournalWriter writer(nullptr);
    writer.setDelays(1 << 30, 1 << 30);   // flushed by hand below
    if (!writer.start(folder, {.fileName = fileName, .base = IdentifyLoadedBytes(fileName, text)}).ok())
        return {-1, -1};
    qint64 end = text.size();
    writer.recordInsert(end++, "x");
    writer.waitForBaseCopy();
    if (!writer.flush().ok())
        return {-1, -1};
    std::vector<double> records;
    std::vector<double> flushes;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer timer;
        timer.start();
        constexpr int bursts = 10000;
        for (int b = 0; b < bursts; ++b) {
            for (int k = 0; k < 19; ++k)
                writer.recordInsert(end++, "y");
            writer.recordDelete(--end, 1);
        }
        records.push_back(double(timer.nsecsElapsed()) / (bursts * 20));
        // The buffer of a long run would go out in one flush; only bursts
        // of typing are timed.
        (void)writer.flush();
        for (int b = 0; b < 40; ++b) {
            for (int k = 0; k < 19; ++k)
                writer.recordInsert(end++, "z");
            writer.recordDelete(--end, 1);
            timer.restart();
            if (!writer.flush().ok())
                return {-1, -1};
            flushes.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    writer.discard();
    return {median(records), median(flushes)};
}

struct FirstKey {
    double keyMs = -1;      // the key itself, journal start included
    double stallMs = -1;    // the longest gap of the event loop in the second after it
    double cpuMs = -1;      // the process, all threads, over that second
    bool exact = false;     // the journal replays to the text shown
};

enum class Base { AsRead, Trimmed, ChangedOnDisk };

FirstKey firstKey(TEditfrm& window, const QString& file, Base base, bool atEnd)
{
    const bool trimmed = base == Base::Trimmed;
    FirstKey r;
    window.options().trimEnds = trimmed;
    window.relayout();   // the editors' trim flag follows the option
    Document& tab = window.tabs().document(1);
    tab.clear();   // the file of the round before, and its journal, go
    tab.makeUntitled();
    if (window.features().fileCommands.OpenIntoActiveTab(tab, file, {.keepName = tab.name()}) != OpenOutcome::Loaded)
        return r;
    TextEditor& editor = tab.editor();
    editor.setCaretPos(atEnd ? TextPos {editor.paragraphCount(), 1} : TextPos {1, 1});
    settle();
    if (base == Base::ChangedOnDisk) {   // touched by another program: no longer the text's base
        QFile touched(file);
        if (!touched.open(QIODevice::ReadWrite)
            || !touched.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime))
            return r;
    }
    QElapsedTimer pulse;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &window, [&] { longestGap = qMax(longestGap, pulse.restart()); });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer key;
    key.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &release);
    r.keyMs = key.nsecsElapsed() / 1e6;
    pulse.start();
    ticker.start(1);
    QEventLoop second;
    QTimer::singleShot(1000, &second, &QEventLoop::quit);
    second.exec();
    ticker.stop();
    r.stallMs = double(longestGap);
    r.cpuMs = (cpuSeconds() - cpuBefore) * 1000;
    TabJournal& journal = window.features().recoveryCommands.journal(1);
    if (journal.isOpen() && journal.writer().flush().ok()) {
        journal.writer().waitForBaseCopy();
        const RecoveredText back = Recover(ReadJournal(journal.writer().path()));
        const RecoveryKind kind = base == Base::ChangedOnDisk ? RecoveryKind::OwnTab : RecoveryKind::IntoFile;
        r.exact = back.kind == kind && back.text == editor.textBytes();
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const PrivateHome home;
    QApplication app(argc, argv);
    const Expected<QString> folder = RecoveryFolder();
    if (!folder) {
        std::fprintf(stderr, "no recovery folder: %s\n", qPrintable(folder.error()));
        return 2;
    }
    const QString bigFile = home.file(QStringLiteral("big.txt"));
    const QString smallFile = home.file(QStringLiteral("small.txt"));
    const QByteArray big = generatedText(bigBytes);
    QByteArray small;
    for (int i = 1; i <= 10; ++i)
        small += "line " + QByteArray::number(i) + " of a small file\n";
    if (!writeBytes(bigFile, big) || !writeBytes(smallFile, small)) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 2;
    }
    bool ok = true;

    // (c) Hash and first keystroke, for information.
    {
        QElapsedTimer timer;
        timer.start();
        const quint64 hash = journal::xxh64(big);
        const double hashMs = timer.nsecsElapsed() / 1e6;
        std::printf("hash of the 64 MB text: %.1f ms (%.1f GB/s)%s\n", hashMs, bigBytes / hashMs / 1e6,
                    hash == 42 ? " " : "");
        JournalWriter writer(nullptr);
        const JournalOrigin origin {bigFile, 0, false, IdentifyLoadedBytes(bigFile, big)};
        timer.restart();
        if (!writer.start(*folder, origin).ok())
            return 2;
        writer.recordInsert(big.size(), "x");
        const double firstUs = timer.nsecsElapsed() / 1e3;
        writer.waitForBaseCopy();
        const double copyMs = timer.nsecsElapsed() / 1e6;
        std::printf("first keystroke of a 64 MB file: %.1f us; its base copy, in the background: %.1f ms\n", firstUs,
                    copyMs);
        writer.discard();
    }

    // (a) The journal's own cost.
    const Costs bigCosts = journalCosts(*folder, bigFile, big);
    const Costs smallCosts = journalCosts(*folder, smallFile, small);
    if (bigCosts.recordNs < 0 || smallCosts.recordNs < 0) {
        std::fprintf(stderr, "the journal could not be written\n");
        return 2;
    }
    std::printf("journal per keystroke: %.1f ns at the end of 64 MB, %.1f ns in 10 lines\n", bigCosts.recordNs,
                smallCosts.recordNs);
    std::printf("flush of a 20-key burst: %.3f ms after 64 MB, %.3f ms after 10 lines\n", bigCosts.flushMs,
                smallCosts.flushMs);
    // Noise allowance: a few ns per keystroke, a tenth of a millisecond per flush.
    ok &= reportRatio("(a) keystroke journal time 64 MB / 10 lines (ns)", bigCosts.recordNs, smallCosts.recordNs, 1.5, 5);
    ok &= report("(a) keystroke journal time, 64 MB", bigCosts.recordNs / 1000, 1.0, "us");
    ok &= reportRatio("(a) burst flush time 64 MB / 10 lines (ms)", bigCosts.flushMs, smallCosts.flushMs, 1.5, 0.1);

    // (b) In the editor.
    {
        TextEditor editor;
        editor.resize(800, 600);
        if (const LoadResult loaded = editor.loadFile(bigFile); !loaded.ok()) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded.reason));
            return 2;
        }
        editor.show();
        settle();
        editor.setCaretPos(TextPos {editor.paragraphCount() - 1, 1000});
        JournalWriter writer(nullptr);
        if (!writer.start(*folder, {.fileName = bigFile, .base = IdentifyLoadedBytes(bigFile, big)}).ok())
            return 2;
        writer.recordInsert(big.size(), "x");
        writer.recordDelete(big.size(), 1);
        writer.waitForBaseCopy();
        // The writer's timer flushes while the event loop runs between keys.
        const Typing bare{.runs = 5, .eventsEvery = 10};
        Typing journalled = bare;
        const qint64 end = big.size();
        journalled.afterChar = [&] { writer.recordInsert(end, "x"); };
        journalled.afterBackspace = [&] { writer.recordDelete(end, 1); };
        const double without = typingNanos(editor, bare);
        const double with = typingNanos(editor, journalled);
        const double without2 = typingNanos(editor, bare);
        const double plain = qMin(without, without2);
        std::printf("editor keystroke at the end of 64 MB: %.0f ns without the journal, %.0f ns with it\n", plain, with);
        ok &= report("(b) editor keystroke with / without journal, 64 MB", with / plain, 1.5, "");
        writer.discard();
    }

    // (c) Recovery of a long session: 200,000 keystrokes at the end of 64 MB.
    {
        JournalWriter writer(nullptr);
        if (!writer.start(*folder, {.fileName = bigFile, .base = IdentifyLoadedBytes(bigFile, big)}).ok())
            return 2;
        qint64 end = big.size();
        for (int i = 0; i < 200000; ++i) {
            if (i % 20 == 19)
                writer.recordDelete(--end, 1);
            else
                writer.recordInsert(end++, "k");
        }
        writer.waitForBaseCopy();
        if (!writer.flush().ok())
            return 2;
        const QString path = writer.path();
        QElapsedTimer timer;
        timer.start();
        const JournalContents contents = ReadJournal(path);
        const RecoveredText recovered = Recover(contents);
        const double recoverMs = timer.nsecsElapsed() / 1e6;
        if (recovered.kind != RecoveryKind::IntoFile || recovered.text.size() != end) {
            std::printf("recovery of the long session failed: %s\n", qPrintable(recovered.message));
            ok = false;
        }
        std::printf("journal of 200,000 keystrokes: %.1f MB; read, check and replay onto 64 MB: %.0f ms\n",
                    contents.bytes.size() / 1048576.0, recoverMs);
        ok &= report("(c) recovery of a long session at start", recoverMs / 1000, 2.0, "s");
        writer.discard();
    }

    // (d) The first key in the window.
    {
        const QString trimmedFile = home.file(QStringLiteral("blanks.txt"));
        if (!writeWordLines(trimmedFile, bigLines, bigBytes, {.blanksEveryTenth = true}))
            return 2;
        SilentPrompts prompts;
        TEditfrm window(&prompts);
        window.start({});
        window.resize(800, 600);
        window.show();
        settle();
        for (const Base base : {Base::AsRead, Base::Trimmed, Base::ChangedOnDisk}) {
            const char* how = base == Base::AsRead ? "as read" : base == Base::Trimmed ? "trimmed" : "changed on disk";
            for (const bool atEnd : {true, false}) {
                const FirstKey k = firstKey(window, base == Base::Trimmed ? trimmedFile : bigFile, base, atEnd);
                std::printf("first key %s of 64 MB %s: key %.1f ms, then stalls up to %.0f ms; CPU in that second "
                            "%.0f ms; replayed exactly: %s\n",
                            atEnd ? "at the end" : "at the start", how, k.keyMs, k.stallMs, k.cpuMs,
                            k.exact ? "yes" : "NO");
                const QByteArray what = QByteArray("(d) first key ") + (atEnd ? "at the end, " : "at the start, ")
                                        + how + ": longest stall";
                ok &= report(what.constData(), qMax(k.keyMs, k.stallMs), 16.0, "ms");
                ok &= reportCheck("(d) ... and its journal gives back the text shown", k.exact);
            }
        }
    }
    return finish(ok);
}
