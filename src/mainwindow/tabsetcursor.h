#pragma once
// The hand cursor while the mouse is over a tab.
class QTabBar;

void FollowTabsWithHandCursor(QTabBar& tabSet);
