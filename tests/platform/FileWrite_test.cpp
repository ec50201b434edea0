#include "FileRead.h"
#include "FileSizeLimit.h"
#include "FileWrite.h"
#include "HostileFiles.h"
#include "IgnoringFailures.h"
#include "OwnNamespaces.h"
#include "VbError.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileWrite : public testing::Test {
protected:
    ~FileWrite() override { beforeSaveRenameForTesting(nullptr); }

    std::string path(const std::string& name) const {
        return dir.path().toStdString() + "/" + name;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString())) {
            out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // A save of bytes to name in a child process that is killed once its temporary file is
    // complete, as a kill -9 in the middle of a save does.
    void killedSave(const std::string& name, const std::string& bytes) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            beforeSaveRenameForTesting([] { ::raise(SIGKILL); });
            // The kill is what the test waits for; a save that fails first ends the child too.
            ignoringFailures([&] { writeFileAtomically(path(name), bytes); });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    QTemporaryDir dir;
};

bool isSaveTempOf(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + ".saving-";
    return entry.size() == prefix.size() + 6 && entry.rfind(prefix, 0) == 0;
}

} // namespace

TEST_F(FileWrite, TheTemporaryFileHasARecognisableNameAndGoesWithTheSave) {
    std::vector<std::string> during;
    beforeSaveRenameForTesting([&] { during = names(); });
    writeFileAtomically(path("set.dat"), "new");
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(isSaveTempOf(during[0], "set.dat")) << during[0];
    EXPECT_EQ(names(), std::vector<std::string>{"set.dat"});
    EXPECT_EQ(readFile(path("set.dat"), FileKind::Text), "new");
}

TEST_F(FileWrite, AKilledSaveLeavesTheOldFileAndItsLeftoverGoesAtTheNextSave) {
    std::ofstream(path("set.dat")) << "old";
    for (int kill = 0; kill < 3; ++kill) {
        killedSave("set.dat", "half");
    }
    EXPECT_EQ(readFile(path("set.dat"), FileKind::Text), "old");
    // Each save swept what the killed one before it left: one leftover, not three.
    EXPECT_EQ(abandonedSaveFiles(path("set.dat")).size(), 1u);
    // The leftover of a file that is never saved again goes with a save beside it.
    killedSave("other.dat", "x");

    writeFileAtomically(path("set.dat"), "new");
    EXPECT_EQ(readFile(path("set.dat"), FileKind::Text), "new");
    EXPECT_TRUE(abandonedSaveFiles(path("set.dat")).empty());
    EXPECT_EQ(names(), std::vector<std::string>{"set.dat"});
}

// What only looks like a leftover, or is another user's, stays.
TEST_F(FileWrite, OnlyOurOwnLeftoversAreSwept) {
    const std::vector<std::string> notOurs = {"set.dat.saving-Ab12Cd",   ".set.dat.saving-Ab12C",
                                              ".set.dat.saving-Ab12C!",  ".saving-Ab12Cd",
                                              ".set.dat.saved-Ab12Cd",   ".set.dat.saving-Ab12Cde",
                                              ".link.dat.saving-Ab12Cd", ".dir.dat.saving-Ab12Cd"};
    for (const std::string& name : notOurs) {
        if (name.starts_with(".link")) {
            std::filesystem::create_symlink(path("target"), path(name));
        } else if (name.starts_with(".dir")) {
            std::filesystem::create_directory(path(name));
        } else {
            std::ofstream(path(name)) << "theirs";
        }
    }
    std::ofstream(path("target")) << "linked";
    std::vector<std::string> kept = notOurs;
    kept.push_back("target");
    // A leftover of another user, where the test may hand one over.
    const std::string foreign = ".set.dat.saving-Zz99Yy";
    std::ofstream(path(foreign)) << "another user's";
    if (::chown(path(foreign).c_str(), 65534, 65534) == 0) {
        kept.push_back(foreign);
    } else {
        std::filesystem::remove(path(foreign));
    }
    kept.push_back("set.dat");
    std::sort(kept.begin(), kept.end());

    writeFileAtomically(path("set.dat"), "mine");
    EXPECT_EQ(names(), kept);
    EXPECT_EQ(hostile::fingerprint(path("target")), hostile::fingerprintOf("linked"));
}

TEST_F(FileWrite, ASaveInProgressKeepsItsTemporaryFile) {
    // A temporary file some other save holds its lock on.
    const std::string busy = path(".set.dat.saving-Ab12Cd");
    std::ofstream(busy) << "partial";
    const int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    writeFileAtomically(path("set.dat"), "mine");
    EXPECT_TRUE(std::filesystem::exists(busy));
    EXPECT_TRUE(abandonedSaveFiles(path("set.dat")).empty());
    ::close(fd);
    EXPECT_EQ(abandonedSaveFiles(path("set.dat")), std::vector<std::string>{busy});
}

