// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handlers named by the menu table or the toolbar whose feature is not built
// yet. Their items stay disabled. Remove a name here when its feature lands:
// a test fails both for a name the table uses that is neither registered nor
// listed here, and for a name listed here that is registered after all.
#include <array>

namespace menu {

inline constexpr std::array<const char*, 0> pendingHandlers{};

}
