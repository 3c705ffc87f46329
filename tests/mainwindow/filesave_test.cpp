// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and closing: the questions, Close, Close All, Save All, Save As,
// Save Backed Up, and saves that must leave the old file whole.
#include "filetestutil.h"

#include "mainwindow/filestate.h"
#include "fileio/safesave.h"

#include <QBuffer>
#include <sys/stat.h>
#include <unistd.h>

using FileSaveTest = FileTest;

namespace {
// Only the fixed second line of the question. The name of the tab and a line break come before it.
const QString question = QStringLiteral("has changed; save it?");
}

// New1Click empties the active tab, so it has to ask about typed text first. An untitled tab is
// named by its number with three blanks on each side, and these blanks appear in the question too.
TEST_F(FileSaveTest, SaveQuestionNamesTheFileAboveItsText)
{
    start();
    tabs().SelectTab(2);
    type(2, QStringLiteral("typed"));
    prompts.answers.push_back(Prompts::Answer::Cancel);
    window->runCommand(QStringLiteral("New1Click"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    // The name stands in the text itself: some desktops show no title.
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("   2   \n") + question);
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Warning);
    EXPECT_TRUE(editor(2)->modified());
}

// Closing tab 5 goes past the empty tab 4 and stops at tab 3, the nearest one to the left that
// holds a file.
TEST_F(FileSaveTest, CloseMovesLeftToTheNearestTabHoldingSomething)
{
    start();
    const QString held = makeFile(QStringLiteral("Three.txt"), "3\n");
    openInto(3, held);
    openInto(5, makeFile(QStringLiteral("Five.txt"), "5\n"));
    window->runCommand(QStringLiteral("New1Click"));
    EXPECT_EQ(tabs().activeSlot(), 3);
    EXPECT_TRUE(tabs().IsUntitled(5));
    EXPECT_TRUE(editor(5)->isEmpty());
    EXPECT_EQ(tabs().tabText(5), UntitledName(5));
    // Closing writes the state record of the file, just as replacing it in its tab does.
    EXPECT_FALSE(window->ini().readString(StatusSection, dir() + QStringLiteral("/Five.txt")).isEmpty());

    // There is nothing to the left of tab 1, so it stays active. Tab 3 still holds a file, but the
    // search does not turn to the right.
    tabs().SelectTab(1);
    window->runCommand(QStringLiteral("New1Click"));
    EXPECT_EQ(tabs().activeSlot(), 1);
}

TEST_F(FileSaveTest, CloseAllCancelledAtTabFourStopsThere)
{
    start();
    for (int slot = 1; slot <= 8; ++slot)
        openInto(slot, makeFile(QStringLiteral("c%1.txt").arg(slot), "c\n"));
    // Only tab 4 is changed, so a single answer is enough. Tabs 1 to 3 close without a question
    // before it is reached, and the tabs after it are never touched.
    type(4, QStringLiteral("changed"));
    prompts.answers.push_back(Prompts::Answer::Cancel);
    window->runCommand(QStringLiteral("CloseAll1Click"));
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_TRUE(tabs().IsUntitled(slot)) << slot;
    EXPECT_EQ(tabs().activeSlot(), 4);
    EXPECT_TRUE(editor(4)->modified());
    for (int slot = 4; slot <= 8; ++slot)
        EXPECT_EQ(name(slot), dir() + QStringLiteral("/c%1.txt").arg(slot)) << slot;
}

TEST_F(FileSaveTest, SaveAllAsksForNamesOfUntitledTabsInOrderAndReturns)
{
    start();
    type(2, QStringLiteral("two"));
    type(6, QStringLiteral("six"));
    const QString kept = makeFile(QStringLiteral("Kept.txt"), "kept\n");
    openInto(4, kept);
    // The time is taken before Save All and compared afterwards: an unmodified named file must not
    // be written again.
    const qint64 keptTime = QFileInfo(kept).lastModified().toMSecsSinceEpoch();
    tabs().SelectTab(7);
    // The dialogs use up the results in the order of the tabs, so "Two" answers for tab 2 and
    // "Six.txt" for tab 6. Swapping these two lines would swap the names.
    prompts.saveResults.push_back(chosen(dir() + QStringLiteral("/Two")));
    prompts.saveResults.push_back(chosen(dir() + QStringLiteral("/Six.txt")));
    window->runCommand(QStringLiteral("SaveAll1Click"));
    ASSERT_EQ(prompts.saveRequests.size(), 2u);
    EXPECT_EQ(prompts.saveRequests[0].title, QStringLiteral("Save \"   2   \" As"));
    EXPECT_TRUE(prompts.saveRequests[0].fileName.isEmpty());
    EXPECT_EQ(prompts.saveRequests[1].title, QStringLiteral("Save \"   6   \" As"));
    // Saving visits other tabs, but the one that was active before has to be active again at the
    // end.
    EXPECT_EQ(tabs().activeSlot(), 7);
    // The typed name without an extension gets .txt under the Text Files filter.
    EXPECT_EQ(name(2), dir() + QStringLiteral("/Two.txt"));
    // The typed text has no line break at its end; the save adds one.
    EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/Two.txt")), QByteArray("two\n"));
    EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/Six.txt")), QByteArray("six\n"));
    EXPECT_FALSE(editor(2)->modified());
    EXPECT_EQ(QFileInfo(kept).lastModified().toMSecsSinceEpoch(), keptTime);
    EXPECT_EQ(files().recent().entry(1), dir() + QStringLiteral("/Six.txt"));
}

