// SPDX-License-Identifier: GPL-3.0-or-later
// The wrap, auto indent, bold and zoom shortcuts, Ctrl+wheel and the marker
// keys on German and French keyboards, pressed through the X server's XTEST
// extension (xdotool) into a window of this process, read back from the
// status panels, the tab's font and the caret.
#include "support/mainwindowfixture.h"
#include "editor/editorprobe.h"
#include "x11env.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <functional>

namespace {

class OptionKeys : public MainWindowTest {
protected:
    // Runs xdotool while this process goes on answering the X server.
    static void xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), arguments);
        QElapsedTimer clock;
        clock.start();
        while (process.state() != QProcess::NotRunning && clock.elapsed() < 10000)
            QTest::qWait(10);
        if (process.state() != QProcess::NotRunning)
            process.kill();
        process.waitForFinished(1000);
    }
    // Why real keys cannot be pressed here; empty when they can.
    static std::string cannotPress()
    {
        if (!x11env::available())
            return x11env::skipReason;
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return "xdotool is not installed (scripts/deps.sh installs it)";
        return {};
    }
    // The window on one file holding text, active, with its first editor focused.
    void startFocused(const char* name, const QByteArray& text)
    {
        start(QStringList{testenv::writeFile(testenv::freshDir(QStringLiteral("optionkeys")) + QLatin1Char('/')
                                                 + QString::fromLatin1(name),
                                             text)});
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        editor(1)->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor(1)->hasFocus(); }, 5000));
    }
    // Presses one key combination and waits until the panel shows the text.
    QString press(const char* key, int place, const QString& expected)
    {
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && window->statusPanel(place)->text() != expected)
            QTest::qWait(20);
        return window->statusPanel(place)->text();
    }
};

TEST_F(OptionKeys, CtrlWCtrlECtrlQAndCtrlBShowInTheStatusBarAndTheFont)
{
    if (const std::string why = cannotPress(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(startFocused("keys.txt", "some words to wrap\n"));
    const int points = tabs().document(1).font().pointSize();
    const QString paper = QStringLiteral("W%1").arg(960 / points);

    EXPECT_EQ(press("ctrl+w", 3, QStringLiteral("Wrp")), "Wrp");
    EXPECT_EQ(press("ctrl+e", 3, paper), paper);
    EXPECT_EQ(press("ctrl+w", 3, QString()), "");
    EXPECT_EQ(press("ctrl+q", 4, QStringLiteral("Ind")), "Ind");
    EXPECT_EQ(press("ctrl+q", 4, QString()), "");
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+b")});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 && !tabs().document(1).font().bold())
        QTest::qWait(20);
    EXPECT_TRUE(tabs().document(1).font().bold());
    // The keys went to the menu, not into the text.
    EXPECT_EQ(editor(1)->paragraphText(1), "some words to wrap");
}

// Real zoom keys and a real Ctrl+wheel: Ctrl+plus is Shift+= on the server's
// US keymap, the keypad's + is a key of its own; wheel buttons 4 and 5.
TEST_F(OptionKeys, ZoomKeysAndCtrlWheelStepTheFilesFont)
{
    if (const std::string why = cannotPress(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(startFocused("zoom.txt", "zoomed words\n"));
    TextEditor& ed = *editor(1);
    QFont font = tabs().document(1).font();
    font.setPointSize(10);
    (void)tabs().document(1).setFont(font);
    const auto sizeAfter = [this](const QStringList& arguments, int expected) {
        xdotool(arguments);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && tabs().document(1).font().pointSize() != expected)
            QTest::qWait(20);
        return tabs().document(1).font().pointSize();
    };
    const QString key = QStringLiteral("key");
    EXPECT_EQ(sizeAfter({key, QStringLiteral("ctrl+plus")}, 11), 11);
    EXPECT_EQ(sizeAfter({key, QStringLiteral("ctrl+equal")}, 12), 12);
    EXPECT_EQ(sizeAfter({key, QStringLiteral("ctrl+KP_Add")}, 13), 13);
    EXPECT_EQ(sizeAfter({key, QStringLiteral("ctrl+minus")}, 12), 12);

    const QPoint inside = ed.viewport()->mapToGlobal(QPoint(30, 15));
    xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())});
    const QStringList ctrlWheel = {QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"),
                                   QStringLiteral("4"), QStringLiteral("keyup"), QStringLiteral("ctrl")};
    EXPECT_EQ(sizeAfter(ctrlWheel, 13), 13);
    QStringList ctrlWheelDown = ctrlWheel;
    ctrlWheelDown[3] = QStringLiteral("5");
    EXPECT_EQ(sizeAfter(ctrlWheelDown, 12), 12);
    EXPECT_EQ(ed.paragraphText(1), "zoomed words");
    EXPECT_EQ(editorprobe::zoom(ed), 0);
}

