// SPDX-License-Identifier: GPL-3.0-or-later
// The File Filters dialog, its editing dialog and the sideways-scrolling
// list box, worked through the window with scripted answers.
#include "dialogs/filterdialogs.h"
#include "dialogs/filters.h"
#include "mainwindow/filetestutil.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Works the File Filters dialog from end to end: a test queues callbacks in prompts, runs a window
// command, and each callback acts on the dialog that command opens. Callbacks and answers must be
// queued before the call that needs them, and an edit dialog is answered by one queued inside the
// running script. Results are read back from the dialog's list, from the settings and from the
// filters handed to the Open dialog. The two list box tests at the end need no main window and
// work a TSListBox directly.
class FiltersTest : public MainWindowTest {
protected:
    // Opens File Filters and works it with script; the dialog closes
    // afterwards as Esc would leave it (unless the script pressed OK).
    void inFilters(const std::function<void(TFilterfrm&)>& script)
    {
        // The cast is to a reference, so a dialog of another type throws std::bad_cast instead of
        // running the script on the wrong object.
        prompts.dialogs.push_back([script](QDialog& dialog) { script(dynamic_cast<TFilterfrm&>(dialog)); });
        window->runCommand(QStringLiteral("FileFilters1Click"));
    }
    // The next edit dialog gets these field texts and OK.
    void editAnswer(const QString& text, const QString& patterns, bool ok = true)
    {
        // Captures by copy because the callback runs after editAnswer has returned, when addFilter
        // or editFilter opens the dialog.
        prompts.dialogs.push_back([=](QDialog& dialog) {
            auto& edit = dynamic_cast<TFEditfrm&>(dialog);
            edit.textField->setEditText(text);
            edit.patternsField->setEditText(patterns);
            if (ok)
                edit.okButton->click();
        });
    }
    // Filters are numbered from 1 in the settings. A number with no entry reads as an empty
    // string, which the tests use to show that nothing is stored there.
    QString filter(int n) { return window->ini().readString(QStringLiteral("Filters"), QString::number(n)); }
    QString filterDefault() { return window->ini().readString(QStringLiteral("Settings"), QStringLiteral("FilterDefault")); }
    QStringList shownEntries(TFilterfrm& f)
    {
        QStringList all;
        for (int i = 0; i < f.filterList->count(); ++i)
            all << f.filterList->item(i)->text();
        return all;
    }
    // The filters and the selected one of the Open dialog.
    std::pair<QStringList, int> openDialog()
    {
        window->runCommand(QStringLiteral("Open1Click"));
        // The request at the back is the one the command has just made, so earlier Open dialogs of
        // the same test don't matter.
        const Prompts::FileDialogRequest& asked = prompts.openRequests.back();
        return {asked.filters, asked.selectedFilter};
    }
};

}

TEST_F(FiltersTest, FirstStartListsFourFiltersAndTheOpenDialogSelectsTextFiles)
{
    start();
    inFilters([&](TFilterfrm& f) {
        EXPECT_EQ(shownEntries(f), (QStringList{QStringLiteral("Text Files|*.txt (default)"), QStringLiteral("Ini Files|*.ini"),
                                                QStringLiteral("Html Files|*.htm*;*.stm*"), QStringLiteral("All Files|*.*")}));
        EXPECT_EQ(f.filterList->currentRow(), 0);
        EXPECT_TRUE(f.editButton->isEnabled());
    });
    const auto [filters, selected] = openDialog();
    // value() gives an empty string for an index outside the list, so a wrong selection fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(filters.value(selected), QStringLiteral("Text Files (*.txt)"));
}

TEST_F(FiltersTest, DeletingAllAndOkStoresOnlyAllFilesAsTheDefault)
{
    start();
    inFilters([&](TFilterfrm& f) {
        for (int i = 0; i < 4; ++i) {
            // The question is asked inside deleteFilter, so its answer has to be waiting
            // beforehand, one for each of the four filters.
            prompts.answers.push_back(Prompts::Answer::Yes);
            f.deleteFilter();
        }
        EXPECT_EQ(prompts.lastText(), QStringLiteral("Delete this item?"));
        EXPECT_FALSE(f.deleteButton->isEnabled());
        f.okButton->click();
    });
    // OK on an empty list does not store an empty list: one catch-all filter takes number 1 and
    // becomes the default.
    EXPECT_EQ(filter(1), QStringLiteral("All Files|*.*"));
    EXPECT_EQ(filter(2), QString());
    EXPECT_EQ(filterDefault(), QStringLiteral("1"));
}

