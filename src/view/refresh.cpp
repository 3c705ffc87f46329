// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/refresh.h"

#include <QCoreApplication>

namespace view {
namespace {

// Turns a DocumentState into lists of ItemState entries for the menus and one ToolbarState for the
// toolbar. An entry fills only the fields it has a rule for, and an unset optional makes no
// statement about that property. The functions keep no state and touch no widget, so they can be
// called in any order. Items are identified by name alone, so the spelling and case of the names
// matter. This struct only provides the translation context.
struct Refresh {
    Q_DECLARE_TR_FUNCTIONS(Refresh)
};

// Leaves checked, visible and caption unset; callers add those where an item needs them.
ItemState enabled(const char* name, bool on)
{
    ItemState s;
    s.name = QString::fromLatin1(name);
    s.enabled = on;
    return s;
}

bool sortEnabled(const DocumentState& d)
{
    // lineCount covers the whole text, not the selection: one selected word in a ten-line text is
    // enough. As screen lines are counted, a single long line that wraps passes too.
    return d.hasSelection && !d.empty && d.lineCount > 1;
}

}

std::vector<ItemState> fileMenuStates(const DocumentState& d)
{
    // Only an untitled, unmodified slot has nothing to close. toolbarState repeats this rule for
    // its New button.
    const bool close = !d.untitled || d.modified;
    std::vector<ItemState> out{
        enabled("Update1", !d.untitled),
        enabled("Backup1", !d.untitled),
        enabled("New1", close),
        enabled("New3", close),
        enabled("Print1", !d.empty),
    };
    // Only visibility is set, as a separator has no other state to change.
    ItemState recent;
    recent.name = QStringLiteral("sepRecent");
    recent.visible = d.firstRecentNotEmpty;
    out.push_back(recent);
    return out;
}

std::vector<ItemState> editMenuStates(const DocumentState& d)
{
    std::vector<ItemState> out;
    // Gives several items that stand for the same action one shared state, so they cannot
    // disagree.
    const auto group = [&out](std::initializer_list<const char*> names, bool on) {
        for (const char* name : names)
            out.push_back(enabled(name, on));
    };
    group({"Undo1", "Undo2", "Undo3"}, d.canUndo);
    group({"Redo1", "redo2"}, d.canRedo);
    group({"Cut1", "Cut3", "Copy1", "Copy3", "Delete1", "Delete3", "AddCopy1"}, d.hasSelection);
    group({"Paste1", "Paste3"}, d.clipboardHasText);
    group({"SelectAll1", "SelectAll2"}, !d.empty);
    const bool sort = sortEnabled(d);
    group({"Sort1", "Remove1"}, sort);
    const bool spike = d.spikeLength > 0;
    out.push_back(enabled("AddPaste1", spike));
    ItemState clear = enabled("AddClear1", spike);
    // The count is shown even when the item is disabled: an empty store reads "C&lear [0]".
    clear.caption = Refresh::tr("C&lear [%1]").arg(d.spikeLength);
    out.push_back(clear);
    group({"Uppercase1", "Lowercase1", "WordCase1", "ReverseCase1"}, !d.empty);
    // Shifting needs everything sorting needs and word wrap off as well.
    group({"shiftleft1", "shiftright1"}, sort && !d.wordWrap);
    // The amount can be changed only while shiftTabs is off, but its caption still shows the
    // number.
    ItemState size = enabled("ShiftSize", !d.shiftTabs);
    size.caption = Refresh::tr("&Amount [%1]...").arg(d.shiftNum);
    out.push_back(size);
    ItemState type;
    type.name = QStringLiteral("ShiftType");
    type.checked = d.shiftTabs;
    out.push_back(type);
    group({"Find1", "find2"}, !d.empty);
    // Needs both text to search and an earlier phrase; either one missing disables it.
    out.push_back(enabled("FindNext1", !d.empty && d.hasFindText));
    // replace2 stays as it is, so Ctrl+R opens the dialog even on an empty text.
    out.push_back(enabled("Replace1", !d.empty));
    out.push_back(enabled("GoTo1", d.lineCount > 1));
    out.push_back(enabled("GoToNext1", d.hasGotoPhrase));
    group({"Last1", "Last2"}, d.lastTabRecorded);
    return out;
}

QString marginCaption(const QString& label, int slotValue, int defaultValue)
{
    // With a default of 8, -1 gives "&Tab Size [8 (Def)]..." and 4 gives "&Tab Size [4]...". 0 is
    // a slot's own value and gets no "(Def)".
    const QString value = slotValue == -1 ? Refresh::tr("%1 (Def)").arg(defaultValue)
                                          : QString::number(slotValue);
    return label + QStringLiteral(" [") + value + QStringLiteral("]...");
}

std::vector<ItemState> optionsMenuStates(const DocumentState& d)
{
    std::vector<ItemState> out;
    const auto checked = [&out](const char* name, bool on) {
        ItemState s;
        s.name = QString::fromLatin1(name);
        s.checked = on;
        out.push_back(s);
    };
    checked("Wordwrap1", d.wordWrap);
    // Follows the paper flag alone, so the item can be checked while word wrap is off.
    checked("ColumnWrap1", !d.wrapToWindow);
    checked("AutoIndent1", d.autoIndent);
    // The separator goes together with the font items, so none is left standing without them.
    for (const char* name : {"sepFont", "SetFont1", "ResetFont1"}) {
        ItemState s;
        s.name = QString::fromLatin1(name);
        s.visible = d.ownFont;
        out.push_back(s);
    }
    // std::pair turns the literals into pointers, which gives both pairs one type despite names of
    // different length. Without own fonts the items are hidden, disabled and unchecked, whatever
    // the font's style.
    for (const auto& [name, on] : {std::pair{"AllBold1", d.bold}, std::pair{"AllItalic1", d.italic}}) {
        ItemState s = enabled(name, d.ownFont);
        s.visible = d.ownFont;
        s.checked = d.ownFont && on;
        out.push_back(s);
    }
    // The labels are marked with QT_TRANSLATE_NOOP where they are passed in, because the
    // translation tools cannot collect them from a variable given to tr.
    const auto caption = [&out](const char* name, const char* label, int slotValue, int defaultValue) {
        ItemState s;
        s.name = QString::fromLatin1(name);
        s.caption = marginCaption(Refresh::tr(label), slotValue, defaultValue);
        out.push_back(s);
    };
    caption("LeftMargin1", QT_TRANSLATE_NOOP("Refresh", "&Left Margin"), d.slotLeftMargin, d.defaultLeftMargin);
    caption("RightMargin1", QT_TRANSLATE_NOOP("Refresh", "&Right Margin"), d.slotRightMargin, d.defaultRightMargin);
    caption("TabSize1", QT_TRANSLATE_NOOP("Refresh", "&Tab Size"), d.slotTabSize, d.defaultTabSize);
    return out;
}

std::vector<ItemState> newFileDefaultsStates(const DocumentState& d)
{
    // Shows the plain number without "(Def)", since these values are the defaults themselves: 8
    // gives "[8]".
    const auto caption = [](const char* name, const char* label, int value) {
        ItemState s;
        s.name = QString::fromLatin1(name);
        s.caption = Refresh::tr(label) + QStringLiteral(" [") + QString::number(value) + QStringLiteral("]...");
        return s;
    };
    return {
        caption("DefaultLeftMargin1", QT_TRANSLATE_NOOP("Refresh", "&Left Margin"), d.defaultLeftMargin),
        caption("DefaultRightMargin1", QT_TRANSLATE_NOOP("Refresh", "&Right Margin"), d.defaultRightMargin),
        caption("DefaultTabSize1", QT_TRANSLATE_NOOP("Refresh", "&Tab Size"), d.defaultTabSize),
    };
}

ToolbarState toolbarState(const DocumentState& d)
{
    ToolbarState t;
    t.newEnabled = !d.untitled || d.modified;
    // Depends on changes alone, so a modified untitled text can be saved too.
    t.saveEnabled = d.modified;
    t.printEnabled = !d.empty;
    t.cutEnabled = d.hasSelection;
    t.copyEnabled = t.cutEnabled;
    t.pasteEnabled = d.clipboardHasText;
    t.findEnabled = !d.empty;
    t.wrapDown = d.wordWrap;
    t.eWrapDown = !d.wrapToWindow;
    // The part before the bar is the short hint and the part after it the long one, so a
    // translation has to keep the bar.
    t.fontHint = Refresh::tr("Font (%1)|Change file's font style").arg(d.fontName);
    t.sizeHint = Refresh::tr("Size (%1)|Inc/Dec file's font size").arg(d.fontPointSize);
    return t;
}

}
