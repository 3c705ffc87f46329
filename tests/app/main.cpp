// Entry of the app tests. With TABQUILL_TEST_HELPER set the executable plays
// a helper process for a test instead (see helpers.h), so that no test shows
// up as skipped only because it is somebody's child.
#include "helpers.h"
#include "support/testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (const char* name = std::getenv(helper::Variable))
        return helper::run(name);
    testenv::setUpPrivateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
