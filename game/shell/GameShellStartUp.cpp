/*
 * Starts the game window. The constructor binds the shell's timers, keyboard, joystick and hiscore
 * seams to its own methods, and the destructor unbinds those that reach back into it. Form_Load
 * reads the stored settings and display mode, goes full screen or windowed, then either shows the
 * intro, after which InitGame runs, or calls InitGame itself. InitGame runs its steps in a fixed
 * order inside one handler: any failure there shows a fatal message, records lERROR and unloads
 * the window. Options are written back at exit only after a full start, and sound effects load
 * last, outside that handler.
 */
#include "ColorFader.h"
#include "CommandLine.h"
#include "DialogService.h"
#include "GameShell.h"
#include "IgnoringFailures.h"
#include "InternetRequests.h"
#include "Numbers.h"
#include "Random.h"
#include "Settings.h"
#include "TextCase.h"
#include "VbError.h"

#include <algorithm>
#include <cctype>

namespace {

std::string setting(const char* section, const char* key, const std::string& def) {
    return GetSetting(GameTitle, section, key, def);
}

// A missing key reads as "0", so only a stored number 1 gives true.
bool settingIsOne(const char* section, const char* key) {
    return num::leadingNumber(setting(section, key, "0")) == 1;
}

// A stored number for a variable of lo..hi; one that does not fit takes the default.
double storedNumber(const char* section, const char* key, double def, double lo, double hi) {
    return num::wholeOr(num::leadingNumber(setting(section, key, num::toText(def))), lo, hi, def);
}

// The range of a 16-bit VbInteger: a stored 70000 falls back to def.
VbInteger storedInteger(const char* section, const char* key, VbInteger def) {
    return static_cast<VbInteger>(storedNumber(section, key, def, -32768, 32767));
}

// The 32-bit VbLong range; the default is the desktop's own value for that key.
VbLong modeValue(const char* key, VbLong desktop) {
    return static_cast<VbLong>(storedNumber("DEVMODE", key, desktop, -2147483648.0, 2147483647.0));
}

// The item's current state is the default, so a missing key keeps the design state; any text but
// exactly "True" unchecks it.
void restoreOption(MenuItem& item, const char* section, const char* key) {
    const std::string v = setting(section, key, item.Checked ? "True" : "False");
    item.Checked = (v == "True");
}

} // namespace

// switches_ is derived from cmd once, here, and every later switch test reads it rather than cmd.
GameShell::GameShell(GameForm& form, GameEngine& engine, ShellWindow& window, MusicControl& mus,
                     std::string commandLine)
    : f(form), e(engine), w(window), music(mus), cmd(std::move(commandLine)),
      switches_(cmdline::switchText(cmd)) {
    f.lbPause.Width = 160;
    f.lbPause.Height = 28;
    // Below the centred messages, above the shield line.
    f.lbPause.Top = 330;
    mnuNewGame.Enabled = true;
    f.mnuEndGame.Enabled = false;
    Help.Visible = false;

    // Each binding captures this, which is why the destructor clears these same four timers and
    // e.SetPause.
    f.UpdateGradient.onTick = [this] { UpdateGradient_Timer(); };
    f.FocusTimer.onTick = [this] { FocusTimer_Timer(); };
    f.CheckForgroundWindow.onTick = [this] { CheckForgroundWindow_Timer(); };
    f.AutoDump.onTick = [this] { AutoDump_Timer(); };
    e.SetPause = [this] { SetPause(); };
    dx8Keyboard1.KeyDown = [this](VbLong code) { dx8Keyboard1_KeyDown(code); };
    dx8Keyboard1.KeyUp = [this](VbLong code) { dx8Keyboard1_KeyUp(code); };
    dx8Joystick1.JoystickChange = [this](VbLong X, VbLong Y, VbLong Z, VbLong rX, VbLong rY,
                                         VbLong rZ, const dx8Joystick::SliderArray& s,
                                         const dx8Joystick::ButtonArray& b) {
        dx8Joystick1_JoystickChange(X, Y, Z, rX, rY, rZ, s, b);
    };
    f.LevelSet.CommandLine = cmd;
    f.LevelSet.seams.enableNewGame = [this] {
        mnuNewGame.Enabled = true;
        sync();
    };
    f.LevelSet.seams.internetMode = [this] { return f.mnuUseInternetHiscore.Checked; };
    // On disk at once: the table outlives any way the program ends. A failure is told by the
    // write that follows: the one after the name, or the exit's own.
    f.LevelSet.seams.entryMade = [this](bool named) { writeHiscoreFile(named && !unloading_); };
}

