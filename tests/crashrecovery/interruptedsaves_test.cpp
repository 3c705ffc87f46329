// SPDX-License-Identifier: GPL-3.0-or-later
// Saves cut off while they rewrote a file in place, met at the next start.
#include "mainwindow/filetestutil.h"
#include "support/killedsave.h"

#include <unistd.h>

using InterruptedSavesTest = FileTest;

// A save killed while it rewrote a hard-linked file in place: the next start
// says that the file may be damaged, names the copy of its old text and opens
// it on Yes; the start after that says nothing.
TEST_F(InterruptedSavesTest, AStartAfterAnInPlaceSaveWasKilledOffersTheOldText)
{
    const QString file = makeFile(QStringLiteral("Linked.txt"), "old text\n");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(file + QStringLiteral(".twin")).constData()), 0);
    killMidRewrite(file, true);

    prompts.answers.push_back(Prompts::Answer::Yes);
    start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    const QStringList lines = prompts.asked[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << prompts.asked[0].text.toStdString();
    EXPECT_EQ(lines[0], file);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("may be damaged"))) << lines[1].toStdString();
    const QString copy = lines[2];
    EXPECT_EQ(testenv::readFile(copy), QByteArray("old text\n"));
    EXPECT_EQ(name(tabs().activeSlot()), copy);
    EXPECT_EQ(editor(tabs().activeSlot())->textBytes(), QByteArrayView("old text\n"));

    window.reset();
    prompts.asked.clear();
    start();
    EXPECT_TRUE(prompts.asked.empty()) << prompts.lastText().toStdString();
    EXPECT_TRUE(QFile::exists(copy));
}
