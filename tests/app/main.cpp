// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of the app tests. With TABQUILL_TEST_HELPER set the executable plays
// a helper process for a test instead (see helpers.h).
#include "helpers.h"
#include "support/testmain.h"

int main(int argc, char** argv)
{
    return runTestMain(argc, argv, [](const char* name, int&, char**) { return helper::run(name); });
}
