// SPDX-License-Identifier: GPL-3.0-or-later
// Moving a document to another tab.
#include "filetestutil.h"

using MoveToTest = FileTest;

TEST_F(MoveToTest, FileTravelsWithTextStateAndOptionsAndTheSourceIsEmptied)
{
    start();
    // The second line ends in two spaces, and the save at the end must write them back.
    window->options().trimEnds = false;
    // The sample has two CRLF breaks, a last line without one and a byte that is not valid UTF-8.
    // sizeof counts the closing zero of the literal, hence the - 1.
    static const char raw[] = "first\r\nsecond  \r\nno break \xff";
    const QByteArray bytes(raw, sizeof raw - 1);
    const QString file = makeFile(QStringLiteral("Move.txt"), bytes);
    openInto(2, file);
    // Typing leaves the tab modified and the caret at the end of the text, so the caret is put
    // elsewhere afterwards to show that its own position travels too.
    type(2, QStringLiteral("!"));
    editor(2)->setCaretPos({2, 3});
    editor(2)->setAutoIndentOn(true);
    tabs().document(2).setTabSize(4, 8);
    // The second argument is the target slot; the source is the active tab, which openInto
    // selected.
    window->runCommand(QStringLiteral("MoveToClick"), 6);

    EXPECT_EQ(tabs().activeSlot(), 6);
    EXPECT_EQ(name(6), file);
    EXPECT_EQ(tabs().tabText(6), QStringLiteral("Move.txt"));
    EXPECT_TRUE(editor(6)->modified());
    EXPECT_TRUE(editor(6)->autoIndentOn());
    EXPECT_EQ(tabs().document(6).tabSize(), 4);
    EXPECT_EQ(editor(6)->caretPos(), (TextPos{2, 3}));
    EXPECT_EQ(editor(6)->paragraphCount(), 3);
    EXPECT_EQ(editor(6)->paragraphBytes(3), QByteArray("no break \xff!"));

    EXPECT_TRUE(tabs().IsUntitled(2));
    EXPECT_EQ(tabs().tabText(2), UntitledName(2));
    EXPECT_TRUE(editor(2)->isEmpty());
    EXPECT_FALSE(editor(2)->modified());
    EXPECT_FALSE(editor(2)->autoIndentOn());
    // The 4 set above went with the document; the emptied tab is back at -1, with no tab size of
    // its own.
    EXPECT_EQ(tabs().document(2).tabSize(), -1);

    window->runCommand(QStringLiteral("Save1Click"));
    // The save acts on tab 6, now the active one. It ends the last line with CRLF, the file's own
    // kind of break, and keeps the odd byte.
    EXPECT_EQ(testenv::readFile(file), bytes + "!\r\n");
}

TEST_F(MoveToTest, TypedTextOnTheTargetIsAskedForFirst)
{
    start();
    const QString file = makeFile(QStringLiteral("M.txt"), "m\n");
    openInto(1, file);
    type(3, QStringLiteral("typed"));
    // The file's tab has to be active again, since Move To takes its source from there.
    tabs().SelectTab(1);
    // Answers are queued before the command runs, because the question is asked during it. Cancel
    // must leave both the active tab and the file's place as they were.
    prompts.answers.push_back(Prompts::Answer::Cancel);
    window->runCommand(QStringLiteral("MoveToClick"), 3);
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(name(1), file);
    ASSERT_EQ(prompts.asked.size(), 1u);
    // The question names the target, tab 3, whose text would be lost, and not the tab that is
    // being moved.
    EXPECT_TRUE(prompts.asked[0].text.startsWith(UntitledName(3) + QLatin1Char('\n')));

    // No gives up the typed text, and the move goes on. The file "m\n" then makes two paragraphs,
    // the second one empty; any left-over typed text would show in the first.
    prompts.answers.push_back(Prompts::Answer::No);
    window->runCommand(QStringLiteral("MoveToClick"), 3);
    EXPECT_EQ(name(3), file);
    EXPECT_EQ(editor(3)->paragraphCount(), 2);
    EXPECT_EQ(editor(3)->paragraphText(1), QStringLiteral("m"));
}

TEST_F(MoveToTest, EmptySourceBeepsAndChangesNothing)
{
    start();
    // No such file was written, so the tab gets a name but no text. It is the missing text that
    // stops the move, not a missing name.
    openInto(1, dir() + QStringLiteral("/Empty.txt"));
    window->runCommand(QStringLiteral("MoveToClick"), 2);
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(name(1), dir() + QStringLiteral("/Empty.txt"));
    EXPECT_TRUE(tabs().IsUntitled(2));
}

// The text moves as bytes: no paragraph is re-joined with the file's first
// kind of line break, and no half of a UTF-16 character is lost or doubled.
TEST_F(MoveToTest, MixedLineBreaksAndUtf16SaveByteIdenticalAfterTheMove)
{
    static const char mixed[] = "one\r\ntwo\nthree\r\n\nfour\n";
    // The byte order mark is a literal of its own because a hex escape takes in all hex digits
    // that follow, and the letter a is one. The text is full of zero bytes, so its length must
    // come from sizeof.
    static const char utf16[] = "\xff\xfe" "a\0\r\0\n\0b\0 \0\r\0\n\0\n\0c\0\r\0\n\0";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"Mixed.txt", QByteArray(mixed, sizeof mixed - 1)},
        {"Wide.txt", QByteArray(utf16, sizeof utf16 - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const QString file = makeFile(QString::fromLatin1(c.name), c.bytes);
        openInto(1, file);
        window->runCommand(QStringLiteral("MoveToClick"), 4);
        ASSERT_EQ(name(4), file);
        // Compared before the save as well, which tells a fault in the move from one in the
        // writing.
        EXPECT_EQ(QByteArray(editor(4)->textBytes().data(), editor(4)->textBytes().size()), c.bytes);
        window->runCommand(QStringLiteral("Save1Click"));
        EXPECT_EQ(testenv::readFile(file), c.bytes);
    }
}
