// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the six status panels, as plain rules over the values the
// window reads from the active editor and tab slot.
#include <QString>
#include <optional>

namespace view {

// A slot's own margin or tab size, or the default when the slot uses it (-1).
int effectiveValue(int slotValue, int defaultValue);
// Columns that fit on the paper: 960 / point size minus both margins; 0 when negative.
int paperWrapColumn(int pointSize, int leftMargin, int rightMargin);

// Place 1: "12:5" for line and display column, "[57]" while text is highlighted.
QString positionPanelText(int line, int displayColumn, qint64 highlightedLength);
// Place 3: "", "Wrp" or "W" + the paper column.
QString wrapPanelText(bool wordWrap, bool wrapToWindow, int paperColumn);
// Place 4.
QString indentPanelText(bool autoIndent);
// Place 5: "left:right:tab".
QString marginsPanelText(int leftMargin, int rightMargin, int tabSize);
// Place 2.
QString modifiedPanelText(bool modified);
// Place 6: empty for an untitled slot, else a blank and the full name (its case kept).
QString pathPanelText(bool untitled, const QString& fullName);
// Place 6 while a hint shows: a blank and the long hint; no value when the
// long hint is empty, so the path comes back.
std::optional<QString> hintPanelText(const QString& longHint);

// What each panel says to a screen reader: the meaning in words, where the
// panel shows a short code ("0:0:8", "Wrp", "Mod").
QString positionSpoken(int line, int displayColumn, qint64 highlightedLength);
QString modifiedSpoken(bool modified);
QString wrapSpoken(bool wordWrap, bool wrapToWindow, int paperColumn);
QString indentSpoken(bool autoIndent);
QString marginsSpoken(int leftMargin, int rightMargin, int tabSize);
// The last panel's text without its leading blank; "No file" while it is empty.
QString lastPanelSpoken(const QString& shown);

}
