// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remembered entries of one input field: a section of their own in the
// settings file, keys "1" to "24", the newest first.
#include <QString>
#include <QStringList>
#include <optional>

class IniFile;
struct AppContext;

inline constexpr int historyLimit = 24;

// Keys "1", "2", ... in order, up to the first missing or empty one, at most 24.
QStringList ReadHistory(IniFile& ini, const QString& section);
// A text goes on top unless it is empty or equals the top entry without
// regard to case; entries further down are not looked at. True when it went on.
[[nodiscard]] bool AddToHistory(QStringList& list, const QString& text);
// Erases the section and writes the first 24 entries; an empty list writes nothing.
void WriteHistory(IniFile& ini, const QString& section, const QStringList& list);

enum class HistoryRewrite {
    Always,         // the section is rewritten whenever the list holds an entry
    WhenAdded,      // only when the text went on top
};
// Reads the section, adds the text and writes it back by the rule.
void UpdateHistory(IniFile& ini, const QString& section, const QString& text,
                   HistoryRewrite rewrite = HistoryRewrite::Always);

// The input dialog with its history, its field holding preset: the field's
// text cut to maxLength when confirmed (the history has taken it), nothing
// when cancelled.
[[nodiscard]] std::optional<QString> AskValue(AppContext& ctx, const QString& caption, const QString& label,
                                              const QString& section, const QString& preset, int maxLength = 255);

// Characters of code 32 and below cut from both ends of a typed value; a
// value made only of them keeps its last one.
QString TrimTyped(const QString& text);