GameShell::~GameShell() {
    for (Timer* t : {&f.UpdateGradient, &f.FocusTimer, &f.CheckForgroundWindow, &f.AutoDump}) {
        t->onTick = nullptr;
        t->setEnabled(false);
    }
    e.SetPause = nullptr;
    f.LevelSet.seams.entryMade = nullptr;
}

void GameShell::sync() {
    w.syncView();
}

void GameShell::Form_Load() {
    f.GfxPath = AppPath() + "gfx/hi_color/";
    // The same server the settings dialog shows, and tests, with no trailing "/".
    const ServerSettings server = readServerSettings();
    f.ServerAddress = withoutTrailingSlashes(server.Address);
    f.ServerPassword = server.Password;
    f.ServerPort = server.Port;
    dx8Keyboard1.Init();
    // When no joystick is found, the stored switch goes back to "0" for later starts, but this run
    // still reads the button and tune values.
    if (settingIsOne("DEVMODE", "JOYSTICK")) {
        dx8Joystick1.Init();
        if (!dx8Joystick1.JoystickConnected()) {
            MsgBox("Unable to find any connected Joysticks!\r\n\r\nJoystick mode has been disabled",
                   mb::Exclamation + mb::OKOnly);
            SaveSetting(GameTitle, "DEVMODE", "JOYSTICK", "0");
        }
        f.JoystickButton = storedInteger("DEVMODE", "JOYSTICKBUTTON", 0);
        f.JoystickTune = storedInteger("DEVMODE", "JOYTUNE", 500);
    }
    f.mnuUpdateInternetHiscoresNow.Visible = false;
    // The stored flag is cleared for later starts; this run follows FirstUseFlag as the start
    // dialog set it.
    SaveSetting(GameTitle, "Global", "FirstUse", "0");
    f.SlowPCMode = settingIsOne("Global", "SlowPC");
    if (parts.drawCheatPanelTitle) {
        parts.drawCheatPanelTitle();
    }
    f.HiscoreFader.setStartColor(0x404040);
    f.HiscoreFader.setEndColor(0x0000FF);
    f.HiscoreFader.setSteps(30);
    f.HiscoreFader.setPingPong(VbTrue);

    // Until InitGame clears Loading, Form_QueryUnload refuses the player's close; GameOverFlag
    // true keeps SetPause idle and lets a close go through without a question.
    f.Loading = true;
    f.mnuFile.Enabled = false;
    f.GameOverFlag = true;
    sync();

    // fatalStartError stores lERROR as "1", so a full-screen start after a failed one stops here,
    // before any display change, until that setting is changed.
    if (settingIsOne("DEVMODE", "FullScreen") && settingIsOne("DEVMODE", "lERROR")) {
        MsgBox("Please run DISPLAY SETUP (" + AppPath() + "vantdisp) to correct display settings!",
               mb::Critical + mb::OKOnly, "DISPLAY PROBLEMS");
        unloaded_ = true;
        w.endProgram();
        return;
    }

    // An unreadable desktop mode leaves the zero defaults; full screen then fails and
    // records the display problem.
    ignoringFailures([&] {
        if (!f.Display) {
            f.Display = std::make_unique<DirectX7Display>();
        }
        f.DesktopBits = f.Display->GetDisplayBitDepth();
        f.DesktopHeight = f.Display->GetDisplayHeight();
        f.DesktopWidth = f.Display->GetDisplayWidth();
        f.DesktopFreq = f.Display->GetDisplayRefreshRate();
    });

    // -window overrides the stored full-screen choice; each stored mode value that is missing or
    // out of range falls back to the desktop's.
    if (!cmdline::hasSwitch(switches_, "-window") && settingIsOne("DEVMODE", "FullScreen")) {
        f.ModeBits = storedInteger("DEVMODE", "lBits", f.DesktopBits);
        f.ModeHeight = modeValue("lHeight", f.DesktopHeight);
        f.ModeWidth = modeValue("lWidth", f.DesktopWidth);
        f.ModeFreq = modeValue("lFreq", f.DesktopFreq);
        f.c64Screen.setInterval(1500);
        bool on = true;
        SetFullscreenWindow(on);
        // SetFullscreenWindow may have ended the window; nothing more runs then.
        if (unloaded_) {
            return;
        }
    } else {
        SetMeSize();
        DoEvents();
        w.showWindow();
    }

    // The intro shows unless -noamiga or SkipIntroScreen turns it off, and a first use shows it
    // regardless: with -noamiga and FirstUseFlag both set it still plays. InitGame is not called
    // here; the c64Screen timer carries on.
    if ((!cmdline::hasSwitch(switches_, "-noamiga") && !SkipIntroScreen) || FirstUseFlag) {
        Flimmer.Visible = true;
        Form_Resize();
        sync();
        f.c64Screen.setEnabled(true);
        return;
    }
    // No intro: its timer is stopped and the game is set up at once.
    f.FlimmerTimer.setEnabled(false);
    Flimmer.Visible = false;
    sync();
    DoEvents();
    InitGame();
}

