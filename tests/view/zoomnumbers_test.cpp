// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom keys and Ctrl+wheel, and the Line Numbers switch, through the real
// window: keys through the shortcut dispatch, the settings file, the file's
// record and the screen lines with word wrap on.
#include "support/mainwindowfixture.h"
#include "editor/editorprobe.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

namespace {

// Drives the real window with a file in tab 1 and checks font size, number margin and wrapped
// screen lines. Commands go to the window by handler name, keys and wheel turns go to the editor
// as Qt events, and results are read from the document's font, the status panels and the settings
// file. Changing the font or caret directly goes round the window, so the tests run a command or
// refresh the status before they read a panel. With word wrap on the editor wraps in the
// background, and screen lines are final once that has ended.
class ZoomNumbersTest : public MainWindowTest {
protected:
    void run(const char* handler) { window->runCommand(QString::fromLatin1(handler)); }
    // Slots count from 1, and the tests open their file in slot 1.
    Document& tab(int slot = 1) { return tabs().document(slot); }
    int points() { return tab().font().pointSize(); }
    void setPoints(int size)
    {
        // Changes a copy of the current font, so that the family and style stay as they are.
        QFont font = tab().font();
        font.setPointSize(size);
        (void)tab().setFont(font);
    }
    QString panel(int place) { return window->statusPanel(place)->text(); }
    QAction* item(const char* name) { return window->item(QString::fromLatin1(name)); }
    QString textFile(const char* name, const QByteArray& bytes)
    {
        return testenv::writeFile(testenv::freshDir(QStringLiteral("zoomnumbers")) + QLatin1Char('/')
                                      + QString::fromLatin1(name),
                                  bytes);
    }
    // Through the window's key dispatch, as a key from the keyboard comes.
    void press(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(editor(1), key, mods); }
    // The delta is in Qt's angle units, where 120 is one notch of a common wheel. Ctrl is held
    // unless a test says otherwise.
    void wheel(int delta, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        TextEditor& ed = *editor(1);
        const QPointF at(40, 20);
        QWheelEvent event(at, ed.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the result can be read at once and the event
        // can live on the stack.
        QApplication::sendEvent(ed.viewport(), &event);
    }
    void finishWrapping(const TextEditor& ed)
    {
        // The count bounds the wait, so an editor that never finishes fails the check below and
        // does not hang the run.
        for (int i = 0; i < 1000000 && ed.backgroundWrapping(); ++i)
            QApplication::processEvents();
        ASSERT_FALSE(ed.backgroundWrapping());
    }
};

TEST_F(ZoomNumbersTest, ZoomKeysStepTheFontAsTheSizeArrowsDoAndTakeNoKeyOfTheEditor)
{
    start(QStringList{textFile("zoom.txt", "some words\nsecond line\n")});
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get(), 1000);
    // The shortcut dispatch looks at the active window and the focus, so both are set before the
    // first key.
    editor(1)->setFocus();
    (void)tab().setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    // Paper wrap puts a column in panel 3 that depends on the font size: 960 / 10 points is 96.
    run("ColumnWrap1Click");
    ASSERT_EQ(panel(3), "W96");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // A change of 0 marks keys that must leave the size alone. Shifted keys arrive under the
    // character they produce, so Shift and - comes as Key_Underscore.
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int change;
    } keys[] = {
        {"Ctrl+=", Qt::Key_Equal, ctrl, 1},
        {"Ctrl++ where + is a key of its own", Qt::Key_Plus, ctrl, 1},
        {"Ctrl++ on the US layout, Shift+=", Qt::Key_Plus, ctrl | Qt::ShiftModifier, 1},
        {"Ctrl and the keypad's +", Qt::Key_Plus, ctrl | Qt::KeypadModifier, 1},
        {"Ctrl+-", Qt::Key_Minus, ctrl, -1},
        {"Ctrl and the keypad's -", Qt::Key_Minus, ctrl | Qt::KeypadModifier, -1},
        {"Shift+Ctrl+= is Shift+Ctrl+0 where = lies over the 0", Qt::Key_Equal, ctrl | Qt::ShiftModifier, 0},
        {"Shift+Ctrl+-", Qt::Key_Underscore, ctrl | Qt::ShiftModifier, 0},
    };
    for (const auto& k : keys) {
        // Starting at 12 keeps a step clear of the limits 5 and 24, and one row's result out of
        // the next.
        setPoints(12);
        press(k.key, k.mods);
        EXPECT_EQ(points(), 12 + k.change) << k.what;
    }
    // The paper column follows, as after the arrows.
    setPoints(11);
    // The font was set behind the window's back. Two clicks leave paper wrap on as before and
    // bring the panel up to date: 960 / 11 rounds down to 87.
    run("ColumnWrap1Click");
    run("ColumnWrap1Click");
    ASSERT_EQ(panel(3), "W87");
    press(Qt::Key_Minus, ctrl);
    EXPECT_EQ(panel(3), "W96");
    // The arrows' limits.
    setPoints(24);
    press(Qt::Key_Equal, ctrl);
    EXPECT_EQ(points(), 24);
    setPoints(5);
    press(Qt::Key_Minus, ctrl);
    EXPECT_EQ(points(), 5);

    // Ctrl+0 still goes to marker 0.
    TextEditor& ed = *editor(1);
    ed.setCaretPos({2, 3});
    press(Qt::Key_0, ctrl | Qt::ShiftModifier);
    ed.setCaretPos({1, 1});
    setPoints(12);
    press(Qt::Key_0, ctrl);
    EXPECT_EQ(ed.caretPos(), (TextPos{2, 3}));
    EXPECT_EQ(points(), 12);
    // None of the keys above may have typed a character, and a change of size does not count as a
    // change to the file.
    EXPECT_EQ(ed.paragraphText(1), "some words");
    EXPECT_FALSE(tab().modified());
}

