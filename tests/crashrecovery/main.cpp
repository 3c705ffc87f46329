// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of the crash recovery tests. With TABQUILL_TEST_HELPER set the
// executable plays a window process that a test kills (see windowhelper.h).
#include "support/testmain.h"
#include "windowhelper.h"

#include <QApplication>

int main(int argc, char** argv)
{
    return runTestMain(argc, argv, [](const char*, int& count, char** values) {
        // The helper shares the test's private home: it must find the same journals.
        useOffscreenUnlessTold();
        QApplication app(count, values);
        return windowhelper::run();
    });
}
