// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/columnmenu.h"

#include "core/menubuilder.h"

#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyleOptionMenuItem>
#include <QToolTip>

#include <algorithm>

namespace {

// The caption with its shortcut after a tab, as a menu shows it.
QString captionWithKey(const QAction* action)
{
    // A tab already in the text wins over the shortcut, so an item that spells its own key doesn't
    // get a second one. "Copy" with the shortcut Ctrl+C becomes "Copy", a tab, "Ctrl+C".
    QString text = action->text();
    if (!text.contains(QLatin1Char('\t')) && !action->shortcut().isEmpty())
        text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
    return text;
}

}  // namespace

// The menu is only pointed to, not owned, and it has to outlive this widget, whose later calls go
// through it. Its actions are taken over once, here; layoutItems reads this widget's own list of
// them.
ColumnMenu::ColumnMenu(QMenu* items, QWidget* parent) : QWidget(parent, Qt::Popup), items_(items)
{
    setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
    // Without tracking, move events come only while a button is held, and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The items stand in this widget too, so that a screen reader finds them here.
    addActions(items_->actions());
}

// Rebuilds three lists that run in parallel: the same index in shown_, rects_ and columnOf_ means
// the same item. A first pass picks and measures the items, a second places them, since a column's
// width is known only after all its items are measured.
void ColumnMenu::layoutItems()
{
    shown_.clear();
    rects_.clear();
    columnOf_.clear();
    QStyleOption base;
    base.initFrom(this);
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, &base, this);
    const int hMargin = style()->pixelMetric(QStyle::PM_MenuHMargin, &base, this);
    const int vMargin = style()->pixelMetric(QStyle::PM_MenuVMargin, &base, this);

    QList<QSize> sizes;
    int column = 0;
    for (QAction* action : actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        // The mark on the first shown item opens nothing, so column 0 is never empty and the
        // column numbers rise by one without gaps. The placing loop below relies on that to move
        // on at each turn.
        if (!shown_.isEmpty() && action->property("tqNewColumn").toBool())
            ++column;
        const QStyleOptionMenuItem option = optionFor(action, QRect());
        const QString text = captionWithKey(action);
        const QString caption = text.section(QLatin1Char('\t'), 0, 0);
        const QString key = text.section(QLatin1Char('\t'), 1);
        QSize content = option.fontMetrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, caption).size();
        // The key's width is added to the caption's, with one margin as the least gap between
        // them.
        if (!key.isEmpty())
            content.rwidth() += option.fontMetrics.horizontalAdvance(key) + hMargin;
        content.setHeight(std::max(content.height(), option.fontMetrics.height()));
        sizes.append(style()->sizeFromContents(QStyle::CT_MenuItem, &option, content, this));
        shown_.append(action);
        columnOf_.append(column);
    }
    // Each column as wide as its widest item; the items of a column stacked.
    int x = frame + hMargin;
    int bottom = frame + vMargin;
    rects_.resize(shown_.size());
    // With a frame of 1, margins of 2 and items 20 high, a column of three items 80 wide starts at
    // x 3 with rows at y 3, 23 and 43, ending at 63. A second column 100 wide starts at x 83. The
    // size is then 183 + 2 + 1 = 186 by 63 + 2 + 1 = 66.
    for (int c = 0, first = 0; first < shown_.size(); ++c) {
        int last = first;
        int width = 0;
        while (last < shown_.size() && columnOf_[last] == c)
            width = std::max(width, sizes[last++].width());
        int y = frame + vMargin;
        for (int i = first; i < last; ++i) {
            rects_[i] = QRect(x, y, width, sizes[i].height());
            y += sizes[i].height();
        }
        bottom = std::max(bottom, y);
        x += width;
        first = last;
    }
    size_ = QSize(x + hMargin + frame, bottom + vMargin + frame);
}

QSize ColumnMenu::sizeHint() const { return size_; }