TEST_F(FiltersTest, TheDefaultFollowsItsFilterThroughOkAndADragToTheTop)
{
    start();
    inFilters([&](TFilterfrm& f) {
        f.filterList->setCurrentRow(2);
        f.setSelectedAsDefault();
        EXPECT_EQ(f.filterList->item(2)->text(), QStringLiteral("Html Files|*.htm*;*.stm* (default)"));
        EXPECT_EQ(f.filterList->item(0)->text(), QStringLiteral("Text Files|*.txt"));
        f.okButton->click();
    });
    // The settings count from 1 and the Open dialog from 0, so row 2 is stored as 3 and comes back
    // as index 2.
    EXPECT_EQ(filterDefault(), QStringLiteral("3"));
    EXPECT_EQ(openDialog().second, 2);

    inFilters([&](TFilterfrm& f) {
        // Moves the third entry to the top as a drag would. The selection goes with it, so the
        // edit below works on the moved entry.
        f.moveEntry(2, 0);
        EXPECT_EQ(f.filterList->currentRow(), 0);
        // Editing the default keeps it the default.
        editAnswer(QStringLiteral(" Web "), QStringLiteral("*.html"));
        f.editFilter();
        // The blanks around " Web " are trimmed for the list entry, while the history checked
        // further down keeps them.
        EXPECT_EQ(f.filterList->item(0)->text(), QStringLiteral("Web|*.html (default)"));
        f.okButton->click();
    });
    EXPECT_EQ(filter(1), QStringLiteral("Web|*.html"));
    EXPECT_EQ(filter(2), QStringLiteral("Text Files|*.txt"));
    // The default belongs to the entry and not to its position: moved from row 2 to row 0, it is
    // stored as 1 instead of 3.
    EXPECT_EQ(filterDefault(), QStringLiteral("1"));
    // The edit dialog's fields went to their histories as typed.
    EXPECT_EQ(window->ini().readString(QStringLiteral("FilterT History"), QStringLiteral("1")), QStringLiteral(" Web "));
    EXPECT_EQ(window->ini().readString(QStringLiteral("FilterS History"), QStringLiteral("1")), QStringLiteral("*.html"));
}

TEST_F(FiltersTest, SixteenFiltersDisableAddUntilOneIsDeleted)
{
    start();
    inFilters([&](TFilterfrm& f) {
        // Four filters are there from the start, so the added ones are numbers 5 to 16 and each
        // lands on row n - 1, selected.
        for (int n = 5; n <= 16; ++n) {
            editAnswer(QStringLiteral("F%1").arg(n), QStringLiteral("*.f%1").arg(n));
            f.addFilter();
            EXPECT_EQ(f.filterList->currentRow(), n - 1);
        }
        EXPECT_FALSE(f.addButton->isEnabled());
        prompts.answers.push_back(Prompts::Answer::Yes);
        f.deleteFilter();
        EXPECT_TRUE(f.addButton->isEnabled());
        // Row 15 was selected and deleted. Fifteen entries remain on rows 0 to 14, so the
        // selection falls back to row 14.
        EXPECT_EQ(f.filterList->currentRow(), 14);   // the last, after the last went
    });
}

