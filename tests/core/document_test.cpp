// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/documentsbusy.h"
#include "core/document.h"
#include "support/qtprinters.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// Checks that work handed to DocumentsBusy::whenIdle is held back while a guard lives and later
// runs in order from the event loop, and that a Document keeps its name, tab size and file
// contents in step with the TextEditor it was given. The guard tests push numbers into a vector,
// so one comparison shows order, omissions and unwanted runs. They call settle() before comparing:
// deferred work needs the event loop, and several turns let work that queues more work finish too.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
}

TEST(DocumentsBusy, WorkWaitsForTheLastGuardAndRunsInOrderUnlessItsContextWentAway)
{
    std::vector<int> ran;
    QObject context;
    DocumentsBusy::whenIdle(&context, [&] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int>{0});   // idle: at once

    // Destroyed below while its work is still queued, so 99 must never reach the vector.
    auto gone = std::make_unique<QObject>();
    {
        DocumentsBusy outer;
        {
            DocumentsBusy inner;
            DocumentsBusy::whenIdle(&context, [&] { ran.push_back(1); });
            DocumentsBusy::whenIdle(gone.get(), [&] { ran.push_back(99); });
        }
        // The inner guard has ended but the outer one still lives: guards nest, and only the last
        // one to end frees the queue.
        EXPECT_TRUE(DocumentsBusy::active());
        DocumentsBusy::whenIdle(&context, [&] { ran.push_back(2); });
        settle();
        EXPECT_EQ(ran.size(), 1u);
        gone.reset();
    }
    // Not from the guard's end itself, but from the event loop.
    EXPECT_EQ(ran.size(), 1u);
    // Arriving before the queue ran, it keeps its place behind it.
    DocumentsBusy::whenIdle(&context, [&] { ran.push_back(3); });
    settle();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    // The entry whose context was destroyed must not stay counted as waiting either.
    EXPECT_EQ(DocumentsBusy::waiting(), 0);
}

TEST(DocumentsBusy, WorkThatStartsALoadMakesTheRestWait)
{
    std::vector<int> ran;
    QObject context;
    {
        DocumentsBusy busy;
        DocumentsBusy::whenIdle(&context, [&] {
            DocumentsBusy load;
            ran.push_back(1);
            // With the load guard alive, these turns of the event loop are where 3 could slip in
            // between 1 and 2.
            settle();   // a load's progress runs the event loop
            ran.push_back(2);
        });
        DocumentsBusy::whenIdle(&context, [&] { ran.push_back(3); });
    }
    settle();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(Document, NameGivesCaptionTabTextAndTheEditorsAccessibleName)
{
    TextEditor editor;
    Document doc(3, editor);
    EXPECT_TRUE(doc.isUntitled());
    EXPECT_EQ(doc.name(), UntitledName(3));
    EXPECT_EQ(editor.accessibleName(), "Untitled 3");   // the caption's blanks are not read
    int changes = 0;
    QObject::connect(&doc, &Document::nameChanged, &doc, [&changes] { ++changes; });
    doc.setName(QStringLiteral("/home/u/Fifteen-chars.x"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(doc.isUntitled());
    // The name has 15 characters, one too many: the first 12 are stored, and two dots bring the
    // shown text to 14.
    EXPECT_EQ(doc.caption(), (TabCaption{QStringLiteral("Fifteen-char"), QStringLiteral("Fifteen-char..")}));
    EXPECT_EQ(editor.accessibleName(), QStringLiteral("/home/u/Fifteen-chars.x"));
    doc.makeUntitled();
    EXPECT_EQ(doc.caption().shown, UntitledName(3));
    EXPECT_EQ(editor.accessibleName(), "Untitled 3");
}

TEST(Document, TabSizeKeepsTheOwnValueAndShowsTheEffectiveOne)
{
    TextEditor editor;
    Document doc(1, editor);
    // An own value of -1 defers to the default in the second argument, here 5.
    doc.setTabSize(-1, 5);
    EXPECT_EQ(doc.tabSize(), -1);
    EXPECT_EQ(editor.tabSize(), 5);
    doc.setTabSize(4, 5);
    EXPECT_EQ(editor.tabSize(), 4);
    // The editor stood at 4 before this, so the 8 is a real fallback and not a leftover.
    doc.setTabSize(-1, 99);   // a default the editor cannot take
    EXPECT_EQ(editor.tabSize(), 8);
}

TEST(Document, LoadAndSaveAreRefusedWhileAnotherRunsAndTouchNothing)
{
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("doc")) + QStringLiteral("/a.txt"), "disk\n");
    TextEditor editor;
    Document doc(1, editor);
    ASSERT_TRUE(doc.load(file).ok());
    // An unsaved edit makes both refusals visible: a load that ran would drop "typed ", a save
    // that ran would put it on disk.
    editor.replaceHighlight(QStringLiteral("typed "));
    {
        DocumentsBusy elsewhere;
        EXPECT_EQ(doc.load(file).status, IoStatus::Busy);
        EXPECT_EQ(doc.save(file, false).status, IoStatus::Busy);
    }
    EXPECT_EQ(doc.editor().paragraphText(1), QStringLiteral("typed disk"));
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(testenv::readFile(file), QByteArray("disk\n"));
    const IoResult saved = doc.save(file, false);
    EXPECT_TRUE(saved.ok()) << saved.reason.toStdString();
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(testenv::readFile(file), QByteArray("typed disk\n"));
}
