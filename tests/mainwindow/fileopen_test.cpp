// SPDX-License-Identifier: GPL-3.0-or-later
// The roads into a tab: the tab choice, the open routine, drops, Open, Recent, Update.
#include "filetestutil.h"

#include "dialogs/recentfiles.h"
#include "mainwindow/filestate.h"

#include <QLabel>
#include <sys/stat.h>

using FileOpenTest = FileTest;

namespace {
// The runs of four spaces belong to the text: the tests compare the whole message with EXPECT_EQ,
// so one blank less fails them.
const QString noFreeTab = QStringLiteral("No    new    or unmodified tabs left for additional file(s).");
}

// Tabs 2, 5 and 7 are left untitled and unmodified while tab 3 is active. The choice has to be 5:
// tab 2 is free as well but lies to the left, and tab 7 is farther to the right.
TEST_F(FileOpenTest, TabChoicePrefersUntitledEmptyTabsRightOfTheActiveOne)
{
    start();
    for (int slot : {1, 4, 6, 8})
        openInto(slot, makeFile(QStringLiteral("f%1.txt").arg(slot), "x\n"));
    // The flag is set without typing anything. Tab 3 is therefore untitled and empty, yet counts
    // as modified and cannot be taken.
    for (int slot : {1, 3, 4, 6, 8})
        editor(slot)->setModifiedFlag(true);
    // The search starts from the active tab, so this has to come before the drop.
    tabs().SelectTab(3);
    files().openDropped({makeFile(QStringLiteral("New.txt"), "new\n")});
    EXPECT_EQ(tabs().activeSlot(), 5);
    EXPECT_EQ(name(5), dir() + QStringLiteral("/New.txt"));
    EXPECT_TRUE(prompts.asked.empty());
}

// Only tab 1 is usable here, to the left of the active tab and holding a named file. Taking it
// replaces that file, so the caret position has to reach the ini first or it would be lost.
TEST_F(FileOpenTest, NamedUnmodifiedTabIsTakenWithItsRecordWritten)
{
    start();
    const QString old = makeFile(QStringLiteral("Old.txt"), "one\ntwo\nthree\n");
    openInto(1, old);
    editor(1)->setCaretPos({3, 2});
    for (int slot = 2; slot <= 8; ++slot)
        editor(slot)->setModifiedFlag(true);
    tabs().SelectTab(2);
    files().openDropped({makeFile(QStringLiteral("Other.txt"), "other\n")});
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(name(1), dir() + QStringLiteral("/Other.txt"));
    // The record is stored under the full path of the file that left the tab, not of the one that
    // replaced it.
    const auto record = parseFileState(window->ini().readString(StatusSection, old));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->caretLine, 3);
    EXPECT_EQ(record->caretColumn, 2);
}

TEST_F(FileOpenTest, AllEightModifiedShowsTheMessageAndKeepsTheActiveTab)
{
    start();
    for (int slot = 1; slot <= 8; ++slot)
        editor(slot)->setModifiedFlag(true);
    tabs().SelectTab(4);
    // The tab choice is called directly, without an open. The message therefore comes from the
    // choice itself, and null is what tells a caller that there is no tab to load into.
    EXPECT_EQ(files().ChooseTabForNewFile(), nullptr);
    EXPECT_EQ(tabs().activeSlot(), 4);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.lastText(), noFreeTab);
    EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Information);
}

TEST_F(FileOpenTest, FileAlreadyOpenBeepsAndShowsItsTabWithoutReloading)
{
    start();
    const QString file = makeFile(QStringLiteral("Open.txt"), "disk\n");
    openInto(6, file);
    // The file's only line ends with a break, so text typed at the end lands in paragraph 2. That
    // paragraph is what a reload from disk would wipe out.
    type(6, QStringLiteral("unsaved"));
    tabs().SelectTab(2);
    // The "/./" makes this a different string for the same file. Comparing the names as plain text
    // would miss the match and load a second copy into tab 2, which is free.
    files().openDropped({dir() + QStringLiteral("/./Open.txt")});
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(tabs().activeSlot(), 6);
    EXPECT_TRUE(editor(6)->modified());
    EXPECT_TRUE(editor(6)->paragraphText(2).contains(QStringLiteral("unsaved")));
    EXPECT_TRUE(tabs().IsUntitled(2));
}

