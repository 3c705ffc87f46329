// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file that cannot be written stops nothing: the program starts,
// says once why its settings are not kept, edits and saves documents, and
// exits after the save questions.
#include "filetestutil.h"
#include "search/searchcommands.h"
#include "search/tresultsfrm.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

namespace {

class UnkeptSettingsTest : public FileTest {
protected:
    void TearDown() override
    {
        FileTest::TearDown();
        // Put the folder back for the tests that follow.
        if (QFileInfo(testenv::configDir()).isFile())
            QFile::remove(testenv::configDir());
        QDir().mkpath(testenv::configDir());
    }
    // A plain file where the settings folder should be: nothing can be written there.
    static void fileInPlaceOfTheFolder()
    {
        QDir(testenv::configDir()).removeRecursively();
        testenv::writeFile(testenv::configDir(), "not a folder\n");
    }
    std::vector<ScriptedPrompts::Asked> errors() const
    {
        std::vector<ScriptedPrompts::Asked> out;
        for (const ScriptedPrompts::Asked& asked : prompts.asked)
            if (asked.icon == Prompts::Icon::Error)
                out.push_back(asked);
        return out;
    }
};

TEST_F(UnkeptSettingsTest, StartWithAFileInPlaceOfTheFolderSaysSoOnceAndGoesOn)
{
    fileInPlaceOfTheFolder();
    const QString doc = makeFile(QStringLiteral("Doc.txt"), "doc\n");
    start({doc});
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(errors()[0].text.contains(testenv::configDir())) << errors()[0].text.toStdString();
    EXPECT_TRUE(errors()[0].text.contains(QLatin1Char('\n'))) << "the reason is missing";
    EXPECT_EQ(name(1), doc);

    // Editing, saving and the option switches go on without another word.
    type(1, QStringLiteral("more\n"));
    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
    EXPECT_EQ(testenv::readFile(doc), QByteArray("doc\nmore\n"));
    window->runCommand(QStringLiteral("ToolBar1Click"));
    EXPECT_FALSE(window->options().toolbar);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(QFileInfo(testenv::configDir()).isFile());
}

// The first refused write is the Recent list's, which goes on without it:
// the problem still reaches the user once, and no later write says it again.
TEST_F(UnkeptSettingsTest, ARefusalMetByTheRecentListIsSaidOnce)
{
    start();
    const QString doc = makeFile(QStringLiteral("Doc.txt"), "doc\n");
    fileInPlaceOfTheFolder();
    prompts.openResults.push_back({{doc}, 0});
    window->runCommand(QStringLiteral("Open1Click"));
    EXPECT_EQ(name(1), doc);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(errors()[0].text.startsWith(QStringLiteral("Unable to write to ") + testenv::configDir()))
        << errors()[0].text.toStdString();

    type(1, QStringLiteral("more\n"));
    window->runCommand(QStringLiteral("Save1Click"));
    window->runCommand(QStringLiteral("ToolBar1Click"));
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(errors().size(), 1u);
}

// The results window's buttons run their command from the event loop, outside
// any menu command: a refusal there (the Replace dialog keeps its history) is
// said once as well, and ends that command before it replaces anything.
TEST_F(UnkeptSettingsTest, ARefusalInACommandOfTheResultsWindowIsSaidOnceAndEndsIt)
{
    start();
    type(1, QStringLiteral("cat"));
    prompts.dialogs.push_back([](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("cat"));
        d.findChild<QPushButton*>(QStringLiteral("OKbtn"))->click();
    });
    window->runCommand(QStringLiteral("FindInAllTabs1Click"));
    TResultsfrm* results = window->features().searchCommands.results();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(errors().empty());

    fileInPlaceOfTheFolder();
    prompts.dialogs.push_back([](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setEditText(QStringLiteral("dog"));
        d.findChild<QPushButton*>(QStringLiteral("OKbtn"))->click();
    });
    prompts.answers = {Prompts::Answer::Yes};
    results->replaceButton->click();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(errors()[0].text.startsWith(QStringLiteral("Unable to write to ") + testenv::configDir()))
        << errors()[0].text.toStdString();
    EXPECT_EQ(editor(1)->paragraphText(1), "cat");

    window->runCommand(QStringLiteral("ToolBar1Click"));
    prompts.answers = {Prompts::Answer::No};   // save it?
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(UnkeptSettingsTest, ExitAfterTheFolderWentAwayStillAsksAndCloses)
{
    start();
    type(2, QStringLiteral("unsaved"));
    fileInPlaceOfTheFolder();

    // Cancel at the save question keeps the program running with its text.
    prompts.answers.push_back(Prompts::Answer::Ok);       // the settings problem
    prompts.answers.push_back(Prompts::Answer::Cancel);   // save it?
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(editor(2)->modified());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(prompts.lastText().endsWith(QStringLiteral("has changed; save it?")));

    // No lets it go: Exit is not cancelled by the writes that fail, and the
    // problem is not said again.
    prompts.asked.clear();
    prompts.answers.push_back(Prompts::Answer::No);
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, UntitledName(2) + QStringLiteral("\nhas changed; save it?"));
}

}
