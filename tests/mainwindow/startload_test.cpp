// SPDX-License-Identifier: GPL-3.0-or-later
// The first command-line file is read while start-up builds the window.
#include "filetestutil.h"

#include "app/singleinstance.h"
#include "core/documentsbusy.h"

#include <QCoreApplication>

using StartLoadTest = FileTest;

// From its start to its finish the load holds the busy guard, so nothing
// that changes documents runs on the half-read text; the finish keeps the
// open routine's rules: the tab, the file's record applied once the text is
// in, the Recent list and the caption.
TEST_F(StartLoadTest, APreparedFileOpensByTheOpenRulesAndHoldsTheGuardMeanwhile)
{
    const QString file = makeFile(QStringLiteral("Lines.txt"), "one\ntwo\nthree\nfour\n");
    start();
    openInto(1, file);
    editor(1)->setCaretPos({3, 2});
    ASSERT_EQ(files().Close(tabs().document(1)), Proceed::Go);   // writes the file's record

    start();
    const QList<OpenRequest> requests{{false, file}};
    files().PrepareCommandLineFiles(requests);
    EXPECT_TRUE(DocumentsBusy::active());
    bool ran = false;
    DocumentsBusy::whenIdle(window.get(), [&ran] { ran = true; });
    EXPECT_EQ(files().OpenCommandLineFiles(requests), 1);
    EXPECT_FALSE(DocumentsBusy::active());
    EXPECT_FALSE(ran);   // it waited for the load, and runs from the event loop
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);

    EXPECT_EQ(name(1), file);
    EXPECT_EQ(tabs().tabText(1), QStringLiteral("Lines.txt"));
    EXPECT_EQ(editor(1)->paragraphCount(), 5);
    EXPECT_EQ(editor(1)->caretPos(), (TextPos{3, 2}));
    EXPECT_FALSE(editor(1)->modified());
    EXPECT_EQ(files().recent().entry(1), file);
}

// A load the open does not come to (other files, or its file gone meanwhile)
// is dropped: the guard goes, and the tab gets what the open routine gives it.
TEST_F(StartLoadTest, APreparedLoadTheOpenDoesNotUseIsDropped)
{
    const QString a = makeFile(QStringLiteral("a.txt"), "a\n");
    const QString b = makeFile(QStringLiteral("b.txt"), "b\n");
    start();
    files().PrepareCommandLineFiles({{false, a}});
    ASSERT_TRUE(DocumentsBusy::active());
    EXPECT_EQ(files().OpenCommandLineFiles({{false, b}}), 1);
    EXPECT_FALSE(DocumentsBusy::active());
    EXPECT_EQ(name(1), b);
    EXPECT_EQ(editor(1)->paragraphText(1), QStringLiteral("b"));

    start();
    files().PrepareCommandLineFiles({{false, a}});
    ASSERT_TRUE(QFile::remove(a));
    EXPECT_EQ(files().OpenCommandLineFiles({{false, a}}), 1);
    EXPECT_FALSE(DocumentsBusy::active());
    EXPECT_EQ(name(1), a);
    EXPECT_TRUE(editor(1)->isEmpty());   // a new file of that name, as the open routine makes it
}
