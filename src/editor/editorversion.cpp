#include "editor/editorversion.h"

#include <Qsci/qsciglobal.h>

QString EditorComponentVersion() { return QStringLiteral(QSCINTILLA_VERSION_STR); }
