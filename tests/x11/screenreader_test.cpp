// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of the window as a screen reader hears it: read over the
// accessibility bus (AT-SPI) from a window of this process, as Orca reads it.
#include "atspitree.h"
#include "core/columnmenu.h"
#include "support/mainwindowfixture.h"
#include "x11env.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

using atspi::Node;

// Runs the main window and reads it back over the accessibility bus within one process. Each test
// calls startOnTheBus first, changes the window through its commands, then takes a snapshot with
// read() and searches it with named() and namesOf(). The nodes these find belong to the snapshot,
// so it must outlive every pointer into it.
class ScreenReader : public MainWindowTest {
protected:
    void SetUp() override
    {
        // Checked before the base fixture is set up: GTEST_SKIP returns from SetUp at once, and
        // GoogleTest then leaves out the test body.
        if (const std::string why = x11env::accessibilitySkipReason(); !why.empty())
            GTEST_SKIP() << why;
        MainWindowTest::SetUp();
    }
    // The window with a file in tab 1, shown and on the bus.
    void startOnTheBus()
    {
        const QString dir = testenv::freshDir(QStringLiteral("reader"));
        start({testenv::writeFile(dir + QStringLiteral("/a.txt"), "some text\n")});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // qWaitFor keeps the event loop running while it polls, up to 10 seconds, so that Qt can
        // switch accessibility on; the bus is opened only after that.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
        // open() gives back an error text, so an empty string means success and anything else is
        // printed by the failed assertion.
        ASSERT_EQ(bus.open(), QString());
    }
    // The tree as it stands at the call. It does not follow the window afterwards, so a dialog
    // opened later needs a new read. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    Node read()
    {
        Node root;
        EXPECT_TRUE(bus.tree(root));
        return root;
    }
    // Role and name must both match exactly, capitals included. Null when no node matches, so
    // callers assert on the result before they follow it.
    static const Node* named(const Node& in, const QString& role, const QString& name)
    {
        return in.find([&](const Node& n) { return n.role == role && n.name == name; });
    }
    // Keeps repeated names, which the count of "Tabquill" labels in the About dialog relies on.
    static QStringList namesOf(const Node& in, const QString& role)
    {
        QStringList out;
        for (const Node* n : in.findAll([&](const Node& m) { return m.role == role; }))
            out << n->name;
        return out;
    }

    atspi::Tree bus;
};

