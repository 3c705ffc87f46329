// SPDX-License-Identifier: GPL-3.0-or-later
// Go To by number and by phrase, Go To Next, and the history lists they keep.
#include "core/historylist.h"
#include "searchfixture.h"

#include <QApplication>

namespace {

const QByteArray twelveLines = [] {
    QByteArray text;
    for (int n = 1; n <= 12; ++n)
        text += "line " + QByteArray::number(n) + '\n';
    return text + "    Procedure Main\n\tPROCESS\nab\nlast";
}();

TEST_F(SearchTest, GoToANumberGoesToThatLineClampedToTheText)
{
    struct Case {
        const char* typed;
        int line;
    };
    const Case cases[] = {{"5", 5}, {"0", 1}, {"-3", 1}, {"999", 16}, {"  12 ", 12}, {"+2", 2}, {"\t7\t", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        load(twelveLines);
        ed().setCaretPos({3, 4});
        prompts.values.push_back(QString::fromLatin1(c.typed));
        window->runCommand(QStringLiteral("GoTo1Click"));
        EXPECT_EQ(ed().caretPos(), (TextPos{c.line, 1}));
        EXPECT_TRUE(search().LastGoToPhrase.isEmpty());
    }
    EXPECT_TRUE(prompts.asked.empty());
    // The history keeps what was typed, newest first.
    const QStringList history = ReadHistory(window->ini(), QStringLiteral("Goto History"));
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history.first(), "\t7\t");
    // Cancel changes nothing.
    ed().setCaretPos({2, 3});
    window->runCommand(QStringLiteral("GoTo1Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{2, 3}));
}

TEST_F(SearchTest, GoToAPhraseFindsTheNextLineStartingWithIt)
{
    struct Case {
        const char* typed;
        int fromLine;
        int line;          // 0: not found
    };
    const Case cases[] = {
        {"proc", 1, 13},           // leading blanks ignored, case ignored
        {"proc", 13, 14},          // a tab before PROCESS; the caret's own line is not looked at
        {"  procedure m", 1, 13},  // blanks around the typed text are trimmed, not inside
        {"abc", 1, 0},             // "ab" is shorter than the phrase
        {"line 1", 10, 11},        // never the caret's line: the next one that starts so
        {"line 1", 12, 0},         // no wrap-around to the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " from " + std::to_string(c.fromLine));
        load(twelveLines);
        prompts.asked.clear();
        ed().setCaretPos({c.fromLine, 3});
        prompts.values.push_back(QString::fromLatin1(c.typed));
        window->runCommand(QStringLiteral("GoTo1Click"));
        if (c.line > 0) {
            EXPECT_EQ(ed().caretPos(), (TextPos{c.line, 1}));
            EXPECT_TRUE(prompts.asked.empty());
        } else {
            // The caret goes to column 1 of its own line; the phrase is named in lower case.
            EXPECT_EQ(ed().caretPos(), (TextPos{c.fromLine, 1}));
            EXPECT_EQ(prompts.lastText(), "Line starting with \"" + TrimTyped(QString::fromLatin1(c.typed)).toLower()
                                              + "\" not found.");
        }
        EXPECT_EQ(search().LastGoToPhrase, TrimTyped(QString::fromLatin1(c.typed)).toUpper());
    }
}

TEST_F(SearchTest, GoToNextRepeatsThePhraseAndANumberDisablesIt)
{
    load("x\nab one\nab two\nAB three");
    prompts.values.push_back(QStringLiteral("ab"));
    window->runCommand(QStringLiteral("GoTo1Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{2, 1}));
    window->updateEditMenu();
    EXPECT_TRUE(window->item(QStringLiteral("GoToNext1"))->isEnabled());
    window->runCommand(QStringLiteral("GoToNext1Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{3, 1}));
    window->runCommand(QStringLiteral("GoToNext1Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{4, 1}));
    // On the last line: nothing happens, nothing is said.
    ed().setCaretPos({4, 5});
    window->runCommand(QStringLiteral("GoToNext1Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{4, 5}));
    EXPECT_TRUE(prompts.asked.empty());

    prompts.values.push_back(QStringLiteral("1"));
    window->runCommand(QStringLiteral("GoTo1Click"));
    window->updateEditMenu();
    EXPECT_FALSE(window->item(QStringLiteral("GoToNext1"))->isEnabled());
    // The dialog offered the caret's line.
    EXPECT_EQ(window->item(QStringLiteral("GoTo1"))->isEnabled(), true);
}

TEST_F(SearchTest, WrappedContinuationLinesAreLinesOfTheirOwn)
{
    load("start\n" + QByteArray("word ").repeated(60) + "end\nlast");
    tab().setWordWrap(true);
    QApplication::processEvents();
    ASSERT_GT(ed().lineCount(), 4);
    prompts.values.push_back(QStringLiteral("word"));
    window->runCommand(QStringLiteral("GoTo1Click"));
    EXPECT_EQ(ed().caretLine(), 2);
    // The next screen line is a piece of the same paragraph and starts with "word" too.
    window->runCommand(QStringLiteral("GoToNext1Click"));
    EXPECT_EQ(ed().caretLine(), 3);
    EXPECT_EQ(ed().caretPos().line, 2);
    EXPECT_GT(ed().caretPos().column, 1);
    // A number counts screen lines as well.
    prompts.values.push_back(QStringLiteral("4"));
    window->runCommand(QStringLiteral("GoTo1Click"));
    EXPECT_EQ(ed().caretLine(), 4);
    EXPECT_EQ(ed().caretPos().line, 2);
}

TEST_F(SearchTest, LinesAreComparedAsTheyShowWithTabsExpandedAndCutAt255)
{
    // 40 tabs expand past 255 characters: the text is only blanks, so no phrase follows.
    load("top\n" + QByteArray(40, '\t') + "deep\n" + QByteArray(10, '\t') + "near\n\t \nX");
    prompts.values.push_back(QStringLiteral("deep"));
    window->runCommand(QStringLiteral("GoTo1Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{1, 1}));
    prompts.values.push_back(QStringLiteral("NEAR"));
    window->runCommand(QStringLiteral("GoTo1Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{3, 1}));
    // A blank typed alone stays a blank, and a line of blanks keeps its last one.
    ed().setCaretPos({1, 1});
    prompts.values.push_back(QStringLiteral("   "));
    window->runCommand(QStringLiteral("GoTo1Click"));
    EXPECT_EQ(ed().caretPos(), (TextPos{2, 1}));
}

TEST(HistoryList, ReadsUpToTheFirstGapAndAddsByTheTopEntry)
{
    QStringList list{"ABC", "x", "y", "z", "abc"};
    EXPECT_FALSE(AddToHistory(list, QStringLiteral("abc")));   // equals the top without regard to case
    EXPECT_FALSE(AddToHistory(list, QString()));
    EXPECT_TRUE(AddToHistory(list, QStringLiteral("z")));      // a later equal entry stays as well
    EXPECT_EQ(list, (QStringList{"z", "ABC", "x", "y", "z", "abc"}));
    EXPECT_EQ(TrimTyped(QStringLiteral(" \t a b \n")), "a b");
    EXPECT_EQ(TrimTyped(QStringLiteral(" \t")), "\t");
    EXPECT_EQ(TrimTyped(QString()), "");
}

TEST_F(SearchTest, HistorySectionsAreRewrittenFromKeyOneWithAtMost24)
{
    IniFile& ini = window->ini();
    const QString section = QStringLiteral("Goto History");
    ini.writeString(section, QStringLiteral("1"), QStringLiteral("one"));
    ini.writeString(section, QStringLiteral("2"), QStringLiteral("two"));
    ini.writeString(section, QStringLiteral("4"), QStringLiteral("four"));
    EXPECT_EQ(ReadHistory(ini, section), (QStringList{"one", "two"}));
    UpdateHistory(ini, section, QStringLiteral("new"));
    EXPECT_EQ(ReadHistory(ini, section), (QStringList{"new", "one", "two"}));
    EXPECT_FALSE(ini.hasKey(section, QStringLiteral("4")));

    for (int n = 0; n < 30; ++n)
        UpdateHistory(ini, section, QStringLiteral("v%1").arg(n));
    const QStringList full = ReadHistory(ini, section);
    ASSERT_EQ(full.size(), 24);
    EXPECT_EQ(full.first(), "v29");
    EXPECT_FALSE(ini.hasKey(section, QStringLiteral("25")));

    // Only when something was added, for the macro names.
    ini.writeString(section, QStringLiteral("30"), QStringLiteral("stray"));
    UpdateHistory(ini, section, QStringLiteral("V29"), HistoryRewrite::WhenAdded);
    EXPECT_TRUE(ini.hasKey(section, QStringLiteral("30")));

    // AskValue cuts a long answer to its length, and the history takes the cut text.
    prompts.values.push_back(QString(300, QLatin1Char('q')));
    const std::optional<QString> value = AskValue(window->context(), QStringLiteral("Go To Line"),
                                                  QStringLiteral("&Number -or- Text:"), section, QStringLiteral("7"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->size(), 255);
    EXPECT_EQ(ReadHistory(ini, section).first().size(), 255);
}

}  // namespace
