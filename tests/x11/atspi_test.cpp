// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a screen reader meets it: over the accessibility bus (AT-SPI),
// and through the events Qt hands to that bus.
#include "editor/editoraccessible.h"
#include "editor/texteditor.h"
#include "support/testenv.h"
#include "x11env.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks the editor's accessibility from two sides. The first test asks over the real
// accessibility bus, running dbus-send as a separate process, and reads back name, text and caret.
// The second puts its own handler in place of Qt's and records the events that typing and deleting
// produce. Both use a fixture that shows an editor and waits until accessibility is active. The
// bus calls are answered by this very process, so its event loop must keep turning while dbus-send
// runs. This string keeps the error output of the latest dbus-send for failure messages.
QString lastError;

// Runs dbus-send while this process keeps answering the bus.
QString dbusSend(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("dbus-send"), arguments);
    QElapsedTimer clock;
    clock.start();
    // qWait handles events between looks at the process. A blocking wait would leave calls to our
    // own editor unanswered until dbus-send gave up.
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 10000)
        QTest::qWait(10);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
    lastError = QString::fromUtf8(process.readAllStandardError());
    // An empty result stands for a failed call as well as for an empty reply, so callers test for
    // emptiness.
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

class EditorOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so a test never runs with the editor still
        // unset.
        if (const std::string why = x11env::accessibilitySkipReason(); !why.empty())
            GTEST_SKIP() << why;
        ed = std::make_unique<TextEditor>();
        ed->resize(500, 300);
        ed->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
        // Qt's bridge asks the session bus for the accessibility bus without waiting for the answer.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "the accessibility bus runs, so Qt should talk to it";
    }

    void load(const QByteArray& bytes)
    {
        ed->setTrimEnds(false);
        // A failed check here ends this helper, not the calling test, but the test is still marked
        // as failed.
        ASSERT_TRUE(ed->loadFile(testenv::writeFile(testenv::freshDir(QStringLiteral("atspi")) + QStringLiteral("/t.txt"), bytes)));
    }

    std::unique_ptr<TextEditor> ed;
};

TEST_F(EditorOnScreen, AScreenReaderReadsNameTextLineAndCaretOverTheBus)
{
    // The accented letter takes two bytes in UTF-8 but is one character. The offsets expected
    // below therefore differ from byte offsets.
    load("first line\nsecond \xC3\xA9 line\nthird\n");
    ed->setAccessibleName(QStringLiteral("notes.txt"));
    ed->setCaretPos(TextPos{2, 3});
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(ed.get());
    // Makes sure Qt hands out the editor's own interface and not a general one for widgets.
    ASSERT_NE(dynamic_cast<EditorAccessible*>(iface), nullptr);
    // Qt's bridge names its objects by this id, so the path can be built without walking the tree.
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(iface));

    // The accessibility bus is separate from the session bus, which is asked for its address. The
    // reply is trimmed to serve as a command line argument.
    const QString bus = dbusSend({QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
                                  QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                  QStringLiteral("org.a11y.Bus.GetAddress")})
                            .trimmed();
    ASSERT_FALSE(bus.isEmpty());
    const QString address = QStringLiteral("--bus=") + bus;
    // The applications the registry knows; ours is the one that has the editor's
    // path. The bridge joins the registry shortly after start-up.
    QString apps, text, app;
    QElapsedTimer clock;
    clock.start();
    while (app.isEmpty() && clock.elapsed() < 10000) {
        apps = dbusSend({address, QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.atspi.Registry"),
                         QStringLiteral("/org/a11y/atspi/accessible/root"), QStringLiteral("org.a11y.atspi.Accessible.GetChildren")});
        for (const QString& line : apps.split(QLatin1Char('\n'))) {
            // Takes what stands between the first pair of quotes. Unique bus names begin with a
            // colon, so object paths and other lines of the reply are passed over.
            const QString name = line.trimmed().section(QLatin1Char('"'), 1, 1);
            if (!name.startsWith(QLatin1Char(':')))
                continue;
            // Offsets 0 to -1 ask for the whole text. An application that has no such object
            // answers with an error, which arrives here as an empty string, and the search goes
            // on.
            text = dbusSend({address, QStringLiteral("--print-reply=literal"), QStringLiteral("--dest=") + name, path,
                             QStringLiteral("org.a11y.atspi.Text.GetText"), QStringLiteral("int32:0"), QStringLiteral("int32:-1")});
            if (!text.isEmpty()) {
                app = name;
                break;
            }
        }
        // Not found yet: wait a little and ask the registry again, for up to 10 seconds in all.
        if (app.isEmpty())
            QTest::qWait(100);
    }
    ASSERT_FALSE(app.isEmpty()) << "no application on the bus has the editor; registry said: " << apps.toStdString()
                                << lastError.toStdString();
    // Trimming also takes off the text's last line end, so the expected text has none.
    EXPECT_EQ(text.trimmed(), QString::fromUtf8("first line\nsecond \xC3\xA9 line\nthird"));

    // Reads one property from the application found above. The reply is padded with blanks, which
    // simplified() reduces to one.
    auto property = [&](const char* interface, const char* name) {
        return dbusSend({address, QStringLiteral("--print-reply=literal"), QStringLiteral("--dest=") + app, path,
                         QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                         QStringLiteral("string:") + QLatin1String(interface), QStringLiteral("string:") + QLatin1String(name)})
            .simplified();
    };
    EXPECT_EQ(property("org.a11y.atspi.Accessible", "Name"), "variant notes.txt");
    EXPECT_EQ(property("org.a11y.atspi.Text", "CaretOffset"), "variant int32 13");
    // 11 + 14 + 6 characters, line ends included. Counting bytes would give 32.
    EXPECT_EQ(property("org.a11y.atspi.Text", "CharacterCount"), "variant int32 31");
    // The line at the caret (boundary 5: the start of a line).
    const QString line = dbusSend({address, QStringLiteral("--print-reply=literal"), QStringLiteral("--dest=") + app, path,
                                   QStringLiteral("org.a11y.atspi.Text.GetTextAtOffset"), QStringLiteral("int32:13"),
                                   QStringLiteral("uint32:5")});
    EXPECT_TRUE(line.contains(QString::fromUtf8("second \xC3\xA9 line\n"))) << line.toStdString();
    // The reply carries the line's start and end as well: from 11 to 11 + 14 = 25, its line end
    // included.
    EXPECT_TRUE(line.contains(QStringLiteral("int32 11"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("int32 25"))) << line.toStdString();
}