void GameShell::SetMeSize() {
    w.setOuterSize(609, 474);
}

void GameShell::drawPaneGradient() {
    Surface& pane = *PaneGradient;
    pane.setSize(static_cast<int>(PaneSize.Width), static_cast<int>(PaneSize.Height));
    ColorFader fader;
    fader.setStartColor(0xFF0000);
    fader.setEndColor(0x0000FF);
    const VbLong rows = num::toLong(pane.ScaleHeight());
    // The steps equal the pane's row count and the loop runs from 0 to that count inclusive, one
    // line per row; a colour of -1 from the fader draws no line.
    fader.setSteps(rows);
    for (VbLong y = 0; y <= rows; ++y) {
        const VbLong c = fader.GetNextColor();
        if (c != -1) {
            pane.Line(0, y, pane.ScaleWidth(), y, c);
        }
    }
    pane.Refresh();
}

bool GameShell::chooseLevelSet() {
    LevelsAndHiscores& set = f.LevelSet;
    // The set asked for (none: the shipped one) is what plays; false once the shipped set
    // stands in for one that could not be read.
    bool asked = true;
    // LoadLevels's result is not looked at here: a named set read in part still counts as the one
    // asked for.
    const auto loadNamed = [&](const std::string& file) {
        set.LoadLevels(file);
        // A set read only in part still plays, under its own name.
        if (!f.Levels.empty() && !f.InFullScreen) {
            w.setCaption(std::string(GameTitle) + " {" + file + "}");
        }
    };
    // Without -loadlevels{ the choice goes: a bare command line naming an existing file, then the
    // start dialog's LevelFilePath, then the shipped set. For example, an existing "my.txt" on the
    // command line shows the format message, loads the shipped set and makes the result false.
    if (!cmdline::hasSwitch(switches_, "-loadlevels{")) {
        const std::string bare = cmdline::withoutQuotes(cmd);
        if (FileExists(bare)) {
            if (endsWithNoCase(bare, ".dat")) {
                loadNamed(bare);
            } else {
                MsgBox("Invalid levelfile format!", mb::Exclamation);
                set.LoadOrgLevels();
                asked = false;
            }
        } else if (LevelFilePath.empty()) {
            set.LoadOrgLevels();
        } else if (!FileExists(LevelFilePath) || !set.LoadLevels(LevelFilePath)) {
            set.LoadOrgLevels();
            asked = false;
        }
    } else {
        std::string key = "-loadlevels";
        loadNamed(GetFileFromCommandLine(switches_, key));
    }
    if (f.Levels.empty()) {
        // Nothing could be read: the shipped set, so that there is a level to play.
        set.LoadOrgLevels();
        asked = false;
    }
    if (f.Levels.empty()) {
        // Caught by InitGame, which turns it into the fatal start error with code 53.
        throw VbError(53, "InitGame", "No level file could be read");
    }
    // Start levels outside the set begin at its first or last level.
    const int last = static_cast<int>(f.Levels.size()) - 1;
    // With 10 levels, last is 9: a start level of 12 becomes 9 and -5 becomes 0.
    f.StartFromLevel = static_cast<VbInteger>(std::clamp<int>(f.StartFromLevel, 0, last));
    return asked;
}