TEST_F(FileSaveTest, SaveAsStartsInTheSaveAsDirectoryAndAllFilesAddsNoExtension)
{
    start();
    // The setting ends with a slash, while the dialog is expected to get the directory without
    // one.
    window->options().saveAs = dir() + QStringLiteral("/");
    const QString file = makeFile(QStringLiteral("Named.txt"), "n\n");
    openInto(1, file);
    // Filter 3 adds no extension, so "Plain" is used as typed. In the Save All test the name "Two"
    // became "Two.txt" under the text filter.
    prompts.saveResults.push_back(chosen(dir() + QStringLiteral("/Plain"), 3));
    window->runCommand(QStringLiteral("SaveAs1Click"));
    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(prompts.saveRequests[0].title, QStringLiteral("Save \"Named.txt\" As"));
    EXPECT_EQ(prompts.saveRequests[0].directory, dir());
    EXPECT_EQ(prompts.saveRequests[0].fileName, file);
    EXPECT_EQ(name(1), dir() + QStringLiteral("/Plain"));
    EXPECT_EQ(tabs().tabText(1), QStringLiteral("Plain"));
    EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/Plain")), QByteArray("n\n"));

    // Cancelled: nothing changes.
    type(1, QStringLiteral("more"));
    // No result is queued for this dialog, which counts as cancelled. The earlier name and the
    // changed text must both remain.
    EXPECT_EQ(files().SaveAs(tabs().document(1)), SaveOutcome::Cancelled);
    EXPECT_EQ(name(1), dir() + QStringLiteral("/Plain"));
    EXPECT_TRUE(editor(1)->modified());
}

TEST_F(FileSaveTest, SaveBackedUpInItsThreeCases)
{
    start();
    // An existing file and an older backup: the old text becomes A.BAK.
    const QString a = makeFile(QStringLiteral("A.txt"), "old\n");
    makeFile(QStringLiteral("A.BAK"), "older\n");
    openInto(1, a);
    type(1, QStringLiteral("new"));
    window->runCommand(QStringLiteral("Backup1Click"));
    // The backup holds what was on disk just before this save, "old", and not the text being
    // saved. The older backup is replaced without a question.
    EXPECT_EQ(testenv::readFile(a), QByteArray("old\nnew\n"));
    EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/A.BAK")), QByteArray("old\n"));

    // Not on disk yet: no backup.
    const QString b = dir() + QStringLiteral("/B.txt");
    openInto(2, b);
    type(2, QStringLiteral("b"));
    window->runCommand(QStringLiteral("Backup1Click"));
    EXPECT_EQ(testenv::readFile(b), QByteArray("b\n"));
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/B.BAK")));

    // The file is a backup itself: overwritten, no second backup.
    const QString c = makeFile(QStringLiteral("C.bak"), "c\n");
    // The extension is recognized as a backup in lower case too. C.BAK would be a separate file
    // where names are case-sensitive, which is why its absence is checked by name.
    openInto(3, c);
    type(3, QStringLiteral("more"));
    window->runCommand(QStringLiteral("Backup1Click"));
    EXPECT_EQ(testenv::readFile(c), QByteArray("c\nmore\n"));
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/C.BAK")));
    // The four files are A.txt, A.BAK, B.txt and C.bak. Hidden files are counted so that a
    // temporary file with a leading dot would show up here.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files | QDir::Hidden).size(), 4);   // no temporary left

    // A plain Save afterwards makes no backup.
    type(1, QStringLiteral("again"));
    window->runCommand(QStringLiteral("Save1Click"));
    // If the backup setting carried over to this save, A.BAK would now hold "old" and "new".
    EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/A.BAK")), QByteArray("old\n"));
}

