// SPDX-License-Identifier: GPL-3.0-or-later
// Find, Find Next and Replace through the real window, with the dialogs
// answered by scripts.
#include "core/historylist.h"
#include "editor/editorprobe.h"
#include "core/progressdisplay.h"
#include "searchfixture.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <vector>

#include <QLineEdit>
#include <QTest>

namespace {

using Opt = TextEditor::SearchOptions;

// Checks searching and replacing in one tab, partly by calling the editor directly and partly by
// running the window's commands with scripted dialogs. Direct calls pin down matching rules and
// byte offsets; the commands add what surrounds them: the offered text, histories, messages and
// the question about each occurrence. A search runs from the caret towards the end and leaves the
// caret behind its match, so repeated calls walk through the text and the caret position set
// before a call decides its result. Dialog scripts are used in the order queued, the search or
// replace dialog first and the questions after it.
TEST_F(SearchTest, FindForwardFoldsCaseMatchesWholeWordsAndNeverWrapsAround)
{
    struct Case {
        const char* what;
        QByteArray text;
        const char* find;
        Opt options;
        int skip;              // matches passed over before the one checked
        int expectedStart;     // byte offset of the match, -1: none
        const char* expected;  // the highlighted text
    };
    // Offsets count bytes: the Kelvin sign takes three, so in "kilo KILO" followed by the word
    // with the sign, that word starts at 10 and the last one at 10 + 6 + 1 = 17. Some literals are
    // split in two because a following a, b or c would be read as part of the hex escape.
    const Case cases[] = {
        {"plain, no case", "xx ABC abc", "abc", {}, 0, 3, "ABC"},
        {"match case passes the other case", "xx ABC abc", "abc", {.matchCase = true}, 0, 7, "abc"},
        {"whole word not inside abc or xab", "abc xab ab, ab", "ab", {.wholeWord = true}, 0, 8, "ab"},
        {"whole word before a comma, then at a line end", "abc ab,\nxab ab\nab_", "ab", {.wholeWord = true}, 1, 12, "ab"},
        {"underscore is a word character", "ab_ x", "ab", {.wholeWord = true}, 0, -1, ""},
        {"accented letters without case", "Une ÉCOLE", "école", {}, 0, 4, "ÉCOLE"},
        {"Greek final sigma folds like sigma", "ΣΊΣΥΦΟΣ", "σίσυφος", {}, 0, 0, "ΣΊΣΥΦΟΣ"},
        {"Kelvin sign is a k", "\xE2\x84\xAAilo", "kilo", {}, 0, 0, "\xE2\x84\xAAilo"},
        {"each case and the sign in the order they come", "kilo KILO \xE2\x84\xAAILO Kilo", "kilo", {}, 2, 10, "\xE2\x84\xAAILO"},
        {"and the last of them", "kilo KILO \xE2\x84\xAAILO Kilo", "kilo", {}, 3, 17, "Kilo"},
        {"first bytes that start no match", "ka kb \xE2\x84x Kilo k", "kilo", {}, 0, 10, "Kilo"},
        {"a first byte at the very end", "abc K", "kilo", {}, 0, -1, ""},
        {"past bytes that are not UTF-8", "a\xFF\xFE" "b foo\xC3", "foo", {}, 0, 5, "foo"},
        {"a letter after a cut sequence", "\xE2\x82" "abc", "ABC", {}, 0, 2, "abc"},
        {"no wrap-around", "abc", "zzz", {}, 0, -1, ""},
        {"blanks only", "a   b", "  ", {}, 0, 1, "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.text);
        TextEditor::FindResult result = TextEditor::FindResult::Found;
        // Runs skip + 1 times, each search starting behind the match before. With skip 1 the whole
        // word "ab" is first found at 4, then at 12, as the one inside "xab" does not count.
        for (int i = 0; i <= c.skip; ++i)
            result = ed().findForward(QString::fromUtf8(c.find), c.options);
        if (c.expectedStart < 0) {
            EXPECT_EQ(result, TextEditor::FindResult::NotFound);
            // A failed search on a freshly loaded text must leave no highlight behind.
            EXPECT_FALSE(ed().hasHighlight());
            continue;
        }
        ASSERT_EQ(result, TextEditor::FindResult::Found);
        EXPECT_EQ(selected(), QString::fromUtf8(c.expected));
        EXPECT_EQ(editorprobe::highlight(ed()).start, c.expectedStart);
        // The caret ends behind the match.
        EXPECT_EQ(editorprobe::caret(ed()),
                  editorprobe::highlight(ed()).end);
    }
    // A NUL and a line break typed into the field are searched for as they are.
    load(QByteArray("ab\0cd\r\nef", 9));
    // Here too the length keeps the NUL in the search text. The match covers bytes 2 to 4 and
    // leaves the caret at 5, behind the d that the next search needs.
    EXPECT_EQ(ed().findForward(QString::fromUtf8("\0cd", 3), {}), TextEditor::FindResult::Found);
    EXPECT_EQ(editorprobe::highlight(ed()).start, 2);
    // With this setting a line feed in the search text stands for CR LF. That is why the match
    // found below is 4 bytes long for 3 characters typed: d, CR, LF, e.
    ed().setLineBreaks(LineBreaks::CRLF);
    EXPECT_EQ(ed().findForward(QStringLiteral("d\ne"), {}), TextEditor::FindResult::NotFound);   // from the caret on
    ed().setCaretPos({1, 1});
    EXPECT_EQ(ed().findForward(QStringLiteral("d\ne"), {}), TextEditor::FindResult::Found);
    EXPECT_EQ(ed().highlightedLength(), 4);
    // An empty text counts as found and changes nothing.
    load("abc");
    EXPECT_EQ(ed().findForward(QString(), {}), TextEditor::FindResult::Found);
    EXPECT_FALSE(ed().hasHighlight());
}

TEST_F(SearchTest, FindStartsWithTheWordAtTheCaretOrAShortHighlight)
{
    load("alpha beta-gamma\n" + QByteArray(41, 'x') + " tail");
    ed().setCaretPos({1, 8});   // inside beta
    // No script is queued, so the dialog is cancelled; the word it offered is in LastFindText all
    // the same.
    window->runCommand(QStringLiteral("Find1Click"));   // cancelled
    EXPECT_EQ(search().LastFindText, "beta");
    ASSERT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(prompts.dialogTitles.back(), "Find Text");

    // A highlight of up to 40 characters is taken, trimmed; 41 are not.
    ed().setHighlight({1, 5}, {1, 12});   // "a beta-"
    EXPECT_EQ(SearchCommands::initialFindText(tab()), "a beta-");
    ed().setHighlight({1, 6}, {1, 11});   // " beta"
    EXPECT_EQ(SearchCommands::initialFindText(tab()), "beta");
    ed().setHighlight({2, 1}, {2, 42}, false);
    EXPECT_EQ(SearchCommands::initialFindText(tab()), QString(41, QLatin1Char('x')));   // the word at the caret
    // 39 letters and the blank behind them make 40 characters, so the highlight is still taken and
    // then trimmed to 39. The word at the caret would have given 41.
    ed().setHighlight({2, 3}, {2, 43});
    EXPECT_EQ(SearchCommands::initialFindText(tab()), QString(39, QLatin1Char('x')));
    // No word is looked for to the left or right of a delimiter: the offer is simply empty.
    ed().setCaretPos({1, 11});   // on the hyphen: a delimiter
    EXPECT_EQ(SearchCommands::initialFindText(tab()), "");
    ed().setCaretPos({2, 48});   // at the line's end
    EXPECT_EQ(SearchCommands::initialFindText(tab()), "");
}

TEST_F(SearchTest, TheFindDialogEnablesOkOnlyWithATextAndSavesItsHistory)
{
    load("one two one two");
    bool okWhileEmpty = true, okWithText = false;
    int maxLength = 0;
    // The script notes the button's state in locals that are checked after the command returns.
    // The click on OK comes last, since it ends the dialog.
    prompts.dialogs.push_back([&](QDialog& d) {
        auto* field = d.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("OKbtn"));
        EXPECT_EQ(field->currentText(), "one");           // the word at the caret
        EXPECT_FALSE(d.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->isVisible());
        EXPECT_EQ(d.size(), QSize(336, 130));
        maxLength = field->lineEdit()->maxLength();
        field->setEditText(QString());
        okWhileEmpty = ok->isEnabled();
        field->setEditText(QStringLiteral("TWO"));
        okWithText = ok->isEnabled();
        ok->click();
    });
    window->runCommand(QStringLiteral("Find1Click"));
    EXPECT_FALSE(okWhileEmpty);
    EXPECT_TRUE(okWithText);
    EXPECT_EQ(maxLength, 255);
    // The search ignores case, so the highlight shows the text's own spelling while LastFindText
    // and the history keep the typed one.
    EXPECT_EQ(selected(), "two");
    EXPECT_EQ(search().LastFindText, "TWO");
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Finder History")), QStringList{"TWO"});

    // Find Next repeats it; past the last one it says so and the highlight stays.
    window->runCommand(QStringLiteral("FindNext1Click"));
    // The second "two" fills columns 13 to 15. From 16 on there is no other, and as the search
    // does not wrap around, the next call ends with the message.
    EXPECT_EQ(ed().caretPos(), (TextPos{1, 16}));
    window->runCommand(QStringLiteral("FindNext1Click"));
    EXPECT_EQ(prompts.lastText(), "\"TWO\" not found.");
    EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Information);
    EXPECT_EQ(selected(), "two");

