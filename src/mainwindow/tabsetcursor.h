// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hand cursor while the mouse is over a tab.
class QTabBar;

void FollowTabsWithHandCursor(QTabBar& tabSet);
