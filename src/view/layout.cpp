// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/layout.h"

#include <algorithm>

namespace view {

// Works out the window's geometry in pixels from the sizes passed in, touching no widget and
// keeping no state. computeLayout() stacks toolbar, notebook, tab set and status bar, and takes
// the path panel's width from lastPanelWidth(). That function and statusPanelPlaces() must agree
// on the gap between panels.
Size toolbarButtonSize(bool large)
{
    return large ? Size{28, 27} : Size{23, 22};
}

std::array<int, ToolbarControls> toolbarLefts(const std::array<int, ToolbarControls>& widths,
                                              const std::array<int, ToolbarControls>& groups)
{
    std::array<int, ToolbarControls> lefts{};
    lefts[0] = 4;
    for (int i = 1; i < ToolbarControls; ++i) {
        const int previousRight = lefts[i - 1] + widths[i - 1];
        lefts[i] = groups[i] == groups[i - 1] ? previousRight - 1 : previousRight + 7;
    }
    return lefts;
}

int fittedPanelWidth(int place, int textWidth)
{
    // Places count from 1, so place 1 reads entry 0 (80). The last place, 6, gives 0, as its width
    // is what remains of the bar.
    if (place < 1 || place >= StatusPanels)
        return 0;
    return std::max(standardPanelWidths[std::size_t(place - 1)], textWidth);
}

int lastPanelWidth(int barWidth, const PanelWidths& widths)
{
    int fixed = 0;
    for (const int width : widths)
        fixed += width;
    // The 10 is five gaps of 2, as in statusPanelPlaces(): 800 - 248 - 10 = 542 with the standard
    // widths. A very narrow bar gives a negative width.
    return barWidth - fixed - 10;
}

std::array<PanelPlace, StatusPanels> statusPanelPlaces(const PanelWidths& widths)
{
    std::array<PanelPlace, StatusPanels> places{};
    int left = 0;
    for (int i = 0; i < StatusPanels; ++i) {
        places[i].left = left;
        if (i < StatusPanels - 1) {
            places[i].width = widths[i];
            left += widths[i] + 2;
        }
    }
    return places;
}

Layout computeLayout(const LayoutInput& in)
{
    const int cw = in.clientWidth;
    const int ch = in.clientHeight;
    Layout out;
    out.toolbarHeight = ButtonTop + in.buttonHeight + 3;
    const int notebookTop = in.toolbar ? out.toolbarHeight : 0;
    // With the bar hidden, -4 leaves the tab set ending 2 above the window's bottom; with a bar of
    // 21 it ends 2 above the bar.
    const int s = in.statusbar ? in.statusBarHeight : -4;
    out.statusBar = QRect(4, ch - in.statusBarHeight - 4, cw - 8, in.statusBarHeight);
    out.pathPanelWidth = lastPanelWidth(out.statusBar.width(), in.panelWidths);
    const int notebookHeight = ch - notebookTop - in.tabSetHeight - s - 3;
    out.notebook = QRect(4, notebookTop, cw - 8, notebookHeight);
    out.tabSet = QRect(5, ch - in.tabSetHeight - s - 6, cw - 10, in.tabSetHeight);
    out.page = QRect(1, 1, out.notebook.width() - 2, out.notebook.height() - 7);
    return out;
}

}
