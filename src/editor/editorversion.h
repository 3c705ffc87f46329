// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version of the editing component, for the About box.
#include <QString>

QString EditorComponentVersion();
