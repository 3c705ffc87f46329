// SPDX-License-Identifier: GPL-3.0-or-later
// The status panels follow every change of tab, also while the window is not
// the active one (a question box of Exit or Close All in front of it, a
// hand-off from the file manager), when the editor gets no focus event.
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

class TabStatusTest : public MainWindowTest {
protected:
    QString panel(int place) { return window->statusPanel(place)->text(); }
    QString file(const char* name, const QByteArray& bytes)
    {
        return testenv::writeFile(testenv::freshDir(QStringLiteral("qastatus")) + QLatin1Char('/')
                                      + QString::fromLatin1(name),
                                  bytes);
    }
};

TEST_F(TabStatusTest, PanelsShowTheNewTabWhileAnotherWindowIsActive)
{
    start(QStringList{file("one.txt", "first file\n")});
    window->runCommand(QStringLiteral("SelectAll1Click"));
    // Tab 2: auto indent, paper wrap and a left margin of its own, caret on line 2.
    prompts.openResults.push_back({{file("two.txt", "a\nbc\n")}, 0});
    window->runCommand(QStringLiteral("Open1Click"));
    ASSERT_EQ(tabs().activeSlot(), 2);
    window->runCommand(QStringLiteral("AutoIndent1Click"));
    window->runCommand(QStringLiteral("ColumnWrap1Click"));
    prompts.values.push_back(QStringLiteral("4"));
    window->runCommand(QStringLiteral("LeftMargin1Click"));
    editor(2)->setCaretPos({2, 3});
    window->RefreshStatus();
    const QString two1 = panel(1), two3 = panel(3), two4 = panel(4), two5 = panel(5);
    ASSERT_EQ(two1, "2:3");
    ASSERT_EQ(two4, "Ind");
    ASSERT_EQ(two5, "4:0:8");

    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(window->isActiveWindow());

    struct Step {
        const char* how;
        const char* command;
        int tag;
        int slot;
    };
    for (const Step& s : {Step{"Alt+1", "GotoTab", 0, 1}, Step{"F6", "Last1Click", 0, 2},
                          Step{"Alt+1 again", "GotoTab", 0, 1}}) {
        SCOPED_TRACE(s.how);
        window->runCommand(QString::fromLatin1(s.command), s.tag);
        ASSERT_EQ(tabs().activeSlot(), s.slot);
        if (s.slot == 1) {
            EXPECT_EQ(panel(1), "[12]");   // the line break counts two
            EXPECT_EQ(panel(3), "");
            EXPECT_EQ(panel(4), "");
            EXPECT_EQ(panel(5), "0:0:8");
        } else {
            EXPECT_EQ(panel(1), two1);
            EXPECT_EQ(panel(3), two3);
            EXPECT_EQ(panel(4), two4);
            EXPECT_EQ(panel(5), two5);
        }
    }
}

}
