#pragma once

#include "ChildTestRun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

// A file-size limit (ulimit -f) for one test: the test runs itself again in a child process,
// which sets the limit where the test says, so that a write past it (and the signal it
// raises) meets only that child.
//
//     if (FileSizeLimit::ranInside()) return;
//     ... make what must already stand there ...
//     FileSizeLimit::set(bytes);
class FileSizeLimit {
public:
    // The outer run runs the test in progress in the child and reports; true there.
    static bool ranInside() {
        if (std::getenv(marker) != nullptr) {
            return false;
        }
        const ChildTestRun run = runTestInChild(marker);
        if (run.skipped) {
            [&] { GTEST_SKIP() << run.output; }();
        } else {
            EXPECT_TRUE(run.passed)
                << (run.signalled ? "the child was ended by a signal\n" : "") << run.output;
        }
        return true;
    }

    // In the child: from now on no file grows past bytes.
    static void set(rlim_t bytes) {
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0) << std::strerror(errno);
        limit.rlim_cur = bytes; // the hard limit stays, so a later call may raise it again
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0) << std::strerror(errno);
    }

private:
    static constexpr const char* marker = "VANTORIX_FILE_SIZE_LIMIT";
};