void GameShell::InitGame() {
    // The intro's last tick pumps events: the window may have closed meanwhile.
    if (unloaded_ || unloading_) {
        return;
    }
    try {
        // Cleared first, so from here on the player may close the window; GameOverFlag is still
        // true, so no question is asked.
        f.Loading = false;
        Random::instance().seedFromClock();
        applyStartSwitches();
        layOutWindow();
        setPlayConstants();
        loadPicturesAndLevels();
        showGameWindow();
        if (parts.InitCredits) {
            parts.InitCredits();
        }
        restoreOptions();
        startAttractMode();
        // When the window closed while the internet table was awaited, the rest is skipped:
        // optionsRestored_ stays false, so the exit writes no options, and no sounds load.
        if (!resumeInternetMode()) {
            return;
        }
        optionsRestored_ = true;
        sync();
    } catch (const VbError& err) {
        fatalStartError(err, err.Number());
        return;
    } catch (const std::exception& err) {
        fatalStartError(err, 5);
        return;
    }
    // Outside the fatal handler: the game goes on without its sound buffers.
    prepareSoundEffects();
}

void GameShell::applyStartSwitches() {
    f.DeveloperMode = cmdline::hasSwitch(switches_, "quintarflox");
    f.CheatMode = cmdline::hasSwitch(switches_, "-wobblefrumpy");
    f.mnuCheat.Visible = f.CheatMode;
    f.cheatsplitter.Visible = f.CheatMode;
    if (cmdline::hasSwitch(switches_, "-startfromlevel{")) {
        std::string key = "-startfromlevel";
        const double n = num::leadingNumber(GetParameterFromCommandLine(switches_, key));
        // The switch's number is 1-based, so 5 gives StartFromLevel 4; the 16-bit clamp only keeps
        // the cast in range, and chooseLevelSet later fits the value to the set.
        f.StartFromLevel = num::toInteger(std::clamp(n - 1, -32768.0, 32767.0));
    }
}

void GameShell::layOutWindow() {
    Help.Left = 0;
    Help.Top = 0;
    Form_Resize();
    drawPaneGradient();
    f.mnuEndGame.Enabled = false;
    f.mnuFile.Enabled = false;
    // Centres the pause label on the pane: a scale width of 600 with the label's width of 160
    // gives a left of 220.
    f.lbPause.Left = f.pMain->ScaleWidth() / 2.0 - f.lbPause.Width / 2.0;
}

