// SPDX-License-Identifier: GPL-3.0-or-later
// What recovery rebuilds from a tab's journal is, byte for byte, the text the
// tab showed when the journal was last flushed: after undo back to the saved
// text, after deletions large enough to compact the journal, and after any
// mix of typing, selections, undo, redo, large pastes and saves.
#include "mainwindow/filetestutil.h"
#include "crashrecovery/recoverycommands.h"
#include "recovery/journalreader.h"
#include "recovery/journalwriter.h"
#include "recovery/recovery.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <random>

namespace {

class RecoveryTextTest : public FileTest {
protected:
    QByteArray shown(int slot) { return editor(slot)->textBytes().toByteArray(); }

    // What the next start would rebuild for the tab, once all typed so far is
    // on disk. A tab without a journal must have nothing to recover.
    QByteArray rebuilt(int slot)
    {
        QCoreApplication::processEvents();   // the last insertion is announced from the event loop
        TabJournal& journal = window->features().recoveryCommands.journal(slot);
        if (!journal.isOpen()) {
            EXPECT_FALSE(tabs().document(slot).modified());
            return shown(slot);
        }
        const JournalStatus flushed = journal.writer().flush();
        EXPECT_TRUE(flushed.ok()) << flushed.reason.toStdString();
        journal.writer().waitForBaseCopy();
        const RecoveredText r = Recover(ReadJournal(journal.writer().path()));
        EXPECT_NE(r.kind, RecoveryKind::Refused) << r.message.toStdString();
        return r.text;
    }
    void key(int slot, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(editor(slot), k, mods); }
    void paste(int slot, const QByteArray& text)
    {
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        editor(slot)->pasteText();
    }
};

QByteArray bigPaste(qsizetype bytes, char fill = 'p')
{
    QByteArray text;
    while (text.size() < bytes)
        text += QByteArray(60, fill) + " é €\n";
    return text.left(bytes);
}

TEST_F(RecoveryTextTest, UndoBackToTheSavedTextThenMoreTypingRebuildsTheTextShown)
{
    // Ctrl+Home, Delete, Ctrl+Z, End, X; and BackSpace, Ctrl+Z at the end of the file.
    const struct {
        const char* what;
        Qt::Key first, edit, last;
        Qt::KeyboardModifiers lastMods;
        QByteArray expected;
    } cases[] = {
        {"Delete at the start", Qt::Key_Home, Qt::Key_Delete, Qt::Key_End, Qt::NoModifier, "abcX\n"},
        {"BackSpace at the end", Qt::Key_End, Qt::Key_Backspace, Qt::Key_End, Qt::ControlModifier, "abc\nX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = makeFile(QStringLiteral("u.txt"), "abc\n");
        start();
        ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
        key(1, c.first, Qt::ControlModifier);
        key(1, c.edit);
        editor(1)->undoEdit();
        EXPECT_FALSE(tabs().document(1).modified());
        key(1, c.last, c.lastMods);
        QTest::keyClicks(editor(1), QStringLiteral("X"));
        ASSERT_EQ(shown(1), c.expected);
        EXPECT_EQ(rebuilt(1), c.expected);
        window.reset();
    }
}

TEST_F(RecoveryTextTest, ALargeDeletionThatCompactsTheJournalIsKept)
{
    const QByteArray big = bigPaste(1500000);
    const QString file = makeFile(QStringLiteral("c.txt"), "abcd\n");
    start();
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    key(1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor(1), QStringLiteral("x"));
    // Paste, take it back, paste again.
    paste(1, big);
    editor(1)->undoEdit();
    paste(1, big);
    ASSERT_EQ(shown(1), "abcd\nx" + big);
    EXPECT_EQ(rebuilt(1), shown(1));
    // Select All and Delete after a large paste.
    editor(1)->selectAllText();
    key(1, Qt::Key_Delete);
    ASSERT_EQ(shown(1), "");
    EXPECT_EQ(rebuilt(1), "");
}

// A text that is not the file's (here the file changed on disk before the
// first key) is read from the editor piece by piece as the event loop turns:
// keys typed meanwhile, before and after what has been read, are neither
// lost nor twice in the journal; the same for compacting it.
TEST_F(RecoveryTextTest, ALargeTextIsTakenInPiecesWhileTypingGoesOnAndStillRebuildsExactly)
{
    QByteArray lines;
    while (lines.size() < 6 << 20)
        lines += "a line of the file as it was read\n";
    const QString file = makeFile(QStringLiteral("large.txt"), lines);
    start();
    ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
    JournalWriter& writer = window->features().recoveryCommands.journal(1).writer();
    writer.setTextPieces(64 << 10, 1);
    testenv::writeFile(file, "someone else's text\n");
    key(1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor(1), QStringLiteral("abc"));
    EXPECT_TRUE(writer.takingText());
    QCoreApplication::processEvents();   // a few pieces read
    ASSERT_TRUE(writer.takingText());
    QTest::keyClicks(editor(1), QStringLiteral("def"));   // after what has been read
    key(1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(editor(1), QStringLiteral("gh"));    // before it
    EXPECT_EQ(rebuilt(1), shown(1));

    paste(1, bigPaste(8 << 20));
    QCoreApplication::processEvents();
    editor(1)->undoEdit();
    QCoreApplication::processEvents();   // compacting, a few pieces at a time
    EXPECT_TRUE(writer.takingText());
    QTest::keyClicks(editor(1), QStringLiteral("ij"));
    key(1, Qt::Key_End, Qt::ControlModifier);
    key(1, Qt::Key_Backspace);
    EXPECT_EQ(rebuilt(1), shown(1));
    EXPECT_LT(QFileInfo(writer.path()).size(), 2 * shown(1).size());
}

// Random editing through the window, checked against the editor's own text
// whenever the journal is flushed: a named file; one trimmed on loading (its
// journal starts from the file, trimmed again); the same file changed on disk
// while it is edited (the copy beside the journal is the base then); a file
// changed on disk before the first key (its journal starts from the text,
// read as the event loop turns); and an untitled tab. Texts are read in small
// pieces, so that edits land on both sides of what has been read.
TEST_F(RecoveryTextTest, WhatRecoveryRebuildsIsAlwaysTheTextShown)
{
    enum class Disk { Kept, ChangedWhileEdited, ChangedBeforeTheFirstKey };
    const struct {
        const char* what;
        QByteArray content;   // empty: an untitled tab
        Disk disk;
        unsigned seed;
    } setups[] = {
        {"named", "first line\nsecond line\nthird line\n", Disk::Kept, 19},
        {"trimmed on loading", "blanks at the end   \nand a tab\t\nlast\n", Disk::Kept, 20},
        {"trimmed, then changed on disk", "blanks at the end   \nand a tab\t\nlast \t", Disk::ChangedWhileEdited, 22},
        {"changed on disk before the first key", "first line\nsecond line  \n", Disk::ChangedBeforeTheFirstKey, 23},
        {"untitled", "", Disk::Kept, 21},
    };
    static const char* const words[] = {"a", "b c", "\n", "é", "€uro", "日本語", "😀", "\t", "line\n", "ß"};
    for (const auto& s : setups) {
        SCOPED_TRACE(s.what);
        start();
        window->options().trimEnds = true;
        QString file;
        window->features().recoveryCommands.journal(1).writer().setTextPieces(4096, 1);
        if (!s.content.isEmpty()) {
            file = makeFile(QStringLiteral("law.txt"), s.content);
            ASSERT_EQ(openInto(1, file), OpenOutcome::Loaded);
        }
        TextEditor& ed = *editor(1);
        if (s.disk == Disk::ChangedBeforeTheFirstKey) {
            testenv::writeFile(file, "someone else's text\n");
            QTest::keyClicks(&ed, QStringLiteral("0"));
        }
        std::mt19937 rng(s.seed);
        const auto anyPos = [&] {
            const int line = 1 + int(rng() % unsigned(ed.paragraphCount()));
            return TextPos {line, 1 + int(rng() % unsigned(ed.paragraphLength(line) + 1))};
        };
        int checks = 0;
        for (int step = 0; step < 500; ++step) {
            SCOPED_TRACE(step);
            if (s.disk == Disk::ChangedWhileEdited && step == 250) {
                testenv::writeFile(file, "the file as someone else wrote it\n");
                ASSERT_EQ(rebuilt(1), shown(1));   // from the copy beside the journal, trimmed
            }
            if (rng() % 3 == 0)
                QCoreApplication::processEvents();   // a piece of a text read
            switch (rng() % 16) {
            case 0: case 1: case 2: case 3:
                ed.setCaretPos(anyPos());
                ed.replaceHighlight(QString::fromUtf8(words[rng() % std::size(words)]));
                break;
            case 4:
                QTest::keyClicks(&ed, QStringLiteral("xyz"));
                break;
            case 5:
                key(1, rng() % 2 ? Qt::Key_Delete : Qt::Key_Backspace);
                break;
            case 6: {
                const TextPos from = anyPos(), to = anyPos();
                ed.setHighlight(from, to);
                if (rng() % 2)
                    key(1, Qt::Key_Delete);
                else
                    ed.replaceHighlight(QStringLiteral("über"));
                break;
            }
            case 7: case 8:
                for (int n = 1 + int(rng() % 3); n > 0; --n)
                    ed.undoEdit();
                break;
            case 9:
                ed.redoEdit();
                break;
            case 10:
                if (rng() % 4 == 0) {
                    ed.setCaretPos(anyPos());
                    paste(1, bigPaste(200000 + qsizetype(rng() % 500000), char('A' + rng() % 26)));
                }
                break;
            case 11:
                if (rng() % 8 == 0) {
                    ed.selectAllText();
                    key(1, Qt::Key_Delete);
                }
                break;
            case 12:
                if (!file.isEmpty() && s.disk == Disk::Kept && rng() % 6 == 0) {
                    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
                }
                break;
            default:
                ASSERT_EQ(rebuilt(1), shown(1));
                ++checks;
                break;
            }
        }
        EXPECT_EQ(rebuilt(1), shown(1));
        EXPECT_GT(checks, 50);
        window.reset();
    }
}

} // namespace
