// SPDX-License-Identifier: GPL-3.0-or-later
// The Spike from the window: pieces from any tab, pasted together, with the
// Clear item's size, and the system clipboard never touched.
#include "textcmds/textcommands.h"
#include "toolfixture.h"

namespace {

// Drives the spike's copy, paste and clear commands through the window's own handlers, then looks
// at the text, the menu items and the messages. The spike belongs to the window and not to a tab,
// so a test can fill it from one tab and paste in another.
class SpikeTest : public ToolTest {
protected:
    QAction* item(const char* name) { return window->item(QString::fromLatin1(name)); }
};

TEST_F(SpikeTest, CopiesFromTwoTabsPasteTogetherAndAgain)
{
    clipboard().setText(QStringLiteral("held by another"));
    window->updateEditMenu();
    EXPECT_FALSE(item("AddPaste1")->isEnabled());
    EXPECT_FALSE(item("AddClear1")->isEnabled());
    EXPECT_EQ(item("AddClear1")->text(), QStringLiteral("C&lear [0]"));

    put(t("x«abc»y"));
    run("AddCopy1Click");
    expectState(t("x«abc»y"), "the highlight stays");
    tabs().SelectTab(2);
    // put() and text() work on tab 1 only, so tab 2 is filled by hand; the second select-all gives
    // the copy a highlight to take.
    editor(2)->selectAllText();
    editor(2)->replaceHighlightBytes(t("def⏎"));
    editor(2)->selectAllText();
    run("AddCopy1Click");
    // No updateEditMenu() since the copy: the items must already be current when the command
    // returns.
    EXPECT_TRUE(item("AddPaste1")->isEnabled());
    EXPECT_TRUE(item("AddClear1")->isEnabled());
    EXPECT_EQ(item("AddClear1")->text(), QStringLiteral("C&lear [8]"));   // the break counts two

    tabs().SelectTab(1);
    put(t("1»2"));
    run("AddPaste1Click");
    expectState(t("1abcdef⏎»2"), "pasted at the caret");
    run("AddPaste1Click");
    expectState(t("1abcdef⏎abcdef⏎»2"), "the spike keeps its text");
    // Each paste is an undo step of its own, so one Undo takes back only the second.
    run("Undo1Click");
    EXPECT_EQ(text(), t("1abcdef⏎2"));
    run("Redo1Click");
    EXPECT_EQ(text(), t("1abcdef⏎abcdef⏎2"));

    // Over a highlight, in the file's own breaks.
    tab().setLineBreaks(LineBreaks::CRLF);
    put(t("«zz»"));
    run("AddPaste1Click");
    EXPECT_EQ(text(), QByteArray("abcdef\r\n"));

    run("AddClear1Click");
    EXPECT_FALSE(item("AddPaste1")->isEnabled());
    EXPECT_FALSE(item("AddClear1")->isEnabled());
    EXPECT_EQ(item("AddClear1")->text(), QStringLiteral("C&lear [0]"));
    EXPECT_EQ(clipboard().text(), QStringLiteral("held by another"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SpikeTest, AFullSpikeStoresNothingMoreAndSaysNothing)
{
    put("\xC2\xAB" + QByteArray(32766, 'x') + "\xC2\xBB");
    run("AddCopy1Click");
    EXPECT_EQ(window->features().textCommands.spike().size(), 32766);
    // This piece is within the limit by itself and merely finds no room, which passes without a
    // message; the 32,767 below are refused for their own size.
    put(t("«more»"));
    run("AddCopy1Click");
    EXPECT_EQ(window->features().textCommands.spike().size(), 32766);
    EXPECT_TRUE(messages().isEmpty());

    // More than 32,766 highlighted: the message, the spike as it was.
    run("AddClear1Click");
    put("\xC2\xAB" + QByteArray(32767, 'x') + "\xC2\xBB");
    run("AddCopy1Click");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Unable to copy more than 32K to spike.")});
    EXPECT_TRUE(window->features().textCommands.spike().isEmpty());
}

TEST_F(SpikeTest, StrayBytesAndNulGoInAndComeOutAsTheyWere)
{
    // The length is given because the NUL would end a plain string. FF, and C3 without a
    // continuation byte, are not valid UTF-8, so decoding on the way could change them.
    const QByteArray odd("a\xFF\0\xC3z", 5);
    put("\xC2\xAB" + odd + "\xC2\xBB");
    run("AddCopy1Click");
    put(t("»"));
    run("AddPaste1Click");
    EXPECT_EQ(text(), odd);
}

TEST_F(SpikeTest, AReadOnlyEditorTakesNothing)
{
    put(t("«ab»"));
    run("AddCopy1Click");
    put(t("cd»"));
    // Locked only after put() has set the text. The spike holds "ab", so unchanged text means the
    // paste was refused, not that it had nothing to insert.
    ed().setReadOnly(true);
    run("AddPaste1Click");
    EXPECT_EQ(text(), QByteArray("cd"));
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
