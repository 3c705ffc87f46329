// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <string>

namespace x11env {
// Empty when the X server runs; else why the tests are skipped.
extern std::string skipReason;
bool available();
// Empty when a session bus and the accessibility bus run for the tests; else why not.
extern std::string busSkipReason;
bool accessibilityBus();
// Why a test that reads the accessibility bus cannot run here; empty when it can.
inline std::string accessibilitySkipReason()
{
    return !available() ? skipReason : !accessibilityBus() ? busSkipReason : std::string();
}
// Writes a picture of the main window with a short file to target (PNG).
bool takeScreenshot(const QString& target);
}
