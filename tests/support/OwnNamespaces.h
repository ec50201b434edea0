#pragma once

#include "ChildTestRun.h"

#include <QStringList>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// Runs the test in progress once more in namespaces of its own (unshare(1) with the given
// flags), with marker set in its environment, so that what the test does there (mounts, a
// private network) touches nothing of the machine. Empty when it passed there; "skip: ..."
// when this machine cannot make the namespaces or the inner run skipped; else its output.
inline std::string rerunInOwnNamespaces(const char* marker, const QStringList& unshareFlags) {
    const ChildTestRun run = runTestInChild(marker, QStringList("unshare") << unshareFlags);
    if (!run.started) {
        return "skip: unshare(1) is not there";
    }
    const std::string& out = run.output;
    if (out.find("unshare failed") != std::string::npos || out.starts_with("unshare: ") ||
        run.skipped) {
        return "skip: not in namespaces of its own here: " + out;
    }
    if (run.passed) {
        return {};
    }
    return out;
}

// For a test that must run in namespaces of its own: in the outer run, runs it inside,
// reports what happened there and returns true (the test body then ends); inside, false.
inline bool ranInOwnNamespaces(const char* marker, const QStringList& unshareFlags) {
    if (std::getenv(marker) != nullptr) {
        return false;
    }
    const std::string failure = rerunInOwnNamespaces(marker, unshareFlags);
    if (failure.starts_with("skip: ")) {
        [&] { GTEST_SKIP() << failure; }();
    } else {
        EXPECT_EQ(failure, "");
    }
    return true;
}
