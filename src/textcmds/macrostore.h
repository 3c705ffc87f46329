// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 26 text macros: macro n (1 = A ... 26 = Z) keeps its text in the file
// TABQUILL.<letter> beside the settings file, and its name under key n of
// the [Macros] section.
#include "base/results.h"

#include <QString>

class IniFile;

namespace macros {

inline constexpr int count = 26;
inline constexpr qint64 maxFileBytes = 32758;
inline const QString namesSection = QStringLiteral("Macros");
inline const QString nameHistory = QStringLiteral("Macro History");

inline QChar letter(int n) { return QChar(char16_t(u'A' + n - 1)); }
// The macro's file in the folder of the settings file.
QString fileName(const IniFile& ini, int n);
bool fileExists(const IniFile& ini, int n);
QString name(IniFile& ini, int n);

enum class LoadProblem {
    Missing,      // no such file
    Unreadable,   // not a file, or it cannot be read
    TooLarge,     // more than maxFileBytes
};
struct MacroText {
    QByteArray bytes;   // as in the file, but every CR LF, lone CR and lone LF made "\n"
    QString text;       // the same as text
};
Expected<MacroText, LoadProblem> load(const IniFile& ini, int n);

// A failure's reason names the file and says what failed.
// Written as documents are: a new file renamed over the old one; LF line ends.
Result<> save(const IniFile& ini, int n, const QString& text);
// A file that is not there is no failure.
Result<> remove(const IniFile& ini, int n);

}  // namespace macros
