// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-file record of [Status]: how a file was last shown, written when it
// is saved or its tab closed and applied when it is loaded again.
#include "app/settingskeys.h"

#include <QString>
#include <optional>

struct AppContext;
class Document;

struct FileStateRecord {
    QString fontName;        // empty: the default font name
    int fontSize = 0;        // 0: the default size
    int fontStyle = -1;      // -1: the default style
    bool wordWrap = false;
    bool paperWrap = false;  // wraps to the paper width, not the window
    int topLine = 1;
    int caretLine = 1;
    int caretColumn = 1;
    bool autoIndent = false;
    int leftMargin = -1;     // -1: the global default
    int rightMargin = -1;
    int tabSize = -1;        // -1 (or 0 in a record): the global default
    bool operator==(const FileStateRecord&) const = default;
};

// Thirteen fields joined by "|", the tenth always "x".
QString formatFileState(const FileStateRecord& record);
// No value for a record with fewer than twelve separators or a numeric field
// that is not a number; a tab size of 0 reads as -1.
std::optional<FileStateRecord> parseFileState(const QString& value);

inline const QString& StatusSection = SettingsKeys::Status;

// Records how the tab shows its file (nothing for an untitled tab); key = its full name.
void WriteFileState(AppContext& ctx, const Document& tab);
// Reads the record under the tab's name and applies it.
void ReadFileState(AppContext& ctx, Document& tab);

