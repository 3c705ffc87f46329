// Entry of the recovery tests. With TABQUILL_TEST_HELPER=typist the executable
// plays the typist that a crash test kills (see typist.h), so that no test
// shows up as skipped only because it is somebody's child.
#include "support/testenv.h"
#include "typist.h"

#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (const char* name = std::getenv(typist::Variable)) {
        if (std::strcmp(name, typist::Name) != 0) {
            std::fprintf(stderr, "unknown helper %s\n", name);
            return 2;
        }
        // The test points TMPDIR into its own home: a killed typist leaves nothing behind.
        testenv::setUpPrivateHome();
        QCoreApplication app(argc, argv);
        return typist::run();
    }
    testenv::setUpPrivateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
