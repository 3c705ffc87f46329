#pragma once
// The version of the editing component, for the About box.
#include <QString>

QString EditorComponentVersion();
