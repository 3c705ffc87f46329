// SPDX-License-Identifier: GPL-3.0-or-later
// The Options menu through the real window: the input dialog and its
// histories, wrap, margins and tab size, fonts and the global switches.
#include "app/inputfrm.h"
#include "editor/editorprobe.h"
#include "app/prompts.h"
#include "core/historylist.h"
#include "support/mainwindowfixture.h"
#include "view/fontcommands.h"
#include "view/optionscommands.h"
#include "view/toolbar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class OptionsTest : public MainWindowTest {
protected:
    void run(const char* handler) { window->runCommand(QString::fromLatin1(handler)); }
    Document& tab(int slot = 1) { return tabs().document(slot); }
    QString panel(int place) { return window->statusPanel(place)->text(); }
    QAction* item(const char* name) { return window->item(QString::fromLatin1(name)); }
    QToolButton* button(const char* name) { return window->toolbar().button(QString::fromLatin1(name)); }
    void writeSettings(const QByteArray& text)
    {
        testenv::writeFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI"), text);
    }
    // A named file with some text; its path.
    QString textFile(const char* name, const QByteArray& bytes = "some text\n")
    {
        return testenv::writeFile(testenv::freshDir(QStringLiteral("options")) + QLatin1Char('/')
                                      + QString::fromLatin1(name),
                                  bytes);
    }
    // A file of numbered lines of words, each wrapping at least once in the
    // narrow window it is opened in; its editor.
    TextEditor& openWrappingLines(const char* name, int lines)
    {
        QByteArray text;
        for (int n = 1; n <= lines; ++n)
            text += "line " + QByteArray::number(n) + " alpha beta gamma delta epsilon zeta eta theta iota kappa lambda\n";
        start(QStringList{textFile(name, text)});
        window->resize(320, 400);
        QApplication::processEvents();
        return *editor(1);
    }
    static void waitForWrap(const TextEditor& ed)
    {
        for (int i = 0; i < 1000000 && ed.backgroundWrapping(); ++i)
            QApplication::processEvents();
        ASSERT_FALSE(ed.backgroundWrapping());
    }
    QStringList history(const char* section)
    {
        return ReadHistory(window->ini(), QString::fromLatin1(section));
    }
};

