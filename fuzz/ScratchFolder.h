#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Where a fuzz target keeps the files it writes. A target's world lives to the end of the
// process, so its folder goes when the process ends, not with the world. In memory where the
// system offers it and TMPDIR names no other place, so that flushing a save to disk costs
// nothing and the saves do not set the pace.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name) {
        QTemporaryDir dir(base() + "/" + QString::fromLatin1(name) + "-XXXXXX");
        dir.setAutoRemove(false);
        path_ = dir.path();
        if (dir.isValid()) {
            removedAtExit().push_back(path_.toStdString());
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const QString& path() const { return path_; }

private:
    static QString base() {
        const QString shm = QStringLiteral("/dev/shm");
        return qEnvironmentVariableIsSet("TMPDIR") || !QDir(shm).exists() ? QDir::tempPath() : shm;
    }

    static std::vector<std::string>& removedAtExit() {
        // Never destroyed: a static's destructor would run before removeAll.
        static std::vector<std::string>& paths = []() -> std::vector<std::string>& {
            std::atexit(removeAll);
            return *new std::vector<std::string>;
        }();
        return paths;
    }

    static void removeAll() {
        for (const std::string& p : removedAtExit()) {
            std::error_code ignored;
            std::filesystem::remove_all(p, ignored);
        }
    }

    QString path_;
};
