// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The enabled, checked, visible and caption rules of the File, Edit, Options
// and New File Defaults menus and of the toolbar, over one snapshot of the
// active tab. Nothing here reads the text: every value costs the same in a
// huge file as in a small one.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace view {

struct DocumentState {
    bool untitled = true;
    bool modified = false;
    bool empty = true;              // text size 0, line breaks counting
    bool hasSelection = false;
    bool canUndo = false;
    bool canRedo = false;
    bool clipboardHasText = false;
    int lineCount = 1;              // screen lines
    bool wordWrap = false;
    bool wrapToWindow = true;       // off: the paper wrap flag
    bool autoIndent = false;
    qint64 spikeLength = 0;         // characters in the Spike store
    bool shiftTabs = false;
    int shiftNum = 1;
    bool hasFindText = false;
    bool hasGotoPhrase = false;
    bool lastTabRecorded = false;
    bool firstRecentNotEmpty = false;
    bool ownFont = true;
    bool bold = false;
    bool italic = false;
    QString fontName;
    int fontPointSize = 10;
    int slotLeftMargin = -1;        // -1: the default applies
    int slotRightMargin = -1;
    int slotTabSize = -1;
    int defaultLeftMargin = 0;
    int defaultRightMargin = 0;
    int defaultTabSize = 8;
};

// Where the window asks features that keep their own state; an unset source
// counts as empty.
struct RefreshSources {
    std::function<qint64()> spikeLength;
    std::function<bool()> hasFindText;
    std::function<bool()> hasGotoPhrase;
};

struct ItemState {
    QString name;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<bool> visible;
    std::optional<QString> caption;
};

std::vector<ItemState> fileMenuStates(const DocumentState& d);
std::vector<ItemState> editMenuStates(const DocumentState& d);
std::vector<ItemState> optionsMenuStates(const DocumentState& d);
std::vector<ItemState> newFileDefaultsStates(const DocumentState& d);

// "&Left Margin [v]..." where v is the slot's own value or the default and " (Def)".
QString marginCaption(const QString& label, int slotValue, int defaultValue);

struct ToolbarState {
    bool newEnabled = false;
    bool saveEnabled = false;
    bool printEnabled = false;
    bool cutEnabled = false;
    bool copyEnabled = false;
    bool pasteEnabled = false;
    bool findEnabled = false;
    bool wrapDown = false;
    bool eWrapDown = false;
    QString fontHint;   // "short|long"
    QString sizeHint;
};
ToolbarState toolbarState(const DocumentState& d);

}
