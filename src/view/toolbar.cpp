// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/toolbar.h"

#include "core/accessibility.h"

#include <QIcon>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// Resources of a static library are registered by hand.
static void registerToolbarPictures()
{
    // The macro declares an external function, so it may not stand inside a namespace; that is why
    // this helper sits outside view.
    Q_INIT_RESOURCE(tabquill);
}

namespace view {

const std::array<ToolbarControl, ToolbarControls>& toolbarControls()
{
    // A row's place is also its index in Toolbar::controls_, and sbSize has to stay last because
    // sizeButton() returns the last element. Unused texts are empty strings, not null: the code
    // looks at their first character without a null check.
    static const std::array<ToolbarControl, ToolbarControls> table{{
        {"sbNew", 1, QT_TRANSLATE_NOOP("Toolbar", "Close"), "New1", "New1Click", "document-close", "close", false},
        {"sbOpen", 1, QT_TRANSLATE_NOOP("Toolbar", "Open"), "Open1", "Open1Click", "document-open", "open", false},
        {"sbSave", 1, QT_TRANSLATE_NOOP("Toolbar", "Save"), "Save1", "sbSaveClick", "document-save", "save", false},
        {"sbPrint", 2, QT_TRANSLATE_NOOP("Toolbar", "Print"), "Print1", "Print1Click", "document-print", "print", false},
        {"sbCut", 3, QT_TRANSLATE_NOOP("Toolbar", "Cut"), "Cut1", "CutClick", "edit-cut", "cut", false},
        {"sbCopy", 3, QT_TRANSLATE_NOOP("Toolbar", "Copy"), "Copy1", "CopyClick", "edit-copy", "copy", false},
        {"sbPaste", 3, QT_TRANSLATE_NOOP("Toolbar", "Paste"), "Paste1", "PasteClick", "edit-paste", "paste", false},
        {"sbFind", 4, QT_TRANSLATE_NOOP("Toolbar", "Find"), "Find1", "Find1Click", "edit-find", "find", false},
        {"sbMacro", 4, QT_TRANSLATE_NOOP("Toolbar", "Macro"), "Macro1", "Macro1Click", "", "macro", false},
        {"sbWrap", 5, QT_TRANSLATE_NOOP("Toolbar", "Word wrap"), "Wordwrap1", "Wordwrap1Click", "", "wrap", true},
        {"sbEWrap", 5, QT_TRANSLATE_NOOP("Toolbar", "Wrap to paper"), "ColumnWrap1", "ColumnWrap1Click", "", "ewrap", true},
        {"sbFont", 6, "", "", "SetFont1Click", "preferences-desktop-font", "font", false},
        {"sbSize", 6, "", "", "", "", "", false},
    }};
    return table;
}

QString buttonHint(const QString& shortHint, const QString& itemLongHint)
{
    // "Open" and "Opens a file" become "Open|Opens a file", which setHint splits again at the
    // first bar. An empty menu hint gives "Open|" and so an empty long part.
    return shortHint + QLatin1Char('|') + itemLongHint;
}

}

namespace {
void describe(QWidget* control, const QString& name, const QString& description)
{
    if (control->accessibleName() != name)
        control->setAccessibleName(name);
    if (control->accessibleDescription() != description)
        control->setAccessibleDescription(description);
}

QIcon pictureFor(const view::ToolbarControl& c)
{
    // Small and large buttons at scale 1 and 2: the icon picks the picture
    // for the button's size and the screen's device pixel ratio.
    QIcon own;
    for (int side : {16, 20, 32, 40})
        own.addFile(QStringLiteral(":/toolbar/%1/%2.png").arg(side).arg(QLatin1String(c.picture)), QSize(side, side));
    // Rows without a theme name, such as sbMacro and sbWrap, skip the theme lookup and show the
    // built-in picture on any desktop.
    if (*c.themeIcon == '\0')
        return own;
    return QIcon::fromTheme(QString::fromLatin1(c.themeIcon), own);
}

QToolButton* makeButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // A click leaves the keyboard focus where it was, so typing can go on without a click back
    // into the text.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A starting size. SizeToolbarButtons replaces it for the buttons in controls_; the two size
    // arrows are not in that array and keep 16.
    button->setIconSize(QSize(16, 16));
    return button;
}
}

Toolbar::Toolbar(QWidget* parent, Trigger trigger) : QWidget(parent)
{
    // Has to come before the loop, where pictureFor looks up files under :/toolbar/.
    registerToolbarPictures();
    setObjectName(QStringLiteral("BtnPnl"));
    accessibility::setRoleOf("Toolbar", QAccessible::ToolBar);
    setAccessibleName(tr("Toolbar"));
    const auto& table = view::toolbarControls();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const view::ToolbarControl& c = table[i];
        const QString name = QString::fromLatin1(c.name);
        if (name == QLatin1String("sbSize")) {
            // A spin button: the upper arrow makes the font larger, the lower one smaller.
            auto* spin = new QWidget(this);
            spin->setObjectName(name);
            spin->setCursor(Qt::PointingHandCursor);
            auto* column = new QVBoxLayout(spin);
            // With no margins and no gap the two arrows share the whole fixed height that
            // SizeToolbarButtons gives the widget around them.
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            sizeUp_ = makeButton(spin, QStringLiteral("sbSizeUp"));
            sizeUp_->setArrowType(Qt::UpArrow);
            sizeDown_ = makeButton(spin, QStringLiteral("sbSizeDown"));
            sizeDown_->setArrowType(Qt::DownArrow);
            sizeUp_->setAccessibleName(tr("Larger font"));
            sizeDown_->setAccessibleName(tr("Smaller font"));
            column->addWidget(sizeUp_);
            column->addWidget(sizeDown_);
            connect(sizeUp_, &QToolButton::clicked, this, [trigger] { trigger(view::largerFont.toString()); });
            connect(sizeDown_, &QToolButton::clicked, this, [trigger] { trigger(view::smallerFont.toString()); });
            controls_[i] = spin;
            // This row has no picture, handler or toggle, so the steps for a plain button are
            // skipped.
            continue;
        }
        QToolButton* button = makeButton(this, name);
        button->setIcon(pictureFor(c));
        // Sticky toggles that may both be up.
        button->setCheckable(c.toggle);
        // The lambda holds its own copy of the name and of trigger, since both must outlive the
        // constructor.
        const QString handler = c.handler.toString();
        connect(button, &QToolButton::clicked, this, [trigger, handler] { trigger(handler); });
        controls_[i] = button;
    }
    // Sizes come before places: placeControls reads the widths that are set here.
    SizeToolbarButtons(true);
    placeControls();
}

