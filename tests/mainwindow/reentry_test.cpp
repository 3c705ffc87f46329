// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing that changes documents runs while a load or a save shows its
// progress: a hand-off, a drop or a command that arrives then waits for it.
#include "filetestutil.h"

#include "app/singleinstance.h"
#include "core/documentsbusy.h"
#include "core/progressdisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

namespace {

class ReentryTest : public FileTest {
protected:
    // Lines of text, about the given size.
    QString bigFile(const QString& fileName, int megabytes)
    {
        QByteArray line("0123456789 the quick brown fox jumps over the lazy dog 0123456789\n");
        QByteArray bytes;
        bytes.reserve(megabytes << 20);
        while (bytes.size() < (megabytes << 20))
            bytes += line;
        return makeFile(fileName, bytes);
    }
    // Runs the event loop until nothing waits for a load or save any more.
    static void settle()
    {
        QElapsedTimer timer;
        timer.start();
        while ((DocumentsBusy::active() || DocumentsBusy::waiting() > 0) && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    // The event loop runs at the first progress report, in small pieces.
    ProgressDisplay::QuietTime quiet{0};
    TextEditor::LoadChunkSize chunk{4096};
};

TEST_F(ReentryTest, HandOffDuringALoadWaitsAndBothFilesArriveWhole)
{
    start();
    const QString big = bigFile(QStringLiteral("Big.txt"), 16);
    const QByteArray bigBytes = testenv::readFile(big);
    const QString small = makeFile(QStringLiteral("Small.txt"), "small\n");
    bool arrivedWhileBusy = false;
    QTimer::singleShot(0, window.get(), [&] {
        arrivedWhileBusy = DocumentsBusy::active();
        window->openHandedOver(small);
    });
    window->openHandedOver(big);
    settle();

    EXPECT_TRUE(arrivedWhileBusy) << "the request came after the load: the test proves nothing";
    EXPECT_EQ(name(1), big);
    EXPECT_EQ(name(2), small);
    EXPECT_EQ(editor(2)->paragraphText(1), QStringLiteral("small"));
    EXPECT_FALSE(editor(1)->modified());
    EXPECT_EQ(editor(1)->paragraphCount(), bigBytes.count('\n') + 1);
    // Saving what the tab holds gives back the file as it was.
    editor(1)->setModifiedFlag(true);
    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
    EXPECT_EQ(testenv::readFile(big), bigBytes);
}

TEST_F(ReentryTest, DropAndCommandDuringALoadRunAfterIt)
{
    start();
    const QString big = bigFile(QStringLiteral("Big.txt"), 8);
    const QString dropped = makeFile(QStringLiteral("Dropped.txt"), "dropped\n");
    int closesWhileBusy = -1;
    QTimer::singleShot(0, window.get(), [&] {
        // The Close command would empty the loading tab; the drop would pick it.
        // Other work may wait already (a file check after the window came up).
        const int before = DocumentsBusy::waiting();
        window->runCommand(QStringLiteral("New1Click"));
        closesWhileBusy = DocumentsBusy::waiting() - before;
        files().openDropped({dropped});
    });
    window->openHandedOver(big);
    settle();
    EXPECT_EQ(closesWhileBusy, 1);
    // After the load, in the order they came: Close emptied tab 1, and the
    // drop went into it.
    EXPECT_EQ(name(1), dropped);
    EXPECT_EQ(editor(1)->paragraphText(1), QStringLiteral("dropped"));
    EXPECT_TRUE(tabs().IsUntitled(2));
}

// The real hand-off: a second start connects while the first copy loads,
// waits until the load is over and its own file is open, and ends.
TEST_F(ReentryTest, SecondStartDuringALoadWaitsForIt)
{
    start();
    SingleInstance instance;
    ASSERT_EQ(instance.start(QString()), SingleInstance::Role::Running);
    window->listenTo(instance);
    const QString big = bigFile(QStringLiteral("Big.txt"), 16);
    const QByteArray bigBytes = testenv::readFile(big);
    const QString small = makeFile(QStringLiteral("Second.txt"), "second\n");
    QProcess second;
    QTimer::singleShot(0, window.get(), [&] {
        second.start(QStringLiteral(TABQUILL_BINARY), {small});
        // Keep the load going while the request comes in over the socket.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 1500 && second.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    });
    window->openHandedOver(big);
    QElapsedTimer timer;
    timer.start();
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(10);
    }
    ASSERT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(name(1), big);
    EXPECT_EQ(name(2), small);
    EXPECT_FALSE(editor(1)->modified());
    editor(1)->setModifiedFlag(true);
    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
    EXPECT_EQ(testenv::readFile(big), bigBytes);
}

TEST_F(ReentryTest, HandOffDuringASaveWaitsAndTheFileStaysWhole)
{
    start();
    const QString big = bigFile(QStringLiteral("Saved.txt"), 16);
    openInto(1, big);
    type(1, QStringLiteral("end\n"));
    const QByteArray expected = testenv::readFile(big) + "end\n";
    const QString small = makeFile(QStringLiteral("During.txt"), "during\n");
    bool arrivedWhileBusy = false;
    QTimer::singleShot(0, window.get(), [&] {
        arrivedWhileBusy = DocumentsBusy::active();
        window->openHandedOver(small);
    });
    EXPECT_EQ(files().Save(tabs().document(1)), SaveOutcome::Saved);
    settle();
    EXPECT_TRUE(arrivedWhileBusy) << "the request came after the save: the test proves nothing";
    EXPECT_EQ(testenv::readFile(big), expected);
    EXPECT_EQ(name(1), big);
    EXPECT_FALSE(editor(1)->modified());
    EXPECT_EQ(name(2), small);
}

}