// The history of one input field as the input dialog keeps it, driven through
// a command that asks with it.
TEST_F(OptionsTest, InputDialogHistoryFollowsTheUpdateRule)
{
    struct Case {
        const char* what;
        QStringList before;            // keys "1".. as stored; an empty entry stops the list
        std::optional<QString> typed;  // nothing: cancelled
        QStringList shown;             // what the drop-down offers
        QStringList after;
    };
    QStringList full;
    for (int n = 1; n <= 24; ++n)
        full << QString::number(n % 20);
    QStringList fullAfter = QStringList{"7"} + full.mid(0, 23);
    const Case cases[] = {
        {"empty list", {}, "3", {}, {"3"}},
        {"a gap ends the list", {"4", "5", "", "6"}, "7", {"4", "5"}, {"7", "4", "5"}},
        {"same as the first entry", {"4", "5"}, " 4", {"4", "5"}, {" 4", "4", "5"}},
        {"equals the third entry", {"4", "5", "6"}, "6", {"4", "5", "6"}, {"6", "4", "5", "6"}},
        {"full list loses its last", full, "7", full, fullAfter},
        {"empty answer adds nothing", {"4"}, "", {"4"}, {"4"}},
        {"cancelled", {"4", "5"}, std::nullopt, {"4", "5"}, {"4", "5"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile& ini = window->ini();
        ini.eraseSection(QStringLiteral("Left History"));
        for (int n = 0; n < c.before.size(); ++n)
            ini.writeString(QStringLiteral("Left History"), QString::number(n + 1), c.before.at(n));
        const QByteArray fileBefore = testenv::readFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI"));
        prompts.valueRequests.clear();
        tab().setLeftMargin(-1);
        if (c.typed)
            prompts.values.push_back(*c.typed);
        run("LeftMargin1Click");
        ASSERT_EQ(prompts.valueRequests.size(), 1u);
        EXPECT_EQ(prompts.valueRequests[0].caption, "Left Margin");
        EXPECT_EQ(prompts.valueRequests[0].label, "&Margin [0-20] (-1=Use Def):");
        EXPECT_EQ(prompts.valueRequests[0].initial, "-1");
        EXPECT_EQ(prompts.valueRequests[0].history, c.shown);
        EXPECT_EQ(history("Left History"), c.after);
        if (!c.typed) {
            EXPECT_EQ(testenv::readFile(testenv::configDir() + QStringLiteral("/TABQUILL.INI")), fileBefore);
        }
    }
    // Other case counts as the same text: the stored entry keeps its case.
    window->ini().eraseSection(QStringLiteral("SaveAs History"));
    window->ini().writeString(QStringLiteral("SaveAs History"), QStringLiteral("1"), QStringLiteral("/TMP"));
    prompts.values.push_back(QStringLiteral("/tmp"));
    run("DefaultSaveAs1Click");
    EXPECT_EQ(history("SaveAs History"), QStringList{"/TMP"});
}

// The real dialog: texts, buttons, the starting text, no completion from the
// history, and Cancel giving nothing back.
TEST_F(OptionsTest, RealInputDialogShowsItsTextsAndGivesBackWhatWasTyped)
{
    start();
    QtPrompts real(window.get());
    struct Seen {
        QString title, label, edit, ok, cancel;
        QStringList items;
        bool okDefault = false;
    } seen;
    const auto work = [&seen](const QString& typed, bool confirm) {
        QTimer::singleShot(0, [&seen, typed, confirm] {
            auto* dialog = qobject_cast<TInputfrm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen.title = dialog->windowTitle();
            seen.label = dialog->promptLabel->text();
            seen.edit = dialog->valueField->currentText();
            seen.ok = dialog->okButton->text();
            seen.cancel = dialog->cancelButton->text();
            seen.okDefault = dialog->okButton->isDefault();
            seen.items.clear();
            for (int i = 0; i < dialog->valueField->count(); ++i)
                seen.items << dialog->valueField->itemText(i);
            // Typed key by key: a remembered "10" must not complete "1".
            dialog->valueField->lineEdit()->clear();
            QTest::keyClicks(dialog->valueField->lineEdit(), typed);
            QTest::keyClick(dialog->valueField->lineEdit(), confirm ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    work(QStringLiteral("1"), true);
    EXPECT_EQ(real.askValue(QStringLiteral("Tab Size"), QStringLiteral("&Size [1-40] (-1=Use Def):"),
                            {QStringLiteral("10"), QStringLiteral("4")}, QStringLiteral("-1")),
              QStringLiteral("1"));
    EXPECT_EQ(seen.title, "Tab Size");
    EXPECT_EQ(seen.label, "&Size [1-40] (-1=Use Def):");
    EXPECT_EQ(seen.edit, "-1");
    EXPECT_EQ(seen.items, (QStringList{"10", "4"}));
    EXPECT_EQ(seen.ok, "OK");
    EXPECT_EQ(seen.cancel, "Cancel");
    EXPECT_TRUE(seen.okDefault);

    work(QStringLiteral("12"), false);
    EXPECT_EQ(real.askValue(QStringLiteral("Tab Size"), QStringLiteral("&Size:"), {}, QStringLiteral("8")),
              std::nullopt);
}

TEST_F(OptionsTest, MarginAndTabSizeAnswersAreCheckedBeforeAnythingChanges)
{
    enum Expect { Set, Beep, Error };
    struct Case {
        const char* handler;
        const char* typed;
        Expect expect;
        int left, right, tab;   // slot values afterwards (-1: default)
    };
    const Case cases[] = {
        {"LeftMargin1Click", "5", Set, 5, -1, -1},
        {"LeftMargin1Click", " 20 ", Set, 20, -1, -1},
        {"LeftMargin1Click", "21", Beep, -1, -1, -1},
        {"LeftMargin1Click", "-2", Beep, -1, -1, -1},
        {"LeftMargin1Click", "abc", Error, -1, -1, -1},
        {"LeftMargin1Click", "", Error, -1, -1, -1},
        {"LeftMargin1Click", "4294967297", Beep, -1, -1, -1},   // tested whole, not cut to 16 bits
        {"RightMargin1Click", "0", Set, -1, 0, -1},
        {"TabSize1Click", "4", Set, -1, -1, 4},
        {"TabSize1Click", "0", Beep, -1, -1, -1},
        {"TabSize1Click", "41", Beep, -1, -1, -1},
        {"TabSize1Click", "4x", Error, -1, -1, -1},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " '" + c.typed + "'");
        tab().setLeftMargin(-1);
        tab().setRightMargin(-1);
        tab().setTabSize(-1, 8);
        prompts.asked.clear();
        prompts.beeps = 0;
        prompts.values.push_back(QString::fromLatin1(c.typed));
        run(c.handler);
        EXPECT_EQ(prompts.beeps, c.expect == Beep ? 1 : 0);
        if (c.expect == Error) {
            ASSERT_EQ(prompts.asked.size(), 1u);
            EXPECT_EQ(prompts.asked[0].text, QStringLiteral("'%1' is not a valid integer value").arg(c.typed));
            EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Error);
        } else {
            EXPECT_TRUE(prompts.asked.empty());
        }
        EXPECT_EQ(tab().leftMargin(), c.left);
        EXPECT_EQ(tab().rightMargin(), c.right);
        EXPECT_EQ(tab().tabSize(), c.tab);
        EXPECT_EQ(editor(1)->tabSize(), c.tab == -1 ? 8 : c.tab);
    }
    // Back to the default with -1.
    prompts.values.push_back(QStringLiteral("-1"));
    run("TabSize1Click");
    EXPECT_EQ(tab().tabSize(), -1);
}

TEST_F(OptionsTest, DefaultsAreWrittenAndShownWithDefInTheCaptions)
{
    start();
    struct Case {
        const char* handler;
        const char* typed;
        bool stored;
    };
    const Case cases[] = {
        {"DefaultLeftMargin1Click", "-1", false},   // no "use the default" for the default itself
        {"DefaultLeftMargin1Click", "3", true},
        {"DefaultRightMargin1Click", "21", false},
        {"DefaultRightMargin1Click", "2", true},
        {"DefaultTabSize1Click", "0", false},
        {"DefaultTabSize1Click", "4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + c.typed);
        prompts.beeps = 0;
        prompts.values.push_back(QString::fromLatin1(c.typed));
        run(c.handler);
        EXPECT_EQ(prompts.beeps, c.stored ? 0 : 1);
    }
    EXPECT_EQ(prompts.valueRequests.front().caption, "Default Left Margin");
    EXPECT_EQ(prompts.valueRequests.front().label, "&Margin [0-20]:");
    EXPECT_EQ(prompts.valueRequests.front().initial, "0");
    const QString ini = iniText();
    EXPECT_TRUE(ini.contains("GlobalLeftMargin=3")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("GlobalRightMargin=2"));
    EXPECT_TRUE(ini.contains("GlobalTabSize=4"));
    // The open tab uses the defaults: it shows and uses them at once.
    EXPECT_EQ(panel(5), "3:2:4");
    EXPECT_EQ(editor(1)->tabSize(), 4);
    window->updateOptionsMenu();
    EXPECT_EQ(item("LeftMargin1")->text(), "&Left Margin [3 (Def)]...");
    EXPECT_EQ(item("TabSize1")->text(), "&Tab Size [4 (Def)]...");
    window->updateNewFileDefaultsMenu();
    EXPECT_EQ(item("DefaultRightMargin1")->text(), "&Right Margin [2]...");
    prompts.values.push_back(QStringLiteral("6"));
    run("TabSize1Click");
    window->updateOptionsMenu();
    EXPECT_EQ(item("TabSize1")->text(), "&Tab Size [6]...");

    // A restart keeps them.
    window.reset();
    start();
    EXPECT_EQ(panel(5), "3:2:4");
}

TEST_F(OptionsTest, WrapTogglesKeepTheirFlagsAndShowThem)
{
    start();
    TextEditor& ed = *editor(1);
    const int points = tab().font().pointSize();
    const QString paper = QStringLiteral("W%1").arg(960 / points);

    run("Wordwrap1Click");
    EXPECT_TRUE(ed.wordWrap());
    EXPECT_EQ(panel(3), "Wrp");
    EXPECT_TRUE(button("sbWrap")->isChecked());
    EXPECT_FALSE(button("sbEWrap")->isChecked());
    run("Wordwrap1Click");
    EXPECT_EQ(panel(3), "");

    // Paper wrap while word wrap is off switches word wrap on.
    run("ColumnWrap1Click");
    EXPECT_TRUE(ed.wordWrap());
    EXPECT_FALSE(ed.wrapToWindow());
    EXPECT_EQ(panel(3), paper);
    EXPECT_EQ(ed.wrapColumn(), 960 / points);
    // Word wrap off keeps the paper flag on the menu and the toolbar.
    run("Wordwrap1Click");
    EXPECT_EQ(panel(3), "");
    EXPECT_TRUE(button("sbEWrap")->isChecked());
    EXPECT_FALSE(button("sbWrap")->isChecked());
    window->updateOptionsMenu();
    EXPECT_TRUE(item("ColumnWrap1")->isChecked());
    EXPECT_FALSE(item("Wordwrap1")->isChecked());
    // On again: at the paper column; paper off leaves word wrap on, to the window.
    run("Wordwrap1Click");
    EXPECT_EQ(panel(3), paper);
    run("ColumnWrap1Click");
    EXPECT_TRUE(ed.wordWrap());
    EXPECT_EQ(panel(3), "Wrp");

    run("AutoIndent1Click");
    EXPECT_EQ(panel(4), "Ind");
    window->updateOptionsMenu();
    EXPECT_TRUE(item("AutoIndent1")->isChecked());
    run("AutoIndent1Click");
    EXPECT_EQ(panel(4), "");
}

// Lines are counted on the screen with word wrap on. The editor wraps what is
// off the screen while idle, yet the position shown and Go To are right at
// once: they are checked against the editor's own count once it is done.
TEST_F(OptionsTest, PositionCountsScreenLinesAtOnceWhileTheWrapGoesOn)
{
    TextEditor& ed = openWrappingLines("wrapped.txt", 20000);
    ed.setCaretPos({15000, 5});
    window->RefreshStatus();
    EXPECT_EQ(panel(1), "15000:5");
    run("Wordwrap1Click");
    ASSERT_TRUE(ed.backgroundWrapping());
    const QString shown = panel(1);
    prompts.values.push_back(QStringLiteral("30001"));
    run("GoTo1Click");
    const TextPos wentTo = ed.caretPos();
    ASSERT_TRUE(ed.backgroundWrapping()) << "the editor finished too soon to tell";
    waitForWrap(ed);
    ed.setCaretPos({15000, 5});
    ASSERT_GT(ed.caretLine(), 15000);
    EXPECT_EQ(shown, QStringLiteral("%1:5").arg(ed.caretLine()));
    ed.gotoLine(30001);
    EXPECT_EQ(wentTo, ed.caretPos());
    ed.setCaretPos({15000, 5});
    run("Wordwrap1Click");
    EXPECT_EQ(panel(1), "15000:5");
}

// Keys that move the caret far with word wrap on wrap only the lines around
// where it goes and leave the rest to the background wrap, so that they answer
// at once in a large file: the control's scroll range has not grown to the
// wrapped file's yet, the caret is in view, and the place shown is where the
// same keys take it once everything is wrapped.
TEST_F(OptionsTest, FarMovesWithWrapOnLeaveTheRestOfTheWrapToTheBackground)
{
    TextEditor& ed = openWrappingLines("far.txt", 250000);
    ed.setFocus();
    run("Wordwrap1Click");
    waitForWrap(ed);
    const int wrappedRange = editorprobe::verticalScrollBar(ed)->maximum();

    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const struct {
        const char* what;
        Keys keys;
    } cases[] = {
        {"Ctrl+End", {{Qt::Key_End, Qt::ControlModifier}}},
        {"Ctrl+End, Up", {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Up, {}}}},
        {"Ctrl+Home", {{Qt::Key_Home, Qt::ControlModifier}}},
        {"PgDn, PgDn", {{Qt::Key_PageDown, {}}, {Qt::Key_PageDown, {}}}},
        {"Shift+PgUp", {{Qt::Key_PageUp, Qt::ShiftModifier}}},
        {"Shift+Ctrl+End", {{Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}}},
    };
    for (const auto& c : cases) {
        const auto press = [&] {
            ed.setCaretPos({200000, 3});
            for (const auto& [key, modifiers] : c.keys)
                QTest::keyClick(&ed, key, modifiers);
            window->RefreshStatus();
            return panel(1);
        };
        const QString wrapped = press();
        run("Wordwrap1Click");
        QApplication::processEvents();   // the lines are one row each again
        run("Wordwrap1Click");
        ASSERT_TRUE(ed.backgroundWrapping()) << c.what;
        EXPECT_EQ(press(), wrapped) << c.what;
        EXPECT_LT(editorprobe::verticalScrollBar(ed)->maximum(), wrappedRange) << c.what << ": the keys wrapped every line";
        const int line = ed.caretLine();
        EXPECT_TRUE(line >= ed.topLine() && line < ed.topLine() + ed.visibleRows())
            << c.what << ": line " << line << " is out of view from " << ed.topLine();
        waitForWrap(ed);
    }
}

TEST_F(OptionsTest, PaperColumnFollowsMarginsAndFontSize)
{
    start(QStringList{textFile("paper.txt")});
    TextEditor& ed = *editor(1);
    (void)tab().setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    run("ColumnWrap1Click");
    EXPECT_EQ(ed.wrapColumn(), 96);
    run("sbSizeDownClick");   // larger: 11 points
    run("sbSizeDownClick");
    EXPECT_EQ(tab().font().pointSize(), 12);
    EXPECT_EQ(ed.wrapColumn(), 80);
    EXPECT_EQ(panel(3), "W80");
    prompts.values = {QStringLiteral("5"), QStringLiteral("3")};
    run("LeftMargin1Click");
    run("RightMargin1Click");
    EXPECT_EQ(ed.wrapColumn(), 72);
    EXPECT_EQ(panel(5), "5:3:8");
    // 24 points with margins 20 and 20: column 0, the editor keeps its last one.
    prompts.values = {QStringLiteral("20"), QStringLiteral("20")};
    run("LeftMargin1Click");
    run("RightMargin1Click");
    QFont big = tab().font();
    big.setPointSize(24);
    (void)tab().setFont(big);
    run("sbSizeDownClick");   // at 24 nothing happens
    EXPECT_EQ(tab().font().pointSize(), 24);
    run("Wordwrap1Click");
    run("Wordwrap1Click");
    EXPECT_EQ(panel(3), "W0");
    EXPECT_GE(ed.wrapColumn(), 1);
    // At 5 points the smaller arrow does nothing.
    QFont tiny = tab().font();
    tiny.setPointSize(5);
    (void)tab().setFont(tiny);
    run("sbSizeUpClick");
    EXPECT_EQ(tab().font().pointSize(), 5);
    run("sbSizeDownClick");
    EXPECT_EQ(tab().font().pointSize(), 6);
}

// The size arrows' command names are crossed ("sbSizeDownClick" is the upper
// arrow's); the buttons and the members they run say which way the font goes.
TEST_F(OptionsTest, SizeArrowsAndTheirMembersGoTheWayTheySay)
{
    start(QStringList{textFile("arrows.txt")});
    (void)tab().setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    window->RefreshControls();
    ASSERT_TRUE(button("sbSizeUp")->isEnabled());
    button("sbSizeUp")->click();
    EXPECT_EQ(tab().font().pointSize(), 11);
    button("sbSizeDown")->click();
    button("sbSizeDown")->click();
    EXPECT_EQ(tab().font().pointSize(), 9);
    window->features().fontCommands.fontSizeUp(tab());
    EXPECT_EQ(tab().font().pointSize(), 10);
    window->features().fontCommands.fontSizeDown(tab());
    EXPECT_EQ(tab().font().pointSize(), 9);
}

// Fonts that come from a hand-edited settings file or a file's record never
// reach the editors unchecked, and start-up says nothing about them.
TEST_F(OptionsTest, BadDefaultFontsFallBackSilentlyAtStart)
{
    struct Case {
        const char* settings;
        bool fallsBack;
    };
    const Case cases[] = {
        {"DefFontName=Liberation Mono\nDefFontSize=11\n", false},
        {"DefFontName=Liberation Sans\nDefFontSize=11\n", true},   // proportional
        {"DefFontName=Liberation Mono\nDefFontSize=0\n", true},
        {"DefFontName=Liberation Mono\nDefFontSize=-4\n", true},
        {"DefFontName=Liberation Mono\nDefFontSize=10000\n", true},
        {"DefFontName=\nDefFontSize=10\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        window.reset();
        writeSettings(QByteArray("[Settings]\nInstalled=1\n") + c.settings);
        prompts.asked.clear();
        start();
        EXPECT_TRUE(prompts.asked.empty());
        for (int slot = 1; slot <= 8; ++slot) {
            const QFont font = tab(slot).font();
            EXPECT_TRUE(QFontInfo(font).fixedPitch()) << slot;
            EXPECT_EQ(font.pointSize(), c.fallsBack ? TextEditor::fallbackFont().pointSize() : 11) << slot;
        }
        // The file keeps what was written there.
        EXPECT_TRUE(iniText().contains(QString::fromLatin1(c.settings).section('\n', 1, 1)));
        // Later toggles give no warning either: the fallback is the default in memory now.
        run("bold1Click");
        EXPECT_TRUE(prompts.asked.empty());
    }
}

TEST_F(OptionsTest, BadFontsInAFileRecordFallBack)
{
    struct Case {
        const char* record;
        int points;
    };
    const Case cases[] = {
        {"Liberation Sans|12|-1|0|0|1|1|1|0|x|-1|-1|-1", 12},
        {"Liberation Mono|10000|-1|0|0|1|1|1|0|x|-1|-1|-1", 8},
        {"Liberation Mono|-3|-1|0|0|1|1|1|0|x|-1|-1|-1", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        window.reset();
        freshSettings();
        const QString file = textFile("record.txt");
        writeSettings(QByteArray("[Settings]\nInstalled=1\n[Status]\n") + file.toUtf8() + '=' + c.record + '\n');
        start(QStringList{file});
        ASSERT_EQ(tab().name(), file);
        EXPECT_TRUE(QFontInfo(tab().font()).fixedPitch());
        EXPECT_EQ(tab().font().pointSize(), c.points);
    }
}

TEST_F(OptionsTest, HandEditedMarginsAndTabSizesOutOfRangeMeanTheDefaults)
{
    const QString file = textFile("layout.txt");
    writeSettings(QByteArray("[Settings]\nInstalled=1\nGlobalLeftMargin=-5\nGlobalRightMargin=x\nGlobalTabSize=100\n"
                             "[Status]\n")
                  + file.toUtf8() + "=|0|-1|1|1|1|1|1|0|x|99|-7|41\n");
    start(QStringList{file});
    EXPECT_EQ(tab().leftMargin(), -1);
    EXPECT_EQ(tab().rightMargin(), -1);
    EXPECT_EQ(tab().tabSize(), -1);
    EXPECT_EQ(panel(5), "0:0:8");
    EXPECT_EQ(editor(1)->tabSize(), 8);
    EXPECT_EQ(panel(3), QStringLiteral("W%1").arg(960 / tab().font().pointSize()));
}

TEST_F(OptionsTest, BoldAndItalicNeedOwnFileFontsAndALoadedFile)
{
    start(QStringList{textFile("bold.txt")});
    // An empty untitled tab goes back to the default at once.
    window->tabs().SelectTab(2);
    run("bold1Click");
    EXPECT_FALSE(tab(2).font().bold());
    window->tabs().SelectTab(1);
    run("bold1Click");
    EXPECT_TRUE(tab().font().bold());
    window->updateOptionsMenu();
    EXPECT_TRUE(item("AllBold1")->isChecked());
    EXPECT_FALSE(item("AllItalic1")->isChecked());
    run("italic1Click");
    EXPECT_TRUE(tab().font().italic());
    run("ResetFont1Click");
    EXPECT_FALSE(tab().font().bold());
    EXPECT_FALSE(tab().font().italic());

    // Own File Fonts off: asked first; No keeps everything.
    run("bold1Click");
    prompts.answers.push_back(Prompts::Answer::No);
    run("AllDocumentsUseDefaultFont1Click");
    EXPECT_EQ(prompts.lastText(), "Specific fonts for opened files will be lost.  Continue?");
    EXPECT_TRUE(window->options().ownFont);
    EXPECT_TRUE(tab().font().bold());
    prompts.answers.push_back(Prompts::Answer::Yes);
    run("AllDocumentsUseDefaultFont1Click");
    EXPECT_FALSE(window->options().ownFont);
    EXPECT_FALSE(tab().font().bold());
    EXPECT_TRUE(iniText().contains("OwnFont=0"));
    EXPECT_FALSE(window->toolbar().button(QStringLiteral("sbFont"))->isVisible());
    window->updateOptionsMenu();
    for (const char* name : {"sepFont", "SetFont1", "ResetFont1", "AllBold1", "AllItalic1"})
        EXPECT_FALSE(item(name)->isVisible()) << name;
    run("bold1Click");
    EXPECT_FALSE(tab().font().bold());
    // On again asks nothing.
    prompts.asked.clear();
    run("AllDocumentsUseDefaultFont1Click");
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(window->toolbar().button(QStringLiteral("sbFont"))->isVisible());
}

TEST_F(OptionsTest, FontDialogsListFixedPitchFontsAndKeepTheDefault)
{
    start(QStringList{textFile("font.txt")});
    // A file's own font; a proportional face is ignored, its size still taken.
    prompts.fonts.push_back(QFont(QStringLiteral("Liberation Sans"), 14));
    run("SetFont1Click");
    ASSERT_EQ(prompts.fontRequests.size(), 1u);
    EXPECT_TRUE(prompts.fontRequests[0].second);
    EXPECT_EQ(tab().font().pointSize(), 14);
    EXPECT_TRUE(QFontInfo(tab().font()).fixedPitch());
    EXPECT_EQ(window->toolbar().sizeButton()->toolTip(), "Size (14)");

    // The default font: written, and given to empty untitled tabs only while
    // own file fonts are on.
    QFont chosen(QStringLiteral("Liberation Mono"), 13);
    chosen.setItalic(true);
    prompts.fonts.push_back(chosen);
    run("SetDefaultFont1Click");
    EXPECT_TRUE(prompts.fontRequests.back().second);
    const QString ini = iniText();
    EXPECT_TRUE(ini.contains("DefFontName=Liberation Mono"));
    EXPECT_TRUE(ini.contains("DefFontSize=13"));
    EXPECT_TRUE(ini.contains("DefFontStyle=2"));
    EXPECT_EQ(tab(2).font().pointSize(), 13);
    EXPECT_TRUE(tab(2).font().italic());
    EXPECT_EQ(tab().font().pointSize(), 14);
    // Cancelled still puts the default back on an empty untitled tab.
    (void)tab(3).setFont(QFont(QStringLiteral("Liberation Mono"), 20));
    run("SetDefaultFont1Click");
    EXPECT_EQ(tab(3).font().pointSize(), 13);

    // A face the editor refuses, proportional or an alias that stands for one
    // ("Monospace" is Noto Sans Mono, which is not fixed-pitch): the warning, and
    // the last default stays, in memory and in the file.
    for (const char* refused : {"Liberation Sans", "Monospace"}) {
        SCOPED_TRACE(refused);
        QFont face(QString::fromLatin1(refused), 12);
        if (FixedPitchFace(face))
            continue;   // an alias that stands for a fixed-pitch face here
        prompts.asked.clear();
        prompts.fonts.push_back(face);
        run("SetDefaultFont1Click");
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, "This editor requires a fixed font.");
        EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Warning);
        EXPECT_EQ(window->options().defFontName, "Liberation Mono");
        EXPECT_EQ(window->options().defFontSize, 13);
        EXPECT_TRUE(iniText().contains("DefFontName=Liberation Mono"));
        EXPECT_EQ(tab(2).font().family(), "Liberation Mono");
        EXPECT_EQ(tab(2).font().pointSize(), 13);
    }
}

TEST_F(OptionsTest, GlobalDefaultsShowTheirSwitchesAndWriteThem)
{
    start();
    const struct {
        const char* handler;
        const char* item;
        const char* key;
    } toggles[] = {
        {"LazyKeys1Click", "LazyKeys1", "LazyKeys"},
        {"RealTabs1Click", "RealTabs1", "RealTabs"},
        {"TrimLineEnds1Click", "TrimLineEnds1", "TrimEnds"},
        {"Workspace1Click", "Workspace1", "Workspace"},
    };
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.handler);
        run("Global1Click");
        EXPECT_TRUE(item(t.item)->isChecked());
        run(t.handler);
        EXPECT_TRUE(iniText().contains(QString::fromLatin1(t.key) + QStringLiteral("=0")));
        run("Global1Click");
        EXPECT_FALSE(item(t.item)->isChecked());
    }
    // The layout pass hands the switches to every editor.
    EXPECT_FALSE(editor(8)->realTabs());
    EXPECT_FALSE(editor(8)->trimEnds());

    run("Global1Click");
    EXPECT_TRUE(item("LargeButtons1")->isEnabled());
    run("ToolBar1Click");
    run("Global1Click");
    EXPECT_FALSE(item("LargeButtons1")->isEnabled());
    EXPECT_TRUE(item("HelpHints1")->isEnabled());
    run("Statbar1Click");
    run("Global1Click");
    EXPECT_FALSE(item("HelpHints1")->isEnabled());
    EXPECT_FALSE(item("ToolBar1")->isChecked());

    // A restart reads them back.
    window.reset();
    start();
    EXPECT_FALSE(window->options().lazyKeys);
    EXPECT_FALSE(window->options().workspace);
}

TEST_F(OptionsTest, SaveAsDirectoryMustExist)
{
    start();
    const QString dir = testenv::freshDir(QStringLiteral("saveas"));
    const QString file = testenv::writeFile(dir + QStringLiteral("/plain.txt"), "x");
    struct Case {
        QString typed;
        bool stored;
        QString kept;   // the directory afterwards
    };
    const Case cases[] = {
        {dir + QStringLiteral("/"), true, dir},
        {dir + QStringLiteral("/nope"), false, dir},
        {file, false, dir},
        {QStringLiteral(" "), false, dir},   // blanks only keep their last one
        {QString(), true, QString()},
        {QStringLiteral("/"), true, QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompts.asked.clear();
        prompts.values.push_back(c.typed);
        run("DefaultSaveAs1Click");
        EXPECT_EQ(window->options().saveAs, c.kept);
        if (c.stored) {
            EXPECT_TRUE(prompts.asked.empty());
        } else {
            ASSERT_EQ(prompts.asked.size(), 1u);
            EXPECT_EQ(prompts.asked[0].text, QLatin1Char('"') + c.typed + QStringLiteral("\" does not exist."));
            EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Warning);
        }
    }
    EXPECT_EQ(prompts.valueRequests.back().caption, "Save As Directory");
    EXPECT_EQ(prompts.valueRequests.back().label, "&Directory:");
    EXPECT_TRUE(iniText().contains("SaveAs=/"));
}

TEST_F(OptionsTest, ClearFileSetupsErasesTheRecordsOnlyOnYes)
{
    writeSettings("[Settings]\nInstalled=1\n[Status]\n/a.txt=|0|-1|1|0|1|5|1|0|x|-1|-1|-1\n");
    start();
    run("ClearFileInfo1Click");   // the script answers No
    EXPECT_EQ(prompts.lastText(), "Clear file setup information history list?");
    EXPECT_TRUE(iniText().contains("/a.txt="));
    prompts.answers.push_back(Prompts::Answer::Yes);
    run("ClearFileInfo1Click");
    EXPECT_FALSE(iniText().contains("/a.txt="));
}

}  // namespace