// Events are sent only while an assistive technology listens.
std::vector<std::unique_ptr<QAccessibleEvent>>* captured = nullptr;

void capture(QAccessibleEvent* event)
{
    // Events that arrive while no list is set are dropped.
    if (!captured)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        // The event belongs to the sender and may be gone after this call, so a copy of the same
        // type is kept.
        captured->push_back(std::make_unique<QAccessibleTextInsertEvent>(e->object(), e->changePosition(), e->textInserted()));
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        captured->push_back(std::make_unique<QAccessibleTextRemoveEvent>(e->object(), e->changePosition(), e->textRemoved()));
        break;
    }
    case QAccessible::TextCaretMoved: {
        auto* e = static_cast<QAccessibleTextCursorEvent*>(event);
        captured->push_back(std::make_unique<QAccessibleTextCursorEvent>(e->object(), e->cursorPosition()));
        break;
    }
    // Focus changes and other events are left out, so the list holds just three types.
    default:
        break;
    }
}

TEST_F(EditorOnScreen, TypingAndDeletingSendTextAndCaretEvents)
{
    // The literal is in two pieces because a and b are hex digits and would be read as part of the
    // escape before them. The euro sign is three bytes but one character, and the line end counts
    // as two.
    load("\xE2\x82\xAC" "ab\r\ncd");
    std::vector<std::unique_ptr<QAccessibleEvent>> events;
    captured = &events;
    // The old handler is kept to be put back at the end. Until then events go to capture alone.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(capture);
    ed->setFocus();
    // A caret event goes out with the next screen update, which a loaded
    // machine can hold back: wait for each one rather than a fixed time.
    const auto caretAt = [&events](int position) {
        // Looks at the last event, so an edit's text event has to come before its caret event. The
        // check for an empty list must stay in front of back().
        return QTest::qWaitFor([&events, position] {
            return !events.empty() && events.back()->type() == QAccessible::TextCaretMoved
                   && static_cast<QAccessibleTextCursorEvent*>(events.back().get())->cursorPosition() == position;
        }, 10000);
    };
    ed->setCaretPos(TextPos{2, 2});   // between c and d: byte 8, offset 6
    EXPECT_TRUE(caretAt(6));
    // Forgets the events of focusing and placing the caret, so that the list starts with the first
    // key.
    events.clear();
    // Built by hand so that the key press carries the accented letter as its text.
    QKeyEvent eAcute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(ed.get(), &eAcute);
    EXPECT_TRUE(caretAt(7));
    // The caret is awaited after every key. Without that, two edits could share one screen update
    // and the caret event between them would be missing.
    QTest::keyClick(ed.get(), Qt::Key_Backspace);
    EXPECT_TRUE(caretAt(6));
    QTest::keyClick(ed.get(), Qt::Key_Backspace);
    EXPECT_TRUE(caretAt(5));
    // A stray event would go out with the next screen update: make one.
    ed->repaint();
    QCoreApplication::processEvents();
    // The handler and the pointer are reset before the test ends, because the list they lead to is
    // a local variable.
    QAccessible::installUpdateHandler(previous);
    captured = nullptr;

    QStringList seen;
    for (const auto& e : events) {
        if (e->type() == QAccessible::TextInserted) {
            auto* ins = static_cast<QAccessibleTextInsertEvent*>(e.get());
            seen << QStringLiteral("insert %1 %2").arg(ins->changePosition()).arg(ins->textInserted());
        } else if (e->type() == QAccessible::TextRemoved) {
            auto* rem = static_cast<QAccessibleTextRemoveEvent*>(e.get());
            seen << QStringLiteral("remove %1 %2").arg(rem->changePosition()).arg(rem->textRemoved());
        } else {
            // Whatever is neither insert nor remove must be a caret event, as capture keeps no
            // other type.
            seen << QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent*>(e.get())->cursorPosition());
        }
    }
    // Each edit gives a text event and then one caret event. The letter goes in at 6 and leaves
    // the caret at 7; the second Backspace removes the c at offset 5.
    EXPECT_EQ(seen, QStringList({QString::fromUtf8("insert 6 \xC3\xA9"), "caret 7", QString::fromUtf8("remove 6 \xC3\xA9"),
                                 "caret 6", "remove 5 c", "caret 5"}));
}

}  // namespace