void GameShell::setPlayConstants() {
    f.StartLives = 4;
    f.AlienStepBase = 4;
    f.AlienDropStep = 8;
    // Slow-PC mode takes the first value of each pair here, plus its own message steps and timer
    // intervals.
    f.ShotSpeed = f.SlowPCMode ? 12 : 8;
    f.AlienShotSpeed = f.SlowPCMode ? 5 : 4;
    f.ShipSpeed = f.SlowPCMode ? 7 : 5;
    f.DropSpeed = f.SlowPCMode ? 2 : 1;
    f.ShieldLineY = 375;
    f.ShakeStrength = 20;
    f.MessageFader.setSteps(f.SlowPCMode ? 10 : 20);
    f.setPlayIntervals(f.SlowPCMode);
    f.PicDisp->setBackColor(0);
    f.SoundAvailable = SoundDeviceAvailable() != VbFalse;
}

void GameShell::loadPicturesAndLevels() {
    e.LoadBitmaps();
    // Reset before any set loads; -resethi acts only when chooseLevelSet returns true, that is,
    // when the set asked for is the one that plays.
    f.LevelSet.ResetHiscore();
    // The table of a set that stands in for the one asked for is none of the player's.
    if (chooseLevelSet() && cmdline::hasSwitch(switches_, "-resethi")) {
        f.LevelSet.ResetHiscore();
        f.LevelSet.WriteHiscores();
    }
    e.BuildSpriteSets();
}

void GameShell::showGameWindow() {
    sync();
    DoEvents();
    w.showWindow();
    DoEvents();
}

// The internet option is not restored here; resumeInternetMode reads it later.
void GameShell::restoreOptions() {
    restoreOption(f.mnuWaitForFire, "General", "WaitForFire");
    restoreOption(f.mnuFastMessages, "General", "FastMessages");
    restoreOption(f.mnuSound, "sfx", "sfx");
    restoreOption(f.mnuMusic, "sfx", "music");
    restoreOption(f.mnuShipShootSounds, "sfx", "shipshoot");
    restoreOption(f.mnuAlienShootSounds, "sfx", "alienshoot");
    restoreOption(f.mnuExplosionSounds, "sfx", "explosions");
    std::string key = "-musicfile";
    f.MusicFile = GetFileFromCommandLine(switches_, key);
    // The switches win over the stored music option.
    if (cmdline::hasSwitch(switches_, "-disablemusic")) {
        // -disablemusic also disables the item so the player cannot switch music back on; -nomusic
        // only starts with it off.
        f.mnuMusic.Checked = false;
        f.mnuMusic.Enabled = false;
    } else if (cmdline::hasSwitch(switches_, "-nomusic")) {
        f.mnuMusic.Checked = false;
    }
}

void GameShell::startAttractMode() {
    // The first level stands ready behind the demo.
    e.ResetPlayerData();
    e.ResetLevelStatus();
    VbInteger first = 0;
    // InitLevel takes its index by reference, hence the local.
    e.InitLevel(first);
    // Runs after restoreOptions, so both the stored music option and the music switches decide
    // whether anything plays.
    StartMusic();
    if (parts.StartDemo) {
        parts.StartDemo();
    }
    f.UpdateGradient.setEnabled(true);
}

bool GameShell::resumeInternetMode() {
    // Internet mode resumes only for a set from the binary reader, and only when the internet part
    // is present.
    const bool internetStored =
        setting("General", "InternetMode", f.mnuUseInternetHiscore.Checked ? "True" : "False") ==
        "True";
    if (internetStored && f.LevelSet.BinaryLevels != VbFalse && parts.mnuUseInternetHiscore_Click) {
        parts.mnuUseInternetHiscore_Click();
        // The window may have been closed while the server's table was awaited.
        return !(unloaded_ || unloading_);
    }
    return true;
}

void GameShell::prepareSoundEffects() {
    // -disablesfx is tested first, so with both switches given the sound item is also disabled.
    // Either way DirectSoundReady is set without any buffer being loaded.
    if (cmdline::hasSwitch(switches_, "-disablesfx")) {
        f.mnuSound.Checked = false;
        f.mnuSound.Enabled = false;
        DirectSoundReady = true;
        sync();
        return;
    }
    if (cmdline::hasSwitch(switches_, "-nosfx")) {
        f.mnuSound.Checked = false;
        DirectSoundReady = true;
        sync();
        return;
    }
    loadSoundBuffers();
}