TEST_F(FileSaveTest, BytesSurviveARoundTripExactly)
{
    start();
    // The text mixes valid UTF-8, two bytes that are never valid in it, blanks at a line's end, a
    // null byte, CRLF breaks and an empty line. Each is something that a conversion to text and
    // back could change.
    static const char raw[] = "caf\xc3\xa9 \xff\xfe bad  \r\nnul\0byte\r\n\r\nend\r\n";
    // The length is given explicitly because a plain C string would end at the null byte inside.
    // The 1 taken off is the terminator that the compiler adds.
    const QByteArray bytes(raw, sizeof raw - 1);
    // Trimming would drop the two blanks after "bad", and the bytes would differ for a reason that
    // has nothing to do with this test.
    window->options().trimEnds = false;
    const QString file = makeFile(QStringLiteral("Bytes.txt"), bytes);
    openInto(1, file);
    window->runCommand(QStringLiteral("Save1Click"));
    EXPECT_EQ(testenv::readFile(file), bytes);
    // An edit adds only its own bytes, the save rule its line break in the file's convention.
    type(1, QStringLiteral("!"));
    window->runCommand(QStringLiteral("Save1Click"));
    // The file uses CRLF, so the break added after "!" has to be CRLF as well, not a bare line
    // feed.
    EXPECT_EQ(testenv::readFile(file), bytes + "!\r\n");
}

TEST_F(FileSaveTest, SaveKeepsPermissionsWritesThroughLinksAndKeepsHardLinks)
{
    start();
    const QString target = makeFile(QStringLiteral("Target.txt"), "t\n");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    const QString link = dir() + QStringLiteral("/Link.txt");
    QFile::link(target, link);
    openInto(1, link);
    type(1, QStringLiteral("via link"));
    window->runCommand(QStringLiteral("Save1Click"));
    // A save that puts a new file in place of the name would turn the link into an ordinary file
    // and leave the target with its old text.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testenv::readFile(target), QByteArray("t\nvia link\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask removes the file type, which st_mode holds as well, and leaves the permission and
    // special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const QString first = makeFile(QStringLiteral("First.txt"), "f\n");
    const QString second = dir() + QStringLiteral("/Second.txt");
    // Both names now stand for one file. Replacing First.txt by renaming a new file over it would
    // leave Second.txt with the old text, so the save has to write into the existing file.
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    openInto(2, first);
    type(2, QStringLiteral("both"));
    window->runCommand(QStringLiteral("Backup1Click"));
    EXPECT_EQ(testenv::readFile(second), QByteArray("f\nboth\n"));
    EXPECT_EQ(testenv::readFile(dir() + QStringLiteral("/First.BAK")), QByteArray("f\n"));
    ASSERT_EQ(::stat(QFile::encodeName(second).constData(), &st), 0);
    // Two links mean that the names still belong together. A backup made as another hard link
    // would bring the count to 3.
    EXPECT_EQ(st.st_nlink, 2u);
}

// A failed write leaves the file whole, Ignore keeps the text counted as
// changed, and the close that follows stops at the tab instead of losing it.
class FailedSaveTest : public FileTest {
protected:
    // Call this with the file open and changed in the active tab, and with a cause of failure that
    // lasts through the whole call. It tries a plain save, a close and a Close All, and the bytes
    // on disk must equal the given ones after the first and at the end.
    void expectFailedSaveKeeps(const QString& file, const QByteArray& before)
    {
        // No answer is queued for the error box, and the expected outcome is Ignored.
        EXPECT_EQ(files().Save(tabs().active()), SaveOutcome::Ignored);
        EXPECT_EQ(testenv::readFile(file), before);
        // The sentence, then the system's reason on a line of its own.
        const QStringList lines = prompts.lastText().split(QLatin1Char('\n'));
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(lines.size(), 2) << prompts.lastText().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Unable to write to \"") + file + QStringLiteral("\"."));
        EXPECT_FALSE(lines[1].trimmed().isEmpty());
        EXPECT_EQ(prompts.asked.back().buttons, Prompts::Buttons::RetryIgnore);
        EXPECT_TRUE(editor(tabs().activeSlot())->modified());

        const int slot = tabs().activeSlot();
        prompts.answers.push_back(Prompts::Answer::Yes);     // save it? (then Ignore)
        window->runCommand(QStringLiteral("New1Click"));
        EXPECT_EQ(name(slot), file);
        EXPECT_TRUE(editor(slot)->modified());
        // The close above used up the earlier Yes, so the question that Close All asks needs one
        // of its own.
        prompts.answers.push_back(Prompts::Answer::Yes);
        window->runCommand(QStringLiteral("CloseAll1Click"));
        EXPECT_EQ(tabs().activeSlot(), slot);
        EXPECT_EQ(name(slot), file);
        EXPECT_EQ(testenv::readFile(file), before);
    }
};

