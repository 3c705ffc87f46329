#include "view/refresh.h"

namespace view {
namespace {

ItemState enabled(const char* name, bool on)
{
    ItemState s;
    s.name = QString::fromLatin1(name);
    s.enabled = on;
    return s;
}

bool sortEnabled(const DocumentState& d)
{
    return d.hasSelection && !d.empty && d.lineCount > 1;
}

}

std::vector<ItemState> fileMenuStates(const DocumentState& d)
{
    const bool close = !d.untitled || d.modified;
    std::vector<ItemState> out{
        enabled("Update1", !d.untitled),
        enabled("Backup1", !d.untitled),
        enabled("New1", close),
        enabled("New3", close),
        enabled("Print1", !d.empty),
    };
    ItemState recent;
    recent.name = QStringLiteral("sepRecent");
    recent.visible = d.firstRecentNotEmpty;
    out.push_back(recent);
    return out;
}

std::vector<ItemState> editMenuStates(const DocumentState& d)
{
    std::vector<ItemState> out;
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
    clear.caption = QStringLiteral("C&lear [") + QString::number(d.spikeLength) + QLatin1Char(']');
    out.push_back(clear);
    group({"Uppercase1", "Lowercase1", "WordCase1", "ReverseCase1"}, !d.empty);
    group({"shiftleft1", "shiftright1"}, sort && !d.wordWrap);
    ItemState size = enabled("ShiftSize", !d.shiftTabs);
    size.caption = QStringLiteral("&Amount [") + QString::number(d.shiftNum) + QStringLiteral("]...");
    out.push_back(size);
    ItemState type;
    type.name = QStringLiteral("ShiftType");
    type.checked = d.shiftTabs;
    out.push_back(type);
    group({"Find1", "find2"}, !d.empty);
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
    const QString value = slotValue == -1 ? QString::number(defaultValue) + QStringLiteral(" (Def)")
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
    checked("ColumnWrap1", !d.wrapToWindow);
    checked("AutoIndent1", d.autoIndent);
    for (const char* name : {"sepFont", "SetFont1", "ResetFont1"}) {
        ItemState s;
        s.name = QString::fromLatin1(name);
        s.visible = d.ownFont;
        out.push_back(s);
    }
    for (const auto& [name, on] : {std::pair{"AllBold1", d.bold}, std::pair{"AllItalic1", d.italic}}) {
        ItemState s = enabled(name, d.ownFont);
        s.visible = d.ownFont;
        s.checked = d.ownFont && on;
        out.push_back(s);
    }
    const auto caption = [&out](const char* name, const char* label, int slotValue, int defaultValue) {
        ItemState s;
        s.name = QString::fromLatin1(name);
        s.caption = marginCaption(QString::fromLatin1(label), slotValue, defaultValue);
        out.push_back(s);
    };
    caption("LeftMargin1", "&Left Margin", d.slotLeftMargin, d.defaultLeftMargin);
    caption("RightMargin1", "&Right Margin", d.slotRightMargin, d.defaultRightMargin);
    caption("TabSize1", "&Tab Size", d.slotTabSize, d.defaultTabSize);
    return out;
}

std::vector<ItemState> newFileDefaultsStates(const DocumentState& d)
{
    const auto caption = [](const char* name, const char* label, int value) {
        ItemState s;
        s.name = QString::fromLatin1(name);
        s.caption = QString::fromLatin1(label) + QStringLiteral(" [") + QString::number(value)
                    + QStringLiteral("]...");
        return s;
    };
    return {
        caption("DefaultLeftMargin1", "&Left Margin", d.defaultLeftMargin),
        caption("DefaultRightMargin1", "&Right Margin", d.defaultRightMargin),
        caption("DefaultTabSize1", "&Tab Size", d.defaultTabSize),
    };
}

ToolbarState toolbarState(const DocumentState& d)
{
    ToolbarState t;
    t.newEnabled = !d.untitled || d.modified;
    t.saveEnabled = d.modified;
    t.printEnabled = !d.empty;
    t.cutEnabled = d.hasSelection;
    t.copyEnabled = t.cutEnabled;
    t.pasteEnabled = d.clipboardHasText;
    t.findEnabled = !d.empty;
    t.wrapDown = d.wordWrap;
    t.eWrapDown = !d.wrapToWindow;
    t.fontHint = QStringLiteral("Font (") + d.fontName + QStringLiteral(")|Change file's font style");
    t.sizeHint = QStringLiteral("Size (") + QString::number(d.fontPointSize) + QStringLiteral(")|Inc/Dec file's font size");
    return t;
}

}