void GameShell::fatalStartError(const std::exception& err, std::int32_t number) {
    MsgBox("Fatal error!\r\n\r\n" + std::string(err.what()) + "\r\ncode:" + num::toText(number),
           mb::Critical);
    // Form_Load reads this on the next full-screen start.
    SaveSetting(GameTitle, "DEVMODE", "lERROR", "1");
    StopMciDevice("", VbTrue);
    // With GameOverFlag true and HiscorePending false, Form_Unload enters no score; Loading false
    // lets its steps run as for a normal exit.
    f.Loading = false;
    f.GameOverFlag = true;
    f.HiscorePending = false;
    VbInteger cancel = 0;
    Form_Unload(cancel);
}

void GameShell::loadSoundBuffers() {
    try {
        const std::string sfx = AppPath() + "sfx/";
        HWnd h = w.hwnd();
        // Each channel of Sound101 gets one buffer for each of the seven ids through soundArray;
        // the first file that fails ends the whole loading, leaving the later ones unloaded.
        const int channels = static_cast<int>(f.Sound101.size());
        for (int ch = 0; ch < channels; ++ch) {
            for (int id : {101, 102, 103, 104, 106, 107, 109}) {
                (*f.soundArray(id))[static_cast<std::size_t>(ch)].LoadWaveFile(
                    sfx + num::toText(id) + ".wav", h);
            }
        }
        f.Sound105[0].LoadWaveFile(sfx + "105.wav", h);
        // Four slots from three files: the second file fills slots 1 and 3.
        const char* names108[] = {"108.wav", "108_1.wav", "108_2.wav", "108_1.wav"};
        for (std::size_t i = 0; i < 4; ++i) {
            f.Sound108[i].LoadWaveFile(sfx + names108[i], h);
        }
        f.Sound110To112[0].LoadWaveFile(sfx + "110.wav", h);
        f.Sound110To112[1].LoadWaveFile(sfx + "111.wav", h);
        f.Sound110To112[2].LoadWaveFile(sfx + "112.wav", h);
        f.Sound113.LoadWaveFile(sfx + "113.wav", h);
        DirectSoundReady = true;
    } catch (const std::exception& err) {
        DirectSoundReady = false;
        // A VbError from any source other than dx8SoundDeviceSource shows the file's own
        // description and number; one from dx8SoundDeviceSource, or any other exception, gets the
        // sound-system message.
        const auto* fileError = dynamic_cast<const VbError*>(&err);
        const std::string fallback = "Sound fx will play trough Windows Standard API.!\r\n\r\n"
                                     "Sounds may be very poor, and only one sound can be played "
                                     "at a time.";
        if (fileError && fileError->Source() != dx8SoundDeviceSource) {
            // A missing or broken wave is the file's fault, not the sound system's.
            MsgBox("Fatal error!\r\n" + fileError->Description() +
                       "\r\ncode:" + num::toText(fileError->Number()) + "\r\n\r\n" + fallback,
                   mb::Critical);
        } else {
            MsgBox("Fatal error!\r\nDirectX can't create object!\r\n\r\nThis game requires "
                   "DirectX 8 or later!\r\n\r\n" +
                       fallback,
                   mb::Critical);
        }
    }
}

void GameShell::StartMusic() {
    if (!f.mnuMusic.Checked) {
        return;
    }
    // The -musicfile file plays only if it exists, from position 0 and looping the stream;
    // otherwise the bundled bg.xm plays with its own loop position.
    if (!f.MusicFile.empty() && FileExists(f.MusicFile)) {
        music.PlayFile(f.MusicFile, 0, true);
    } else {
        music.PlayFile(AppPath() + "sfx/bg.xm", 195000, false);
    }
}
