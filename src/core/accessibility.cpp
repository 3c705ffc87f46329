// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace accessibility {
namespace {

// Gives Qt's accessibility layer its own interfaces for menu items, menus, widgets of ActionsShown
// and named combo boxes. install() registers factory(), to which Qt hands a class name and an
// object; it answers with one of the interface classes below, or null to leave the object to Qt.
// The interfaces find each other through QAccessible::queryAccessibleInterface, so walking from a
// menu to an item and on to its submenu comes back through factory(). An item's place, window,
// focus and parent all derive from ownerOf(), which is asked anew each time. setRoleOf() fills the
// table of roles that factory() reads.
QHash<QString, QAccessible::Role>& roles()
{
    // Built on the first call, so a role can be set however early in the program's start. Callers
    // get a reference, since setRoleOf() must write to the same table that factory() reads.
    static QHash<QString, QAccessible::Role> table;
    return table;
}

// "&Word Wrap" is read "Word Wrap", and "&Delete\tDel" "Delete": the key after
// the tab is the item's shortcut, not part of its name.
QString spokenCaption(const QString& text)
{
    const QString caption = text.section(QLatin1Char('\t'), 0, 0);
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            // A doubled ampersand stands for a real one: "Find && Replace" is read "Find &
            // Replace". A single one only marks the mnemonic and is left out, also at the very end
            // of the caption.
            out += QLatin1Char('&');
            // Steps over the second of the pair, or it would be paired again with what follows:
            // "&&&x" must give "&x", not "&&x".
            ++i;
        }
    }
    return out;
}

// The action's real shortcut comes first; without one, the text after the first tab is taken, so
// "&Delete\tDel" gives "Del". Empty when there is neither.
QString keyOf(const QAction* action)
{
    if (!action->shortcut().isEmpty())
        return action->shortcut().toString(QKeySequence::NativeText);
    const qsizetype tab = action->text().indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : action->text().mid(tab + 1);
}

// The widget that shows the item: a widget of ActionsShown where one shows it,
// else its menu, else the menu bar.
QWidget* ownerOf(const QAction* action)
{
    // The first menu and the first bar are only remembered while the loop runs, because a widget
    // of ActionsShown later in the list still goes before both.
    QWidget* menu = nullptr;
    QWidget* bar = nullptr;
    for (QObject* object : action->associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            continue;
        if (dynamic_cast<ActionsShown*>(widget))
            return widget;
        if (!menu && qobject_cast<QMenu*>(widget))
            menu = widget;
        if (!bar && qobject_cast<QMenuBar*>(widget))
            bar = widget;
    }
    // Null when no such widget holds the action; factory() then makes no interface for it, and an
    // existing MenuItem stops being valid.
    return menu ? menu : bar;
}

// The item highlighted in owner, or null when there is none or owner is of another kind.
// MenuItem::state() compares its action with this to report focus.
QAction* activeActionOf(QWidget* owner)
{
    if (auto* menu = qobject_cast<QMenu*>(owner))
        return menu->activeAction();
    if (auto* bar = qobject_cast<QMenuBar*>(owner))
        return bar->activeAction();
    if (auto* shown = dynamic_cast<ActionsShown*>(owner))
        return shown->activeAction();
    return nullptr;
}

// The item's rectangle in owner's own coordinates; MenuItem::rect() turns it into screen
// coordinates. An owner of another kind gives a null rectangle.
QRect localGeometry(QWidget* owner, QAction* action)
{
    if (auto* menu = qobject_cast<QMenu*>(owner))
        return menu->actionGeometry(action);
    if (auto* bar = qobject_cast<QMenuBar*>(owner))
        return bar->actionGeometry(action);
    if (auto* shown = dynamic_cast<ActionsShown*>(owner))
        return shown->actionGeometry(action);
    return {};
}