TEST_F(FileWrite, FailuresNameTheFileAndLeaveEverythingAsItWas) {
    hostile::makePipe(path("pipe.dat"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("folder.dat"));
    std::ofstream(path("keep.dat")) << "kept";
    std::filesystem::create_symlink("loop", path("loop"));
    // Fits the folder, but its temporary file's name does not.
    const std::string longName(250, 'n');
    struct Case {
        std::string path;
        int number;
        std::string description;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {path("pipe.dat"), 75,
         "Path/File access error: \"" + path("pipe.dat") + "\" is not a regular file", nullptr},
        {path("folder.dat"), 75,
         "Path/File access error: \"" + path("folder.dat") + "\" is not a regular file", nullptr},
        {path("none/x.dat"), 76, "Path not found: \"" + path("none/x.dat") + "\"", nullptr},
        {path("keep.dat"), 61, "Disk full: \"" + path("keep.dat") + "\"",
         [] { failNextWriteAfterForTesting(2); }},
        {path("keep.dat/x.dat"), 75,
         "Path/File access error: \"" + path("keep.dat") + "\" is a file, not a folder", nullptr},
        {path("keep.dat/sub/x.dat"), 75,
         "Path/File access error: \"" + path("keep.dat") + "\" is a file, not a folder", nullptr},
        {path("loop/x.dat"), 75,
         "Path/File access error: \"" + path("loop/x.dat") +
             "\" (Too many levels of symbolic links)",
         nullptr},
        {path(longName), 75,
         "Path/File access error: \"" + path(longName) + "\" (File name too long)", nullptr},
    };
    const auto before = names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.arrange) {
            c.arrange();
        }
        const hostile::PipeWatch watch(path("pipe.dat"));
        try {
            writeFileAtomically(c.path, "new bytes");
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Description(), c.description);
        }
        EXPECT_FALSE(watch.needed());
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(hostile::fingerprint(path("pipe.dat")), "pipe");
    EXPECT_EQ(hostile::fingerprint(path("keep.dat")), hostile::fingerprintOf("kept"));
}

// A failure whose number's description does not say it all carries the system's words.
TEST_F(FileWrite, AFullQuotaIsNoFullDisk) {
    EXPECT_EQ(fileWriteErrorText(ENOSPC, path("a.dat")), "Disk full: \"" + path("a.dat") + "\"");
    EXPECT_EQ(fileWriteErrorText(EDQUOT, path("a.dat")),
              "Disk full: \"" + path("a.dat") + "\" (Disk quota exceeded)");
}

// A file made read-only and a file system mounted read-only are not the same trouble.
TEST_F(FileWrite, AReadOnlyFileSystemIsNamedAsTheCause) {
    if (ranInOwnNamespaces("VANTORIX_READ_ONLY_FS", {"--user", "--map-root-user", "--mount"})) {
        return;
    }
    const std::string folder = path("mounted");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "no file system of its own: " << std::strerror(errno);
    }
    std::ofstream(folder + "/keep.dat") << "kept";
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    for (const std::string name : {"keep.dat", "new.dat"}) {
        SCOPED_TRACE(name);
        const std::string file = folder + "/" + name;
        try {
            writeFileAtomically(file, "new bytes");
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), 70);
            EXPECT_EQ(e.Description(),
                      "Permission denied: \"" + file + "\" (Read-only file system)");
        }
    }
    EXPECT_EQ(readFile(folder + "/keep.dat", FileKind::Text), "kept");
    ::umount2(folder.c_str(), MNT_DETACH);
}

// Past the file-size limit a save fails like on a full disk, where the limit's signal would
// end the program halfway: the old file stays, and nothing is left behind.
TEST_F(FileWrite, ASavePastTheFileSizeLimitFailsLikeAFullDisk) {
    if (FileSizeLimit::ranInside()) {
        return;
    }
    failWritesPastTheFileSizeLimit(); // as every program does at its start
    std::ofstream(path("keep.dat")) << "kept";
    FileSizeLimit::set(1000);
    const std::string bytes(4000, 'x');
    for (const std::string name : {"keep.dat", "new.dat"}) {
        SCOPED_TRACE(name);
        try {
            writeFileAtomically(path(name), bytes);
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), 75);
            EXPECT_EQ(e.Description(),
                      "Path/File access error: \"" + path(name) + "\" (File too large)");
        }
    }
    EXPECT_EQ(names(), std::vector<std::string>{"keep.dat"});
    EXPECT_EQ(readFile(path("keep.dat"), FileKind::Text), "kept");

    // A lock file that cannot be made, however few of its bytes fit.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
        FileSizeLimit::set(limit);
        EXPECT_EQ(newFileFailureText(path("x.lock")),
                  "Path/File access error: \"" + path("x.lock") + "\" (File too large)");
    }
    EXPECT_EQ(names(), std::vector<std::string>{"keep.dat"});
}