// The test's X server gets another keymap (setxkbmap); the marker keys are the
// digit row's keys on it, Shift+Ctrl+0 setting marker 0 on a German keyboard
// where it gives "=", Ctrl and the 6 key going to marker 6 on a French one
// where it gives "-". The zoom keys beside the row keep zooming.
TEST_F(OptionKeys, MarkerKeysAreTheDigitRowOnGermanAndFrenchKeyboards)
{
    if (const std::string why = cannotPress(); !why.empty())
        GTEST_SKIP() << why;
    const QString setxkbmap = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (setxkbmap.isEmpty())
        GTEST_SKIP() << "setxkbmap is not installed (scripts/deps.sh installs x11-xkb-utils)";
    ASSERT_NO_FATAL_FAILURE(startFocused("markers.txt", "0123456789\n0123456789\n0123456789\n"));
    TextEditor& ed = *editor(1);
    QFont font = tabs().document(1).font();
    font.setPointSize(10);
    (void)tabs().document(1).setFont(font);
    const QString text = ed.text();

    // The keys the window gets (seen before the menus and the editor take
    // them), to wait for each press and to show the layout is in force.
    struct Seen : QObject {
        std::vector<Qt::Key> keys;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress) {
                const auto key = Qt::Key(static_cast<QKeyEvent*>(event)->key());
                if (key != Qt::Key_Shift && key != Qt::Key_Control)
                    keys.push_back(key);
            }
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    const auto layout = [&](const char* name) {
        QProcess::execute(setxkbmap, {QStringLiteral("-layout"), QString::fromLatin1(name)});
    };
    struct BackToUs {
        std::function<void()> back;
        ~BackToUs() { back(); }
    } backToUs{[&] { layout("us"); }};
    // Presses a key and waits until it has been handled; the key the window saw.
    const auto pressed = [&](const char* key) {
        seen.keys.clear();
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && seen.keys.empty())
            QTest::qWait(20);
        return seen.keys.empty() ? Qt::Key_unknown : seen.keys.front();
    };
    const struct {
        const char* layout;
        const char* set;
        Qt::Key setGives;
        const char* go;
        TextPos at;
    } markers[] = {
        {"de", "ctrl+shift+0", Qt::Key_Equal, "ctrl+0", {2, 4}},
        {"de", "ctrl+shift+9", Qt::Key_ParenRight, "ctrl+9", {3, 8}},
        {"fr", "ctrl+shift+ampersand", Qt::Key_1, "ctrl+ampersand", {1, 6}},
        {"fr", "ctrl+shift+minus", Qt::Key_6, "ctrl+minus", {2, 9}},
    };
    for (const auto& m : markers) {
        SCOPED_TRACE(std::string(m.layout) + " " + m.set + ", " + m.go);
        layout(m.layout);
        ed.setCaretPos(m.at);
        EXPECT_EQ(pressed(m.set), m.setGives);
        ed.setCaretPos({1, 1});
        pressed(m.go);
        EXPECT_EQ(ed.caretPos(), m.at);
    }
    // The German keyboard's + and - keys, beside the row.
    layout("de");
    EXPECT_EQ(pressed("ctrl+plus"), Qt::Key_Plus);
    EXPECT_EQ(tabs().document(1).font().pointSize(), 11);
    EXPECT_EQ(pressed("ctrl+minus"), Qt::Key_Minus);
    EXPECT_EQ(tabs().document(1).font().pointSize(), 10);
    EXPECT_EQ(ed.text(), text);
}

// In a file too long to wrap at once, the position shown as Ctrl+W takes
// effect is already the screen line the editor counts once it is done.
TEST_F(OptionKeys, CtrlWInALongFileShowsTheRightScreenLineAtOnce)
{
    if (const std::string why = cannotPress(); !why.empty())
        GTEST_SKIP() << why;
    QByteArray text;
    for (int n = 1; n <= 50000; ++n)
        text += "line " + QByteArray::number(n) + " of words that the window wraps, once or twice over at its width\n";
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("optionkeys")) + QStringLiteral("/long.txt"), text);
    start(QStringList{file});
    window->resize(400, 500);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
    TextEditor& ed = *editor(1);
    ed.setFocus();
    ed.setCaretPos({40000, 3});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->statusPanel(1)->text() == QLatin1String("40000:3"); }, 5000))
        << window->statusPanel(1)->text().toStdString();

    ASSERT_EQ(press("ctrl+w", 3, QStringLiteral("Wrp")), "Wrp");
    const QString shown = window->statusPanel(1)->text();
    ASSERT_TRUE(ed.backgroundWrapping()) << "the editor finished too soon to tell";
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && ed.backgroundWrapping())
        QTest::qWait(20);
    ASSERT_FALSE(ed.backgroundWrapping());
    EXPECT_GT(ed.caretLine(), 40000);
    EXPECT_EQ(shown, QStringLiteral("%1:3").arg(ed.caretLine()));
    EXPECT_EQ(window->statusPanel(1)->text(), shown);
}

}  // namespace
