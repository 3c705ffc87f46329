// SPDX-License-Identifier: GPL-3.0-or-later
// The Notes name the status panels' marks as the panels show them.
#include "dialogs/notesabout.h"
#include "support/mainwindowfixture.h"

#include <QLabel>

namespace {

using NotesStatusTest = MainWindowTest;

// Expects the Notes to quote panels 2 to 4 exactly as they read at run time, so a mark changed in
// the window but not in the Notes fails here.
TEST_F(NotesStatusTest, TheStatusLineSectionQuotesThePanelsOwnMarks)
{
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("qanotes")) + QStringLiteral("/n.txt"),
                                            "text\n");
    start(QStringList{file});
    editor(1)->replaceHighlight(QStringLiteral("x"));
    window->runCommand(QStringLiteral("AutoIndent1Click"));
    window->runCommand(QStringLiteral("Wordwrap1Click"));
    window->RefreshStatus();
    const QString notes = NotesText();
    const qsizetype from = notes.indexOf(QStringLiteral("<<< Tabquill's Status Line >>>"));
    // The search for the next heading starts three characters on, past this heading's own "<<<";
    // from the same place it would find itself and leave an empty section.
    const QString section = notes.mid(from, notes.indexOf(QStringLiteral("<<<"), from + 3) - from);
    ASSERT_GE(from, 0);
    for (const int place : {2, 3, 4}) {
        const QString mark = window->statusPanel(place)->text();
        // An empty mark would shrink the search below to a bare pair of quotes.
        ASSERT_FALSE(mark.isEmpty()) << place;
        EXPECT_TRUE(section.contains(QLatin1Char('"') + mark + QLatin1Char('"'))) << mark.toStdString();
    }
}

}
