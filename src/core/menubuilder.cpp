// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/menubuilder.h"

#include "core/accessibility.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

// Turns the flat rows of the menu table into Qt menus and actions. buildMenuBar and buildPopup
// hand the rows to buildItems, which follows their depth numbers, calls itself for submenus and
// has makeAction create the items; triggering an item passes its row to the one trigger callback.
// What is built is filed under its row's name in shared hashes, so names have to differ across all
// menus of one builder. The rows are kept by pointer and must outlive it.
QString shortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QChar accessKey(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
        // Steps over the second "&" of a pair: "A&&B &C" passes the pair and yields "c".
        ++i;
    }
    return {};
}

MenuBuilder::MenuBuilder(QWidget* shortcutHome, Trigger trigger)
    : shortcutHome_(shortcutHome), trigger_(std::move(trigger))
{
}

QAction* MenuBuilder::makeAction(QWidget* owner, const menu::Row& row)
{
    const QString caption = menu::translated(row.caption);
    const QString hint = menu::translated(row.hint);
    auto* action = new QAction(caption, owner);
    action->setObjectName(row.name);
    action->setStatusTip(longHint(hint));
    action->setToolTip(shortHint(hint));
    action->setCheckable(row.flags & menu::Checkable);
    if (row.flags & menu::Checkable)
        accessibility::announceChecks(action);
    if (row.flags & menu::NewColumn)
        action->setProperty("tqNewColumn", true);   // read by ColumnMenu
    if (!row.shortcut.isEmpty()) {
        QList<QKeySequence> keys{QKeySequence::fromString(row.shortcut, QKeySequence::PortableText)};
        // Enter on the keypad counts as Return.
        if (row.shortcut.endsWith(QLatin1String("Return"))) {
            // "Ctrl+Return" also gets "Ctrl+Enter"; Qt calls the keypad's key Enter.
            QString enter = row.shortcut;
            enter.replace(QLatin1String("Return"), QLatin1String("Enter"));
            keys.append(QKeySequence::fromString(enter, QKeySequence::PortableText));
        }
        if (row.flags & menu::ShownOnly) {
            // Only shown beside the caption; the key belongs to an earlier item.
            action->setText(caption + QLatin1Char('\t') + keys.first().toString(QKeySequence::NativeText));
        } else {
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
    // The connection holds this builder and the row's address, so both must still exist whenever
    // the action fires.
    const menu::Row* rowPtr = &row;
    QObject::connect(action, &QAction::triggered, owner, [this, rowPtr] { trigger_(*rowPtr); });
    actions_.insert(row.name, action);
    rows_.insert(row.name, &row);
    return action;
}

// Takes rows from position at for as long as they have the given depth. The position is shared by
// reference: a submenu's call uses up the deeper rows, and the caller goes on behind them. A row
// of another depth ends the loop, so a depth that jumps by two would stop the build there.
void MenuBuilder::buildItems(QMenu* menu, std::span<const menu::Row> rows, std::size_t& at, int depth,
                             bool hidden, QList<QAction*> parents)
{
    while (at < rows.size() && rows[at].depth == depth) {
        const menu::Row& row = rows[at++];
        const bool rowHidden = hidden || (row.flags & menu::Invisible);
        if (row.flags & menu::Separator) {
            QAction* separator = menu->addSeparator();
            separator->setObjectName(row.name);
            separator->setStatusTip(row.hint);
            separator->setVisible(!(row.flags & (menu::Invisible | menu::StartsHidden)));
            actions_.insert(row.name, separator);
            rows_.insert(row.name, &row);
            continue;
        }
        if (row.flags & menu::Submenu) {
            auto* sub = new QMenu(menu::translated(row.caption), menu);
            sub->setObjectName(row.name);
            sub->menuAction()->setObjectName(row.name);
            sub->menuAction()->setStatusTip(longHint(menu::translated(row.hint)));
            sub->setToolTipsVisible(true);
            // A hidden submenu is not put into its parent menu but is still filed, so a lookup by
            // name finds it; its items go to shortcutHome.
            if (!rowHidden)
                menu->addMenu(sub);
            actions_.insert(row.name, sub->menuAction());
            menus_.insert(row.name, sub);
            rows_.insert(row.name, &row);
            parents_.insert(row.name, parents);
            // A copy is extended, so that the rows after this submenu do not count it among their
            // parents.
            QList<QAction*> inner = parents;
            inner.prepend(sub->menuAction());
            buildItems(sub, rows, at, depth + 1, rowHidden, inner);
            continue;
        }
        QAction* action = makeAction(rowHidden ? shortcutHome_ : menu, row);
        parents_.insert(row.name, parents);
        if (rowHidden) {
            shortcutHome_->addAction(action);
        } else {
            menu->addAction(action);
            if (row.flags & menu::StartsHidden)
                action->setVisible(false);
        }
    }
}

void MenuBuilder::buildMenuBar(QMenuBar* bar, std::span<const menu::Row> rows)
{
    std::size_t at = 0;
    while (at < rows.size()) {
        const menu::Row& top = rows[at++];
        QMenu* menu = bar->addMenu(menu::translated(top.caption));
        menu->setObjectName(top.name);
        menu->menuAction()->setObjectName(top.name);
        menu->menuAction()->setStatusTip(top.hint);
        menu->setToolTipsVisible(true);
        actions_.insert(top.name, menu->menuAction());
        menus_.insert(top.name, menu);
        rows_.insert(top.name, &top);
        // Returns at the next row of depth 0, which is the next menu of the bar.
        buildItems(menu, rows, at, 1, false, {menu->menuAction()});
    }
}

QMenu* MenuBuilder::buildPopup(QWidget* parent, const QString& name, std::span<const menu::Row> rows)
{
    auto* popup = new QMenu(parent);
    popup->setObjectName(name);
    popup->setToolTipsVisible(true);
    menus_.insert(name, popup);
    std::size_t at = 0;
    // Popup rows start at depth 0 and have no parents there; a first row of another depth would
    // leave the popup empty.
    buildItems(popup, rows, at, 0, false, {});
    return popup;
}