// An item of a menu, of the menu bar or of a widget of ActionsShown, and the
// menus themselves. Qt's own names "&Delete\tDel" with its key, and gives a
// checkable item no sign that it can be checked, so that a screen reader says
// "Word Wrap" whether it is on or off: here such an item is a check box, on or
// off. Child numbers are those of the menu's actions, separators and hidden
// items included, as the menus number them in their own events.
class MenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItem(QAction* action) : action_(action) {}

    // An action taken out of all its menus makes the item invalid even while the action itself
    // lives on.
    bool isValid() const override { return action_ && owner(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override
    {
        const QWidget* shownIn = owner();
        if (!shownIn)
            return nullptr;
        // A widget embedded in another often has no native window of its own; the nearest ancestor
        // that has one then supplies it.
        if (QWindow* own = shownIn->windowHandle())
            return own;
        const QWidget* native = shownIn->nativeParentWidget();
        return native ? native->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner()); }
    QAccessibleInterface* child(int index) const override
    {
        // The submenu is an item's single child, and Menu::parent() leads from it back to the
        // item, so the tree can be walked both ways.
        return index == 0 && action_ && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && action_ && action_->menu() && child->object() == action_->menu() ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!action_ || action_->isSeparator())
            return {};
        switch (t) {
        case QAccessible::Name: return spokenCaption(action_->text());
        case QAccessible::Description: return action_->statusTip().trimmed();
        case QAccessible::Accelerator: return keyOf(action_);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QWidget* shownIn = owner();
        if (!shownIn || !action_)
            return {};
        const QRect local = localGeometry(shownIn, action_);
        // A null rectangle stays null instead of becoming a point on the screen. Otherwise only
        // the corner is moved: an item at (2, 40) in a menu at (100, 200) is reported at (102,
        // 240), its size unchanged.
        return local.isNull() ? QRect() : QRect(shownIn->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        if (action_ && action_->isSeparator())
            return QAccessible::Separator;
        return action_ && action_->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        QWidget* shownIn = owner();
        // Needed before the lines below, which use both pointers: the action may have been deleted
        // or taken out of its menu since this interface was made.
        if (!action_ || !shownIn)
            return s;
        s.invisible = !shownIn->isVisible() || !action_->isVisible();
        // A separator counts as disabled whatever its action says, in step with actionNames() and
        // doAction(), which offer and do nothing for it.
        s.disabled = action_->isSeparator() || !action_->isEnabled();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.focused = activeActionOf(shownIn) == action_;
        s.hasPopup = action_->menu() != nullptr;
        s.hotTracked = shownIn->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, shownIn) != 0;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action part lies at another address than the
        // object's start, and the caller gets a bare void pointer that nothing corrects later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        if (!action_ || !action_->isEnabled() || action_->isSeparator())
            return {};
        // Exactly one name, the first that fits: an item with a submenu offers to show it, even if
        // it is checkable; then comes toggling, then pressing.
        return {action_->menu() ? showMenuAction() : action_->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!action_ || !action_->isEnabled() || action_->isSeparator())
            return;
        if (name == showMenuAction() && action_->menu()) {
            QWidget* shownIn = owner();
            if (auto* bar = qobject_cast<QMenuBar*>(shownIn)) {
                // In a menu bar, making the item active also opens its menu.
                bar->setActiveAction(action_);
            } else if (auto* menu = qobject_cast<QMenu*>(shownIn)) {
                menu->setActiveAction(action_);
                // In a menu, making the item active only highlights it, so the submenu is opened
                // here, at the item's top right corner in screen coordinates.
                action_->menu()->popup(menu->mapToGlobal(menu->actionGeometry(action_).topRight()));
            }
        } else if (!action_->menu() && (name == pressAction() || name == toggleAction())) {
            // Either name will do for either kind of item: trigger() also flips a checkable
            // action, and it runs the same slots as a click.
            action_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        // Unlike keyOf(), this passes over a key that is only written after the tab in the text. A
        // disabled item has no action names and so no bindings either.
        if (!action_ || !actionNames().contains(name) || action_->shortcut().isEmpty())
            return {};
        return {action_->shortcut().toString(QKeySequence::NativeText)};
    }

private:
    QWidget* owner() const { return action_ ? ownerOf(action_) : nullptr; }
    // Turns null when the action is deleted, which an interface still held by Qt may outlive;
    // hence the checks of action_ in the methods above.
    QPointer<QAction> action_;
};

// A QMenu, whose children are its actions as the menu numbers them.
class Menu : public QAccessibleWidget {
public:
    explicit Menu(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> items = menu()->actions();
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A child that is not an action casts to null, which the list does not hold, so the answer
        // is -1.
        return child ? int(menu()->actions().indexOf(qobject_cast<QAction*>(child->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action && !action->isSeparator() ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }
    // A submenu's parent is the item that opens it.
    QAccessibleInterface* parent() const override
    {
        // Every QMenu has a menu action, but only that of a submenu or of a menu in the bar is
        // shown somewhere. A context menu's has no owner, and the parent is then the widget's
        // usual one.
        QAction* opener = menu()->menuAction();
        if (opener && ownerOf(opener))
            return QAccessible::queryAccessibleInterface(opener);
        return QAccessibleWidget::parent();
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

// A widget of ActionsShown: a pop-up menu whose children are its visible items.
class ShownActions : public QAccessibleWidget {
public:
    explicit ShownActions(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PopupMenu) {}

    int childCount() const override { return int(items().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> shown = items();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(items().indexOf(qobject_cast<QAction*>(child->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        auto* shown = dynamic_cast<ActionsShown*>(widget());
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (QAction* action : items())
            if (shown && shown->actionGeometry(action).contains(at))
                return QAccessible::queryAccessibleInterface(action);
        return nullptr;
    }

private:
    // Collected afresh on each call, so child numbers follow what is visible now. With Cut, a
    // separator, a hidden Copy and Paste, Paste is child 1 here, while in a Menu it would be child
    // 3.
    QList<QAction*> items() const
    {
        QList<QAction*> out;
        for (QAction* action : widget()->actions())
            if (action->isVisible() && !action->isSeparator())
                out.append(action);
        return out;
    }
};

// On Linux Qt reads an editable combo box's text as its name, whatever name it
// was given ("Text Files" for the filter text box); this one says its name and
// keeps the text as its value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // Child 0 is the list that drops down; child 1, the text field, exists only while the box is
    // editable. child() and indexOfChild() must keep to the same numbers.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        return box()->isEditable() && child->object() == box()->lineEdit() ? 1 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QLineEdit* edit = box()->isEditable() ? box()->lineEdit() : nullptr;
        // The point is mapped into the field's own coordinates because rect() starts at (0, 0)
        // there. Null means that no child was hit, as over the arrow.
        return edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))) ? child(1) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? box()->currentText() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }
    // Both names do the same: doAction() opens the list, or closes it when it is already open.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// Qt asks with the object's own class name first and then with those of its base classes until it
// gets an interface. A subclass of QMenu thus still arrives here as "QMenu", and a role set for a
// class also serves its subclasses unless an earlier name was answered.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object)
        return nullptr;
    if (!object->isWidgetType()) {
        auto* action = qobject_cast<QAction*>(object);
        // An action that no widget shows is declined, since a MenuItem without an owner would not
        // be valid.
        if (className == QLatin1String("QAction") && action && ownerOf(action))
            return new MenuItem(action);
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QMenu"))
        return new Menu(static_cast<QMenu*>(widget));
    // Asked before ActionsShown, so a role set for a widget's own class name wins over
    // ShownActions.
    if (const auto role = roles().constFind(className); role != roles().constEnd())
        return new QAccessibleWidget(widget, *role);
    if (dynamic_cast<ActionsShown*>(widget))
        return new ShownActions(widget);
    // Only a box given its name when it was made: Qt's own dialogs keep theirs.
    if (className == QLatin1String("QComboBox") && !widget->accessibleName().isEmpty())
        return new NamedComboBox(static_cast<QComboBox*>(widget));
    return nullptr;
}

}  // namespace

void install()
{
    // A static's initialiser runs once, so the repeated calls from setRoleOf() register the
    // factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void announceChecks(QAction* action)
{
    // The action is also the connection's context: the connection ends with it, so the captured
    // pointer is not used after the action is gone.
    QObject::connect(action, &QAction::toggled, action, [action] {
        if (!QAccessible::isActive())
            return;
        QAccessible::State changed;
        // The set bit names the state that changed, not its new value, so it is true when the item
        // is unchecked too; the new value is read from MenuItem::state().
        changed.checked = true;
        QAccessibleStateChangeEvent event(action, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void setRoleOf(const char* className, QAccessible::Role role)
{
    install();
    // A later role for the same class replaces the earlier one. Qt keeps the interface it has made
    // for a widget, so the role must be set before that widget is first asked about.
    roles().insert(QString::fromLatin1(className), role);
}

}
