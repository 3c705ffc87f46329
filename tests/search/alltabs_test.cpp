// SPDX-License-Identifier: GPL-3.0-or-later
// Find and Replace in all tabs, with the results window.
#include "searchfixture.h"
#include "editor/editorprobe.h"

#include "search/tresultsfrm.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives searching and replacing over several tabs through the window's own commands, and checks
// the results list, the questions asked and the editors. A test loads texts into slots, queues
// scripts for the dialogs to come, runs a command or clicks a button of the results window, then
// compares rows, summary and text. The scripts have to be queued first, because the command uses
// them while it runs. The results window is kept by reference after a first search, so one list is
// followed through edits, new searches and replacements. Slots count from 1, list rows from 0.
class AllTabsTest : public SearchTest {
protected:
    // Callers run a search first: the window has to exist by the time it is asked for.
    TResultsfrm& results()
    {
        TResultsfrm* r = search().results();
        EXPECT_NE(r, nullptr);
        return *r;
    }
    // Gathers file, line, column and text of one row, so that a test compares the whole row at
    // once. The row has to exist.
    QStringList row(int n)
    {
        const QTreeWidgetItem* item = results().matchList->topLevelItem(n);
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << item->text(c);
        return cells;
    }
    QString fileOf(int slot) { return QFileInfo(tabs().document(slot).name()).fileName(); }
    // Answers with whole word and match case off and no replacement text; only the regex choice is
    // left to the caller.
    void findInAllTabs(const QString& text, bool regex = false)
    {
        prompts.dialogs.push_back(answer(text, false, false, std::nullopt, regex));
        runCommand("FindInAllTabs1Click");
    }
    // A press, a release and the double-click event as a desktop sends them.
    static void doubleClick(QWidget* widget, QPoint at)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        const QPointF local(at), global(widget->mapToGlobal(at));
        // The double-click event takes the place of the second press, so only a release follows
        // it. It carries the point twice, in widget and in screen coordinates.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &dbl);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    }
    // Counted from the start of the text, line breaks included, so it tells apart two matches on
    // one line.
    qint64 selStart(int slot) { return editorprobe::highlight(*editor(slot)).start; }
};

TEST_F(AllTabsTest, EightTabsAreListedAndEnterOrADoubleClickGoesToTheMatch)
{
    const QByteArray texts[8] = {
        "needle one\nno\nneedle needle",
        "a\r\nthe needle\r\n",
        "\xFF needle \xC3",
        "",
        "\tx\tneedle",
        "nothing here",
        QByteArray(500, 'y') + " needle " + QByteArray(500, 'z'),
        "NEEDLE",
    };
    // Slot 4 has an empty text and is not loaded.
    for (int slot = 1; slot <= 8; ++slot)
        if (!texts[slot - 1].isEmpty())
            load(texts[slot - 1], slot);
    // Looks at the dialog before answer() fills it in. ComboBox2 is the replacement field, which a
    // plain search hides.
    prompts.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Find in All Tabs");
        EXPECT_FALSE(d.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->isVisible());
        answer(QStringLiteral("needle"))(d);
    });
    runCommand("FindInAllTabs1Click");
    TResultsfrm& r = results();
    EXPECT_TRUE(r.isVisible());
    EXPECT_EQ(r.windowTitle(), "Find Results");
    const QString ellipsis(QChar(0x2026));
    // Rows come tab by tab in text order, one for each match. In slot 5 tab stops of 8 put x at
    // column 9 and the match at 17. The long line of slot 7 is cut to 200 characters, 40 of them
    // before the match (39 y and a blank), with an ellipsis at both cut ends.
    const QStringList expected[] = {
        {fileOf(1), "1", "1", "needle one"},
        {fileOf(1), "3", "1", "needle needle"},
        {fileOf(1), "3", "8", "needle needle"},
        {fileOf(2), "2", "5", "the needle"},
        {fileOf(3), "1", "3", QString::fromUtf8("\xFF needle \xC3")},
        {fileOf(5), "1", "17", "\tx\tneedle"},   // columns as the status bar shows them, tabs expanded
        {fileOf(7), "1", "502", ellipsis + QString(39, QLatin1Char('y')) + " needle " + QString(153, QLatin1Char('z')) + ellipsis},
        {fileOf(8), "1", "1", "NEEDLE"},
    };
    // Fatal on a wrong count, because row() reads each expected row without asking whether it
    // exists.
    ASSERT_EQ(r.matchList->topLevelItemCount(), int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i)
        EXPECT_EQ(row(i), expected[i]) << "row " << i;
    // Slot 1 gives three matches and five other slots one each; slots 4 and 6 have none and are
    // not counted.
    EXPECT_EQ(r.summary(), "8 matches of \"needle\" in 6 tabs.");
    EXPECT_EQ(r.matchList->headerItem()->text(0), "File");

    // Enter on a row: its tab comes to the front with the match highlighted.
    r.matchList->setCurrentItem(r.matchList->topLevelItem(2));
    QTest::keyClick(r.matchList, Qt::Key_Return);
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(selStart(1), 21);
    EXPECT_EQ(editor(1)->highlightedText(), "needle");
    // A double-click on another.
    QTreeWidgetItem* crlf = r.matchList->topLevelItem(3);
    // visualItemRect answers in viewport coordinates, so the events go to the viewport and not to
    // the tree.
    doubleClick(r.matchList->viewport(), r.matchList->visualItemRect(crlf).center());
    EXPECT_EQ(tabs().activeSlot(), 2);
    EXPECT_EQ(editor(2)->caretPos(), (TextPos{2, 11}));
    EXPECT_EQ(editor(2)->highlightedText(), "needle");

    // An edit anywhere puts the list out of date; going there then takes the line and column.
    editor(6)->setCaretPos({1, 1});
    // Slot 6 had no match; this gives the later search its ninth match in a seventh tab.
    QTest::keyClicks(editor(6), "needle ");
    EXPECT_TRUE(r.outOfDate());
    EXPECT_TRUE(r.summary().startsWith("Out of date:"));
    editor(1)->setCaretPos({1, 1});
    // Moves the first match to column 3 while its row still says 1.
    QTest::keyClicks(editor(1), "xx");
    r.matchList->setCurrentItem(r.matchList->topLevelItem(0));
    QTest::keyClick(r.matchList, Qt::Key_Return);
    EXPECT_EQ(tabs().activeSlot(), 1);
    EXPECT_EQ(editor(1)->caretPos(), (TextPos{1, 1}));
    r.againButton->click();
    EXPECT_FALSE(r.outOfDate());
    EXPECT_EQ(r.matchList->topLevelItemCount(), 9);
    EXPECT_EQ(row(0), (QStringList{fileOf(1), "1", "3", "xxneedle one"}));
    EXPECT_EQ(r.summary(), "9 matches of \"needle\" in 7 tabs.");

    // Nothing found is said in the list; Esc hides it.
    findInAllTabs(QStringLiteral("absent"));
    EXPECT_EQ(r.matchList->topLevelItemCount(), 0);
    EXPECT_EQ(r.summary(), "\"absent\" not found in any tab.");
    QTest::keyClick(r.matchList, Qt::Key_Escape);
    EXPECT_FALSE(r.isVisible());
}

