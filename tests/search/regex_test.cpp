// SPDX-License-Identifier: GPL-3.0-or-later
// Regular expressions in Find and Replace, through the real window.
#include "searchfixture.h"
#include "editor/editorprobe.h"

#include <QLabel>
#include <utility>
#include <vector>

namespace {

using Span = std::pair<long, long>;

// Each case runs Find once and then Find Next until a message is recorded. The match highlighted
// before each step is noted, so the list checks the place, the order and the number of matches
// together.
TEST_F(SearchTest, RegexFindStepsThroughTheMatchesFromTheCaret)
{
    struct Case {
        const char* what;
        QByteArray text;
        TextPos caret;
        const char* pattern;
        std::vector<Span> found;   // successive Find, Find Next, ... before "not found"
    };
    // Spans are byte offsets from 0 with the end left out, so a letter such as é counts as two: in
    // the fifth case a, é and b run from 8 to 12. The literals are split after some hex escapes
    // because a following b, c or C would be read as another hex digit.
    const Case cases[] = {
        {"empty matches move on line by line", "ab\ncd\n", {1, 1}, "^", {{0, 0}, {3, 3}}},
        {"a line end stands before CR LF", "one\r\ntwo", {1, 1}, "$", {{3, 3}, {8, 8}}},
        {"\\n is the file's CR LF", "one\r\ntwo\r\nthree", {1, 1}, "e\\nt", {{2, 6}}},
        {"a typed line break too", "one\r\ntwo", {1, 1}, "e\nt", {{2, 6}}},
        {"a byte that is not UTF-8 matches nothing", "a\xFF" "b axb a\xC3\xA9" "b", {1, 1}, "a.b", {{4, 7}, {8, 12}}},
        {"without case, by Unicode", "\xC3\x89" "COLE \xC3\xA9" "cole", {1, 1}, "\xC3\xA9" "cole", {{0, 6}, {7, 13}}},
        {"what stands before the caret counts", "foobar bar", {1, 4}, "\\bbar", {{7, 10}}},
        {"a lookbehind sees across the line break", "x\ny\ny", {1, 1}, "(?<=x\\n)y", {{2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.asked.clear();
        load(c.text);
        // The break style has to agree with the text, as a \n in a pattern stands for the whole
        // break: in "one\r\ntwo" the match of e\nt covers 2 to 6, with both CR and LF inside it.
        ed().setLineBreaks(c.text.contains("\r\n") ? LineBreaks::CRLF : LineBreaks::LF);
        // Set after load, which puts the caret back at the start. From column 4 of "foobar bar"
        // the search begins at offset 3, where "bar" follows an o and so has no word boundary; the
        // match is the one at 7.
        ed().setCaretPos(c.caret);
        prompts.dialogs.push_back(answer(QString::fromUtf8(c.pattern), false, false, std::nullopt, true));
        runCommand("Find1Click");
        std::vector<Span> seen;
        // A first Find without a match leaves seen empty. The three extra rounds let surplus
        // matches show up as a difference, and they end the loop if a search keeps finding the
        // same empty match.
        for (size_t i = 0; i < c.found.size() + 3 && prompts.asked.empty(); ++i) {
            seen.emplace_back(editorprobe::highlight(ed()).start,
                              editorprobe::highlight(ed()).end);
            runCommand("FindNext1Click");
        }
        EXPECT_EQ(seen, c.found);
        EXPECT_EQ(messages(), QStringList{QLatin1Char('"') + QString::fromUtf8(c.pattern) + "\" not found."});
    }
}

// Replaces through the dialog and the All button, then undoes and redoes, comparing the bytes each
// time. Matches are judged on the text before any replacement: in "abbb" only the first b follows
// an a, so the result is "aabb" although the new a stands before another b.
TEST_F(SearchTest, RegexReplaceAllUsesGroupsAndJudgesEveryMatchByTheTextAsItWas)
{
    struct Case {
        const char* what;
        QByteArray text;
        const char* find;
        const char* with;
        bool matchCase;
        bool wholeWord;
        QByteArray expected;
    };
    // An unused group gives nothing and a $ that starts no reference stays as it is. The lengths
    // 14 and 18 are given because the text holds a NUL, at which a plain literal would end; they
    // also count the literal's closing NUL, and they differ by the four brackets added.
    const Case cases[] = {
        {"\\1 and \\2", "John Smith\nJane Doe", "(\\w+) (\\w+)", "\\2, \\1", false, false, "Smith, John\nDoe, Jane"},
        {"$1, $0, $$ and ${n}", "a=1 b=2", "(\\w)=(\\d)", "$2:${1}[$0]$$", false, false, "1:a[a=1]$ 2:b[b=2]$"},
        {"escapes and an unused group", "x", "(x)|(y)", "<\\2\\t\\\\$>", false, false, "<\t\\$>"},
        {"every line start", "one\ntwo\n\nthree", "^", "> ", false, false, "> one\n> two\n> \n> three"},
        {"every line end before CR LF", "a\r\nb", "$", ";", false, false, "a;\r\nb;"},
        {"\\n in both is the file's break", "one\r\ntwo", "e\\nt", "E\\nT", false, false, "onE\r\nTwo"},
        {"trailing blanks go", "a  \nb \t\nc", "[ \\t]+$", "", false, false, "a\nb\nc"},
        {"bytes that are not UTF-8 stay", QByteArray("caf\xC3\xA9 \xFF\xFE x\xC3\0z", 14), "caf.|x", "[$0]", false, false,
         QByteArray("[caf\xC3\xA9] \xFF\xFE [x]\xC3\0z", 18)},
        {"match case", "Cat cat CAT", "cat", "dog", true, false, "Cat dog CAT"},
        {"whole word", "cab concab cab, cabs", "ca.", "X", false, true, "X concab X, cabs"},
        {"a lookbehind sees the text as it was", "abbb", "(?<=a)b", "a", false, false, "aabb"},
        {"so does \\b", "foofoo foo", "\\bfoo", "x", false, false, "xfoo x"},
        {"replaced text is not searched again", "aa", "a", "aa", false, false, "aaaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.asked.clear();
        load(c.text);
        ed().setLineBreaks(c.text.contains("\r\n") ? LineBreaks::CRLF : LineBreaks::LF);
        prompts.dialogs.push_back(
            answer(QString::fromUtf8(c.find), c.wholeWord, c.matchCase, QString::fromUtf8(c.with), true));
        // Queued after the dialog's answer, since the scripts are used in the order in which the
        // windows open: first the fields, then the question.
        replaceAnswers({"Allbtn"});
        runCommand("Replace1Click");
        EXPECT_TRUE(prompts.dialogs.empty());
        EXPECT_EQ(bytes(), c.expected);
        EXPECT_TRUE(prompts.asked.empty()) << messages().join(QLatin1Char('\n')).toStdString();
        // One undo step, and it comes back.
        ed().undoEdit();
        EXPECT_EQ(bytes(), c.text);
        ed().redoEdit();
        EXPECT_EQ(bytes(), c.expected);
        // A case that failed to use its scripts must not pass them on to the next one.
        prompts.dialogs.clear();
    }
}

TEST_F(SearchTest, RegexReplaceAsksAboutEachMatchAndReplacesWithItsGroups)
{
    load("k1=v1; k2=v2; k3=v3");
    prompts.dialogs.push_back(answer(QStringLiteral("(k\\d)=(v\\d)"), false, false, QStringLiteral("\\2=\\1"), true));
    replaceAnswers({"Yesbtn", "Nobtn", "Yesbtn"});
    runCommand("Replace1Click");
    EXPECT_EQ(bytes(), "v1=k1; k2=v2; v3=k3");
    // After the third answer the search goes on, finds no more and says so, even though
    // replacements were made.
    EXPECT_EQ(prompts.lastText(), "\"(k\\d)=(v\\d)\" not found.");
    // Empty matches are asked about too: each line start gets its mark.
    load("a\nb");
    prompts.dialogs.push_back(answer(QStringLiteral("^"), false, false, QStringLiteral("#"), true));
    replaceAnswers({"Yesbtn", "Yesbtn"});
    runCommand("Replace1Click");
    // One # for each line start: the search must move on past the inserted text, or the first line
    // would get both.
    EXPECT_EQ(bytes(), "#a\n#b");
}

TEST_F(SearchTest, ABadRegexIsToldWithWhereItGoesWrongAndNothingIsSearched)
{
    // The text contains a)b literally, so the plain search at the end has something to find.
    load("(ab) a)b");
    const struct {
        const char* pattern;
        // Places count characters from 1, not bytes: in é[z-a] the closing a of the range is
        // character 5, though é takes two bytes.
        const char* message;
    } cases[] = {
        {"(ab", "\"(ab\" is not a valid regular expression: missing closing parenthesis at its end."},
        {"a)b", "\"a)b\" is not a valid regular expression: unmatched closing parenthesis at character 2."},
        {"\xC3\xA9[z-a]", "\"\xC3\xA9[z-a]\" is not a valid regular expression: range out of order in character class "
                          "at character 5."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        prompts.asked.clear();
        ed().setCaretPos({1, 1});
        prompts.dialogs.push_back(answer(QString::fromUtf8(c.pattern), false, false, std::nullopt, true));
        runCommand("Find1Click");
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Warning);
        EXPECT_FALSE(ed().hasHighlight());
        // Find Next and Replace say the same and change nothing.
        runCommand("FindNext1Click");
        prompts.dialogs.push_back(answer(QString::fromUtf8(c.pattern), false, false, QStringLiteral("x"), true));
        replaceAnswers({"Allbtn"});
        runCommand("Replace1Click");
        // The list is built as three copies of the message: one each from Find, Find Next and
        // Replace.
        EXPECT_EQ(messages(), (QStringList{3, QString::fromUtf8(c.message)}));
        // The script left over is the click on All.
        EXPECT_EQ(prompts.dialogs.size(), 1u);   // no replace question came
        prompts.dialogs.clear();
        EXPECT_EQ(bytes(), "(ab) a)b");
    }
    // Unchecked, the same text is plain text.
    prompts.dialogs.push_back(answer(QStringLiteral("a)b")));
    runCommand("Find1Click");
    EXPECT_EQ(selected(), "a)b");
}

TEST_F(SearchTest, ARunawayRegexIsStoppedByTheMatchLimitWithAMessage)
{
    // Nested repeats on a line that almost matches: 2^40 ways to fail.
    const QByteArray runaway = "(a+)+$";
    load(QByteArray(40, 'a') + "!\nend");
    const QString stopped = QStringLiteral("The search for \"(a+)+$\" was stopped: the regular expression needs too much "
                                           "backtracking (nested repeats such as (a+)+ cause this).");
    prompts.dialogs.push_back(answer(QString::fromLatin1(runaway), false, false, std::nullopt, true));
    runCommand("Find1Click");
    EXPECT_EQ(messages(), QStringList{stopped});
    prompts.dialogs.push_back(answer(QString::fromLatin1(runaway), false, false, QStringLiteral("x"), true));
    replaceAnswers({"Allbtn"});
    runCommand("Replace1Click");
    EXPECT_EQ(messages(), (QStringList{stopped, stopped}));
    EXPECT_EQ(prompts.dialogs.size(), 1u);
    prompts.dialogs.clear();
    // The stopped Replace All must leave the text untouched, with nothing to undo.
    EXPECT_FALSE(ed().canUndo());
    // A search that backtracks a lot at many places, but never without end, is no runaway.
    QByteArray text;
    // No word is followed by itself here: at a line break "words" meets "word1", for instance. The
    // search therefore fails at every start in 20000 lines before it reaches "twice twice", and
    // that total must not count as a runaway.
    for (int i = 0; i < 20000; ++i)
        text += "word" + QByteArray::number(i % 97) + " other words\n";
    load(text + "twice twice\n");
    prompts.asked.clear();
    prompts.dialogs.push_back(answer(QStringLiteral("(\\w+)\\s+\\1\\b"), false, false, std::nullopt, true));
    runCommand("Find1Click");
    EXPECT_TRUE(prompts.asked.empty()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(selected(), "twice twice");
}

TEST_F(SearchTest, TheRegexBoxStartsUncheckedAtEveryOpeningAndFindNextKeepsTheLastChoice)
{
    // The pattern a.c matches at 0, 4 and 8 as an expression but only at 0 and 8 as plain text, so
    // the second match shows which way Find Next read it.
    load("a.c abc a.c");
    // Starts as true so that the check fails if the dialog never opens.
    bool checkedAtOpening = true;
    prompts.dialogs.push_back([&](QDialog& d) {
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("CheckBox3"));
        // Read before answer() runs, because that ticks the box itself.
        checkedAtOpening = box->isChecked();
        EXPECT_EQ(box->text(), "Regular e&xpression");
        answer(QStringLiteral("a.c"), false, false, std::nullopt, true)(d);
    });
    runCommand("Find1Click");
    EXPECT_FALSE(checkedAtOpening);
    runCommand("FindNext1Click");
    EXPECT_EQ(editorprobe::highlight(ed()).start, 4);   // "abc": . is any character
    prompts.dialogs.push_back([&](QDialog& d) {
        checkedAtOpening = d.findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->isChecked();
        answer(QStringLiteral("a.c"))(d);
    });
    ed().setCaretPos({1, 1});
    runCommand("Find1Click");
    EXPECT_FALSE(checkedAtOpening);
    runCommand("FindNext1Click");
    EXPECT_EQ(editorprobe::highlight(ed()).start, 8);   // plain: "abc" is passed
}

}  // namespace