    // The same text in another case adds nothing; Esc keeps the history as it was.
    prompts.dialogs.push_back(answer(QStringLiteral("two"), false, true));
    window->runCommand(QStringLiteral("Find1Click"));
    EXPECT_TRUE(search().LastMatchCase);
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Finder History")), QStringList{"TWO"});
    prompts.dialogs.push_back([](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("three"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    window->runCommand(QStringLiteral("Find1Click"));
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Finder History")), QStringList{"TWO"});
    // The close box is no Cancel: the typed text is kept, nothing is searched.
    ed().setCaretPos({1, 1});
    prompts.dialogs.push_back([](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("three"));
        d.close();
    });
    window->runCommand(QStringLiteral("Find1Click"));
    // The newest entry comes first.
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Finder History")), (QStringList{"three", "TWO"}));
    EXPECT_FALSE(ed().hasHighlight());
}

TEST_F(SearchTest, EnterInTheFindFieldPressesOkAtOnce)
{
    load("one two one");
    // Puts another text into the history than the one offered. Had Enter taken this entry, "one"
    // at column 9 would be highlighted instead of "two" at column 5.
    window->ini().writeString(QStringLiteral("Finder History"), QStringLiteral("1"), QStringLiteral("one"));
    ed().setCaretPos({1, 5});
    prompts.dialogs.push_back([](QDialog& d) {
        QLineEdit* field = d.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->lineEdit();
        EXPECT_EQ(field->selectedText(), "two");   // offered, selected: typing replaces it
        // The key goes to the line edit inside the combo box, where a user's typing arrives, and
        // not to the dialog.
        QTest::keyClick(field, Qt::Key_Return);
    });
    window->runCommand(QStringLiteral("Find1Click"));
    EXPECT_EQ(selected(), "two");
    EXPECT_EQ(ed().caretPos(), (TextPos{1, 8}));
}

TEST_F(SearchTest, FindNextFollowsTheMenuRule)
{
    load("abc");
    // The menu state is worked out by this call, so it is repeated after the search before the
    // item is looked at again.
    window->updateEditMenu();
    EXPECT_FALSE(window->item(QStringLiteral("FindNext1"))->isEnabled());
    prompts.dialogs.push_back(answer(QStringLiteral("b")));
    window->runCommand(QStringLiteral("Find1Click"));
    window->updateEditMenu();
    EXPECT_TRUE(window->item(QStringLiteral("FindNext1"))->isEnabled());
    EXPECT_TRUE(window->item(QStringLiteral("Find1"))->isEnabled());
}

// Runs the whole dialogue for each case and checks both the resulting bytes and whether the
// closing message came. The message appears when the questions run out of matches, not after All
// or Cancel.
TEST_F(SearchTest, ReplaceAsksAboutEachOccurrence)
{
    struct Case {
        const char* what;
        QByteArray text;
        const char* find;
        const char* with;
        // Object names of the buttons pressed, one for each question in turn.
        std::vector<const char*> answers;
        QByteArray expected;
        bool notFoundShown;
    };
    // In the third case No passes over the first a, and All takes the highlighted second one and
    // the third, giving "a b X b X". In "a a" with "aa" the search goes on behind the inserted
    // text; otherwise it would find its own replacement again. The last case holds stray bytes and
    // a NUL, which must come through unchanged, hence the explicit lengths.
    const Case cases[] = {
        {"Yes on every one ends with the message", "a b a b a", "a", "X", {"Yesbtn", "Yesbtn", "Yesbtn"}, "X b X b X", true},
        {"No passes one over", "a b a b a", "a", "X", {"Nobtn", "Yesbtn", "Nobtn"}, "a b X b a", true},
        {"All replaces from the highlighted one on, no message", "a b a b a", "a", "X", {"Nobtn", "Allbtn"}, "a b X b X", false},
        {"Cancel stops without a message", "a b a b a", "a", "X", {"Yesbtn", "Cancelbtn"}, "X b a b a", false},
        {"an empty replacement deletes", "xay", "a", "", {"Yesbtn"}, "xy", true},
        {"a replacement holding the text is not searched again", "a a", "a", "aa", {"Yesbtn", "Yesbtn"}, "aa aa", true},
        {"All with a replacement holding the text", "a a", "a", "aa", {"Allbtn"}, "aa aa", false},
        {"All keeps the bytes around the matches", QByteArray("\xFF" "ab\xC3(ab)\x00z", 10), "AB", "\xC3\xA9", {"Allbtn"},
         QByteArray("\xFF\xC3\xA9\xC3(\xC3\xA9)\x00z", 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // messages() must show only what this case brought up.
        prompts.asked.clear();
        load(c.text);
        // The first script fills in the replace dialog; those added by the loop below answer the
        // questions that follow it.
        prompts.dialogs.push_back(answer(QString::fromUtf8(c.find), false, false, QString::fromUtf8(c.with)));
        for (const char* b : c.answers)
            prompts.dialogs.push_back(click(b));
        window->runCommand(QStringLiteral("Replace1Click"));
        EXPECT_TRUE(prompts.dialogs.empty()) << "the question came fewer times than answered";
        EXPECT_EQ(bytes(), c.expected);
        EXPECT_EQ(messages().contains(QLatin1Char('"') + QString::fromUtf8(c.find) + "\" not found."), c.notFoundShown);
        // Scripts left over from a failed case would otherwise answer the dialogs of the next one.
        prompts.dialogs.clear();
    }
}

TEST_F(SearchTest, ReplaceAllIsOneUndoStepAndKeepsHistories)
{
    load("cat cat\ncat concat cat");
    // Whole word is on, so the "cat" inside "concat" stays, and match case is off, so "CAT" finds
    // the other four.
    prompts.dialogs.push_back(answer(QStringLiteral("CAT"), true, false, QStringLiteral("dog")));
    replaceAnswers({"Allbtn"});
    window->runCommand(QStringLiteral("Replace1Click"));
    EXPECT_EQ(bytes(), "dog dog\ndog concat dog");
    ed().undoEdit();
    EXPECT_EQ(bytes(), "cat cat\ncat concat cat");
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Finder History")), QStringList{"CAT"});
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Replacer History")), QStringList{"dog"});

    // The replacement field starts with the newest replacement; an empty one
    // leaves the history alone; a question's position is remembered.
    QString offered;
    // Back to the start, so that there are matches ahead and the question really comes up.
    ed().setCaretPos({1, 1});
    prompts.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Find And Replace Text");
        // Read before answer() overwrites the field.
        offered = d.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->currentText();
        answer(QStringLiteral("cat"), false, false, QString())(d);
    });
    // The question has to be shown and closed once for its position to be stored, which the last
    // check looks for.
    replaceAnswers({"Cancelbtn"});
    window->runCommand(QStringLiteral("Replace1Click"));
    EXPECT_EQ(offered, "dog");
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Replacer History")), QStringList{"dog"});
    EXPECT_TRUE(window->ini().hasKey(QStringLiteral("Asker"), QStringLiteral("Position")));
}

TEST_F(SearchTest, ReplaceAllLetsTheWindowAnswerFromTheStartAndStaysOneUndoStep)
{
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += "cat " + QByteArray::number(i) + "\n";
    load(text);
    const qint64 before = ed().textSize();
    // Every progress call may turn the event loop; no progress text is due yet.
    ProgressDisplay::YieldTime always(0);
    std::vector<qint64> seen;
    QString shown;
    // With an interval of 0 the timer fires whenever the event loop turns, so each firing during
    // the command is a look at the text in the middle of the work.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
        seen.push_back(ed().textSize());
        shown += window->statusPanel(6)->text();
    });
    // Started only now, after the size before the change was taken, and stopped before the results
    // are checked.
    watch.start(0);
    prompts.dialogs.push_back(answer(QStringLiteral("cat"), true, true, QStringLiteral("dogs")));
    replaceAnswers({"Allbtn"});
    window->runCommand(QStringLiteral("Replace1Click"));
    watch.stop();
    const qint64 after = ed().textSize();
    // "dogs" is one byte longer than "cat", so 3000 replacements add 3000 bytes. The sizes
    // strictly between the two show a half replaced text.
    ASSERT_EQ(after, before + 3000);
    // Events ran while the text was half replaced, and no progress text showed.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](qint64 size) { return size > before && size < after; }));
    // The panel's text was collected at each firing, so a progress text shown only for a moment
    // would be caught too.
    EXPECT_FALSE(shown.contains(QStringLiteral("Replacing")));
    ed().undoEdit();
    // One undo takes back all 3000 replacements although events ran between them. The expected
    // text loses its final line break because bytes() gives the text without it.
    EXPECT_EQ(bytes(), text.chopped(1));
    ed().redoEdit();
    EXPECT_EQ(ed().textSize(), after);
    EXPECT_FALSE(bytes().contains("cat"));
}