TEST_F(AllTabsTest, TheListStopsAtItsLimitAndABadOrRunawayRegexIsSaid)
{
    QByteArray many;
    // Five lines more than the limit, each with one match at its line end.
    for (int i = 0; i < SearchCommands::maxListed + 5; ++i)
        many += "ab\n";
    load(many, 1);
    load("ab", 2);
    findInAllTabs(QStringLiteral("b$"), true);
    // The limit is reached inside slot 1, so the match in slot 2 is not counted and the summary
    // speaks of 1 tab.
    EXPECT_EQ(results().matchList->topLevelItemCount(), SearchCommands::maxListed);
    EXPECT_EQ(results().summary(), "10000 matches of \"b$\" in 1 tab. Only the first 10000 are listed.");
    prompts.asked.clear();
    findInAllTabs(QStringLiteral("b("), true);
    EXPECT_EQ(messages(), QStringList{"\"b(\" is not a valid regular expression: missing closing parenthesis at its end."});
    // Nested repeats can split 40 letters in 2 to the power of 39 ways, and the "!" keeps $ from
    // matching after any of them, so the search has to be cut short.
    load(QByteArray(40, 'a') + "!", 3);
    prompts.asked.clear();
    findInAllTabs(QStringLiteral("(a+)+$"), true);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().startsWith("The search for \"(a+)+$\" was stopped"));
}

TEST_F(AllTabsTest, ReplaceAsksOncePerTabAndEachTabIsOneUndoStep)
{
    load("cat cat", 1);
    load("no match", 2);
    load("a cat", 3);
    load("cat\ncat\ncat", 4);
    findInAllTabs(QStringLiteral("cat"));
    TResultsfrm& r = results();
    prompts.dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Replace in All Tabs");
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(), "cat");
        answer(QStringLiteral("cat"), true, false, QStringLiteral("dog"))(d);
    });
    // One answer for each tab with a match, in slot order: 1, 3 and 4. Slot 2 must bring no
    // question.
    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::No, Prompts::Answer::Yes};
    prompts.asked.clear();
    r.replaceButton->click();
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_EQ(prompts.asked[0].title, tabs().document(1).name());
    EXPECT_EQ(prompts.asked[0].text, "Replace the 2 occurrences of \"cat\" in this file?");
    // Slot 3 has a single match, which is worded without a number.
    EXPECT_EQ(prompts.asked[1].text, "Replace the occurrence of \"cat\" in this file?");
    EXPECT_EQ(prompts.asked[2].title, tabs().document(4).name());
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_EQ(editor(1)->paragraphText(1), "dog dog");
    EXPECT_EQ(editor(3)->paragraphText(1), "a cat");
    EXPECT_EQ(editor(4)->paragraphText(3), "dog");
    // Two from slot 1 and three from slot 4; the refused tab does not count.
    EXPECT_EQ(window->statusPanel(6)->text(), " 5 replaced in 2 tabs");
    // The list is searched again, after the editors have told of the edits: only tab 3's is left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.matchList->topLevelItemCount() == 1; }));
    // Delivers what is still queued, so that a late notice of an edit would show in the next
    // check.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(r.outOfDate());
    for (int slot : {1, 4}) {
        editor(slot)->undoEdit();
        // Nothing left after one undo means that the replacements of a tab were a single step.
        EXPECT_FALSE(editor(slot)->canUndo()) << slot;
    }
    EXPECT_EQ(editor(1)->paragraphText(1), "cat cat");
    EXPECT_EQ(editor(4)->paragraphText(3), "cat");

    // Cancel stops at the tab asked about.
    prompts.dialogs.push_back(answer(QStringLiteral("cat"), false, false, QStringLiteral("cow")));
    // After the undo slots 1, 3 and 4 hold the text again, so going on would bring two more
    // questions.
    prompts.answers = {Prompts::Answer::Cancel};
    prompts.asked.clear();
    r.replaceButton->click();
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(editor(1)->paragraphText(1), "cat cat");
    EXPECT_EQ(tabs().activeSlot(), 1);
}

}  // namespace