// Tabs 2, 4, 6 and 8 take d0 to d3. The six files left over share a single message instead of
// bringing one each.
TEST_F(FileOpenTest, TenDroppedFilesFillFourUsableTabsThenOneMessage)
{
    start();
    for (int slot : {1, 3, 5, 7})
        editor(slot)->setModifiedFlag(true);
    QStringList dropped;
    for (int i = 0; i < 10; ++i)
        dropped.append(makeFile(QStringLiteral("d%1.txt").arg(i), "d\n"));
    files().openDropped(dropped);
    for (int slot : {2, 4, 6, 8})
        EXPECT_FALSE(tabs().IsUntitled(slot)) << slot;
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.lastText(), noFreeTab);
    // The newest entry is number 1. Index 3 is the fourth file, the last that found a tab, so the
    // files without a tab must not enter the list.
    EXPECT_EQ(files().recent().entry(1), dropped.at(3));
}

// A path that does not exist is no error on a drop: the tab takes the name with no text, and the
// file comes into being at the first save.
TEST_F(FileOpenTest, MissingFileNamesAnEmptiedTabAndGoesOnTheRecentList)
{
    start();
    openInto(1, makeFile(QStringLiteral("Held.txt"), "held text\n"));
    const QString missing = dir() + QStringLiteral("/Later.TXT");
    // Tab 1 is named and unmodified: the tab choice takes it for the new name.
    for (int slot = 2; slot <= 8; ++slot)
        editor(slot)->setModifiedFlag(true);
    tabs().SelectTab(2);
    files().openDropped({missing});
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(name(1), missing);
    // The tab shows the file name without its directory and leaves the upper case of the extension
    // alone.
    EXPECT_EQ(tabs().tabText(1), QStringLiteral("Later.TXT"));
    // The text of Held.txt has to be gone. If it stayed, the save below would write it under the
    // new name.
    EXPECT_TRUE(editor(1)->isEmpty());
    EXPECT_EQ(files().recent().entry(1), missing);
    window->runCommand(QStringLiteral("Save1Click"));
    EXPECT_EQ(testenv::readFile(missing), QByteArray());
    // Comparing with an empty array cannot be relied on to tell an empty file from a missing one,
    // so existence is checked separately.
    EXPECT_TRUE(QFileInfo::exists(missing));
}

TEST_F(FileOpenTest, UnreadableFileWarnsAndTheTabKeepsItsName)
{
    start();
    // A directory cannot be read as text by any user, root included. Permission bits would not
    // stop root, so this case works under every account.
    const QString folder = dir() + QStringLiteral("/Folder");
    QDir().mkpath(folder);
    files().openDropped({folder});
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Unable to open \"") + folder + QStringLiteral("\".\n") + folder
                                      + QStringLiteral(" is a directory"));
    EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Warning);
    EXPECT_TRUE(tabs().IsUntitled(1));
    // Silent on the roads that report no errors.
    prompts.asked.clear();
    openInto(2, folder);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(tabs().IsUntitled(2));
    // A pipe without a writer is refused at once instead of hanging the open.
    const QString pipe = dir() + QStringLiteral("/Pipe");
    // Mode 0600 lets the owner read the pipe, so the refusal comes from the kind of file and not
    // from its permissions. Opening a pipe for reading normally blocks until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    files().openDropped({pipe});
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Unable to open \"") + pipe + QStringLiteral("\".\n")));
    EXPECT_TRUE(tabs().IsUntitled(tabs().activeSlot()));
}

TEST_F(FileOpenTest, OpenDialogAsksWithFiltersAndOpensEverySelectedFile)
{
    start();
    const QString a = makeFile(QStringLiteral("A.txt"), "a\n");
    const QString b = makeFile(QStringLiteral("B.ini"), "b\n");
    // The result holds the selected files and the index of the filter. It is queued first because
    // the dialog is asked and answered inside runCommand.
    prompts.openResults.push_back({{a, b}, 0});
    window->runCommand(QStringLiteral("Open1Click"));
    ASSERT_EQ(prompts.openRequests.size(), 1u);
    const Prompts::FileDialogRequest& request = prompts.openRequests.front();
    EXPECT_EQ(request.title, QStringLiteral("Open file(s)"));
    EXPECT_TRUE(request.multiple);
    ASSERT_EQ(request.filters.size(), 4);
    EXPECT_EQ(request.filters.front(), QStringLiteral("Text Files (*.txt)"));
    EXPECT_EQ(request.selectedFilter, 0);
    EXPECT_EQ(name(1), a);
    EXPECT_EQ(name(2), b);
    // The files are opened in the order of the selection, and each goes to the top of the list: b,
    // opened last, comes before a.
    EXPECT_EQ(files().recent().entry(1), b);
    EXPECT_EQ(files().recent().entry(2), a);
}

