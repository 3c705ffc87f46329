#include "support/testmain.h"
#include "support/testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

void useOffscreenUnlessTold()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runTestMain(int argc, char** argv, HelperEntry helper)
{
    if (helper) {
        if (const char* name = std::getenv("TABQUILL_TEST_HELPER"))
            return helper(name, argc, argv);
    }
    testenv::setUpPrivateHome();
    useOffscreenUnlessTold();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
