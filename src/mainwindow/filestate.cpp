// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/filestate.h"

#include "app/inifile.h"
#include "app/settings.h"
#include "editor/texteditor.h"
#include "core/appcontext.h"
#include "core/document.h"
#include "view/fonts.h"
#include "view/statusbar.h"

#include <QStringList>

namespace {
// The fields of a record, in their order.
enum Field {
    // These values index the field list in both formatFileState and parseFileState, so moving or
    // inserting one changes what already stored records mean. fieldCount must stay last: it is 13
    // here, sizes the list and sets how many separators the parser requires.
    FontNameField,
    FontSizeField,
    FontStyleField,
    WordWrapField,
    PaperWrapField,
    TopLineField,
    CaretLineField,
    CaretColumnField,
    AutoIndentField,
    UnusedField,   // always "x"
    LeftMarginField,
    RightMarginField,
    TabSizeField,
    fieldCount
};
const QString fallbackFontName = QStringLiteral("Courier New");

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The column of the current wrap mode; a column below 1 leaves the editor's as it is.
void applyWrapColumn(AppContext& ctx, Document& tab)
{
    int column = 0;
    if (!tab.paperWrap()) {
        // Without paper wrap the column follows the window, one less than the columns the editor
        // shows: 81 visible give 80.
        column = tab.editor().visibleColumns() - 1;
    } else {
        // QFont reports -1 for a font sized in pixels, so the division below needs its guard
        // against values that are not positive.
        const int points = tab.font().pointSize();
        // At 12 points the paper holds 960 / 12 = 80 columns; effective margins of 5 and 5 leave
        // 70. Larger type gives fewer columns.
        column = (points > 0 ? 960 / points : 0) - view::effectiveValue(tab.leftMargin(), ctx.options.globalLeftMargin)
                 - view::effectiveValue(tab.rightMargin(), ctx.options.globalRightMargin);
    }
    if (column >= 1)
        tab.setWrapColumn(column);
}
}

QString formatFileState(const FileStateRecord& r)
{
    // The list starts with all its entries present and empty, so each field can be assigned by
    // index in any order.
    QStringList fields(fieldCount);
    fields[FontNameField] = r.fontName;
    fields[FontSizeField] = QString::number(r.fontSize);
    fields[FontStyleField] = QString::number(r.fontStyle);
    fields[WordWrapField] = flag(r.wordWrap);
    fields[PaperWrapField] = flag(r.paperWrap);
    fields[TopLineField] = QString::number(r.topLine);
    fields[CaretLineField] = QString::number(r.caretLine);
    fields[CaretColumnField] = QString::number(r.caretColumn);
    fields[AutoIndentField] = flag(r.autoIndent);
    fields[UnusedField] = QStringLiteral("x");
    fields[LeftMarginField] = QString::number(r.leftMargin);
    fields[RightMarginField] = QString::number(r.rightMargin);
    fields[TabSizeField] = QString::number(r.tabSize);
    // A default FileStateRecord gives "|0|-1|0|0|1|1|1|0|x|-1|-1|-1"; the empty font name still
    // keeps its place before the first bar.
    return fields.join(QLatin1Char('|'));
}

std::optional<FileStateRecord> parseFileState(const QString& value)
{
    // Twelve separators; whatever follows the twelfth is the tab size.
    QStringList fields;
    qsizetype from = 0;
    for (int n = 1; n < fieldCount; ++n) {
        const qsizetype bar = value.indexOf(QLatin1Char('|'), from);
        if (bar < 0)
            return std::nullopt;
        fields.append(value.mid(from, bar - from));
        from = bar + 1;
    }
    // A surplus bar ends up in this last field, so "4|9" fails as a number and the whole record is
    // refused.
    fields.append(value.mid(from));

    bool allNumbers = true;
    // toInt yields 0 on failure, which is a valid value in some fields, so failures are gathered
    // in allNumbers and tested once after all fields are read. An empty numeric field fails too.
    const auto number = [&](Field field) {
        bool ok = false;
        const int n = fields.at(field).toInt(&ok);
        allNumbers = allNumbers && ok;
        return n;
    };
    // Anything other than exactly "1" reads as off; a bad flag never refuses the record.
    const auto isOn = [&](Field field) { return fields.at(field) == QLatin1String("1"); };
    FileStateRecord r;
    r.fontName = fields.at(FontNameField);
    r.fontSize = number(FontSizeField);
    r.fontStyle = number(FontStyleField);
    r.wordWrap = isOn(WordWrapField);
    r.paperWrap = isOn(PaperWrapField);
    r.topLine = number(TopLineField);
    r.caretLine = number(CaretLineField);
    r.caretColumn = number(CaretColumnField);
    r.autoIndent = isOn(AutoIndentField);
    r.leftMargin = number(LeftMarginField);
    r.rightMargin = number(RightMarginField);
    r.tabSize = number(TabSizeField);
    if (!allNumbers)
        return std::nullopt;
    if (r.tabSize == 0)
        r.tabSize = -1;
    return r;
}

