#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

// How the test in progress fared when it ran once more in a child process.
struct ChildTestRun {
    bool started = false; // the child (or the wrapper that starts it) could be started
    bool passed = false;
    bool skipped = false;
    bool signalled = false; // a signal ended it
    std::string output;
};

// Runs the test in progress once more in a child process with marker set in its
// environment, so that the child knows it is the inner run. wrapper, when not empty, is a
// program with its arguments that starts the test binary (unshare(1) and its flags).
inline ChildTestRun runTestInChild(const char* marker, const QStringList& wrapper = {}) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath()
            << QString::fromStdString("--gtest_filter=" + name);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(marker, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // An earlier test may have left the current folder removed (DirExists moves it).
    child.setWorkingDirectory(QDir::tempPath());
    child.start(command.takeFirst(), command);
    ChildTestRun run;
    if (!child.waitForStarted(5000)) {
        return run;
    }
    run.started = true;
    child.waitForFinished(120000);
    run.output = child.readAll().toStdString();
    run.signalled = child.exitStatus() == QProcess::CrashExit;
    run.skipped = run.output.find("[  SKIPPED ] 1 test") != std::string::npos;
    run.passed = !run.signalled && child.exitCode() == 0 &&
                 run.output.find("[  PASSED  ] 1 test") != std::string::npos;
    return run;
}
