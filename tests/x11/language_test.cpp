// SPDX-License-Identifier: GPL-3.0-or-later
// The real program started in a German session: its menus, read over the
// accessibility bus as a screen reader reads them, are German. The machine
// needs no generated German locale: Qt reads the language from the environment.
#include "atspitree.h"
#include "support/testenv.h"
#include "x11env.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using atspi::Node;

TEST(Language, TheProgramStartsInTheUsersLanguageWithGermanMenus)
{
    if (const std::string why = x11env::accessibilitySkipReason(); !why.empty())
        GTEST_SKIP() << why;
    const QString file = testenv::writeFile(testenv::freshDir(QStringLiteral("language")) + QStringLiteral("/a.txt"),
                                            "Text\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TABQUILL_BINARY), {file});
    ASSERT_TRUE(program.waitForStarted());

    atspi::Tree bus;
    ASSERT_EQ(bus.open(program.processId()), QString());
    QStringList menus;
    const QStringList german{"Datei", "Bearbeiten", "Schnellzugriff", "Optionen", "Hilfe"};
    // The window's controls join the tree as the window is shown.
    (void)QTest::qWaitFor([&] {
        Node root;
        if (!bus.tree(root))
            return false;
        menus.clear();
        if (const Node* bar = root.find([](const Node& n) { return n.role == QStringLiteral("menu bar"); }))
            for (const Node& item : bar->children)
                menus << item.name;
        return menus == german;
    }, 20000);
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
    program.waitForFinished(1000);
    EXPECT_EQ(menus.join(QStringLiteral(", ")).toStdString(), german.join(QStringLiteral(", ")).toStdString());
}

}  // namespace
