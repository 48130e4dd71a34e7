#pragma once

#include <QtTest>

// For a test of code that writes beside its program (QCoreApplication::applicationDirPath): the
// test program runs as a copy of itself in a temporary folder of its own, so that copies of one
// test that run at once, and other tests, never meet each other's files there, and the build's
// program folder stays as it was. Returns -1 in the copy, which then runs the tests; otherwise
// the copy's exit code, once the copy has ended and its folder is removed (a copy ended by a
// signal ends this process by the same signal).
int RunAsProgramCopy(int argc, char *argv[]);

// QTEST_MAIN for such a test.
#define NIMBREL_PROGRAM_COPY_TEST_MAIN(TestObject)                                                                     \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (const int copied = RunAsProgramCopy(argc, argv); copied >= 0)                                              \
            return copied;                                                                                             \
        QTEST_MAIN_IMPL(TestObject)                                                                                    \
    }
