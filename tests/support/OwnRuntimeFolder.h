#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

// Qt makes the session's runtime folder in the temporary folder when the session names none,
// and leaves it there for good. A test process names one of its own, which goes with it;
// what the process starts (a death test's run, a run in namespaces of its own) keeps it.
// Made before the application object, which asks for it.
class OwnRuntimeFolder {
public:
    OwnRuntimeFolder() {
        if (std::getenv(marker) != nullptr) {
            return;
        }
        dir_.emplace();
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_->path()).constData(), 1);
        setenv(marker, "1", 1);
    }
    OwnRuntimeFolder(const OwnRuntimeFolder&) = delete;
    OwnRuntimeFolder& operator=(const OwnRuntimeFolder&) = delete;

private:
    static constexpr const char* marker = "VANTORIX_OWN_RUNTIME_FOLDER";
    std::optional<QTemporaryDir> dir_;
};
