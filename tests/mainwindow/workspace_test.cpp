// SPDX-License-Identifier: GPL-3.0-or-later
// The per-file record and the workspace of [PrevStatus].
#include "filetestutil.h"

#include "mainwindow/filestate.h"

using WorkspaceTest = FileTest;

// The first half pins the text form literally, since files already saved depend on it. The second
// half needs parser and formatter to agree on the order of the fields.
TEST(FileStateRecord, RoundTripAndTheDefaultForm)
{
    FileStateRecord r;
    r.wordWrap = true;
    r.caretLine = 5;
    EXPECT_EQ(formatFileState(r), QStringLiteral("|0|-1|1|0|1|5|1|0|x|-1|-1|-1"));
    // The numbers all differ, so two of them swapped on one side alone would break the equality.
    FileStateRecord own{QStringLiteral("DejaVu Sans Mono"), 12, 3, false, true, 40, 120, 7, true, 2, 70, 4};
    EXPECT_EQ(parseFileState(formatFileState(own)), own);
}

TEST(FileStateRecord, MalformedRecordsAreIgnoredAsAWhole)
{
    // A good record has twelve separators. What follows the twelfth is taken whole, so "4|9" is
    // read as one tab size and is not a number.
    const char* rejected[] = {
        "|0|-1|1|0|1|5|1|0|x|-1|-1",        // eleven separators
        "|0|-1|1|0|1|five|1|0|x|-1|-1|-1",  // a non-number
        "|0|-1|1|0|1|5|1|0|x|-1|-1|",       // an empty tab size
        "|0|-1|1|0|1|5|1|0|x|-1|-1|4|9",    // the remainder is the tab size
        "",
    };
    for (const char* value : rejected)
        EXPECT_FALSE(parseFileState(QString::fromLatin1(value))) << value;
    // A tab size of 0 does not reject the record: it becomes -1, the value of the default form,
    // and the other fields are kept. The y in place of the x is accepted too.
    const auto zeroTab = parseFileState(QStringLiteral("|0|-1|1|0|1|5|1|0|y|-1|-1|0"));
    ASSERT_TRUE(zeroTab);
    EXPECT_EQ(zeroTab->tabSize, -1);
    EXPECT_TRUE(zeroTab->wordWrap);
    EXPECT_FALSE(zeroTab->paperWrap);
}

TEST_F(WorkspaceTest, ClosedFileReopensAtItsCaretWithItsWrapFontAndMargins)
{
    start();
    QByteArray text;
    for (int i = 1; i <= 150; ++i)
        text += "line " + QByteArray::number(i) + " of the file\n";
    const QString file = makeFile(QStringLiteral("Long.txt"), text);
    openInto(2, file);
    editor(2)->setWordWrap(true);
    editor(2)->setCaretPos({120, 7});
    tabs().document(2).setRightMargin(9);
    QFont font = editor(2)->editorFont();
    font.setPointSize(13);
    ASSERT_TRUE(editor(2)->setEditorFont(font));
    // New1Click takes the file out of tab 2, and this is when its record is written. The tab
    // itself goes back to no wrap.
    window->runCommand(QStringLiteral("New1Click"));
    EXPECT_FALSE(editor(2)->wordWrap());

    // Keys keep the path's case.
    EXPECT_TRUE(window->ini().keys(StatusSection).contains(file));
    // Another slot than before, which shows that the record is found by the path and not by the
    // tab.
    openInto(4, file);
    EXPECT_TRUE(editor(4)->wordWrap());
    EXPECT_EQ(editor(4)->caretPos(), (TextPos{120, 7}));
    EXPECT_EQ(tabs().document(4).rightMargin(), 9);
    EXPECT_EQ(editor(4)->editorFont().pointSize(), 13);
}

TEST_F(WorkspaceTest, DefaultFontIsFollowedAfterItChanges)
{
    start();
    const QString file = makeFile(QStringLiteral("Plain.txt"), "p\n");
    openInto(1, file);
    window->runCommand(QStringLiteral("New1Click"));
    const auto record = parseFileState(window->ini().readString(StatusSection, file));
    ASSERT_TRUE(record);
    // An empty name, size 0 and style -1 stand for the default font. Storing the actual font
    // instead would tie the file to the old default, and the 15 points set below would not reach
    // it.
    EXPECT_TRUE(record->fontName.isEmpty());
    EXPECT_EQ(record->fontSize, 0);
    EXPECT_EQ(record->fontStyle, -1);
    window->options().defFontSize = 15;
    openInto(1, file);
    EXPECT_EQ(editor(1)->editorFont().pointSize(), 15);
}

TEST_F(WorkspaceTest, TabsTwoAndFiveComeBackWithFiveActive)
{
    start();
    const QString two = makeFile(QStringLiteral("Two.txt"), "2\n");
    const QString five = makeFile(QStringLiteral("Five.txt"), "5\n");
    openInto(2, two);
    openInto(5, five);
    // close() writes the workspace, and reset() then destroys the window so that start() builds a
    // new one from the settings.
    window->close();
    window.reset();
    start();
    EXPECT_EQ(tabs().activeSlot(), 5);
    EXPECT_EQ(name(2), two);
    EXPECT_EQ(name(5), five);
    EXPECT_EQ(editor(5)->paragraphText(1), QStringLiteral("5"));
    for (int slot : {1, 3, 4, 6, 7, 8})
        EXPECT_TRUE(tabs().IsUntitled(slot)) << slot;
    EXPECT_EQ(files().recent().entry(1), QString());   // the workspace adds nothing to Recent

    // A file argument keeps the workspace closed, and the next quit overwrites it.
    window.reset();
    const QString arg = makeFile(QStringLiteral("Arg.txt"), "a\n");
    start({arg});
    EXPECT_EQ(name(1), arg);
    EXPECT_TRUE(tabs().IsUntitled(2));
    window->close();
    // The window object outlives close(), so its ini can still be read. Key 5 of the earlier
    // workspace must be gone as well: a quit replaces the old entries and does not merge with
    // them.
    EXPECT_EQ(window->ini().readString(QStringLiteral("PrevStatus"), QStringLiteral("1")), arg);
    EXPECT_FALSE(window->ini().hasKey(QStringLiteral("PrevStatus"), QStringLiteral("5")));
}

TEST_F(WorkspaceTest, LastTabOutsideTheSlotsSelectsTabOneAndMissingFilesStayNamed)
{
    start();
    const QString missing = dir() + QStringLiteral("/Gone.txt");
    window->ini().writeString(QStringLiteral("PrevStatus"), QStringLiteral("LastTab"), QStringLiteral("12"));
    window->ini().writeString(QStringLiteral("PrevStatus"), QStringLiteral("3"), missing);
    // No close() here, because a quit would write the workspace anew over the two keys set above.
    // LastTab 12 lies beyond the eight slots and falls back to tab 1.
    window.reset();
    start();
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(name(3), missing);
    EXPECT_TRUE(editor(3)->isEmpty());
    EXPECT_TRUE(prompts.asked.empty());
}