TEST_F(ZoomNumbersTest, CtrlWheelZoomsTheShownFileInStepsAndTheFileKeepsItsSize)
{
    const QString file = textFile("wheel.txt", "text to read larger\n");
    start(QStringList{file});
    setPoints(10);
    wheel(120);
    EXPECT_EQ(points(), 11);
    // Two notches in one event are two steps, from 11 down to 9.
    wheel(-240);
    EXPECT_EQ(points(), 9);
    // 40 and 40 make 80, short of a step. The third turn reaches 120 and takes the size from 9 to
    // 10.
    wheel(40);
    wheel(40);
    EXPECT_EQ(points(), 9) << "a fine wheel's turns add up to a step";
    wheel(40);
    EXPECT_EQ(points(), 10);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(points(), 10);
    // The size changes through the document's font, and the editor's own zoom level stays at 0.
    EXPECT_EQ(editorprobe::zoom(*editor(1)), 0);

    // The size is the file's own, kept in its record like the arrows' sizes.
    press(Qt::Key_Equal, Qt::ControlModifier);
    press(Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_EQ(points(), 12);
    // A new file shows the default size, so the 12 found after reopening must come from the file's
    // record.
    run("New1Click");
    EXPECT_EQ(points(), window->options().defFontSize);
    window->runCommand(QStringLiteral("RecentXClick"), 1);
    ASSERT_EQ(tab().name(), file);
    EXPECT_EQ(points(), 12);

    // While every file shows the default font, neither keys nor wheel change it.
    prompts.answers.push_back(Prompts::Answer::Yes);
    run("AllDocumentsUseDefaultFont1Click");
    ASSERT_FALSE(window->options().ownFont);
    // Read after the switch, because the shown size may have become the default's.
    const int fixed = points();
    press(Qt::Key_Equal, Qt::ControlModifier);
    wheel(120);
    EXPECT_EQ(points(), fixed);
}

TEST_F(ZoomNumbersTest, LineNumbersAreOffUntilChosenForEveryTabAndKeptInTheSettings)
{
    start();
    EXPECT_FALSE(item("LineNumbers1")->isChecked());
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        EXPECT_EQ(editor(slot)->numberMarginWidth(), 0) << slot;
    // The setting is not written until the user chooses it; once switched off again it stays in
    // the file as 0.
    EXPECT_FALSE(iniText().contains(QStringLiteral("LineNumbers")));

    run("LineNumbers1Click");
    EXPECT_TRUE(item("LineNumbers1")->isChecked());
    EXPECT_TRUE(iniText().contains(QStringLiteral("LineNumbers=1")));
    for (int slot = 1; slot <= TabSlots::Count; ++slot)
        EXPECT_GT(editor(slot)->numberMarginWidth(), 0) << slot;

    // Destroying the window and starting again shows that the choice comes back from the settings
    // file.
    window.reset();
    start();
    EXPECT_TRUE(item("LineNumbers1")->isChecked());
    // The last tab is checked to show that the restored choice is not limited to the first.
    EXPECT_GT(editor(8)->numberMarginWidth(), 0);
    run("Options1Click");
    EXPECT_TRUE(item("LineNumbers1")->isChecked());
    run("LineNumbers1Click");
    EXPECT_TRUE(iniText().contains(QStringLiteral("LineNumbers=0")));
    EXPECT_EQ(editor(1)->numberMarginWidth(), 0);
    EXPECT_FALSE(item("LineNumbers1")->isChecked());
}

// Switched on while word wrap is on, the numbers narrow the text: the caret's
// screen line in the status bar and Go To are right at once, before the
// editor has wrapped the file anew.
TEST_F(ZoomNumbersTest, WithWordWrapOnTheScreenLinesAndGoToAreRightAtOnce)
{
    // So many lines keep the background wrapping busy long enough for the checks made while it
    // runs.
    QByteArray text;
    for (int n = 1; n <= 20000; ++n)
        text += "line " + QByteArray::number(n) + " alpha beta gamma delta epsilon zeta eta theta iota\n";
    start(QStringList{textFile("numbered.txt", text)});
    // A narrow window makes the lines wrap, so that screen lines and file lines have different
    // numbers.
    window->resize(500, 400);
    QApplication::processEvents();
    TextEditor& ed = *editor(1);
    run("Wordwrap1Click");
    finishWrapping(ed);
    ed.setCaretPos({15000, 5});
    // The caret was set directly in the editor, so the panel needs a refresh before it is read.
    window->RefreshStatus();
    const QString without = panel(1);

    run("LineNumbers1Click");
    // If wrapping had already ended, the panel would be right anyway and the test would show
    // nothing.
    ASSERT_TRUE(ed.backgroundWrapping());
    const QString shown = panel(1);
    EXPECT_NE(shown, without) << "the narrower text has more screen lines above the caret";
    // 30001 is more than the file's 20000 lines, so Go To has to count screen lines here.
    prompts.values.push_back(QStringLiteral("30001"));
    run("GoTo1Click");
    const TextPos wentTo = ed.caretPos();
    ASSERT_TRUE(ed.backgroundWrapping()) << "the editor finished too soon to tell";
    finishWrapping(ed);
    ed.setCaretPos({15000, 5});
    // Now that wrapping is complete, the editor's own count is the measure for what the panel
    // showed earlier. Go To is checked in the same way below.
    EXPECT_EQ(shown, QStringLiteral("%1:5").arg(ed.caretLine()));
    ed.gotoLine(30001);
    EXPECT_EQ(wentTo, ed.caretPos());
}

}  // namespace
