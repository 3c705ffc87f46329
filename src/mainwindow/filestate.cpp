#include "mainwindow/filestate.h"

#include "app/inifile.h"
#include "app/settings.h"
#include "editor/texteditor.h"
#include "core/appcontext.h"
#include "core/tabslots.h"
#include "view/fonts.h"

#include <QStringList>

namespace {
constexpr int fieldCount = 13;
const QString fallbackFontName = QStringLiteral("Courier New");
constexpr int fallbackTabSize = 8;

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

int effectiveTabSize(AppContext& ctx, int slot)
{
    const int own = ctx.tabs.SlotTabSize(slot);
    return own == -1 ? ctx.options.globalTabSize : own;
}

int effectiveLeftMargin(AppContext& ctx, int slot)
{
    const int own = ctx.tabs.SlotLeftMargin(slot);
    return own == -1 ? ctx.options.globalLeftMargin : own;
}

int effectiveRightMargin(AppContext& ctx, int slot)
{
    const int own = ctx.tabs.SlotRightMargin(slot);
    return own == -1 ? ctx.options.globalRightMargin : own;
}

void applyWrapColumn(AppContext& ctx)
{
    TextEditor* editor = ctx.tabs.ActiveEditor();
    const int slot = ctx.tabs.activeSlot();
    int column = 0;
    if (editor->wrapToWindow()) {
        column = editor->visibleColumns() - 1;
    } else {
        const int points = editor->editorFont().pointSize();
        column = (points > 0 ? 960 / points : 0) - effectiveLeftMargin(ctx, slot)
                 - effectiveRightMargin(ctx, slot);
    }
    if (column >= 1)
        editor->setWrapColumn(column);
}
}

QString formatFileState(const FileStateRecord& r)
{
    const QStringList fields{
        r.fontName,
        QString::number(r.fontSize),
        QString::number(r.fontStyle),
        flag(r.wordWrap),
        flag(r.paperWrap),
        QString::number(r.topLine),
        QString::number(r.caretLine),
        QString::number(r.caretColumn),
        flag(r.autoIndent),
        QStringLiteral("x"),
        QString::number(r.leftMargin),
        QString::number(r.rightMargin),
        QString::number(r.tabSize),
    };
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
    fields.append(value.mid(from));

    bool allNumbers = true;
    const auto number = [&](int field) {
        bool ok = false;
        const int n = fields.at(field - 1).toInt(&ok);
        allNumbers = allNumbers && ok;
        return n;
    };
    FileStateRecord r;
    r.fontName = fields.at(0);
    r.fontSize = number(2);
    r.fontStyle = number(3);
    r.wordWrap = fields.at(3) == QLatin1String("1");
    r.paperWrap = fields.at(4) == QLatin1String("1");
    r.topLine = number(6);
    r.caretLine = number(7);
    r.caretColumn = number(8);
    r.autoIndent = fields.at(8) == QLatin1String("1");
    r.leftMargin = number(11);
    r.rightMargin = number(12);
    r.tabSize = number(13);
    if (!allNumbers)
        return std::nullopt;
    if (r.tabSize == 0)
        r.tabSize = -1;
    return r;
}

void WriteFileState(AppContext& ctx)
{
    if (ctx.tabs.IsUntitled())
        return;
    const int slot = ctx.tabs.activeSlot();
    const TextEditor* editor = ctx.tabs.ActiveEditor();
    const QFont font = editor->editorFont();
    FileStateRecord r;
    r.fontName = font.family() == ctx.options.defFontName ? QString() : font.family();
    r.fontSize = font.pointSize() == ctx.options.defFontSize ? 0 : font.pointSize();
    r.fontStyle = styleBitsOf(font) == ctx.options.defFontStyle ? -1 : styleBitsOf(font);
    r.wordWrap = editor->wordWrap();
    r.paperWrap = !editor->wrapToWindow();
    r.topLine = editor->topLine();
    r.caretLine = editor->caretPos().line;
    r.caretColumn = editor->caretPos().column;
    r.autoIndent = editor->autoIndentOn();
    r.leftMargin = ctx.tabs.SlotLeftMargin(slot);
    r.rightMargin = ctx.tabs.SlotRightMargin(slot);
    r.tabSize = ctx.tabs.SlotTabSize(slot);
    ctx.ini.writeString(StatusSection, ctx.tabs.fileName(slot), formatFileState(r));
}

void ReadFileState(AppContext& ctx)
{
    const int slot = ctx.tabs.activeSlot();
    const QString value = ctx.ini.readString(StatusSection, ctx.tabs.fileName(slot));
    if (value.isEmpty())
        return;
    const std::optional<FileStateRecord> record = parseFileState(value);
    if (!record)
        return;
    const FileStateRecord& r = *record;
    TextEditor* editor = ctx.tabs.ActiveEditor();

    const QString name = r.fontName.isEmpty() ? ctx.options.defFontName : r.fontName;
    const int size = r.fontSize == 0 ? ctx.options.defFontSize : r.fontSize;
    const int style = r.fontStyle == -1 ? ctx.options.defFontStyle : r.fontStyle;
    // The editor takes fixed-pitch faces only.
    if (!editor->setEditorFont(fontFromStyle(name, size, style)))
        editor->setEditorFont(fontFromStyle(fallbackFontName, size, style));

    editor->setAutoIndentOn(r.autoIndent);
    ctx.tabs.SlotLeftMargin(slot) = r.leftMargin;
    ctx.tabs.SlotRightMargin(slot) = r.rightMargin;
    ctx.tabs.SlotTabSize(slot) = r.tabSize;
    const int tabSize = effectiveTabSize(ctx, slot);
    editor->setTabSize(tabSize >= 1 && tabSize <= 40 ? tabSize : fallbackTabSize);
    if (r.wordWrap)
        editor->setWordWrap(true);
    if (r.paperWrap)
        editor->setWrapToWindow(false);
    // Positions beyond the end of a file that has shrunk are ignored.
    if (r.topLine >= 1 && r.topLine <= editor->lineCount())
        editor->setTopLine(r.topLine);
    applyWrapColumn(ctx);
    if (r.caretLine >= 1 && r.caretLine <= editor->paragraphCount() && r.caretColumn >= 1
        && r.caretColumn <= editor->paragraphLength(r.caretLine) + 1)
        editor->setCaretPos({r.caretLine, r.caretColumn});
}