// Used both for measuring, with an empty rectangle, and for painting, so that an item is drawn
// with the same font and text it was measured with.
QStyleOptionMenuItem ColumnMenu::optionFor(QAction* action, const QRect& rect) const
{
    QStyleOptionMenuItem option;
    option.initFrom(this);
    // initFrom fills in the state of the whole widget; it is dropped so that a disabled item
    // doesn't inherit the widget's enabled flag.
    option.state = QStyle::State_None;
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    if (isEnabled() && action->isEnabled())
        option.state |= QStyle::State_Enabled;
    else
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    if (action == active_)
        option.state |= QStyle::State_Selected;
    // What the action's font sets explicitly is kept; the rest comes from this widget.
    option.font = action->font().resolve(font());
    option.fontMetrics = QFontMetrics(option.font);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.menuHasCheckableItems = false;
    option.text = captionWithKey(action);
    option.maxIconWidth = 0;
    option.reservedShortcutWidth = 0;
    option.menuRect = this->rect();
    option.rect = rect;
    return option;
}

// Gives an empty rectangle for separators, hidden items and actions of other menus.
QRect ColumnMenu::actionGeometry(QAction* action) const
{
    const qsizetype at = shown_.indexOf(action);
    return at < 0 ? QRect() : rects_[at];
}

QAction* ColumnMenu::actionAt(const QPoint& at) const
{
    for (qsizetype i = 0; i < shown_.size(); ++i)
        if (rects_[i].contains(at))
            return shown_[i];
    return nullptr;
}

QList<QList<QAction*>> ColumnMenu::columns() const
{
    QList<QList<QAction*>> out;
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        if (out.size() <= columnOf_[i])
            out.resize(columnOf_[i] + 1);
        out[columnOf_[i]].append(shown_[i]);
    }
    return out;
}

// The order matters: the handler of aboutToShow may change captions and visibility, the layout
// measures the result, and the placing needs the size from that layout.
void ColumnMenu::popup(const QPoint& at)
{
    // The captions are refreshed by the menu's handler, as for every other menu.
    Q_EMIT items_->aboutToShow();
    layoutItems();
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint place = at;
    if (screen) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel inside, hence the + 1. On an area from 0 to 1919, a menu 186
        // wide asked for at 1900 moves to 1920 - 186 = 1734. The left and top limits are applied
        // last, so a menu larger than the screen still shows its first items.
        place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - size_.width())));
        place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - size_.height())));
    }
    active_ = nullptr;
    setGeometry(QRect(place, size_));
    show();
    setFocus(Qt::PopupFocusReason);
    if (QAccessible::isActive()) {
        QAccessibleEvent started(this, QAccessible::PopupMenuStart);
        QAccessible::updateAccessibility(&started);
    }
}

void ColumnMenu::setActiveAction(QAction* action)
{
    // Moving the mouse within one item ends here, so the hint and the focus event are not sent
    // again for each pixel.
    if (action == active_)
        return;
    active_ = action;
    update();
    // The item's long hint goes to the window, as a menu's does.
    if (QWidget* hints = parentWidget()) {
        if (action) {
            action->showStatusText(hints);
        } else {
            QStatusTipEvent tip{QString()};
            QCoreApplication::sendEvent(hints, &tip);
        }
    }
    if (action && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(int(shown_.indexOf(action)));
        QAccessible::updateAccessibility(&focus);
    }
}

// Null comes from a click beside the items or a key with nothing highlighted. In that case, and on
// a disabled item, the menu stays open.
void ColumnMenu::trigger(QAction* action)
{
    if (!action || !action->isEnabled())
        return;
    // Hiding comes first, so the highlight is cleared and aboutToHide is sent before the command
    // runs, which may open a dialog. The action is a parameter, so clearing active_ doesn't lose
    // it.
    hide();
    action->trigger();
}