// The Open dialog creates files: a missing name after Yes to the question,
// and a name without extension finds the filter's file.
TEST_F(FileOpenTest, OpenDialogCreatesAMissingNameAndCompletesOneWithoutExtension)
{
    start();
    const QString known = makeFile(QStringLiteral("known.txt"), "known text\n");
    const QString missing = dir() + QStringLiteral("/nonexist.txt");
    // Under filter 0, the text files, "known" becomes known.txt, which exists and opens without a
    // question. The second name already has its extension and is not on disk, so it alone uses up
    // the queued Yes.
    prompts.openResults.push_back({{dir() + QStringLiteral("/known"), missing}, 0});
    prompts.answers.push_back(Prompts::Answer::Yes);
    window->runCommand(QStringLiteral("Open1Click"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QLatin1Char('"') + missing + QStringLiteral("\" does not exist.\nCreate it?"));
    EXPECT_EQ(name(1), known);
    EXPECT_EQ(editor(1)->paragraphText(1), QStringLiteral("known text"));
    EXPECT_EQ(name(2), missing);
    EXPECT_TRUE(editor(2)->isEmpty());
    EXPECT_EQ(files().recent().entry(1), missing);
    EXPECT_FALSE(QFileInfo::exists(missing));   // Save creates it

    // No: the dialog comes back with the name; nothing is opened.
    prompts.asked.clear();
    const QString other = dir() + QStringLiteral("/other.txt");
    prompts.openResults.push_back({{other}, 0});
    prompts.answers.push_back(Prompts::Answer::No);
    tabs().SelectTab(2);
    window->runCommand(QStringLiteral("Open1Click"));
    // Only the questions were cleared above, not the dialog requests: one is from the first
    // command and two are from this one. Index 2 is the dialog shown again after No; no result is
    // queued for it, which ends the command.
    ASSERT_EQ(prompts.openRequests.size(), 3u);
    EXPECT_EQ(prompts.openRequests[2].fileName, other);
    for (int slot = 3; slot <= TabSlots::Count; ++slot)
        EXPECT_TRUE(tabs().IsUntitled(slot)) << slot;
    EXPECT_EQ(files().recent().entry(1), missing);
}

TEST_F(FileOpenTest, RecentItemOpensItsEntryIntoAFreeTab)
{
    start();
    const QString a = makeFile(QStringLiteral("Recent.txt"), "r\n");
    files().recent().AddRecentFile(a);
    editor(1)->setModifiedFlag(true);
    // The argument is the number of the entry in the list, not a tab. Tab 1 is flagged as
    // modified, so the file goes to tab 2.
    window->runCommand(QStringLiteral("RecentXClick"), 1);
    EXPECT_EQ(name(2), a);
    EXPECT_EQ(editor(2)->paragraphText(1), QStringLiteral("r"));
    EXPECT_TRUE(window->item(QStringLiteral("rec1"))->isVisible());
}

TEST_F(FileOpenTest, TrimmingFollowsTheSetting)
{
    start();
    const QString file = makeFile(QStringLiteral("Blanks.txt"), "a  \t\nb \n");
    // The setting acts while a file is loaded, so it has to be set before openInto. Changing it
    // later leaves the text already in tab 1 as it is.
    window->options().trimEnds = true;
    openInto(1, file);
    EXPECT_EQ(editor(1)->paragraphText(1), QStringLiteral("a"));
    window->options().trimEnds = false;
    openInto(2, makeFile(QStringLiteral("Blanks2.txt"), "a  \t\nb \n"));
    // With the setting off, the two blanks and the tab character after "a" stay in the paragraph.
    EXPECT_EQ(editor(2)->paragraphText(1), QStringLiteral("a  \t"));
}

TEST_F(FileOpenTest, UpdateRereadsAGrownFileAtTheSameLineAndColumn)
{
    start();
    const QString file = makeFile(QStringLiteral("Grow.txt"), "l1\nl2\nl3 here\n");
    openInto(3, file);
    editor(3)->setCaretPos({3, 4});
    testenv::writeFile(file, "l1\nl2\nl3 here\nl4 added\n");
    window->runCommand(QStringLiteral("sbUpdateClick"));
    EXPECT_EQ(tabs().activeSlot(), 3);
    EXPECT_EQ(name(3), file);
    EXPECT_EQ(editor(3)->paragraphText(4), QStringLiteral("l4 added"));
    EXPECT_EQ(editor(3)->caretPos(), (TextPos{3, 4}));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(FileOpenTest, UpdateOfChangedTextAsksAndCancelKeepsEverything)
{
    start();
    const QString file = makeFile(QStringLiteral("Keep.txt"), "disk\n");
    openInto(2, file);
    type(2, QStringLiteral("edit"));
    // The typed text makes Update ask before it rereads. Cancel has to end the command there, with
    // the edit, the name and the active tab as they were.
    prompts.answers.push_back(Prompts::Answer::Cancel);
    window->runCommand(QStringLiteral("sbUpdateClick"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked.back().text, file + QStringLiteral("\nhas changed; save it?"));
    EXPECT_EQ(tabs().activeSlot(), 2);
    EXPECT_TRUE(editor(2)->modified());
    EXPECT_EQ(name(2), file);
}

TEST_F(FileOpenTest, EmptyNameOpensNothingAndTheWorkspaceStaysEmpty)
{
    // A start with one empty name is not the same as a start with no names: the list has an entry,
    // and it must not name a tab.
    start({QString()});
    EXPECT_TRUE(tabs().IsUntitled(1));
    // Neither of these two strings holds a file name once the switch or the quotes are taken away.
    window->openHandedOver(QStringLiteral("/P "));
    window->openHandedOver(QStringLiteral("\"\""));
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        EXPECT_TRUE(tabs().IsUntitled(slot)) << slot;
    EXPECT_EQ(files().recent().entry(1), QString());
    window->close();
    // A tab that holds a file would leave its number as a key in this section, as "1" does for tab
    // 1. With all tabs empty only LastTab remains.
    EXPECT_EQ(window->ini().keys(QStringLiteral("PrevStatus")), QStringList{QStringLiteral("LastTab")});
}

// A file the editor refuses before reading (too large for it) keeps the other
// tabs and the receiving tab as they were; where errors are reported the
// warning gives the reason, elsewhere the status bar does.
TEST_F(FileOpenTest, RefusedLoadWarnsWithTheReasonOrTellsTheStatusBar)
{
    start();
    openInto(1, makeFile(QStringLiteral("Kept.txt"), "kept\n"));
    type(1, QStringLiteral("typed"));
    const QString huge = dir() + QStringLiteral("/Huge.txt");
    {
        // The block closes the file before it is opened in the editor. Resizing gives it a length
        // one byte above the limit without writing that much data.
        QFile sparse(huge);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(TextEditor::maxFileBytes() + 1));
    }
    files().openDropped({huge});
    const QStringList lines = prompts.lastText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << prompts.lastText().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Unable to open \"") + huge + QStringLiteral("\"."));
    // Only the unit is looked for, so the limit can change without touching this test.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("MB"))) << lines[1].toStdString();
    EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Warning);
    EXPECT_TRUE(tabs().IsUntitled(2));
    EXPECT_TRUE(editor(1)->modified());
    EXPECT_EQ(editor(1)->paragraphText(2), QStringLiteral("typed"));

    // The hand-off reports nothing but the status bar, until the next command.
    prompts.asked.clear();
    window->openHandedOver(huge);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(tabs().IsUntitled(tabs().activeSlot()));
    const QString notice = window->statusPanel(6)->text();
    EXPECT_TRUE(notice.startsWith(QStringLiteral(" Unable to open \"") + huge)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("MB")));
    // A plain refresh of the status bar must not wipe out the notice, since no dialog has told the
    // user about the failure.
    window->RefreshStatus();
    EXPECT_EQ(window->statusPanel(6)->text(), notice);
    // This argument counts from 0, unlike the slots, so 0 goes to tab 1. The command ends the
    // notice, and the panel shows the tab's path again.
    window->runCommand(QStringLiteral("GotoTab"), 0);
    EXPECT_EQ(window->statusPanel(6)->text().trimmed(), dir() + QStringLiteral("/Kept.txt"));
}

