#pragma once

#include "DisplayModesXRandR.h"

#include <optional>
#include <string>
#include <vector>

// The note in the settings that the screen of an X display is switched by programs of ours:
// the desktop configuration from before the first of their switches, and who holds a switch
// now. Several programs may hold one at once (the display tool testing a mode while the game
// plays in full screen): the desktop comes back when the last of them lets go, and what
// holders that died left behind is mended by the next one to look.
//
// Reading and changing it is one step under a lock shared by the user's processes, held for
// the life of the object, so two programs switching at once agree on the desktop.
namespace display {

// The settings place of the marker: program title "Vantorix", a section for each X display.
// An earlier version kept one marker for any display in markerSection, with the display under
// the key "Display"; it is still read, and mended, for its display.
inline constexpr const char* markerApp = "Vantorix";
inline constexpr const char* markerSection = "DisplayRestore";
std::string markerSectionOf(const std::string& xDisplayName);

struct DisplayHolder {
    std::string process; // processIdentity() of the holder
    std::string applied; // its primary CRTC as its last switch set it; empty during a switch
    bool operator==(const DisplayHolder&) const = default;
};

// The holders as the marker keeps them; nothing for garbled text.
std::string serialize(const std::vector<DisplayHolder>& holders);
std::optional<std::vector<DisplayHolder>> parseHolders(const std::string& text);

// This process, as holders are named.
const std::string& thisProcess();

class DisplayRestoreMarker {
public:
    // Waits at most waitMs for the lock, then reads the marker of the named X display. Without
    // the lock (another process keeps it too long, no settings folder) it goes on all the
    // same: what a lone program does is still right.
    DisplayRestoreMarker(const std::string& xDisplayName, int waitMs);
    ~DisplayRestoreMarker();
    DisplayRestoreMarker(const DisplayRestoreMarker&) = delete;
    DisplayRestoreMarker& operator=(const DisplayRestoreMarker&) = delete;

    bool locked() const { return lockFd_ >= 0; }

    // The desktop from before the first switch of the holders still running, when there are
    // any and the screen can still take it.
    std::optional<XScreenConfig> sharedDesktop(XRandRScreen& screen);

    // This process holds a switch: last in the order, with its CRTC as now set ("" while a
    // switch is under way). The desktop is noted when no one held one before.
    void hold(const std::string& applied, const XScreenConfig& desktop);

    // This process holds none any more. The last holder still running puts `desktop` back
    // (false when the server refuses it: the marker stays); one that leaves others behind
    // gives the screen, when it still shows its own mode, the mode of the holder before it.
    bool letGo(XRandRScreen& screen, const XScreenConfig& desktop);

    // When every holder has ended without letting go: puts the desktop back unless the screen
    // was changed since, and forgets the marker. True when it put a configuration back.
    bool mendEnded(XRandRScreen& screen);

private:
    std::vector<DisplayHolder> dropEnded();
    void save();

    std::string display_;
    int lockFd_ = -1;
    bool recorded_ = false; // the display's marker was found
    bool oldFormat_ = false;
    std::string desktop_;                // serialize(XScreenConfig)
    std::vector<DisplayHolder> holders_; // in the order of their last switch
};

} // namespace display
