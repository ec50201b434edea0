// LIBS: vantorix_launcher vantorix_displaysetup vantorix_fuzz_harness
#include "DialogService.h"
#include "DisplayModes.h"
#include "DisplaySettingsModel.h"
#include "FrmJoystickSetup.h"
#include "FuzzHarness.h"
#include "GameEngine.h"
#include "GameForm.h"
#include "GameShell.h"
#include "IniFile.h"
#include "InternetRequests.h"
#include "ManualClock.h"
#include "QFTModule.h"
#include "Require.h"
#include "ScratchFolder.h"
#include "StartModel.h"

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The game window's screen side, doing nothing.
class QuietWindow : public ShellWindow {
public:
    // Every window call either does nothing or gives a fixed answer, so the shell's start runs the
    // same way on every input.
    HWnd hwnd() override { return nullptr; }
    void showWindow() override {}
    void setOuterSize(int, int) override {}
    std::string caption() const override { return "Vantorix"; }
    void setCaption(const std::string&) override {}
    // A fixed inner size of 609 by 440 for every input.
    int innerWidth() const override { return 609; }
    int innerHeight() const override { return 440; }
    bool minimized() const override { return false; }
    void minimize() override {}
    void setMenuBarVisible(bool) override {}
    void setStyleBits(std::uint32_t, bool) override {}
    void coverScreen(int, int) override {}
    void leaveCoverScreen() override {}
    void focusGame() override {}
    bool programInForeground() const override { return true; }
    bool gameWindowActive() const override { return true; }
    // The outer rectangle is all zeros: position 0,0 and size 0 by 0.
    void outerRect(int& x, int& y, int& w, int& h) const override { x = y = w = h = 0; }
    void syncView() override {}
    void endProgram() override {}
};

// No music ever opens and stopping always reports success, so the shell's start cannot block on
// sound.
class SilentMusic : public MusicControl {
public:
    bool PlayFile(const std::string&, VbLong, bool) override { return false; }
    bool StopFile() override { return true; }
    bool IsPlaying() const override { return false; }
    void CloseObject() override {}
};

// Two modes and the desktop's, for the display tool's list.
class TwoModes : public ModeScreen {
public:
    // Only indexes 0 and 1 give a mode. Index 0 is 800 by 600 and index 1 is 1280 by 1024, both
    // 32-bit at 60 Hz. Any other index, including a negative one, answers false, as past the end
    // of the list.
    bool enumDisplaySettings(VbLong n, DisplayModeRec& mode) override {
        if (n < 0 || n > 1) {
            return false;
        }
        mode = {};
        mode.dmPelsWidth = n == 0 ? 800 : 1280;
        mode.dmPelsHeight = n == 0 ? 600 : 1024;
        mode.dmBitsPerPel = 32;
        mode.dmDisplayFrequency = 60;
        return true;
    }
    // The desktop's mode is the same as the second listed mode, 1280 by 1024 at 32 bits and 60 Hz.
    CurrentModeRec currentMode() override { return {1280, 1024, 32, 60}; }
    void setDisplayMode(VbInteger, VbInteger, VbInteger, std::uint8_t) override {}
    void restoreDisplayMode() override {}
};

struct World {
    // XDG_CONFIG_HOME points into the scratch folder, so the settings file the programs read is
    // the one settingsFile names: config/Quillfen/Vantorix.ini under that folder.
    World() {
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit() + "/config");
        Clock::install(&clock);
        setAppPathForTesting(dir.path().toStdString() + "/");
        QDir root(dir.path());
        root.mkpath("config/Quillfen");
        root.mkpath("custom_levels");
        root.mkpath("Original_levels");
        // Each level set gets the same one line, so both level folders hold a file.
        for (const char* set : {"/custom_levels/Rookie.dat", "/Original_levels/data.dat"}) {
            std::ofstream(dir.path().toStdString() + set) << "l:Rookie\r\n";
        }
    }
    std::string settingsFile() const {
        return dir.path().toStdString() + "/config/Quillfen/Vantorix.ini";
    }

    ScratchFolder dir{"settings_fuzz"};
    ScriptedDialogs& dialogs = FuzzHarness::instance().dialogs;
    ManualClock clock;
};

// Made once on the heap and never deleted, so every input shares one scratch folder, clock and
// settings path.
World& world() {
    static World* w = new World;
    return *w;
}

// As the settings store names them: the section behind an "x", both in lower case.
std::string stored(const IniFile& ini, const std::string& section, const std::string& key,
                   const std::string& fallback) {
    // For example, section "general" and key "server" look up key "server" in section "xgeneral".
    // A missing key gives the fallback.
    return ini.value("x" + section, key).value_or(fallback);
}

} // namespace

// Qt's fonts come through fontconfig, which keeps its caches to the end of the process.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's own name for the hook
extern "C" const char* __lsan_default_suppressions() {
    // One suppression rule per line, each of the form "leak:" plus a library name.
    return "leak:libfontconfig\n";
}

// Any settings file, read as the programs read it at start: the hiscore server, the start
// dialog, the display tool, the joystick dialog, the game window's start and the display
// marker. Every program reads the values the file holds; none of them breaks on any.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The settings file is replaced whole before any program starts. The same bytes, parsed here,
    // give the values each check expects.
    std::ofstream(w.settingsFile(), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const IniFile ini = IniFile::parse(bytes);
    // Dialog calls left over from the previous input are cleared, so any dialog recorded below
    // belongs to this one.
    w.dialogs.clear();

    const ServerSettings server = readServerSettings();
    require(server.Address == stored(ini, "general", "server", DefaultServerAddress));
    require(server.Password == stored(ini, "general", "password", ""));
    require(server.Port == stored(ini, "general", "port", DefaultServerPort));

    // Reads the display-restore marker from the settings this input wrote.
    display::restoreLeftoverSwitch();

    {
        StartModel start("");
        start.Form_Load();
        require(start.Check1 == 0 || start.Check1 == 1);
        require(start.Check2 == 0 || start.Check2 == 1);
        require(start.DefaultButton == 1 || start.DefaultButton == 2);
        require(start.Combo1Index >= 0 &&
                start.Combo1Index < static_cast<int>(start.Combo1.size()));
        // Replaced with a no-op before Command1_Click, so the click does not pump events.
        start.pumpEvents = [] {};
        start.Command1_Click();
    }

    {
        TwoModes screen;
        DisplaySettingsModel tool(screen, [] {});
        tool.Form_Load("", "4.0.0");
    }

    { FrmJoystickSetup joystick; }

    {
        // These globals outlive each input. Setting them here gives every game window the same
        // start, whatever an earlier input left behind.
        SkipIntroScreen = false;
        FirstUseFlag = false;
        GameForm form;
        GameEngine engine(form);
        QuietWindow window;
        SilentMusic music;
        GameShell shell(form, engine, window, music, "");
        shell.Form_Load();
        require(form.ServerPassword == server.Password);
        require(form.ServerPort == server.Port);
        // The window keeps the address without trailing slashes: a stored "host/" must come out as
        // "host".
        require(form.ServerAddress == withoutTrailingSlashes(server.Address));
    }
    return 0;
}
