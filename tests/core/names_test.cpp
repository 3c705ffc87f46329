// SPDX-License-Identifier: GPL-3.0-or-later
// Every name that ties the menu table, the refresh rules, the toolbar and the
// command registry together must exist: a misspelt handler or item name would
// otherwise disable an item, or leave a rule without effect, without a word.
#include "core/commandnames.h"
#include "core/commandregistry.h"
#include "core/menubuilder.h"
#include "core/menutable.h"
#include "core/pendingfeatures.h"
#include "support/mainwindowfixture.h"
#include "view/refresh.h"
#include "view/toolbar.h"

#include <QAction>
#include <QSet>

namespace {

using RowsOf = std::span<const menu::Row> (*)();
const RowsOf allTables[] = {menu::mainMenuRows, menu::editorPopupRows, menu::toolbarPopupRows,
                            menu::macroPopupRows};

QSet<QString> pending()
{
    QSet<QString> names;
    for (const char* name : menu::pendingHandlers)
        names.insert(QString::fromLatin1(name));
    return names;
}

// Handlers the table and the toolbar name, with where they are named.
QMap<QString, QString> namedHandlers()
{
    QMap<QString, QString> handlers;
    for (RowsOf rows : allTables)
        for (const menu::Row& row : rows())
            if (!row.handler.isEmpty())
                handlers.insert(row.handler, QStringLiteral("menu row ") + row.name);
    for (const view::ToolbarControl& c : view::toolbarControls())
        if (!c.handler.empty())
            handlers.insert(c.handler.toString(), QStringLiteral("toolbar ") + QString::fromLatin1(c.name));
    // The size spinner's two arrows run a handler each.
    for (const char* arrow : {"sbSizeUpClick", "sbSizeDownClick"})
        handlers.insert(QString::fromLatin1(arrow), QStringLiteral("toolbar sbSize"));
    return handlers;
}

}  // namespace

class NamesTest : public MainWindowTest {};

TEST_F(NamesTest, EveryHandlerIsRegisteredOrListedAsPendingAndNoListedOneIsBuilt)
{
    TEditfrm& w = start();
    const QMap<QString, QString> named = namedHandlers();
    const QSet<QString> waiting = pending();
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        EXPECT_TRUE(w.commands().has(it.key()) || waiting.contains(it.key()))
            << it.value().toStdString() << " names handler " << it.key().toStdString()
            << ", which is neither registered nor pending";
    for (const QString& name : waiting) {
        EXPECT_FALSE(w.commands().has(name)) << name.toStdString() << " is built: take it off the pending list";
        EXPECT_TRUE(named.contains(name)) << name.toStdString() << " is pending but named nowhere";
    }
}

TEST_F(NamesTest, EveryRegisteredOrListedHandlerIsNamedByARowOrAButton)
{
    TEditfrm& w = start();
    const QMap<QString, QString> named = namedHandlers();
    // Menus that bring their items up to date as they open run these.
    const QSet<QString> onOpening{QStringLiteral("Quick1Click"),     QStringLiteral("SystemFiles1Click"),
                                  QStringLiteral("Global1Click"),    QStringLiteral("PopupMenu1Popup"),
                                  QStringLiteral("PopupMenu2Popup"), QStringLiteral("PopupMenu3Popup")};
    for (const QString& name : w.commands().names())
        EXPECT_TRUE(named.contains(name) || onOpening.contains(name))
            << "registered handler " << name.toStdString() << " is named nowhere";
    // A name left in commandnames.h after its rows went would let a new row
    // misspell its way onto it.
    for (std::string_view name : commands::names) {
        const QString listed = QString::fromLatin1(name.data(), qsizetype(name.size()));
        EXPECT_TRUE(named.contains(listed) || onOpening.contains(listed))
            << "listed handler " << listed.toStdString() << " is named nowhere";
    }
}

TEST_F(NamesTest, ItemNamesAreUniqueAndEveryRuleAndHintNamesAnItem)
{
    TEditfrm& w = start();
    QSet<QString> seen;
    for (RowsOf rows : allTables)
        for (const menu::Row& row : rows()) {
            EXPECT_FALSE(seen.contains(row.name)) << "item name used twice: " << row.name.toStdString();
            seen.insert(row.name);
        }

    // The rules name their items; both switch states of each flag are walked
    // so that rules that only speak in one state are seen too.
    for (bool flag : {false, true}) {
        view::DocumentState d;
        d.untitled = d.modified = d.empty = d.hasSelection = d.canUndo = flag;
        d.wordWrap = d.wrapToWindow = d.autoIndent = d.ownFont = d.firstRecentNotEmpty = flag;
        using Rule = std::vector<view::ItemState> (*)(const view::DocumentState&);
        for (Rule rule : {view::fileMenuStates, view::editMenuStates, view::optionsMenuStates,
                          view::newFileDefaultsStates})
            for (const view::ItemState& state : rule(d))
                EXPECT_NE(w.menus().action(state.name), nullptr)
                    << "a refresh rule names the unknown item " << state.name.toStdString();
    }

    for (const view::ToolbarControl& c : view::toolbarControls()) {
        EXPECT_NE(w.toolbar().findChild<QWidget*>(QString::fromLatin1(c.name)), nullptr) << c.name;
        if (*c.longHintFrom) {
            EXPECT_NE(w.menus().action(QString::fromLatin1(c.longHintFrom)), nullptr)
                << c.name << " takes its hint from the unknown item " << c.longHintFrom;
        }
    }
}

TEST(MenuCaptions, TheAccessKeyIsTheLetterAfterASingleAmpersand)
{
    const std::pair<const char*, QChar> cases[] = {
        {"&Tab Size...", u't'}, {"Always &On Top", u'o'}, {"Save && &Quit", u'q'},
        {"R&&D", QChar()},      {"Edit Text Macros", QChar()}, {"trailing&", QChar()},
    };
    for (const auto& [caption, key] : cases)
        EXPECT_EQ(accessKey(QString::fromLatin1(caption)), key) << caption;
}
