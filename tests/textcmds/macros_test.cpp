// SPDX-License-Identifier: GPL-3.0-or-later
// The text macros through the real window: the editor dialog answered by
// scripts, the files beside the settings file, insertion and the pop-up.
#include "core/columnmenu.h"
#include "core/historylist.h"
#include "support/mainwindowfixture.h"
#include "support/savedbytes.h"
#include "textcmds/macrocommands.h"
#include "textcmds/macrostore.h"
#include "textcmds/tmeditfrm.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

namespace {

// Drives the real window and checks three places a macro lives in: its file beside the settings,
// its name in the "Macros" section, and the document it is inserted into. Dialogs are answered by
// scripts queued in prompts.dialogs before the command that opens them, so a test can read the
// outcome as soon as the command returns.
class MacroTest : public MainWindowTest {
protected:
    // Clears the macro files of all letters before start(), so the window never comes up with
    // macros that an earlier test left on disk.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (int n = 1; n <= macros::count; ++n) {
            const QString file = macroFile(n);
            // Some tests put a folder where a macro file belongs; QFile::remove does not delete
            // folders, so those need a recursive removal.
            if (QFileInfo(file).isDir())
                QDir(file).removeRecursively();
            else
                QFile::remove(file);
        }
        start();
        // A marker text: tests that insert macros later check that it is still there, which shows
        // that insertion does not go through the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    }
    // Macro numbers run from 1 and the letter is the extension: 1 gives TABQUILL.A, 3 gives
    // TABQUILL.C, 26 gives TABQUILL.Z.
    static QString macroFile(int n) { return testenv::configDir() + QStringLiteral("/TABQUILL.") + QChar(u'A' + n - 1); }
    MacroCommands& macros() { return window->features().macroCommands; }
    TextEditor& ed() { return *editor(1); }
    // Returns the document's bytes less one final line break, so expectations can be written
    // without it. CR LF has to be tried first: it also ends in LF, and chopping one byte would
    // leave a stray CR.
    QByteArray text()
    {
        QByteArray out = savedBytes(ed());
        if (out.endsWith("\r\n"))
            out.chop(2);
        else if (out.endsWith('\n'))
            out.chop(1);
        return out;
    }
    // The text last put on the item; tests run PopupMenu3Popup or open the pop-up first, so that
    // it reflects the stored names.
    QString caption(int n) { return window->item(QStringLiteral("mac") + QString::number(n))->text(); }
    QString name(int n) { return window->ini().readString(QStringLiteral("Macros"), QString::number(n)); }

    // Opens the editor on macro n (Shift+click on its pop-up item) and runs the script in it.
    void edit(int n, std::function<void(QDialog&)> script)
    {
        // The script must be queued before the editor opens. Scripts often capture locals of the
        // test by reference, and those are read right after edit() returns.
        prompts.dialogs.push_back(std::move(script));
        macros().chooseMacroItem(n, Qt::ShiftModifier);
    }
    static QComboBox* nameField(QDialog& d) { return d.findChild<QComboBox*>(QStringLiteral("ComboBox1")); }
    static QPlainTextEdit* memo(QDialog& d) { return d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }
    // Replaces the whole text as a user's edit would. insertPlainText leaves the document marked
    // as modified, whereas setPlainText would reset that mark; an empty string empties the memo.
    static void type(QDialog& d, const QString& t)
    {
        memo(d)->selectAll();
        memo(d)->insertPlainText(t);
    }
    // Presses the button rather than closing the dialog directly, so that saving runs; the dialog
    // may stay open when saving fails.
    static void close(QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("OKbtn"))->click(); }
    // Chooses macro n in the letter box, whose indexes start at 0: macro 3 is index 2.
    static void pick(QDialog& d, int n)
    {
        auto* box = d.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        box->setCurrentIndex(n - 1);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the
        // user, so the signal is sent by hand.
        Q_EMIT box->activated(n - 1);
    }
};

TEST_F(MacroTest, AFreshInstallationHasNoMacros)
{
    window->runCommand(QStringLiteral("PopupMenu3Popup"));
    // Without a name, the caption is the letter followed by 21 blanks; with one, it is the letter,
    // one blank and the name.
    EXPECT_EQ(caption(1), "&A" + QString(21, QLatin1Char(' ')));
    EXPECT_EQ(caption(26), "&Z" + QString(21, QLatin1Char(' ')));
    // Running a letter that has no file beeps once and leaves the document empty.
    window->runCommand(QStringLiteral("RunQMacroClick"), 1);
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(text(), "");
    // The text starts as "?" so that the empty string expected below can only come from the script
    // having run.
    QString shownName, shownText = QStringLiteral("?");
    prompts.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Edit Text Macros");
        shownName = nameField(d)->currentText();
        shownText = memo(d)->toPlainText();
    });
    window->runCommand(QStringLiteral("EditMacroDo"));
    EXPECT_EQ(shownName, "Macro A");
    EXPECT_EQ(shownText, "");
    EXPECT_FALSE(QFileInfo::exists(macroFile(1)));   // nothing typed, nothing made
}

