// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolbar (object name BtnPnl): thirteen controls in six groups, hand cursor,
// pictures from the desktop's icon theme or Tabquill's own.
#include "core/commandnames.h"
#include "view/layout.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

namespace view {

struct ToolbarControl {
    const char* name;
    int group;
    const char* shortHint;     // empty for sbFont and sbSize: RefreshControls sets them
    const char* longHintFrom;  // menu item whose hint becomes the long hint
    CommandName handler;       // "" for sbSize: its arrows run a command each
    const char* themeIcon;     // freedesktop name, or empty
    const char* picture;       // Tabquill's own, under :/toolbar/
    bool toggle;
};
const std::array<ToolbarControl, ToolbarControls>& toolbarControls();
// The size arrows' commands. Their names are crossed: the upper arrow,
// which makes the font larger, runs "sbSizeDownClick".
inline constexpr CommandName largerFont{"sbSizeDownClick"};
inline constexpr CommandName smallerFont{"sbSizeUpClick"};
// The hint a button gets at start: its short hint, "|", the menu item's hint.
QString buttonHint(const QString& shortHint, const QString& itemLongHint);

}

class Toolbar : public QWidget {
    Q_OBJECT
public:
    using Trigger = std::function<void(const QString& handler)>;
    Toolbar(QWidget* parent, Trigger trigger);

    QToolButton* button(const QString& name) const;   // also "sbSizeUp", "sbSizeDown"
    QWidget* control(int index) const { return controls_[static_cast<std::size_t>(index)]; }
    QWidget* sizeButton() const { return controls_.back(); }

    // Short hints from the table, long hints from the menu items.
    void buildHints(const std::function<QString(const QString& item)>& itemLongHint);
    void setHint(QWidget* control, const QString& hint);
    void SizeToolbarButtons(bool large);
    void placeControls();            // one layout pass over the controls
    int buttonHeight() const { return buttonSize_.height; }
    void setHintsShown(bool on);     // tool-tips on or off

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QWidget*, view::ToolbarControls> controls_{};
    QToolButton* sizeUp_ = nullptr;
    QToolButton* sizeDown_ = nullptr;
    view::Size buttonSize_ = view::toolbarButtonSize(true);
    bool hintsShown_ = true;
};