TEST_F(SearchTest, ReplaceNotFoundAndEmptyTextsChangeNothing)
{
    load("abc");
    prompts.dialogs.push_back(answer(QStringLiteral("zz"), false, false, QStringLiteral("y")));
    window->runCommand(QStringLiteral("Replace1Click"));
    EXPECT_EQ(prompts.lastText(), "\"zz\" not found.");
    // The one title is that of the replace dialog itself.
    EXPECT_EQ(prompts.dialogTitles.size(), 1u);   // no question
    EXPECT_EQ(bytes(), "abc");
    // The editor's rules: an empty text counts as found and replaces nothing.
    using Step = TextEditor::ReplaceStep;
    // The rows run in order on the same text and build on each other: the third only highlights
    // "b", and the fourth needs that highlight to replace it. For ReplaceCurrent, found tells
    // whether there is a match to stand on afterwards, so the fourth row has one replacement and
    // found false.
    const struct {
        const char* text;
        Step step;
        bool found;
        qint64 replaced;
        QByteArray after;
    } steps[] = {
        {"", Step::ReplaceAll, true, 0, "abc"},
        {"q", Step::ReplaceAll, false, 0, "abc"},
        {"b", Step::ReplaceCurrent, true, 0, "abc"},    // the highlight was no match: only found
        {"b", Step::ReplaceCurrent, false, 1, "axc"},   // replaced, and no next one
    };
    for (const auto& s : steps) {
        const TextEditor::ReplaceResult r =
            ed().replaceText(QString::fromUtf8(s.text), QStringLiteral("x"), {}, s.step);
        EXPECT_TRUE(r.ok()) << s.text;
        EXPECT_EQ(r.found, s.found) << s.text;
        EXPECT_EQ(r.replaced, s.replaced) << s.text;
        EXPECT_EQ(bytes(), s.after) << s.text;
    }
}

