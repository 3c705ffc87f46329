// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/testmain.h"
#include "support/testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Prepares the process environment, then runs all tests or hands over to a helper. Home, platform
// and language are set before QApplication is constructed, because it reads them then.
void useOffscreenUnlessTold()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void speakEnglish()
{
    qunsetenv("LANGUAGE");
    // LC_ALL overrides LC_MESSAGES, so where it is set it has to change too.
    if (qEnvironmentVariableIsSet("LC_ALL"))
        qputenv("LC_ALL", "C.UTF-8");
    qputenv("LC_MESSAGES", "C.UTF-8");
}

int runTestMain(int argc, char** argv, HelperEntry helper)
{
    if (helper) {
        if (const char* name = std::getenv("TABQUILL_TEST_HELPER"))
            return helper(name, argc, argv);
    }
    testenv::setUpPrivateHome();
    useOffscreenUnlessTold();
    speakEnglish();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
