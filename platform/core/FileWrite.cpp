#include "FileWrite.h"

#include "FileRead.h"
#include "VbError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int diskFull = 61;
constexpr const char* errorSource = "Vantorix";
// What marks a save's temporary file: ".<name>" + this + six random characters.
constexpr std::string_view tempMark = ".saving-";
constexpr std::size_t tempRandomChars = 6;

std::optional<std::size_t> injectedFault;
std::function<void()> renameHook;

[[noreturn]] void raiseFileError(int number, const std::string& path) {
    throw VbError(number, errorSource, fileErrorText(fileErrorDescription(number), path));
}

struct WriteFailure {
    int number;
    std::string text;
};

// The first part of path that is there but is no folder ("" when there is none): what a
// "not a directory" from the system means.
std::string nonFolderOnTheWay(const std::string& path, mode_t& mode) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0) {
            return {};
        }
        if (!S_ISDIR(st.st_mode)) {
            mode = st.st_mode;
            return part;
        }
        if (slash == std::string::npos) {
            return {};
        }
    }
}

// The file error number of a failure (errno err) to write, make or fill path, and its text.
// The system's words follow where the number's description does not say it all.
WriteFailure writeFailure(int err, const std::string& path) {
    if (err == ENOTDIR) {
        mode_t mode = 0;
        if (const std::string part = nonFolderOnTheWay(path, mode); !part.empty()) {
            return {vberr::PathFileAccess,
                    fileErrorText(fileErrorDescription(vberr::PathFileAccess), part) +
                        (S_ISREG(mode) ? " is a file, not a folder" : " is not a folder")};
        }
    }
    int number = vberr::PathFileAccess;
    bool saidAll = false;
    switch (err) {
    case ENOENT:
        number = vberr::PathNotFound;
        saidAll = true;
        break;
    case EACCES:
    case EPERM:
        saidAll = true;
        [[fallthrough]];
    case EROFS:
        number = vberr::PermissionDenied;
        break;
    case ENOSPC:
        saidAll = true;
        [[fallthrough]];
    case EDQUOT:
        number = diskFull;
        break;
    default:
        break;
    }
    std::string text = fileErrorText(fileErrorDescription(number), path);
    if (!saidAll) {
        text += std::string(" (") + std::strerror(err) + ")";
    }
    return {number, std::move(text)};
}

[[noreturn]] void raiseWriteFailure(int err, const std::string& path) {
    WriteFailure failure = writeFailure(err, path);
    throw VbError(failure.number, errorSource, std::move(failure.text));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

// The temporary file goes away unless it was renamed into place.
class TempFile {
public:
    TempFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~TempFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    int fd() const { return fd_.get(); }
    int releaseFd() { return fd_.release(); }
    void keep() { path_.clear(); }

private:
    std::string path_;
    Fd fd_;
};

mode_t defaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a write lands in: the target of a symbolic link, the path itself otherwise.
std::string resolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (::realpath(path.c_str(), buf) != nullptr) {
            return buf;
        }
    }
    return path;
}

struct Place {
    std::string dir;  // "" for the current folder, else ending in "/"
    std::string name; // the file's own name
};

Place placeOf(const std::string& target) {
    const auto slash = target.rfind('/');
    if (slash == std::string::npos) {
        return {"", target};
    }
    return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

// ".<name>" + tempMark + six random characters, for any name.
bool isSaveTemp(std::string_view entry) {
    const std::size_t fixed = 1 + tempMark.size() + tempRandomChars;
    if (entry.size() <= fixed || entry.front() != '.' ||
        entry.substr(entry.size() - tempRandomChars - tempMark.size(), tempMark.size()) !=
            tempMark) {
        return false;
    }
    return std::all_of(
        entry.end() - static_cast<std::ptrdiff_t>(tempRandomChars), entry.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
}

// A save holds a lock on its temporary file while it writes; a file nobody locks was left by
// a save that died. Whatever file it was for, it is ours when this user made it. With
// remove, such files are deleted (under the lock, so a save that just created one is never
// hit).
std::vector<std::string> sweepTemps(const Place& place, bool remove) {
    std::vector<std::string> found;
    const std::string dirPath = place.dir.empty() ? "." : place.dir;
    DIR* d = ::opendir(dirPath.c_str());
    if (!d) {
        return found;
    }
    while (const dirent* e = ::readdir(d)) {
        if (!isSaveTemp(e->d_name)) {
            continue;
        }
        const std::string path = place.dir + e->d_name;
        const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            continue;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            continue; // a save in progress
        }
        found.push_back(path);
        if (remove) {
            ::unlink(path.c_str());
        }
    }
    ::closedir(d);
    return found;
}

// A fresh temporary file beside the target, created and locked by this save.
int createTemp(const Place& place, std::string& tempPath) {
    for (int attempt = 0;; ++attempt) {
        std::string tmpl = place.dir + "." + place.name + std::string(tempMark) +
                           std::string(tempRandomChars, 'X');
        const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        // A sweeper of another save may have taken the brand-new file for abandoned and
        // removed it before this lock: then try a new name.
        struct stat mine {};
        struct stat there {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
            ::stat(tmpl.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
            mine.st_dev == there.st_dev) {
            tempPath = tmpl;
            return fd;
        }
        ::close(fd);
        if (attempt >= 10) {
            errno = EEXIST;
            return -1;
        }
    }
}

} // namespace

// The write that crossed the limit fails with EFBIG once the signal is handled.
extern "C" {
static void onFileSizeLimit(int /*signal*/) {}
}

std::string fileErrorDescription(int number) {
    if (number == diskFull) {
        return "Disk full";
    }
    return vberr::standardDescription(number);
}

std::string fileWriteErrorText(int err, const std::string& path) {
    return writeFailure(err, path).text;
}

std::string newFileFailureText(const std::string& path) {
    const std::string unknown =
        fileErrorText(fileErrorDescription(vberr::PathFileAccess), path) + " cannot be made";
    const Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno != EEXIST) {
            return fileWriteErrorText(errno, path);
        }
        const std::string standing = notRegularFileCause(path);
        return standing.empty() ? unknown
                                : fileErrorText(fileErrorDescription(vberr::PathFileAccess), path) +
                                      " " + standing;
    }
    // About what a lock or settings file holds: enough to need a block of its own.
    const char bytes[256] = {};
    int err = 0;
    // A short write goes on: the next one tells why (a full disk, the file-size limit).
    for (std::size_t done = 0; done < sizeof bytes && err == 0;) {
        const ssize_t n = ::write(fd.get(), bytes + done, sizeof bytes - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            err = ENOSPC;
        } else if (errno != EINTR) {
            err = errno;
        }
    }
    if (err == 0 && ::fsync(fd.get()) != 0) {
        err = errno;
    }
    ::unlink(path.c_str());
    return err != 0 ? fileWriteErrorText(err, path) : unknown;
}