TEST_F(SearchTest, AReplacementThatWouldOutgrowTheByteLimitIsRefusedWhole)
{
    load("a a a a");
    // The text has 7 bytes and each replacement adds 2. All four would make 15, over the limit of
    // 12; two make 11 and fit, a third would make 13.
    ed().setByteLimit(12);
    prompts.dialogs.push_back(answer(QStringLiteral("a"), false, false, QStringLiteral("bbb")));
    replaceAnswers({"Allbtn"});
    window->runCommand(QStringLiteral("Replace1Click"));
    EXPECT_EQ(bytes(), "a a a a");
    EXPECT_TRUE(prompts.lastText().startsWith("Unable to replace"));
    // Nothing to undo shows that the refusal came without leaving a partial edit.
    EXPECT_FALSE(ed().canUndo());
    // One at a time, up to the limit.
    ed().setCaretPos({1, 1});
    prompts.dialogs.push_back(answer(QStringLiteral("a"), false, false, QStringLiteral("bbb")));
    // The first two answers are carried out; the third is the one that meets the limit, and what
    // was replaced before it stays.
    replaceAnswers({"Yesbtn", "Yesbtn", "Yesbtn"});
    window->runCommand(QStringLiteral("Replace1Click"));
    EXPECT_EQ(bytes(), "bbb bbb a a");
    EXPECT_TRUE(prompts.lastText().startsWith("Unable to replace"));
}

TEST_F(SearchTest, WholeWordReplaceAllJudgesNeighboursByTheTextAsItWas)
{
    // "-a" at 3 follows "a" (no delimiter) and is no whole word; replacing the
    // first occurrence by "," must not make it one.
    load(" -a-a ");
    // The match at 1 stands between a blank and a hyphen, both delimiters, and is the one
    // replaced.
    EXPECT_EQ(ed().replaceText(QStringLiteral("-a"), QStringLiteral(","), {.wholeWord = true},
                               TextEditor::ReplaceStep::ReplaceAll).replaced, 1);
    EXPECT_EQ(bytes(), " ,-a ");
}

TEST_F(SearchTest, F5RunsGoToWhenTheTextHasMoreThanOneLine)
{
    load("one");
    // With a single line the command ends without asking for anything.
    window->runCommand(QStringLiteral("goto2Click"));
    EXPECT_TRUE(prompts.asked.empty());
    load("one\ntwo\nthree");
    // The line number that the prompt will return; the caret then goes to the first column of that
    // line.
    prompts.values.push_back(QStringLiteral("3"));
    window->runCommand(QStringLiteral("goto2Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{3, 1}));
}

}  // namespace