TEST_F(FiltersTest, EscAfterAChangeAsksAndNoKeepsTheDialogWithItsChanges)
{
    start();
    inFilters([&](TFilterfrm& f) {
        f.filterList->setCurrentRow(3);
        // Changing the default alone, with no entry edited, is enough to make Esc ask.
        f.setSelectedAsDefault();
        prompts.answers.push_back(Prompts::Answer::No);
        // The question is asked while the key is being handled, so the No must already be queued.
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_EQ(prompts.lastText(), QStringLiteral("Ignore the changes you made?"));
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.filterList->item(3)->text().endsWith(QStringLiteral(" (default)")));
        prompts.answers.push_back(Prompts::Answer::Yes);
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    // The discarded choice of row 3 would have been stored as 4.
    EXPECT_EQ(filterDefault(), QStringLiteral("1"));
}

TEST_F(FiltersTest, TheEditDialogRefusesABarAndAnEmptyField)
{
    start();
    inFilters([&](TFilterfrm& f) {
        // This callback runs inside f.addFilter() below, while the File Filters dialog is still
        // open underneath.
        prompts.dialogs.push_back([&](QDialog& dialog) {
            auto& edit = dynamic_cast<TFEditfrm&>(dialog);
            edit.textField->setEditText(QStringLiteral("Bad|Name"));
            // The button looks only for empty fields. The bar already typed does not hold it back
            // and is refused when OK is clicked.
            EXPECT_FALSE(edit.okButton->isEnabled());   // no patterns given
            edit.patternsField->setEditText(QStringLiteral("*.x"));
            EXPECT_TRUE(edit.okButton->isEnabled());
            edit.okButton->click();
            EXPECT_EQ(prompts.lastText(), QStringLiteral("Cannot have '|' character in filter text or spec."));
            EXPECT_TRUE(edit.isVisible());
        });
        f.addFilter();
        // The refused dialog closed without being accepted, so the four filters of the first start
        // are unchanged.
        EXPECT_EQ(f.filterList->count(), 4);
    });
    // Fields reach their histories only with an accepted dialog; the refused "Bad|Name" leaves no
    // trace.
    EXPECT_EQ(window->ini().readString(QStringLiteral("FilterT History"), QStringLiteral("1")), QString());
}

TEST_F(FiltersTest, EnterTakesTheTypedTextsWithoutCompletingThemFromTheHistory)
{
    start();
    // The one remembered text begins with the letters typed below, so a completing field would
    // turn "Tex" into "Text Files". It has to be stored before the edit dialog opens and loads its
    // history.
    window->ini().writeString(QStringLiteral("FilterT History"), QStringLiteral("1"), QStringLiteral("Text Files"));
    inFilters([&](TFilterfrm& f) {
        prompts.dialogs.push_back([](QDialog& dialog) {
            auto& edit = dynamic_cast<TFEditfrm&>(dialog);
            EXPECT_EQ(edit.textField->count(), 1);
            QTest::keyClicks(edit.textField->lineEdit(), QStringLiteral("Tex"));
            QTest::keyClicks(edit.patternsField->lineEdit(), QStringLiteral("*.tex"));
            QTest::keyClick(edit.patternsField->lineEdit(), Qt::Key_Return);
            EXPECT_FALSE(edit.isVisible());
        });
        f.addFilter();
        EXPECT_EQ(f.filterList->item(4)->text(), QStringLiteral("Tex|*.tex"));
    });
}

TEST_F(FiltersTest, AGapEndsTheListAndLinesThatAreNoFilterAreLeftOut)
{
    // Written before start() so that the window reads it. Number 2 has no bar and is left out, the
    // missing number 4 ends the list so 5 is not reached, and a default of 9 lies beyond the two
    // filters left and falls back to the first.
    testenv::writeFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI"),
                       "[Settings]\nInstalled=1\nFilterDefault=9\n"
                       "[Filters]\n1=Text|*.txt\n2=Broken line\n3=Any|*\n5=Late|*.late\n");
    start();
    const auto [filters, selected] = openDialog();
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Text (*.txt)"), QStringLiteral("Any (*)")}));
    EXPECT_EQ(selected, 0);
    inFilters([&](TFilterfrm& f) {
        EXPECT_EQ(f.filterList->count(), 2);
        f.okButton->click();
    });
    EXPECT_EQ(filter(1), QStringLiteral("Text|*.txt"));
    // OK numbers the list afresh without gaps: "Any" moves from 3 to 2, and the old entries 3 and
    // 5 are removed.
    EXPECT_EQ(filter(2), QStringLiteral("Any|*"));
    EXPECT_EQ(filter(3), QString());
    EXPECT_EQ(filter(5), QString());
}