TEST_F(FailedSaveTest, ReadOnlyFileAndReadOnlyDirectory)
{
    start();
    const QByteArray before("keep me\n");
    if (::geteuid() != 0) {
        // Permission bits refuse everyone but root.
        const QString locked = dir() + QStringLiteral("/locked");
        const QString file = testenv::writeFile(locked + QStringLiteral("/Locked.txt"), before);
        // Both the file and its directory are locked. With a writable directory the file could
        // still be replaced by a rename, and with a writable file it could be overwritten in
        // place.
        QFile::setPermissions(file, QFile::ReadOwner);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        openInto(1, file);
        type(1, QStringLiteral("lost?"));
        expectFailedSaveKeeps(file, before);
        // Write permission is given back because nothing can be removed from a directory without
        // it, and the test's directory has to be cleaned up.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return;
    }
    // Root writes through permission bits, so only a read-only mount really refuses.
    const QString mountDir = dir() + QStringLiteral("/ro");
    QDir().mkpath(mountDir);
    TmpfsMount mount(mountDir, QStringLiteral("size=1m"));
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs: " << mount.why().toStdString();
    // The file has to be written before the remount, since nothing can be created there
    // afterwards.
    const QString file = testenv::writeFile(mountDir + QStringLiteral("/Locked.txt"), before);
    if (!mount.remountReadOnly())
        GTEST_SKIP() << "cannot make the tmpfs read-only: " << mount.why().toStdString();
    openInto(1, file);
    type(1, QStringLiteral("lost?"));
    expectFailedSaveKeeps(file, before);
}

