// SPDX-License-Identifier: GPL-3.0-or-later
// Shared test entry of the folders without a main.cpp of their own.
#include "support/testmain.h"

int main(int argc, char** argv)
{
    return runTestMain(argc, argv);
}