QToolButton* Toolbar::button(const QString& name) const
{
    // The arrows are children of the sbSize widget and not in controls_, so the loop below would
    // not find them.
    if (name == QLatin1String("sbSizeUp"))
        return sizeUp_;
    if (name == QLatin1String("sbSizeDown"))
        return sizeDown_;
    for (QWidget* control : controls_)
        if (control->objectName() == name)
            return qobject_cast<QToolButton*>(control);
    // Reached for an unknown name. "sbSize" gives nullptr as well, through the failed cast above,
    // because it is a plain QWidget; use sizeButton() for it.
    return nullptr;
}

void Toolbar::setHint(QWidget* control, const QString& hint)
{
    // Only the first bar divides. "Cut|Cuts the text" gives "Cut" and "Cuts the text"; a hint
    // without a bar serves as both parts.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString shortPart = bar < 0 ? hint : hint.left(bar);
    const QString longPart = bar < 0 ? hint : hint.mid(bar + 1);
    // Kept apart from the tool-tip, which is empty while hints are off, so that setHintsShown can
    // bring the text back.
    control->setProperty("tqShortHint", shortPart);
    control->setToolTip(hintsShown_ ? shortPart : QString());
    control->setStatusTip(longPart);
    // A screen reader names a button by its short hint and describes it by the
    // long one, tool-tips or not. Set only when changed: each setting is an
    // event for the screen reader, and the font buttons are set after every key.
    describe(control, shortPart, longPart);
    // The arrows cover the size widget, so the pointer rests on them and they need the tips
    // themselves. They keep their own accessible names, "Larger font" and "Smaller font", and take
    // the hint as their description.
    if (control == sizeButton()) {
        for (QToolButton* arrow : {sizeUp_, sizeDown_}) {
            arrow->setToolTip(control->toolTip());
            arrow->setStatusTip(longPart);
            describe(arrow, arrow->accessibleName(), shortPart + QStringLiteral(": ") + longPart);
        }
    }
}

void Toolbar::buildHints(const std::function<QString(const QString& item)>& itemLongHint)
{
    const auto& table = view::toolbarControls();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // sbFont and sbSize have no menu item to draw on; a hint they already have is left alone.
        if (*table[i].longHintFrom == '\0')
            continue;
        // The table's texts are marked for the "Toolbar" context, which is also the context tr()
        // uses in this class.
        setHint(controls_[i], view::buttonHint(tr(table[i].shortHint),
                                               itemLongHint(QString::fromLatin1(table[i].longHintFrom))));
    }
}

void Toolbar::setHintsShown(bool on)
{
    hintsShown_ = on;
    for (QWidget* control : controls_) {
        // A control that has had no hint yet lacks the property; the invalid value turns into an
        // empty string and so into no tool-tip.
        const QString tip = on ? control->property("tqShortHint").toString() : QString();
        control->setToolTip(tip);
        if (control == sizeButton()) {
            sizeUp_->setToolTip(tip);
            sizeDown_->setToolTip(tip);
        }
    }
}

void Toolbar::SizeToolbarButtons(bool large)
{
    buttonSize_ = view::toolbarButtonSize(large);
    for (QWidget* control : controls_) {
        // The spin button follows the large setting in height only. Nothing is moved here, so
        // placeControls has to run after a change of width.
        const int width = control == sizeButton() ? view::SpinButtonWidth : buttonSize_.width;
        control->setFixedSize(width, buttonSize_.height);
    }
    const int iconSide = large ? 20 : 16;
    for (QWidget* control : controls_)
        if (auto* b = qobject_cast<QToolButton*>(control))
            b->setIconSize(QSize(iconSide, iconSide));
}

void Toolbar::placeControls()
{
    std::array<int, view::ToolbarControls> widths{};
    std::array<int, view::ToolbarControls> groups{};
    const auto& table = view::toolbarControls();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Hidden controls count too, so the others keep their places when the font buttons
        // disappear.
        widths[i] = controls_[i]->width();
        groups[i] = table[i].group;
    }
    const auto lefts = view::toolbarLefts(widths, groups);
    for (std::size_t i = 0; i < table.size(); ++i) {
        controls_[i]->move(lefts[i], view::ButtonTop);
        // Each button overlaps the one before it, so later ones are drawn on top.
        controls_[i]->raise();
    }
}

void Toolbar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A bevelled rule along the top edge.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // Both end points are drawn, hence width() - 1: a bar 100 wide is painted from 0 to 99.
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}
