// SPDX-License-Identifier: GPL-3.0-or-later
// Highlight Matches: marks on the matches in view and the count after Find.
#include "searchfixture.h"
#include "editor/editorprobe.h"

#include "app/settingskeys.h"

#include <QLabel>
#include <QTest>

namespace {

class HighlightTest : public SearchTest {
protected:
    // Lines of the file (from 1) that the marks lie on.
    std::vector<long> markedLines()
    {
        std::vector<long> lines;
        for (const auto& [start, end] : ed().matchMarks())
            lines.push_back(editorprobe::paragraphAt(ed(), start));
        return lines;
    }
    QString hintPanel() { return window->statusPanel(6)->text(); }
};

TEST_F(HighlightTest, MatchesAreMarkedAndCountedOnlyOnceChosenAndOnlyInView)
{
    QByteArray text;
    for (int i = 1; i <= 20000; ++i)
        text += "line " + QByteArray::number(i) + (i % 7 == 0 ? " target\n" : "\n");
    load(text);
    // The lines of matches (every seventh) from the top line on, as far as the view reaches.
    const auto inView = [this] {
        std::vector<long> lines;
        for (long line = ed().topLine(); line <= std::min<long>(20000, ed().topLine() + ed().visibleRows()); ++line)
            if (line % 7 == 0)
                lines.push_back(line);
        return lines;
    };
    const QString path = QLatin1Char(' ') + tab().name();

    // Off unless chosen: a find marks nothing and the last panel keeps the path.
    EXPECT_FALSE(window->options().highlightMatches);
    prompts.dialogs.push_back(answer(QStringLiteral("TARGET")));
    runCommand("Find1Click");
    EXPECT_EQ(selected(), "target");
    EXPECT_TRUE(ed().matchMarks().empty());
    EXPECT_EQ(hintPanel(), path);

    runCommand("HighlightMatches1Click");
    EXPECT_TRUE(window->ini().readBool(SettingsKeys::Section, SettingsKeys::HighlightMatches, false));
    EXPECT_TRUE(window->item(QStringLiteral("HighlightMatches1"))->isChecked());
    ed().setCaretPos({1, 1});
    prompts.dialogs.push_back(answer(QStringLiteral("TARGET")));
    runCommand("Find1Click");
    EXPECT_EQ(hintPanel(), " Match 1 of 2857");
    // The lines in view hold matches at 7, 14, ...: those are marked, none further down.
    const std::vector<long> expected = inView();
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(markedLines(), expected);
    runCommand("FindNext1Click");
    EXPECT_EQ(hintPanel(), " Match 2 of 2857");
    // A key clears the count; the marks stay.
    QTest::keyClick(&ed(), Qt::Key_Right);
    EXPECT_EQ(hintPanel(), path);
    EXPECT_EQ(markedLines(), expected);

    // Scrolled to the end, the marks follow the view.
    ed().setTopLine(19990);
    EXPECT_TRUE(QTest::qWaitFor([&] { return markedLines() == inView(); }));
    const std::vector<long> atEnd = markedLines();
    ASSERT_EQ(atEnd.back(), 19999);
    // A match typed in view is marked as it is made, one taken away loses its mark.
    ed().setCaretPos({19995, 1});
    QTest::keyClicks(&ed(), "target ");
    std::vector<long> typed = atEnd;
    typed.insert(typed.end() - 1, 19995);
    EXPECT_TRUE(QTest::qWaitFor([&] { return markedLines() == typed; }));
    ed().undoEdit();
    EXPECT_TRUE(QTest::qWaitFor([&] { return markedLines() == atEnd; }));

    // A find in another tab marks there only.
    load("target", 2);
    window->tabs().SelectTab(2);
    prompts.dialogs.push_back(answer(QStringLiteral("target")));
    runCommand("Find1Click");
    EXPECT_EQ(hintPanel(), " Match 1 of 1");
    EXPECT_TRUE(ed().matchMarks().empty());
    EXPECT_EQ(editor(2)->matchMarks().size(), 1u);

    // Off again: the marks go at once, and no count shows.
    runCommand("HighlightMatches1Click");
    EXPECT_TRUE(editor(2)->matchMarks().empty());
    prompts.dialogs.push_back(answer(QStringLiteral("target")));
    editor(2)->setCaretPos({1, 1});
    runCommand("Find1Click");
    EXPECT_TRUE(editor(2)->matchMarks().empty());
    EXPECT_NE(hintPanel(), " Match 1 of 1");
}

TEST_F(HighlightTest, RegexMatchesAreMarkedWithoutEmptyOnesAndCountedAsReplaceAllFindsThem)
{
    load("ab\r\n\r\nab ab\r\n");
    ed().setLineBreaks(LineBreaks::CRLF);
    runCommand("HighlightMatches1Click");
    prompts.dialogs.push_back(answer(QStringLiteral("b$|^"), false, false, std::nullopt, true));
    runCommand("Find1Click");
    // Line starts at 0, 4, 6 (and not past the last break), and the b at each line end.
    EXPECT_EQ(hintPanel(), " Match 1 of 5");
    EXPECT_EQ(ed().matchMarks(), (std::vector<std::pair<qint64, qint64>>{{1, 2}, {10, 11}}));
}

}  // namespace
