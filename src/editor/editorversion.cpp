// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editorversion.h"

#include <Qsci/qsciglobal.h>

// Gives the QScintilla version from the headers compiled against, not from the library loaded at
// run time.
QString EditorComponentVersion() { return QStringLiteral(QSCINTILLA_VERSION_STR); }
