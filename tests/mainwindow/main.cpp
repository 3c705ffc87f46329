// Entry of the main window tests. With TABQUILL_TEST_HELPER set the
// executable plays a window process that a test kills (see windowhelper.h),
// so that no test shows up as skipped only because it is somebody's child.
#include "support/testenv.h"
#include "windowhelper.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (std::getenv(windowhelper::Variable)) {
        // The helper shares the test's private home: it must find the same journals.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return windowhelper::run();
    }
    testenv::setUpPrivateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