// A name that came from bytes that are not UTF-8 holds U+FFFD where the real
// name had other bytes: opening it would read or create another file.
TEST_F(FileOpenTest, NameWithAReplacementCharacterIsRefusedUnlessSuchAFileExists)
{
    start();
    const QString lost = dir() + QStringLiteral("/caf") + QChar::ReplacementCharacter + QStringLiteral(".txt");
    // Any other missing name would give the tab its name and wait for a save. This one has to be
    // refused instead.
    files().openDropped({lost});
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Unable to open \"") + lost + QStringLiteral("\".")));
    EXPECT_TRUE(tabs().IsUntitled(1));
    // Nor does Save As write under such a name.
    type(1, QStringLiteral("text"));
    prompts.saveResults.push_back(chosen(lost));
    EXPECT_EQ(files().SaveAs(tabs().document(1)), SaveOutcome::Cancelled);
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Unable to write to \"") + lost + QStringLiteral("\".")));
    // The empty listing covers both attempts: neither the drop nor Save As has left a file behind,
    // not even under a similar name.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(tabs().IsUntitled(1));
    EXPECT_TRUE(editor(1)->modified());

    // A file whose name really holds that character opens as any other.
    makeFile(QStringLiteral("caf") + QChar::ReplacementCharacter + QStringLiteral(".txt"), "real\n");
    openInto(2, lost);
    EXPECT_EQ(name(2), lost);
    EXPECT_EQ(editor(2)->paragraphText(1), QStringLiteral("real"));
}
