/*
 * Checks that SingleInstance lets one holder of a lock file run, and that it reports why another
 * copy or an unmakeable lock file stops start-up. startCopy puts scripted message boxes around one
 * acquire() call and collects every prompt shown. It then removes the dialog service again. The
 * first test runs two copies on one path, then checks that a new copy can take the lock once the
 * holder is destroyed, then tries four paths where no lock file can be made. The second test fills
 * a disk mounted over a temporary folder and expects the same error form with a disk-full cause.
 */
#include "DialogService.h"
#include "FullDisk.h"
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// The exact text a copy must show when another holds the lock; it is compared whole, line breaks
// included.
const std::string alreadyRunning = "Vantorix is already running!\r\n\r\nIf Vantorix already has "
                                   "been stoped, please wait a few seconds, and then try again!";

// Shared start of every "cannot make the lock" message; the cause is appended as given, e.g.
// cannotMake("Path not found: \"/d/x\"").
std::string cannotMake(const std::string& cause) {
    return "ERROR! Unable to make sure that Vantorix runs only once!\r\n\r\n" + cause;
}

// Whether a copy with the lock file at path may run, and the boxes it showed.
struct Start {
    bool runs = false;
    std::vector<std::string> boxes;
};

// Every box must be an exclamation box with the game's title; prompts are kept in the order shown,
// so a test can require exactly one.
Start startCopy(SingleInstance& copy) {
    ScriptedDialogs dialogs;
    DialogService::install(&dialogs);
    Start s;
    s.runs = copy.acquire();
    for (const auto& c : dialogs.calls()) {
        EXPECT_EQ(c.style, mb::Exclamation);
        EXPECT_EQ(c.title, "Vantorix");
        s.boxes.push_back(c.prompt);
    }
    // Removing the service before returning keeps later code from reaching `dialogs`, a local that
    // ends with this call.
    DialogService::install(nullptr);
    return s;
}

} // namespace

// Only a copy that holds the lock is "already running"; a lock file that cannot be made is
// reported with its cause, naming the file.
TEST(SingleInstance, OnlyARunningCopyIsCalledRunning) {
    QTemporaryDir dir;
    const QString path = dir.filePath("vantorix-game.lock");
    {
        SingleInstance first(path);
        SingleInstance second(path);
        EXPECT_TRUE(startCopy(first).runs);
        const Start s = startCopy(second);
        EXPECT_FALSE(s.runs);
        EXPECT_EQ(s.boxes, std::vector<std::string>{alreadyRunning});
    }
    // The block's end destroyed both copies, so a fresh copy on the same path must get the lock.
    SingleInstance afterwards(path);
    EXPECT_TRUE(startCopy(afterwards).runs) << "the first copy's end frees the lock";

    struct Case {
        const char* what;
        QString lockPath;
        std::string cause;
    };
    // One name of 256 characters, which the file system refuses with the "File name too long"
    // cause expected below.
    const std::string longName = dir.path().toStdString() + "/" + std::string(256, 'n');
    const std::string inMissing = dir.path().toStdString() + "/missing/vantorix-game.lock";
    const std::string folder = dir.path().toStdString() + "/folder.lock";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string file = dir.path().toStdString() + "/file";
    // A plain file that the "a file on the way" case then uses as if it were a folder in the lock
    // path.
    ASSERT_TRUE(QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly));
    const Case cases[] = {
        {"a folder in its place", QString::fromStdString(folder),
         "Path/File access error: \"" + folder + "\" is a folder, not a file"},
        {"a file on the way", QString::fromStdString(file + "/vantorix-game.lock"),
         "Path/File access error: \"" + file + "\" is a file, not a folder"},
        {"name too long", QString::fromStdString(longName),
         "Path/File access error: \"" + longName + "\" (File name too long)"},
        {"folder missing", QString::fromStdString(inMissing),
         "Path not found: \"" + inMissing + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance copy(c.lockPath);
        const Start s = startCopy(copy);
        EXPECT_FALSE(s.runs);
        EXPECT_EQ(s.boxes, std::vector<std::string>{cannotMake(c.cause)});
    }
}

TEST(SingleInstance, AFullDiskIsNoRunningCopy) {
    // When ranInside() is true the test returns at once and checks nothing.
    if (FullDisk::ranInside()) {
        return;
    }
    QTemporaryDir dir;
    FullDisk disk;
    // mountOver returns an empty string on success; any text it returns is the reason the test is
    // skipped.
    if (const std::string why = disk.mountOver(dir.path().toStdString()); !why.empty()) {
        GTEST_SKIP() << why;
    }
    disk.fill();
    const std::string path = dir.filePath("vantorix-game.lock").toStdString();
    SingleInstance copy(QString::fromStdString(path));
    const Start s = startCopy(copy);
    EXPECT_FALSE(s.runs);
    EXPECT_EQ(s.boxes, std::vector<std::string>{cannotMake("Disk full: \"" + path + "\"")});
    // The failed attempt must also leave no partly written lock file behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}
