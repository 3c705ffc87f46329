// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tabquill's own icon for its windows: the installed theme's, else the one
// built into the program (the same pictures, from data/icons).
#include <QIcon>

[[nodiscard]] QIcon ApplicationIcon();