void WriteFileState(AppContext& ctx, const Document& tab)
{
    if (tab.isUntitled())
        return;
    const TextEditor& editor = tab.editor();
    const QFont font = tab.font();
    FileStateRecord r;
    // Name, size and style are each stored as a marker when they equal the default, so such a file
    // follows a later change of the defaults instead of pinning today's font.
    r.fontName = font.family() == ctx.options.defFontName ? QString() : font.family();
    r.fontSize = font.pointSize() == ctx.options.defFontSize ? 0 : font.pointSize();
    r.fontStyle = styleBitsOf(font) == ctx.options.defFontStyle ? -1 : styleBitsOf(font);
    r.wordWrap = tab.wordWrap();
    r.paperWrap = tab.paperWrap();
    r.topLine = editor.topLine();
    r.caretLine = editor.caretPos().line;
    r.caretColumn = editor.caretPos().column;
    r.autoIndent = tab.autoIndent();
    r.leftMargin = tab.leftMargin();
    r.rightMargin = tab.rightMargin();
    r.tabSize = tab.tabSize();
    ctx.ini.writeString(StatusSection, tab.name(), formatFileState(r));
}

void ReadFileState(AppContext& ctx, Document& tab)
{
    const QString value = ctx.ini.readString(StatusSection, tab.name());
    if (value.isEmpty())
        return;
    // The record is parsed completely before the first setter runs, so a malformed one leaves the
    // tab untouched.
    const std::optional<FileStateRecord> record = parseFileState(value);
    if (!record)
        return;
    const FileStateRecord& r = *record;
    TextEditor& editor = tab.editor();

    // The three markers are resolved separately: a record may combine its own font name with the
    // default size and style.
    const QString name = r.fontName.isEmpty() ? ctx.options.defFontName : r.fontName;
    const int size = r.fontSize == 0 ? ctx.options.defFontSize : r.fontSize;
    const int style = r.fontStyle == -1 ? ctx.options.defFontStyle : r.fontStyle;
    // The editor takes fixed-pitch faces only; a refused fallback keeps the font it has.
    if (!tab.setFont(fontFromStyle(name, size, style)))
        (void)tab.setFont(fontFromStyle(fallbackFontName, size, style));

    tab.setAutoIndent(r.autoIndent);
    // A hand-edited value the commands would refuse means the default.
    const auto margin = [](int value) { return value >= -1 && value <= 20 ? value : -1; };
    tab.setLeftMargin(margin(r.leftMargin));
    tab.setRightMargin(margin(r.rightMargin));
    // Sizes 1 to 40 are kept; 41 becomes -1, with the global size passed alongside.
    tab.setTabSize(r.tabSize >= 1 && r.tabSize <= 40 ? r.tabSize : -1, ctx.options.globalTabSize);
    // Both wrap modes are only ever switched on here; a stored "0" leaves the tab's current mode
    // alone.
    if (r.wordWrap)
        tab.setWordWrap(true);
    if (r.paperWrap)
        tab.setPaperWrap(true);
    // Positions beyond the end of a file that has shrunk are ignored.
    if (r.topLine >= 1 && r.topLine <= editor.lineCount())
        editor.setTopLine(r.topLine);
    // This reads the font, margins and paper wrap mode, so it must come after they have been set.
    applyWrapColumn(ctx, tab);
    // The line is checked first because paragraphLength is asked about that line. The extra 1
    // allows the caret behind the last character: a paragraph of 10 accepts columns 1 to 11, an
    // empty one just column 1.
    if (r.caretLine >= 1 && r.caretLine <= editor.paragraphCount() && r.caretColumn >= 1
        && r.caretColumn <= editor.paragraphLength(r.caretLine) + 1)
        editor.setCaretPos({r.caretLine, r.caretColumn});
}
