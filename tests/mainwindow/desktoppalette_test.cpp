// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop switched between light and dark while Tabquill runs: every
// editor, the Notes and the dialogs take the new palette's colours.
#include "dialogs/dialogcommands.h"
#include "editor/editorprobe.h"
#include "dialogs/notesabout.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTest>

namespace {

struct EditorColours {
    QColor text, paper;
    bool operator==(const EditorColours&) const = default;
};

EditorColours coloursOf(TextEditor& editor)
{
    // Style 0 is what the text is drawn in.
    return {editorprobe::textColour(editor),
            editorprobe::textBackground(editor)};
}

class DesktopPaletteTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        QApplication::setPalette(original);
    }
    const QPalette original = QApplication::palette();
};

TEST_F(DesktopPaletteTest, EditorsNotesAndDialogsFollowTheDesktopFromLightToDarkAndBack)
{
    start();
    window->runCommand(QStringLiteral("Notes1Click"));
    QPlainTextEdit* notes = window->features().dialogCommands.notes().notesText;

    QPalette dark = original;
    dark.setColor(QPalette::Base, QColor(30, 30, 34));
    dark.setColor(QPalette::Text, QColor(220, 220, 210));
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    for (const QPalette& palette : {dark, original}) {
        QApplication::setPalette(palette);
        const EditorColours wanted{palette.color(QPalette::Text), palette.color(QPalette::Base)};
        // The desktop's change reaches the widgets from the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->palette().color(QPalette::Base) == wanted.paper; }, 5000));
        for (int slot = 1; slot <= TabSlots::Count; ++slot)
            EXPECT_EQ(coloursOf(*editor(slot)), wanted) << "tab " << slot;
        EXPECT_EQ(notes->palette().color(QPalette::Base), wanted.paper);
        bool asked = false;
        prompts.dialogs.push_back([&](QDialog& about) {
            asked = true;
            EXPECT_EQ(about.palette().color(QPalette::Window), palette.color(QPalette::Window));
        });
        window->runCommand(QStringLiteral("About1Click"));
        EXPECT_TRUE(asked);
    }
}

} // namespace