// Up and Down go through the items in order, round from the last to the
// first; Left and Right go to the same row of the next column, or its last.
void ColumnMenu::moveActive(int columnStep, int rowStep)
{
    if (shown_.isEmpty())
        return;
    qsizetype at = shown_.indexOf(active_);
    // With nothing highlighted, any arrow key starts at the first item.
    if (at < 0) {
        setActiveAction(shown_.front());
        return;
    }
    if (rowStep != 0) {
        for (qsizetype tried = 0; tried < shown_.size(); ++tried) {
            // Adding the size keeps the remainder from going negative: of 5 items, Up from 0 gives
            // (0 - 1 + 5) % 5 = 4. Disabled items are skipped, and if all are disabled, the
            // bounded loop ends where it began.
            at = (at + rowStep + shown_.size()) % shown_.size();
            if (shown_[at]->isEnabled())
                break;
        }
        setActiveAction(shown_[at]);
        return;
    }
    const QList<QList<QAction*>> all = columns();
    const int column = columnOf_[at] + columnStep;
    if (column < 0 || column >= all.size())
        return;
    const qsizetype row = all[columnOf_[at]].indexOf(active_);
    // From row 4 into a column of 3 items the highlight lands on row 2. Unlike Up and Down, this
    // step doesn't skip disabled items.
    setActiveAction(all[column][std::min(row, all[column].size() - 1)]);
}

void ColumnMenu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: moveActive(0, -1); return;
    case Qt::Key_Down: moveActive(0, 1); return;
    case Qt::Key_Left: moveActive(-1, 0); return;
    case Qt::Key_Right: moveActive(1, 0); return;
    case Qt::Key_Home:
        if (!shown_.isEmpty())
            setActiveAction(shown_.front());
        return;
    case Qt::Key_End:
        if (!shown_.isEmpty())
            setActiveAction(shown_.back());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        trigger(active_);
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        break;
    }
    // An access key: its only item runs; with several the highlight goes round them.
    const int key = event->key();
    const bool letter = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    if (!letter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Qt's key codes for letters are those of the capitals, so the key is lowered before it is
    // compared.
    const QChar typed = QChar(key).toLower();
    QList<QAction*> matches;
    for (QAction* action : shown_)
        if (action->isEnabled() && accessKey(action->text()) == typed)
            matches.append(action);
    // Disabled items were left out of the matches, so they don't keep the one enabled item from
    // running. With several, indexOf gives -1 when none of them is highlighted, which picks match
    // 0; after the last of three, (2 + 1) % 3 returns to it.
    if (matches.size() == 1)
        trigger(matches.front());
    else if (!matches.isEmpty())
        setActiveAction(matches[(matches.indexOf(active_) + 1) % matches.size()]);
}

void ColumnMenu::mouseMoveEvent(QMouseEvent* event) { setActiveAction(actionAt(event->position().toPoint())); }

void ColumnMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        trigger(actionAt(event->position().toPoint()));
}

void ColumnMenu::leaveEvent(QEvent* event)
{
    setActiveAction(nullptr);
    QWidget::leaveEvent(event);
}

// Escape, a chosen item and a click outside all end up here, so the clean-up is done in one place.
// Clearing the highlight also clears the hint in the window.
void ColumnMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setActiveAction(nullptr);
    if (QAccessible::isActive()) {
        QAccessibleEvent ended(this, QAccessible::PopupMenuEnd);
        QAccessible::updateAccessibility(&ended);
    }
    Q_EMIT items_->aboutToHide();
}

bool ColumnMenu::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QAction* action = actionAt(help->pos());
        if (action && items_->toolTipsVisible() && !action->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), action->toolTip(), this, actionGeometry(action));
        else
            QToolTip::hideText();
        // Counted as handled even without a tip, so the widget's own tool-tip handling doesn't
        // run.
        return true;
    }
    return QWidget::event(event);
}

void ColumnMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionMenuItem empty;
    empty.initFrom(this);
    empty.state = QStyle::State_None;
    empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
    empty.checkType = QStyleOptionMenuItem::NotCheckable;
    empty.rect = rect();
    empty.menuRect = rect();
    style()->drawPrimitive(QStyle::PE_PanelMenu, &empty, &painter, this);
    style()->drawControl(QStyle::CE_MenuEmptyArea, &empty, &painter, this);
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        const QStyleOptionMenuItem option = optionFor(shown_[i], rects_[i]);
        // Each item is clipped to its own rectangle so that a style can't paint over its
        // neighbours. The clip has to be lifted before the frame is drawn round the whole menu.
        painter.setClipRect(rects_[i]);
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
    }
    painter.setClipping(false);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.state = QStyle::State_None;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    frame.midLineWidth = 0;
    style()->drawPrimitive(QStyle::PE_FrameMenu, &frame, &painter, this);
}
