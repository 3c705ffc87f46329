#pragma once
#include <QFont>

struct GlobalOptions;

// The font of "DefFontName", "DefFontSize" and "DefFontStyle"
// (style bits: 1 bold, 2 italic, 4 underline, 8 strike-out).
QFont DefaultFont(const GlobalOptions& options);
QFont fontFromStyle(const QString& name, int pointSize, int styleBits);
int styleBitsOf(const QFont& font);