TEST_F(ScreenReader, ToolbarStatusBarMenusTabsAndEditorsSayWhatTheyAre)
{
    startOnTheBus();
    // Run before the snapshot is taken: the toggle, the menu item and the status panel checked
    // below must all show wrapping to the window as on.
    window->runCommand(QStringLiteral("Wordwrap1Click"));
    // Captions the menus set as they open.
    for (const char* handler : {"Quick1Click", "SystemFiles1Click", "Global1Click"})
        window->runCommand(QString::fromLatin1(handler));
    const Node root = read();
    const Node* frame = named(root, QStringLiteral("frame"), QStringLiteral("Tabquill"));
    ASSERT_NE(frame, nullptr);

    // The toolbar's buttons and toggles are named by their short hints.
    const Node* toolbar = named(*frame, QStringLiteral("tool bar"), QStringLiteral("Toolbar"));
    ASSERT_NE(toolbar, nullptr);
    // Just the first nine buttons are compared, in order; the font buttons further along are
    // looked up by name.
    EXPECT_EQ(namesOf(*toolbar, QStringLiteral("push button")).mid(0, 9),
              (QStringList{"Close", "Open", "Save", "Print", "Cut", "Copy", "Paste", "Find", "Macro"}));
    const Node* find = named(*toolbar, QStringLiteral("push button"), QStringLiteral("Find"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->description, "Find text [F4]");
    // Capitals tell this toggle, "Word wrap", from the menu's "Word Wrap" found further down.
    const Node* wrap = named(*toolbar, QStringLiteral("check box"), QStringLiteral("Word wrap"));
    const Node* paper = named(*toolbar, QStringLiteral("check box"), QStringLiteral("Wrap to paper"));
    ASSERT_TRUE(wrap && paper);
    EXPECT_TRUE(wrap->has(atspi::Checked));
    EXPECT_FALSE(paper->has(atspi::Checked));
    EXPECT_NE(named(*toolbar, QStringLiteral("push button"), QStringLiteral("Larger font")), nullptr);
    EXPECT_NE(named(*toolbar, QStringLiteral("push button"), QStringLiteral("Smaller font")), nullptr);

    // A status bar whose panels say what they mean.
    const Node* status = named(*frame, QStringLiteral("status bar"), QStringLiteral("Status bar"));
    ASSERT_NE(status, nullptr);
    QStringList panels, meanings;
    for (const Node& panel : status->children) {
        panels << panel.name;
        meanings << panel.description;
    }
    EXPECT_EQ(panels, (QStringList{"Line 1, column 1", "Not modified", "Word wrap to the window", "No auto indent",
                                   "Left margin 0, right margin 0, tab size 8", tabs().document(1).name()}));
    EXPECT_EQ(meanings, (QStringList{"Position", "Modified mark", "Wrap mode", "Auto indent", "Margins and tab size",
                                     "File"}));

    // Checkable items are check boxes that say whether they are on, also while
    // their menu is closed; no item's name carries its key.
    const Node* wordWrap = named(*frame, QStringLiteral("check box"), QStringLiteral("Word Wrap"));
    const Node* paperWrap = named(*frame, QStringLiteral("check box"), QStringLiteral("Paper Wrap"));
    const Node* toolbarItem = named(*frame, QStringLiteral("check box"), QStringLiteral("Toolbar"));
    ASSERT_TRUE(wordWrap && paperWrap && toolbarItem);
    EXPECT_TRUE(wordWrap->has(atspi::Checked));
    EXPECT_FALSE(paperWrap->has(atspi::Checked));
    EXPECT_TRUE(toolbarItem->has(atspi::Checked));
    // The parent's role shows that the node found is the item in a menu and not a toggle on the
    // toolbar.
    EXPECT_EQ(wordWrap->parent->role, "popup menu");
    EXPECT_NE(named(*frame, QStringLiteral("menu item"), QStringLiteral("Delete")), nullptr);

    // Tabs and editors: an untitled one without the caption's blanks.
    EXPECT_EQ(namesOf(*frame, QStringLiteral("page tab")),
              (QStringList{"a.txt", "Untitled 2", "Untitled 3", "Untitled 4", "Untitled 5", "Untitled 6", "Untitled 7",
                           "Untitled 8"}));
    EXPECT_NE(named(*frame, QStringLiteral("text"), QStringLiteral("Untitled 2")), nullptr);

    // Nothing a reader lands on is nameless or named with a key or with padding.
    // Menu items hidden until the program fills them (recent files, Quick) are not reached.
    QSet<QString> hiddenItems;
    // Hidden items are remembered by bus path, built from the accessible's unique id, because that
    // can be compared with a node's path whatever the item is called.
    for (QAction* action : window->menus().actions())
        if (!action->isVisible())
            hiddenItems << QStringLiteral("/org/a11y/atspi/accessible/%1")
                               .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(action)));
    const QStringList spoken{"push button", "check box", "menu item", "page tab", "text", "label", "combo box", "list"};
    for (const Node* n : frame->findAll([&](const Node& m) { return spoken.contains(m.role); })) {
        // A scroll area's inner parts are not reached.
        if ((n->parent && n->parent->role == QStringLiteral("text")) || hiddenItems.contains(n->path))
            continue;
        EXPECT_FALSE(n->name.isEmpty()) << n->trail().toStdString();
        // Qt separates an action's text from its key with a tab, so a tab in the name means that
        // the key is read out with it.
        EXPECT_FALSE(n->name.contains(QLatin1Char('\t'))) << n->trail().toStdString();
        EXPECT_EQ(n->name, n->name.trimmed()) << n->trail().toStdString();
    }
}

