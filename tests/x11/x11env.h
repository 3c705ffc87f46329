#pragma once
#include <string>

namespace x11env {
// Empty when the X server runs; else why the tests are skipped.
extern std::string skipReason;
bool available();
}
