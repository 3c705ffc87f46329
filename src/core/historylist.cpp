// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/historylist.h"

#include "app/inifile.h"
#include "app/prompts.h"
#include "core/appcontext.h"

// Keeps what was typed into an input field in the numbered keys of one settings section. AskValue
// reads that list for the prompt and passes the cut answer to UpdateHistory, which reads the
// section again, puts the text on top and writes it all back. Reading stops at the first gap, so
// the keys have to stay numbered without holes.
QStringList ReadHistory(IniFile& ini, const QString& section)
{
    QStringList list;
    for (int n = 1; n <= historyLimit; ++n) {
        const QString value = ini.readString(section, QString::number(n));
        if (value.isEmpty())
            break;
        list.append(value);
    }
    return list;
}

bool AddToHistory(QStringList& list, const QString& text)
{
    if (text.isEmpty())
        return false;
    if (!list.isEmpty() && list.first().compare(text, Qt::CaseInsensitive) == 0)
        return false;
    list.prepend(text);
    return true;
}

void WriteHistory(IniFile& ini, const QString& section, const QStringList& list)
{
    if (list.isEmpty())
        return;
    IniFile::Batch batch(ini);
    ini.eraseSection(section);
    // A full list of 24 holds 25 entries after an addition; the bound leaves the oldest one out.
    for (int n = 1; n <= historyLimit && n <= list.size(); ++n)
        ini.writeString(section, QString::number(n), list.at(n - 1));
    batch.commit();
}

void UpdateHistory(IniFile& ini, const QString& section, const QString& text, HistoryRewrite rewrite)
{
    QStringList list = ReadHistory(ini, section);
    const bool added = AddToHistory(list, text);
    if (added || rewrite == HistoryRewrite::Always)
        WriteHistory(ini, section, list);
}

std::optional<QString> AskValue(AppContext& ctx, const QString& caption, const QString& label,
                                const QString& section, const QString& preset, int maxLength)
{
    const std::optional<QString> typed = ctx.prompts.askValue(caption, label, ReadHistory(ctx.ini, section), preset);
    if (!typed)
        return std::nullopt;
    // Cut before it is stored, so that the history and the caller get the same text.
    const QString value = typed->left(maxLength);
    UpdateHistory(ctx.ini, section, value);
    return value;
}

QString TrimTyped(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    if (start == end)
        return text.isEmpty() ? text : text.right(1);
    // "  a b " comes here with start 2; end goes from 6 to 5 and the result is "a b".
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}