TEST_F(FiltersTest, ARefusedSettingsWriteIsSaidOnceAndTheNewListStillServes)
{
    QDir().mkpath(testenv::configDir());
    TmpfsMount mount(testenv::configDir(), QStringLiteral("size=1m"));
    if (!mount.mounted())
        GTEST_SKIP() << "needs root to mount a tmpfs: " << mount.why().toStdString();
    start();
    // Made read-only only after start(), so that the writes of the start succeed and just the
    // later ones are refused.
    ASSERT_TRUE(mount.remountReadOnly());
    inFilters([&](TFilterfrm& f) {
        editAnswer(QStringLiteral("Logs"), QStringLiteral("*.log"));
        f.addFilter();   // the edit dialog's histories are refused first
        EXPECT_EQ(f.filterList->count(), 5);
        f.okButton->click();
        EXPECT_FALSE(f.isVisible());
    });
    int errors = 0;
    // The comparison counts as 1 or 0, so the sum is the number of error messages shown.
    for (const ScriptedPrompts::Asked& asked : prompts.asked)
        errors += asked.icon == Prompts::Icon::Error;
    // Both the histories and the filter list were refused, yet the user is told once.
    EXPECT_EQ(errors, 1);
    // Nothing could be written, so the fifth filter at index 4 comes from memory.
    EXPECT_EQ(openDialog().first.value(4), QStringLiteral("Logs (*.log)"));
    // The window belongs to the fixture and would outlive the local mount. Destroying it here lets
    // it finish while its settings folder is still there.
    window.reset();
}

TEST(TSListBox, TheScrollWidthFollowsTheWidestEntryOnlyWhileInUse)
{
    TSListBox box;
    box.addItem(QStringLiteral("short"));
    EXPECT_EQ(box.ScrollWidthHorz(), 0);   // not in use: unchanged
    box.setScrollWidthHorzUse(true);
    const QString wide = QStringLiteral("a much, much wider entry than the others");
    box.addItem(wide);
    // Put in front, which makes the order "middle entry", "short", wide; the wide entry is
    // therefore row 2 below.
    box.insertItem(0, QStringLiteral("middle entry"));
    EXPECT_EQ(box.ScrollWidthHorz(), box.ItemWidth(wide));
    // takeItem hands the item over to the caller, who has to delete it.
    delete box.takeItem(2);
    EXPECT_EQ(box.ScrollWidthHorz(), box.ItemWidth(QStringLiteral("middle entry")));
    box.item(0)->setText(QStringLiteral("m"));
    EXPECT_EQ(box.ScrollWidthHorz(), box.ItemWidth(QStringLiteral("short")));
    QFont big = box.font();
    big.setPointSize(big.pointSize() * 3);
    box.setFont(big);
    EXPECT_EQ(box.ScrollWidthHorz(), box.ItemWidth(QStringLiteral("short")));
    // Both sides of the check above come from ItemWidth, so it would also pass if the font were
    // ignored. At three times the size, "short" must be wider than "shortX" in the default font.
    EXPECT_GT(box.ItemWidth(QStringLiteral("short")), QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("shortX")));
    box.clear();
    EXPECT_EQ(box.ScrollWidthHorz(), 0);
}

TEST(TSListBox, OnlyTheUsersChangesOfTheSelectionAreReported)
{
    TSListBox box;
    box.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Given a size and shown so that the item rectangle used for the clicks is a real place on
    // screen.
    box.resize(200, 200);
    box.show();
    QSignalSpy changes(&box, &TSListBox::OnChange);
    box.setCurrentRow(0);
    EXPECT_EQ(changes.count(), 0);
    // Two steps down from row 0 reach rows 1 and 2, one report each.
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(changes.count(), 2);
    // Selected from code, then clicked there: reported once.
    box.setCurrentRow(1);
    const QRect second = box.visualItemRect(box.item(1));
    // Row 1 is already current, but that change came from code and went unreported, so this click
    // brings the count to 3. The second click finds nothing new. The rectangle is in viewport
    // coordinates, hence the viewport as target.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(changes.count(), 3);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(changes.count(), 3);
}