TEST_F(FailedSaveTest, FullFileSystem)
{
    start();
    const QString mountDir = dir() + QStringLiteral("/full");
    QDir().mkpath(mountDir);
    TmpfsMount mount(mountDir, QStringLiteral("size=64k"));
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs: " << mount.why().toStdString();
    // The old text fits into the 64 KiB, but with the 60000 typed characters the new one needs
    // about 80000 bytes, so the write must run out of space partway. Emptying the old file first
    // would already have lost its text by then.
    const QByteArray before(20000, 'o');
    const QString file = testenv::writeFile(mountDir + QStringLiteral("/Big.txt"), before);
    openInto(1, file);
    type(1, QString(60000, QLatin1Char('n')));
    expectFailedSaveKeeps(file, before);
    // Only Big.txt may remain. A leftover temporary file would also keep the small file system
    // full.
    EXPECT_EQ(QDir(mountDir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(FailedSaveTest, RetryWritesOnceTheCauseIsGone)
{
    const QString mountDir = dir() + QStringLiteral("/retry");
    QDir().mkpath(mountDir);
    TmpfsMount mount(mountDir, QStringLiteral("size=64k"));
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs: " << mount.why().toStdString();
    const QString file = testenv::writeFile(mountDir + QStringLiteral("/R.txt"), "r\n");
    // With pages of 4 KiB the filler takes 15 and R.txt takes 1, which is all 16 pages of the 64
    // KiB. The 10003 bytes saved later cannot fit until the filler is gone.
    const QString filler = testenv::writeFile(mountDir + QStringLiteral("/filler"), QByteArray(60000, 'f'));
    // The box frees the space before answering Retry.
    struct FreeingPrompts : ScriptedPrompts {
        QString filler;
        // Deleting comes before the scripted answer, so the space is free by the time Retry tries
        // again. If the box were shown a second time, the removal would just find nothing.
        Answer message(const QString& text, Icon icon, Buttons buttons) override
        {
            QFile::remove(filler);
            return ScriptedPrompts::message(text, icon, buttons);
        }
    };
    FreeingPrompts freeing;
    freeing.filler = filler;
    freeing.answers.push_back(Prompts::Answer::Retry);
    // The old window is destroyed before the new one is built. With the assignment alone, both
    // would exist for a moment.
    window.reset();
    window = std::make_unique<TEditfrm>(&freeing);
    window->start({file});
    type(1, QString(10000, QLatin1Char('n')));
    EXPECT_EQ(files().Save(tabs().active()), SaveOutcome::Saved);
    // One box means that the first write failed and the retry went through.
    EXPECT_EQ(freeing.asked.size(), 1u);
    EXPECT_FALSE(editor(1)->modified());
    // The 2 bytes of "r" and its break, the 10000 typed characters and the break added by the
    // save.
    EXPECT_EQ(testenv::readFile(file).size(), 2 + 10000 + 1);
}

// Yes to the question and then no save (Save As cancelled): Move To and Exit
// stop at that tab and keep its text.
TEST_F(FileSaveTest, YesWithoutASaveStopsMoveToAndExit)
{
    start();
    openInto(1, makeFile(QStringLiteral("Src.txt"), "s\n"));
    type(4, QStringLiteral("precious"));
    tabs().SelectTab(1);
    prompts.answers.push_back(Prompts::Answer::Yes);
    // Moving to tab 4 would replace its changed text, so the question comes first. After Yes the
    // untitled tab needs Save As, which has no result queued and counts as cancelled; the move has
    // to stop before it touches either tab.
    window->runCommand(QStringLiteral("MoveToClick"), 4);
    EXPECT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(name(1), dir() + QStringLiteral("/Src.txt"));
    EXPECT_TRUE(editor(4)->paragraphText(1).contains(QStringLiteral("precious")));

    prompts.answers.push_back(Prompts::Answer::Yes);
    // The exit asks about tab 4 again and fails to save it in the same way. The window must stay
    // open and bring that tab to the front.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(tabs().activeSlot(), 4);
    EXPECT_TRUE(editor(4)->modified());
    // The workspace is written on every close request all the same.
    EXPECT_EQ(window->ini().readString(QStringLiteral("PrevStatus"), QStringLiteral("1")), dir() + QStringLiteral("/Src.txt"));
}

// "mynotes" typed for an existing mynotes.txt: the question comes before the
// write, on Save As and on the save question's Yes alike.
TEST_F(FileSaveTest, ANameTypedWithoutItsExtensionIsAskedAboutBeforeItIsReplaced)
{
    start();
    const QString mynotes = makeFile(QStringLiteral("mynotes.txt"), "abc\n");
    const QString replace = mynotes + QStringLiteral(" already exists.\nDo you want to replace it?");
    type(1, QStringLiteral("new text"));
    // The name typed here does not exist, but with the extension added it does. The check has to
    // look at the completed name, or mynotes.txt would be overwritten unasked.
    prompts.saveResults.push_back(chosen(dir() + QStringLiteral("/mynotes")));
    prompts.answers.push_back(Prompts::Answer::No);
    window->runCommand(QStringLiteral("SaveAs1Click"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, replace);
    // No goes back to the dialog (cancelled here): nothing is written or renamed.
    ASSERT_EQ(prompts.saveRequests.size(), 2u);
    EXPECT_EQ(prompts.saveRequests[1].fileName, mynotes);
    EXPECT_EQ(testenv::readFile(mynotes), QByteArray("abc\n"));
    EXPECT_TRUE(tabs().IsUntitled(1));
    EXPECT_TRUE(editor(1)->modified());

    // Close, Yes to the save question, Yes to replacing it.
    prompts.asked.clear();
    prompts.saveResults.push_back(chosen(dir() + QStringLiteral("/mynotes")));
    // The first Yes answers the save question, the second the one about replacing the file, which
    // comes only after the dialog has returned its name.
    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
    window->runCommand(QStringLiteral("New1Click"));
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text, replace);
    EXPECT_EQ(testenv::readFile(mynotes), QByteArray("new text\n"));
    // The save went through, so the close could go on and empty the tab. The file still heads the
    // recent list.
    EXPECT_TRUE(tabs().IsUntitled(1));
    EXPECT_EQ(files().recent().entry(1), mynotes);
}

TEST_F(FileSaveTest, SaveAsRefusesAFolderThatIsNotThereAndTheTabKeepsItsName)
{
    start();
    const QString file = makeFile(QStringLiteral("Kept.txt"), "k\n");
    openInto(1, file);
    type(1, QStringLiteral("more"));
    const QString impossible = dir() + QStringLiteral("/nosuchdir/x.txt");
    prompts.saveResults.push_back(chosen(impossible));
    window->runCommand(QStringLiteral("SaveAs1Click"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("The folder \"") + dir() + QStringLiteral("/nosuchdir\" does not exist."));
    EXPECT_EQ(prompts.saveRequests.size(), 2u);   // shown again, then cancelled
    EXPECT_EQ(name(1), file);
    EXPECT_TRUE(editor(1)->modified());
    // Opening through openInto adds nothing to the list, so an empty first entry shows that the
    // refused save added nothing either.
    EXPECT_TRUE(files().recent().entry(1).isEmpty());
    // The missing folder is reported and not created.
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/nosuchdir")));
}
