#include "DisplayRestoreMarker.h"

#include "ProcessIdentity.h"
#include "Settings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace display {

namespace {

constexpr std::size_t maxHolders = 64;

// A key of one display's section, or of the one section an earlier version kept.
std::string get(const std::string& section, const char* key) {
    return GetSetting(markerApp, section, key, "");
}

int takeLock(int waitMs) {
    const std::string settings = settingsFilePath(markerApp);
    if (settings.empty()) {
        return -1;
    }
    const std::string folder = settings.substr(0, settings.rfind('/'));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + markerApp + "-display.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    // flock, not a lock file: the kernel lets go of it when its process dies however it dies,
    // and it also keeps this process's signal watcher out while the main thread changes it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return fd;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The screen still shows the CRTC as a holder set it, or as it is in `alike`.
bool shows(XRandRScreen& screen, const std::string& applied,
           const std::vector<XCrtcConfig>& alike = {}) {
    const auto crtc = parseCrtcConfig(applied);
    const auto now = crtc ? screen.crtcState(crtc->crtc) : std::nullopt;
    return now && (*now == *crtc || std::find(alike.begin(), alike.end(), *now) != alike.end());
}

} // namespace

std::string markerSectionOf(const std::string& xDisplayName) {
    return std::string(markerSection) + " " + displayWithoutScreen(xDisplayName);
}

const std::string& thisProcess() {
    static const std::string me = processIdentity(::getpid());
    return me;
}

std::string serialize(const std::vector<DisplayHolder>& holders) {
    std::string text;
    for (const DisplayHolder& h : holders) {
        if (!text.empty()) {
            text += ';';
        }
        text += h.process;
        if (!h.applied.empty()) {
            text += '|' + h.applied;
        }
    }
    return text;
}

std::optional<std::vector<DisplayHolder>> parseHolders(const std::string& text) {
    std::vector<DisplayHolder> holders;
    for (std::size_t from = 0; !text.empty();) {
        const auto semicolon = text.find(';', from);
        const std::string entry = text.substr(from, semicolon - from);
        const auto bar = entry.find('|');
        std::istringstream process(entry.substr(0, bar));
        long pid = 0;
        long long start = 0;
        if (!(process >> pid >> start) || pid <= 0 || start < 0 || !(process >> std::ws).eof() ||
            holders.size() == maxHolders) {
            return std::nullopt;
        }
        DisplayHolder h{std::to_string(pid) + " " + std::to_string(start), {}};
        if (bar != std::string::npos) {
            const auto crtc = parseCrtcConfig(entry.substr(bar + 1));
            if (!crtc) {
                return std::nullopt;
            }
            h.applied = serialize(*crtc);
        }
        holders.push_back(std::move(h));
        if (semicolon == std::string::npos) {
            break;
        }
        from = semicolon + 1;
    }
    return holders;
}

DisplayRestoreMarker::DisplayRestoreMarker(const std::string& xDisplayName, int waitMs)
    : display_(displayWithoutScreen(xDisplayName)), lockFd_(takeLock(waitMs)) {
    const std::string section = markerSectionOf(display_);
    if (get(section, "Pending") == "1") {
        recorded_ = true;
        desktop_ = get(section, "Saved");
        // Garbled, it names no one: as if every holder had ended.
        holders_ = parseHolders(get(section, "Holders")).value_or(std::vector<DisplayHolder>{});
    }
    // An earlier version's marker: one holder, for the display it names.
    if (get(markerSection, "Pending") == "1" &&
        displayWithoutScreen(get(markerSection, "Display")) == display_) {
        oldFormat_ = true;
        if (!recorded_) {
            desktop_ = get(markerSection, "Saved");
        }
        recorded_ = true;
        holders_.insert(holders_.begin(),
                        {get(markerSection, "Owner"), get(markerSection, "Applied")});
    }
}

DisplayRestoreMarker::~DisplayRestoreMarker() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

std::vector<DisplayHolder> DisplayRestoreMarker::dropEnded() {
    std::vector<DisplayHolder> ended;
    std::erase_if(holders_, [&](const DisplayHolder& h) {
        if (ownerStillRuns(h.process)) {
            return false;
        }
        ended.push_back(h);
        return true;
    });
    return ended;
}

std::optional<XScreenConfig> DisplayRestoreMarker::sharedDesktop(XRandRScreen& screen) {
    if (holders_.empty()) {
        return std::nullopt;
    }
    auto config = parseScreenConfig(desktop_);
    if (!config || !screen.knows(*config)) {
        return std::nullopt;
    }
    return config;
}

void DisplayRestoreMarker::hold(const std::string& applied, const XScreenConfig& desktop) {
    dropEnded();
    std::erase_if(holders_, [](const DisplayHolder& h) { return h.process == thisProcess(); });
    if (holders_.empty() || !parseScreenConfig(desktop_)) {
        desktop_ = serialize(desktop);
    }
    holders_.push_back({thisProcess(), applied});
    save();
}

bool DisplayRestoreMarker::letGo(XRandRScreen& screen, const XScreenConfig& desktop) {
    dropEnded();
    const auto mine = std::find_if(holders_.begin(), holders_.end(), [](const DisplayHolder& h) {
        return h.process == thisProcess();
    });
    std::string applied;
    if (mine != holders_.end()) {
        applied = mine->applied;
        holders_.erase(mine);
    }
    // The screen first, the settings after: should writing them hang, the screen is right.
    if (holders_.empty()) {
        if (!screen.apply(desktop)) {
            return false;
        }
    } else if (!applied.empty() && shows(screen, applied)) {
        if (const auto before = parseCrtcConfig(holders_.back().applied)) {
            screen.applyCrtc(*before);
        }
    }
    save();
    return true;
}

bool DisplayRestoreMarker::mendEnded(XRandRScreen& screen) {
    if (!recorded_) {
        return false;
    }
    const std::vector<DisplayHolder> ended = dropEnded();
    if (!holders_.empty()) {
        if (!ended.empty() || oldFormat_) {
            save();
        }
        return false; // those still running put the desktop back
    }
    const auto config = parseScreenConfig(desktop_);
    bool restored = false;
    // Another server by now, or a garbled marker: nothing of ours is left to put back.
    if (config && screen.knows(*config)) {
        // Only a screen still as a holder left it is put back (or one whose holder died in the
        // middle of a switch); a mode set since by the user stays.
        bool untouched = ended.empty();
        for (const DisplayHolder& h : ended) {
            untouched = untouched || h.applied.empty() || shows(screen, h.applied, config->crtcs);
        }
        // One attempt: a configuration the server no longer takes is not forced every start.
        restored = untouched && screen.apply(*config);
    }
    save();
    return restored;
}

void DisplayRestoreMarker::save() {
    const std::string section = markerSectionOf(display_);
    if (holders_.empty()) {
        DeleteSetting(markerApp, section);
    } else {
        // Pending last: a marker is read only once it is whole.
        SaveSetting(markerApp, section, "Saved", desktop_);
        SaveSetting(markerApp, section, "Holders", serialize(holders_));
        SaveSetting(markerApp, section, "Pending", "1");
    }
    if (oldFormat_) {
        DeleteSetting(markerApp, markerSection);
        oldFormat_ = false;
    }
    recorded_ = !holders_.empty();
}

} // namespace display
