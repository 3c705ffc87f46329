// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's search part: the empty match it remembers, and the count and
// list of matches with their places.
#include "editor/texteditor.h"
#include "editor/editorprobe.h"

#include <gtest/gtest.h>

namespace {

const TextEditor::SearchOptions regex{.regex = true};

// An empty match is passed by the next search from it, until the caret or
// the highlight is put somewhere by hand, even on that same place.
TEST(EditorSearch, AnEmptyMatchIsPassedOnceAndForgottenWhenTheCaretIsSet)
{
    TextEditor ed;
    ed.replaceAllBytes("ab");
    ed.setCaretPos({1, 1});
    const auto findAt = [&ed] {
        EXPECT_EQ(ed.findForward(QStringLiteral("x*"), regex), TextEditor::FindResult::Found);
        return editorprobe::highlight(ed);
    };
    EXPECT_EQ(findAt(), (editorprobe::ByteSpan{0, 0}));
    EXPECT_EQ(findAt(), (editorprobe::ByteSpan{1, 1})) << "the empty match at the caret was not passed";
    ed.setCaretPos({1, 2});
    EXPECT_EQ(findAt(), (editorprobe::ByteSpan{1, 1})) << "the caret set by hand still passes the match";
    ed.setHighlight({1, 1}, {1, 1});
    EXPECT_EQ(findAt(), (editorprobe::ByteSpan{0, 0})) << "the highlight set by hand still passes the match";
}

TEST(EditorSearch, CountAndListGiveEachMatchItsPlace)
{
    TextEditor ed;
    ed.setTabSize(4);
    ed.replaceAllBytes("cat\tcat\n\xC3\xA9" "cat\ncat");
    ed.setHighlight({2, 2}, {2, 5});   // the second line's match
    const auto count = ed.countMatches(QStringLiteral("cat"), {});
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(count->total, 4);
    EXPECT_EQ(count->ordinal, 3);

    const auto list = ed.listMatches(QStringLiteral("CAT"), {}, 3);
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->more);
    ASSERT_EQ(list->places.size(), 3u);
    const struct {
        int paragraph, column, displayColumn;
        qint64 start;
    } expected[] = {{1, 1, 1, 0}, {1, 5, 5, 4}, {2, 2, 2, 10}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list->places[k].paragraph, expected[k].paragraph);
        EXPECT_EQ(list->places[k].column, expected[k].column);
        EXPECT_EQ(list->places[k].displayColumn, expected[k].displayColumn);
        EXPECT_EQ(list->places[k].start, expected[k].start);
        EXPECT_EQ(list->places[k].end, expected[k].start + 3);
    }
    EXPECT_EQ(list->places[2].text, QString::fromUtf8("\xC3\xA9" "cat"));

    const auto bad = ed.countMatches(QStringLiteral("(cat"), regex);
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error(), TextEditor::SearchProblem::BadPattern);
}

}  // namespace