void failWritesPastTheFileSizeLimit() {
    // Caught rather than ignored: a program this one starts gets the signal's usual action.
    std::signal(SIGXFSZ, onFileSizeLimit);
}

void failNextWriteAfterForTesting(std::size_t bytes) {
    injectedFault = bytes;
}

void beforeSaveRenameForTesting(std::function<void()> hook) {
    renameHook = std::move(hook);
}

std::vector<std::string> abandonedSaveFiles(const std::string& path) {
    return sweepTemps(placeOf(resolveTarget(path)), false);
}

void writeFileAtomically(const std::string& path, std::string_view bytes, ExistingFile existing) {
    if (path.empty()) {
        throw VbError(vberr::BadFileName, errorSource,
                      fileErrorDescription(vberr::BadFileName) + ": no file name");
    }
    const std::string target = resolveTarget(path);
    const Place place = placeOf(target);
    if (place.name.empty()) {
        raiseFileError(vberr::BadFileName, path);
    }

    struct stat dirSt {};
    if (::stat(place.dir.empty() ? "." : place.dir.c_str(), &dirSt) != 0) {
        raiseWriteFailure(errno, path);
    }
    if (!S_ISDIR(dirSt.st_mode)) {
        raiseWriteFailure(ENOTDIR, path);
    }

    mode_t mode = defaultFileMode();
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            // Never replace a folder, a pipe or a device with a file.
            throw VbError(vberr::PathFileAccess, errorSource,
                          fileErrorText(fileErrorDescription(vberr::PathFileAccess), path) +
                              " is not a regular file");
        }
        if (existing == ExistingFile::Respect) {
            // Root may write anything; the owner's write bit still says what the user wants.
            if (::access(target.c_str(), W_OK) != 0) {
                raiseWriteFailure(errno, path); // a read-only file system among the causes
            }
            if ((old.st_mode & 0222) == 0) {
                raiseFileError(vberr::PermissionDenied, path);
            }
            mode = old.st_mode & 07777;
        }
    }

    sweepTemps(place, true);
    std::string tempPath;
    const int tempFd = createTemp(place, tempPath);
    if (tempFd < 0) {
        raiseWriteFailure(errno, path);
    }
    TempFile temp(tempPath, tempFd);

    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (injectedFault) {
            if (done >= *injectedFault) {
                injectedFault.reset();
                raiseFileError(diskFull, path);
            }
            chunk = std::min(chunk, *injectedFault - done);
        }
        const ssize_t n = ::write(temp.fd(), bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseWriteFailure(errno, path);
        }
        done += static_cast<std::size_t>(n);
    }
    if (injectedFault && done >= *injectedFault) {
        injectedFault.reset();
        raiseFileError(diskFull, path);
    }
    if (::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0) {
        raiseWriteFailure(errno, path);
    }
    if (renameHook) {
        renameHook();
    }
    if (::rename(temp.path().c_str(), target.c_str()) != 0) {
        raiseWriteFailure(errno, path);
    }
    temp.keep();
    // The data is on disk already (fsync); closing only drops the lock.
    ::close(temp.releaseFd());

    // Make the rename itself durable; a failure here cannot undo the write.
    const Fd dirFd(
        ::open(place.dir.empty() ? "." : place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) {
        ::fsync(dirFd.get());
    }
}
