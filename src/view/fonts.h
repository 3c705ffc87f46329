// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>

struct GlobalOptions;

// Point sizes a font may have; others (0, negative, 10,000 from a hand-edited
// settings file) are refused as the editor refuses a proportional face.
inline constexpr int smallestFontPoints = 1;
inline constexpr int largestFontPoints = 144;
inline constexpr int fallbackFontPoints = 8;
bool fontPointsAccepted(int points);

// The font of "DefFontName", "DefFontSize" and "DefFontStyle"
// (style bits: 1 bold, 2 italic, 4 underline, 8 strike-out).
QFont DefaultFont(const GlobalOptions& options);
// A refused size becomes 8 points.
QFont fontFromStyle(const QString& name, int pointSize, int styleBits);
int styleBitsOf(const QFont& font);
// The font as a fixed-pitch font dialog should open on it: a face the dialog
// lists (the stand-in for one that is not installed) and the name of that
// face's own style of this weight and slant (a face may call its regular
// style "Book", which the dialog cannot match from the weight alone).
QFont withOwnStyleName(const QFont& font);