TEST_F(ScreenReader, NotesIsAWindowOfItsOwnAndDialogsNameTheirControls)
{
    startOnTheBus();
    window->runCommand(QStringLiteral("Notes1Click"));
    Node root = read();
    const Node* notes = named(root, QStringLiteral("frame"), QStringLiteral("Notes"));
    ASSERT_NE(notes, nullptr) << "the application's windows are not a frame named Notes";
    // A direct child of the application, beside the main frame; the notes' text must then not turn
    // up under the main frame as well.
    EXPECT_EQ(notes->parent, &root);
    EXPECT_NE(named(*notes, QStringLiteral("text"), QStringLiteral("Tabquill notes")), nullptr);
    const Node* frame = named(root, QStringLiteral("frame"), QStringLiteral("Tabquill"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(named(*frame, QStringLiteral("text"), QStringLiteral("Tabquill notes")), nullptr);

    // About reads its title once.
    QStringList aboutLabels;
    // The step is queued before the command that opens the dialog. It copies names out, since its
    // tree and the nodes in it are gone when the step returns.
    prompts.dialogs.push_back([&](QDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const Node tree = read();
        if (const Node* about = named(tree, QStringLiteral("dialog"), QStringLiteral("About")))
            aboutLabels = namesOf(*about, QStringLiteral("label"));
    });
    window->runCommand(QStringLiteral("About1Click"));
    // Exactly one: none would also fail, as it does when no About dialog is found and the list
    // stays empty.
    EXPECT_EQ(aboutLabels.count(QStringLiteral("Tabquill")), 1) << aboutLabels.join(QLatin1Char('|')).toStdString();

    // File Filters: the list has a name; the filter's boxes are known by theirs, not by their text.
    QStringList lists, boxes, values;
    prompts.dialogs.push_back([&](QDialog& filters) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&filters));
        const Node tree = read();
        if (const Node* dialog = named(tree, QStringLiteral("dialog"), QStringLiteral("File Filters")))
            for (const Node& child : dialog->children)
                if (child.role == QStringLiteral("list"))
                    lists << child.name;
        // Queued before the click that opens the second dialog, and at the front, ahead of any
        // step still waiting.
        prompts.dialogs.push_front([&](QDialog& edit) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
            const Node inner = read();
            if (const Node* dialog = named(inner, QStringLiteral("dialog"), QStringLiteral("File Filter")))
                boxes = namesOf(*dialog, QStringLiteral("combo box"));
            // The texts come from the widgets and the names from the bus, so the checks below show
            // that a box holding "Text Files" is still announced as "Filter text".
            for (const QComboBox* box : edit.findChildren<QComboBox*>())
                values << box->currentText();
        });
        filters.findChild<QPushButton*>(QStringLiteral("Editbtn"))->click();
    });
    window->runCommand(QStringLiteral("FileFilters1Click"));
    EXPECT_EQ(lists, QStringList{"Filters"});
    EXPECT_EQ(boxes, (QStringList{"Filter text", "Filter patterns"}));
    EXPECT_EQ(values, (QStringList{"Text Files", "*.txt"}));
}

TEST_F(ScreenReader, TheMacroPopupIsAMenuOfItsLetters)
{
    startOnTheBus();
    window->runCommand(QStringLiteral("Macro1Click"));
    ColumnMenu* popup = window->macroPopup();
    ASSERT_TRUE(popup->isVisible());
    Node menu;
    // Reads from the popup itself, so that its items are the direct children of the root.
    ASSERT_TRUE(bus.tree(popup, menu));
    EXPECT_EQ(menu.role, "popup menu");
    QStringList items{"Edit Text Macros"};
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        items << QString(QLatin1Char(letter));
    QStringList heard;
    for (const Node& item : menu.children) {
        EXPECT_EQ(item.role, "menu item") << item.name.toStdString();
        // Blanks around a letter are allowed here, unlike in the names of the main window.
        heard << item.name.trimmed();
    }
    // 27 items in this order: the edit command, then A to Z.
    EXPECT_EQ(heard, items);
    popup->hide();
}

}  // namespace
