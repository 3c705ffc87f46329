// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of the recovery tests. With TABQUILL_TEST_HELPER=typist the executable
// plays the typist that a crash test kills (see typist.h).
#include "support/testenv.h"
#include "support/testmain.h"
#include "typist.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    return runTestMain(argc, argv, [](const char* name, int& count, char** values) {
        if (std::strcmp(name, typist::Name) != 0) {
            std::fprintf(stderr, "unknown helper %s\n", name);
            return 2;
        }
        // The test points TMPDIR into its own home: a killed typist leaves nothing behind.
        testenv::setUpPrivateHome();
        QCoreApplication app(count, values);
        return typist::run();
    });
}
