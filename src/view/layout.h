// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers of the window's layout pass: the three bands, the status panels
// and the toolbar controls.
#include <QRect>
#include <array>

namespace view {

constexpr int ToolbarControls = 13;
constexpr int StatusPanels = 6;   // position, modified, wrap, indent, margins, path
constexpr int ButtonTop = 5;
constexpr int SpinButtonWidth = 15;
constexpr int StatusPanelHeight = 21;

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};
// 28 x 27 large, 23 x 22 small.
Size toolbarButtonSize(bool large);

// Each control's left: 4 for the first, then the previous right edge - 1 within
// a group (the buttons overlap by a pixel) and + 7 where a new group starts.
std::array<int, ToolbarControls> toolbarLefts(const std::array<int, ToolbarControls>& widths,
                                              const std::array<int, ToolbarControls>& groups);

struct PanelPlace {
    int left = 0;
    int width = 0;
    bool operator==(const PanelPlace&) const = default;
};
// Widths of the five panels before the last one. The standard numbers suit a
// small font: a panel is widened to show its whole text, never cut.
using PanelWidths = std::array<int, StatusPanels - 1>;
inline constexpr PanelWidths standardPanelWidths{80, 37, 44, 29, 58};
int fittedPanelWidth(int place, int textWidth);
// The places of the panels, 2 pixels apart; the last one's width is set by
// the layout pass.
std::array<PanelPlace, StatusPanels> statusPanelPlaces(const PanelWidths& widths = standardPanelWidths);
// What is left of the bar to the last panel.
int lastPanelWidth(int barWidth, const PanelWidths& widths);

struct LayoutInput {
    int clientWidth = 0;
    int clientHeight = 0;
    bool toolbar = true;
    bool statusbar = true;
    int buttonHeight = 27;
    int statusBarHeight = StatusPanelHeight;
    int tabSetHeight = 21;
    PanelWidths panelWidths = standardPanelWidths;
};

struct Layout {
    int toolbarHeight = 0;
    QRect notebook;
    QRect tabSet;
    QRect statusBar;
    int pathPanelWidth = 0;
    QRect page;   // an editor's bounds inside the notebook
};

Layout computeLayout(const LayoutInput& in);

}