TEST_F(MacroTest, AMacroIsMadeInsertedCopiedAndRemoved)
{
    // A macro without a name is offered "Macro" and its letter; closing with a text stores that
    // proposed name too.
    edit(2, [](QDialog& d) {
        EXPECT_EQ(nameField(d)->currentText(), "Macro B");
        type(d, QStringLiteral("line one\nline two"));
        close(d);
    });
    // The file holds just what was typed, with no line break added at the end.
    EXPECT_EQ(testenv::readFile(macroFile(2)), "line one\nline two");
    EXPECT_EQ(name(2), "Macro B");
    window->runCommand(QStringLiteral("PopupMenu3Popup"));
    EXPECT_EQ(caption(2), "&B Macro B");

    // Inserted at the caret, in place of the highlight, without the clipboard.
    QTest::keyClicks(&ed(), "ab");
    // The highlight runs from column 2 up to, but not including, column 3, so it covers only the
    // "b" of "ab" and the "a" stays in front of the inserted text.
    ed().setHighlight({1, 2}, {1, 3});
    window->runCommand(QStringLiteral("RunQMacroClick"), 2);
    EXPECT_EQ(text(), "aline one\nline two");
    EXPECT_EQ(ed().caretPos(), (TextPos{2, 9}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(macros().currentMacro(), 2);
    // In a CR LF file the breaks follow the file.
    ed().setLineBreaks(LineBreaks::CRLF);
    // Selecting everything makes the next insertion replace the whole document, so the length
    // below counts the macro alone.
    ed().selectAllText();
    window->runCommand(QStringLiteral("RunQMacroClick"), 2);
    EXPECT_EQ(text(), "line one\r\nline two");
    // Two lines of 8 bytes and a break of 2 make 18.
    EXPECT_EQ(ed().byteLength(), 18);   // the break as CR LF
    // Ctrl+click copies, Shift+Ctrl+click edits.
    macros().chooseMacroItem(2, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "line one\nline two");
    edit(2, [](QDialog& d) { EXPECT_EQ(memo(d)->toPlainText(), "line one\nline two"); });
    // Two dialogs so far: the one that made the macro and the one just opened. Inserting and
    // copying opened none.
    EXPECT_EQ(prompts.dialogTitles.size(), 2u);

    // A blank name is kept as one blank; an empty name removes the macro.
    edit(2, [](QDialog& d) {
        // Three blanks are stored as one, which keeps this case apart from the empty name that
        // deletes the macro.
        nameField(d)->setEditText(QStringLiteral("   "));
        close(d);
    });
    EXPECT_EQ(name(2), " ");
    EXPECT_TRUE(QFileInfo::exists(macroFile(2)));
    edit(2, [](QDialog& d) {
        nameField(d)->setEditText(QString());
        close(d);
    });
    // Removal clears both halves, the name in the settings and the file, and the caption goes back
    // to its blank form.
    EXPECT_EQ(name(2), "");
    EXPECT_FALSE(QFileInfo::exists(macroFile(2)));
    window->runCommand(QStringLiteral("PopupMenu3Popup"));
    EXPECT_EQ(caption(2), "&B" + QString(21, QLatin1Char(' ')));

    // An emptied text removes it too.
    edit(3, [](QDialog& d) {
        type(d, QStringLiteral("x"));
        close(d);
    });
    ASSERT_TRUE(QFileInfo::exists(macroFile(3)));
    // Only the text is emptied here; the name field still holds its name, so the empty text alone
    // causes the removal.
    edit(3, [](QDialog& d) {
        type(d, QString());
        close(d);
    });
    EXPECT_FALSE(QFileInfo::exists(macroFile(3)));
    EXPECT_EQ(name(3), "");
}

// F9's pop-up stands in three columns, new ones starting at I and at R, and
// is worked with the keys a menu has.
TEST_F(MacroTest, ThePopupStandsInColumnsFromAToHIToQAndRToZ)
{
    // Macro C gets a text now so that pressing the letter C further down has something visible to
    // insert.
    edit(3, [](QDialog& d) {
        type(d, QStringLiteral("signed"));
        close(d);
    });
    window->runCommand(QStringLiteral("Macro1Click"));
    ColumnMenu* popup = window->macroPopup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(caption(3), "&C Macro C");   // refreshed as it opened
    const auto item = [this](const char* name) { return window->item(QString::fromLatin1(name)); };
    // TextMacro1 heads the first column, followed by mac1 to mac8; mac9 to mac17 and mac18 to
    // mac26 fill the others. That makes nine rows in each, so Left and Right find an item in the
    // same row.
    QStringList expected[3];
    expected[0] << "TextMacro1";
    for (int n = 1; n <= 26; ++n)
        expected[n < 9 ? 0 : n < 18 ? 1 : 2] << QStringLiteral("mac%1").arg(n);
    const QList<QList<QAction*>> columns = popup->columns();
    ASSERT_EQ(columns.size(), 3);
    for (int c = 0; c < 3; ++c) {
        QStringList names;
        for (QAction* a : columns[c])
            names << a->objectName();
        EXPECT_EQ(names, expected[c]) << "column " << c;
        // Side by side, each column's items stacked from the same top.
        const QRect first = popup->actionGeometry(columns[c].front());
        EXPECT_EQ(first.top(), popup->actionGeometry(columns[0].front()).top());
        if (c > 0) {
            // QRect::right() is the last pixel inside the item, so a greater left edge means that
            // the columns do not overlap.
            EXPECT_GT(first.left(), popup->actionGeometry(columns[c - 1].front()).right());
        }
        for (qsizetype i = 1; i < columns[c].size(); ++i) {
            EXPECT_EQ(popup->actionGeometry(columns[c][i]).left(), first.left());
            // QRect::bottom() is likewise the last pixel inside, so adding 1 demands that items
            // follow each other without a gap.
            EXPECT_EQ(popup->actionGeometry(columns[c][i]).top(), popup->actionGeometry(columns[c][i - 1]).bottom() + 1);
        }
    }
    EXPECT_TRUE(popup->rect().contains(popup->actionGeometry(item("mac26"))));

    // Down starts at the top; Right and Left keep the row; Up goes back in order.
    const struct { Qt::Key key; const char* active; } moves[] = {
        {Qt::Key_Down, "TextMacro1"}, {Qt::Key_Right, "mac9"}, {Qt::Key_Right, "mac18"}, {Qt::Key_Right, "mac18"},
        {Qt::Key_Left, "mac9"}, {Qt::Key_Up, "mac8"}, {Qt::Key_End, "mac26"}, {Qt::Key_Down, "TextMacro1"},
    };
    // The moves form one chain, each starting where the last one ended. A second Right in the last
    // column stays on mac18, Up from mac9 goes to the foot of the column before, and Down from
    // mac26 wraps to the top.
    for (const auto& m : moves) {
        QTest::keyClick(popup, m.key);
        EXPECT_EQ(popup->activeAction(), item(m.active)) << m.active;
    }
    // A letter runs its macro; Esc closes and runs nothing.
    QTest::keyClick(popup, Qt::Key_C);
    EXPECT_FALSE(popup->isVisible());
    // The letter key did the whole job: it closed the pop-up and inserted macro C into the empty
    // document.
    EXPECT_EQ(text(), "signed");
    window->runCommand(QStringLiteral("Macro1Click"));
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(text(), "signed");
}

TEST_F(MacroTest, FilesAreReadWithAnyLineBreakUpToTheLimit)
{
    struct Case {
        const char* what;
        QByteArray file;       // empty name: a folder
        bool folder;
        QByteArray inserted;   // what an empty LF document then holds
        bool beeps;
    };
    // The limit is 32,758 bytes, tried at that size and one above. An unreadable macro beeps,
    // while an empty file inserts nothing silently.
    const Case cases[] = {
        {"CR LF, lone CR and lone LF", "a\r\nb\rc\nd", false, "a\nb\nc\nd", false},
        {"no break at the end", "last", false, "last", false},
        {"exactly the limit", QByteArray(32758, 'x'), false, QByteArray(32758, 'x'), false},
        {"one byte over", QByteArray(32759, 'x'), false, "", true},
        {"a folder", "", true, "", true},
        {"NUL and bytes that are not UTF-8 go in as they are", QByteArray("a\0b\xFF" "c", 5), false,
         QByteArray("a\0b\xFF" "c", 5), false},
        {"an empty file inserts nothing", "", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left either a file or a folder at this path, so both kinds
        // are cleared.
        QFile::remove(macroFile(5));
        QDir(macroFile(5)).removeRecursively();
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(macroFile(5)));
        else
            testenv::writeFile(macroFile(5), c.file);
        // Emptying the document first makes the inserted text its entire content, so cases do not
        // add up.
        ed().selectAllText();
        ed().replaceHighlight(QString());
        // The counter runs on through the cases, so each one compares only its own increase.
        const int beeps = prompts.beeps;
        window->runCommand(QStringLiteral("RunQMacroClick"), 5);
        EXPECT_EQ(text(), c.inserted);
        EXPECT_EQ(prompts.beeps - beeps, c.beeps ? 1 : 0);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(MacroTest, AMacroThatCannotBeSavedIsReportedAndKept)
{
    // A folder in the file's place makes writing fail, and the subfolder keeps it from being
    // empty, so it cannot be removed as an empty folder either.
    ASSERT_TRUE(QDir().mkpath(macroFile(3) + QStringLiteral("/inside")));
    bool stillOpen = false;
    QString keptText;
    edit(3, [&](QDialog& d) {
        type(d, QStringLiteral("precious"));
        close(d);
        // Visibility is read inside the script, while the dialog is still being worked, to tell a
        // refused close from a completed one.
        stillOpen = d.isVisible();
        keptText = memo(d)->toPlainText();
        // Picking another letter does not move on either.
        pick(d, 4);
        // pick() has set the box to index 3; after the failed save it must be back at 2, the
        // letter whose text is still shown.
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->currentIndex(), 2);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(keptText, "precious");
    // Both attempts to save, by the button and by picking a letter, have to report the failure.
    ASSERT_GE(prompts.asked.size(), 2u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("Unable to write to \"" + macroFile(3) + "\".\n"));
    EXPECT_EQ(prompts.asked[0].icon, Prompts::Icon::Error);
    EXPECT_EQ(name(3), "");   // no name without its text

    // Removing fails the same way; a missing file is no failure.
    prompts.asked.clear();
    // A stored name is needed to show that a failed removal leaves it in place.
    window->ini().writeString(QStringLiteral("Macros"), QStringLiteral("3"), QStringLiteral("Folder"));
    edit(3, [&](QDialog& d) {
        nameField(d)->setEditText(QString());
        close(d);
        stillOpen = d.isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(prompts.lastText().startsWith("Unable to delete \"" + macroFile(3) + "\".\n"));
    EXPECT_EQ(name(3), "Folder");
    prompts.asked.clear();
    // Macro 4 has neither file nor name, so there is nothing to delete: the dialog closes without
    // a message.
    edit(4, [&](QDialog& d) {
        nameField(d)->setEditText(QString());
        close(d);
        stillOpen = d.isVisible();
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(MacroTest, AFileThatCannotBeShownIsNotRemovedByClose)
{
    // At 40,000 bytes the file is over the 32,758 the macros accept, so the memo stays empty.
    const QByteArray big(40000, 'y');
    testenv::writeFile(macroFile(6), big);
    window->ini().writeString(QStringLiteral("Macros"), QStringLiteral("6"), QStringLiteral("Big"));
    edit(6, [](QDialog& d) {
        EXPECT_EQ(memo(d)->toPlainText(), "");
        // An empty text normally removes the macro on closing. Here it is empty only because the
        // file could not be shown, so both the file and the name must survive.
        close(d);
    });
    EXPECT_EQ(testenv::readFile(macroFile(6)), big);
    EXPECT_EQ(name(6), "Big");
}

TEST_F(MacroTest, OnlyAChangedTextIsWrittenAndEscAsksAboutIt)
{
    // The CR LF reveals a needless write: the memo holds the break as LF, and saving it back would
    // change the file's bytes.
    testenv::writeFile(macroFile(1), "by\r\nhand");
    window->ini().writeString(QStringLiteral("Macros"), QStringLiteral("1"), QStringLiteral("Hand"));
    edit(1, [](QDialog& d) {
        EXPECT_EQ(memo(d)->toPlainText(), "by\nhand");
        nameField(d)->setEditText(QStringLiteral("Renamed"));
        close(d);
    });
    EXPECT_EQ(name(1), "Renamed");
    EXPECT_EQ(testenv::readFile(macroFile(1)), "by\r\nhand");   // the file as it was

    struct Case {
        const char* what;
        bool typed;
        std::optional<Prompts::Answer> answer;   // none: no question expected
        bool closes;
        QByteArray file;
    };
    // The order matters, as the cases share one file: the three that must leave it alone come
    // first, and only the last overwrites it.
    const Case cases[] = {
        {"untouched: closes without a question", false, std::nullopt, true, "by\r\nhand"},
        {"typed, Cancel: stays open", true, Prompts::Answer::Cancel, false, "by\r\nhand"},
        {"typed, No: closes unsaved", true, Prompts::Answer::No, true, "by\r\nhand"},
        {"typed, Yes: saves and closes", true, Prompts::Answer::Yes, true, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.asked.clear();
        // An answer is queued only where a question is expected, so none is left over to answer a
        // later case.
        if (c.answer)
            prompts.answers.push_back(*c.answer);
        bool open = true;
        edit(1, [&](QDialog& d) {
            if (c.typed)
                type(d, QStringLiteral("new"));
            QTest::keyClick(&d, Qt::Key_Escape);
            open = d.isVisible();
        });
        EXPECT_EQ(open, !c.closes);
        EXPECT_EQ(prompts.asked.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(prompts.lastText(), "Macro text has changed; save it?");
            EXPECT_EQ(prompts.asked.back().buttons, Prompts::Buttons::YesNoCancel);
            EXPECT_EQ(prompts.asked.back().icon, Prompts::Icon::Warning);
        }
        EXPECT_EQ(testenv::readFile(macroFile(1)), c.file);
    }
}

TEST_F(MacroTest, PickingALetterSavesTheShownMacroAndFollowsTheCurrentNumber)
{
    edit(1, [](QDialog& d) {
        type(d, QStringLiteral("first"));
        // Picking C saves macro A first and then loads C, which has no file yet and so shows a
        // proposed name and no text.
        pick(d, 3);
        EXPECT_EQ(nameField(d)->currentText(), "Macro C");
        EXPECT_EQ(memo(d)->toPlainText(), "");
        type(d, QStringLiteral("third\twith tab"));
        close(d);
    });
    EXPECT_EQ(testenv::readFile(macroFile(1)), "first");
    EXPECT_EQ(testenv::readFile(macroFile(3)), "third\twith tab");
    // The editor was opened on macro 1, but the current number followed the pick to 3.
    EXPECT_EQ(macros().currentMacro(), 3);
    // The editor opened from the menu starts on macro A again.
    int shown = 0;
    prompts.dialogs.push_back([&](QDialog& d) {
        shown = d.findChild<QComboBox*>(QStringLiteral("ComboBox2"))->currentIndex() + 1;
    });
    macros().pressMacroButton(Qt::ShiftModifier);
    // The current macro is still 3, so 1 shows that this way of opening ignores it; 0 would mean
    // that the script never ran.
    EXPECT_EQ(shown, 1);
}

TEST_F(MacroTest, NamesEnterTheHistoryByTheTopEntryAndThePlacementIsKept)
{
    edit(1, [](QDialog& d) {
        type(d, QStringLiteral("a"));
        nameField(d)->setEditText(QStringLiteral("Greeting"));
        // A size set by the script, to be found again when the editor is next opened.
        d.resize(420, 330);
        close(d);
    });
    // Only the name in the field at closing is recorded; the proposed "Macro A" that it replaced
    // does not appear.
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Macro History")), QStringList{"Greeting"});
    QSize size;
    QStringList offered;
    edit(1, [&](QDialog& d) {
        size = d.size();
        for (int i = 0; i < nameField(d)->count(); ++i)
            offered << nameField(d)->itemText(i);
        // The comparison ignores case, so the history keeps its one entry in the old spelling.
        nameField(d)->setEditText(QStringLiteral("GREETING"));   // the same but for case
    });
    EXPECT_EQ(size, QSize(420, 330));
    EXPECT_EQ(offered, QStringList{"Greeting"});
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Macro History")), QStringList{"Greeting"});
    // An empty name adds no entry to the history.
    edit(2, [](QDialog& d) { nameField(d)->setEditText(QString()); });
    EXPECT_EQ(ReadHistory(window->ini(), QStringLiteral("Macro History")), QStringList{"Greeting"});
}

TEST_F(MacroTest, TabMovesTheFocusAndCtrlTabTypesATab)
{
    edit(1, [](QDialog& d) {
        // A widget receives the keyboard focus only in the active window, so the dialog is
        // activated before the memo asks for it.
        QApplication::setActiveWindow(&d);
        memo(d)->setFocus();
        QTest::keyClick(memo(d), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(memo(d)->toPlainText(), "\t");
        // With this property set, QPlainTextEdit leaves a plain Tab to focus movement, which is
        // why typing a tab needs Ctrl+Tab.
        EXPECT_TRUE(memo(d)->tabChangesFocus());
    });
}

}  // namespace
