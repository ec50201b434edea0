// The editor window's start-up, its File menu, the test launch and the close prompt.
#include "Color.h"
#include "DialogService.h"
#include "EditorDrawing.h"
#include "FileDialogService.h"
#include "MainEditModel.h"
#include "QFTModule.h"
#include "TextCase.h"
#include "VbError.h"

#include <algorithm>
#include <cctype>

namespace editorui {
// Captions of the Drops submenu, in the order of the index that mnuSetDrops_Click receives; the
// count must stay dropsItems, and entry 0 is the one the constructor and Form_Load check by
// default.
const char* const dropsCaptions[dropsItems] = {"NOTHING!",
                                               "Heavy Missile",
                                               "TV (mirror controls)",
                                               "Bouncing Swirl Missiles",
                                               "Bombs",
                                               "Mega Canon",
                                               "Wave Missiles",
                                               "2 Canons",
                                               "Ship Shield (random seconds)",
                                               "Freeze Aliens (random seconds)",
                                               "Extra live"};
const char* const binaryModePassword = "tamblor";
} // namespace editorui

namespace {

// Pairs of caption and pattern separated by bars, used by both the open and the save dialogs; the
// first pair lists only .dat files.
const char* const levelFilter = "*.dat|*.dat|*.*|*.*";
const char* const reservedMessage = "This function is reserved for Quillfen only!";

// Pads to at least two digits: 4 becomes "04" and 20 stays "20"; three or more digits are kept as
// they are.
std::string twoDigits(int n) {
    std::string s = std::to_string(n);
    if (s.size() < 2) {
        s.insert(s.begin(), '0');
    }
    return s;
}

} // namespace

// Timer1 ticks every 50 ms from here on, while FadeTimer only gets its handler and 30 ms interval
// here and is enabled by Form_Load once PaletteFader exists. launchGame defaults to a detached
// process, and the window or a test may replace it.
MainEditModel::MainEditModel(Clock& clock) : Timer1(clock), FadeTimer(clock), clock_(clock) {
    launchGame = startDetachedProgram;
    // The placement area keeps the play field's size whatever guide picture it shows.
    Pane.setAutoSize(false);
    Pane.setBackColor(0);
    Pane2.setBackColor(0);
    STAT.setBackColor(0);
    STAT.setForeColor(color::rgb(255, 255, 0));
    Picture1.setBackColor(0);
    Picture1.setForeColor(color::rgb(0, 255, 0));
    // Mz starts with one element, hidden and with Kind -1, so paintPlaced draws nothing for it.
    Mz.resize(1);
    mnuSetHitsChecked[0] = true;
    mnuSetDropsChecked[0] = true;
    Timer1.onTick = [this] { Timer1_Timer(); };
    Timer1.setInterval(50);
    Timer1.setEnabled(true);
    FadeTimer.onTick = [this] { FadeTimer_Timer(); };
    FadeTimer.setInterval(30);
}

MainEditModel::~MainEditModel() = default;

// Resets the editor to one empty level, builds the palette and loads the file the command line
// names when it exists. Reloading stays true from the start until success. Any VbError, such as a
// palette bitmap that will not load, stops both timers and is shown with its code, and false tells
// the caller to end the program.
bool MainEditModel::Form_Load() {
    try {
        Reloading = VbTrue;
        DropFrameHidden = VbTrue;
        Saved = VbTrue;
        SnapToGrid = VbTrue;

        // The grid list starts at "3", so index 7 is "10", which matches GridSize.
        cmbGrdIndex = 7;
        GridSize = 10;

        mnuSetTypeChecked.fill(false);
        mnuSetHitsChecked.fill(false);
        mnuSetHitsChecked[0] = true;
        mnuSetDropsChecked.fill(false);
        mnuSetDropsChecked[0] = true;

        LastAlien = -1;
        PaletteFader = std::make_unique<ColorFader>();
        PaletteFader->setStartColor(color::rgb(150, 150, 150));
        PaletteFader->setEndColor(0xFFFFFF);
        PaletteFader->setSteps(20);
        PaletteFader->setPingPong(VbTrue);
        FadeTimer.setEnabled(true);

        // One level numbered 1, and CurLevel holds its zero-based index.
        EditLevels.assign(1, emptyEditLevel(1));
        CurLevel = 0;

        VbInteger step = GridSize;
        VbLong white = 0xFFFFFF;
        DrawGrid(Pane, step, white);

        buildPalette();

        // Speed index 0 is "1"; Speed_Click is run by hand because setting the index does not run
        // it.
        SpeedIndex = 0;
        Speed_Click();

        // The whole command line is taken as one path with every quote removed, so a quoted name
        // with blanks that arrived as several arguments is joined back into one name.
        std::string path = CommandLine;
        path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
        bool loaded = false;
        if (!path.empty() && FileExists(path)) {
            loaded = LoadLevels(path);
        }
        if (!loaded) {
            // The name box and the speed list show the fresh level from the start.
            ReloadPane();
        }
        Reloading = VbFalse;
        return true;
    } catch (const VbError& e) {
        // The timers are stopped before the box is shown so that no tick runs while it is open or
        // afterwards.
        FadeTimer.setEnabled(false);
        Timer1.setEnabled(false);
        MsgBox(e.Description() + "\r\ncode:" + std::to_string(e.Number()), mb::Critical);
        return false;
    }
}

// Loads monster00, monster02 … monster20 (file number 2*i) from gfx/hi_color under the program
// folder. Each bitmap holds the picture in its top half and the mask in its bottom half, so a
// 40x60 bitmap gives a 40x30 item. A load failure throws out of the first loop, leaving Monster
// partly filled and CurMonster empty.
void MainEditModel::buildPalette() {
    Monster.clear();
    CurMonster.clear();
    for (int i = 0; i < editorui::alienKinds; ++i) {
        const std::string path = AppPath() + "gfx/hi_color/monster" + twoDigits(2 * i) + ".bmp";
        auto bitmap = std::make_unique<Surface>();
        bitmap->LoadPicture(path); // the error names the picture
        Monster.push_back(std::move(bitmap));
    }
    int y = 30;
    for (int i = 0; i < editorui::alienKinds; ++i) {
        const Surface& m = *Monster[i];
        const int w = m.Width();
        const int h = m.Height() / 2;
        PaletteItem item;
        item.Picture = std::make_unique<Surface>(w, h);
        item.Picture->setAutoSize(false);
        item.Picture->setBackColor(0);
        // The mask turns the alien's shape white on black; the picture then shows in it.
        BitBlt(*item.Picture, 0, 0, w, h, m, 0, h, rop::MERGEPAINT);
        // ANDing the picture over the white shape keeps its colours inside the shape and leaves
        // the rest black.
        BitBlt(*item.Picture, 0, 0, w, h, m, 0, 0, rop::SRCAND);
        // The item is centred and then moved 20 pixels right: with a width of 100 and w = 40, Left
        // is 50 - 20 + 20 = 50.
        item.Left = Pane2.ScaleWidth() / 2 - w / 2 + 20;
        item.Top = y;
        item.Visible = true;
        // Items stack downward from y = 30 with 16 pixels between them, so a 30-high item puts the
        // next one at 76.
        y += h + 16;
        CurMonster.push_back(std::move(item));
    }
}

// Yes saves through mnuSave_Click and keeps the window open when Saved is still false afterwards,
// for example after a cancelled Save As. Any answer other than Yes or No also keeps it open. When
// the window does close, both timers stop and testCopies.removeEnded(false) runs.
void MainEditModel::Form_Unload(int& Cancel, bool sessionEnds) {
    if (!Saved && !sessionEnds) {
        const int answer =
            MsgBox("Save changes before quitting?", mb::YesNoCancel + mb::Exclamation, "SAVE?");
        if (answer == mb::Yes) {
            mnuSave_Click();
            if (!Saved) {
                Cancel = 1;
                return;
            }
        } else if (answer != mb::No) {
            Cancel = 1;
            return;
        }
    }
    Timer1.setEnabled(false);
    FadeTimer.setEnabled(false);
    testCopies.removeEnded(false);
}

// ReloadPane runs only after a successful load; on failure false is passed back and the pane is
// not redrawn.
bool MainEditModel::LoadLevels(const std::string& FileName) {
    if (!EditorLevelFiles::LoadLevels(FileName)) {
        return false;
    }
    ReloadPane();
    return true;
}

bool MainEditModel::LoadLevelsBinary(const std::string& FileName) {
    if (!EditorLevelFiles::LoadLevelsBinary(FileName)) {
        return false;
    }
    ReloadPane();
    return true;
}

void MainEditModel::openWith(const std::string& initialDir, bool binary) {
    if (!Saved) {
        const int answer =
            MsgBox("Save before you load a new?", mb::YesNoCancel + mb::Exclamation, "Save?");
        if (answer == mb::Yes) {
            // A set with a file keeps its encoding; a new one is saved as the command at hand.
            if (binary && LevelFileName.empty()) {
                mnuSaveBinary_Click();
            } else {
                mnuSave_Click();
            }
            // A save that did not happen, such as a cancelled dialog, abandons the open so that
            // unsaved work is not replaced.
            if (!Saved) {
                return;
            }
        } else if (answer != mb::No) {
            return;
        }
    }
    const std::string path =
        ShowFileDialog(levelFilter, ownerWindow, initialDir, "Open level", 0, false);
    // An empty result ends the command with nothing loaded.
    if (path.empty()) {
        return;
    }
    // Reloading is true for the length of the load, as it is in Form_Load.
    Reloading = VbTrue;
    if (binary) {
        LoadLevelsBinary(path);
    } else {
        LoadLevels(path);
    }
    Reloading = VbFalse;
}

void MainEditModel::mnuOpen_Click() {
    openWith(AppPath() + "custom_levels", false);
}

void MainEditModel::mnuOpenBinary_Click() {
    if (!BinaryMode) {
        MsgBox(reservedMessage, mb::Exclamation);
        return;
    }
    openWith(AppPath(), true);
}

void MainEditModel::mnuSave_Click() {
    if (LevelFileName.empty()) {
        // A set without a file name is always saved as text through Save As.
        mnuSaveAs_Click();
    } else if (LevelFileEncoding == LevelEncoding::Binary) {
        // Text would turn the set into one the game's binary reader refuses.
        SaveLevelsBinary(LevelFileName);
    } else {
        SaveLevels(LevelFileName);
    }
}

void MainEditModel::saveAsWith(const std::string& initialDir, bool binary) {
    std::string name = ShowFileDialog(levelFilter, ownerWindow, initialDir, "Save as", 0, true);
    if (name.empty()) {
        return;
    }
    // The extension is added unless the name already ends in .dat in any case: "levels" becomes
    // "levels.dat" and "A.DAT" stays as it is. The overwrite check then tests the final name.
    if (!endsWithNoCase(name, ".dat")) {
        name += ".dat";
    }
    if (FileExists(name)) {
        // Only Cancel stops the save; OK goes on and writes over the file.
        if (MsgBox("\"" + name + "\"\r\nAlready exists, do you want to overwrite?",
                   mb::OKCancel + mb::Exclamation, "OVERWRITE?") == mb::Cancel) {
            return;
        }
    }
    if (binary) {
        SaveLevelsBinary(name);
    } else {
        SaveLevels(name);
    }
}

void MainEditModel::mnuSaveAs_Click() {
    saveAsWith(AppPath() + "custom_levels", false);
}

void MainEditModel::mnuSaveBinary_Click() {
    // Both binary save commands refuse to work unless binary mode has been turned on.
    if (!BinaryMode) {
        MsgBox(reservedMessage, mb::Exclamation);
        return;
    }
    if (LevelFileName.empty()) {
        mnuSaveBinaryAs_Click();
    } else {
        SaveLevelsBinary(LevelFileName);
    }
}

void MainEditModel::mnuSaveBinaryAs_Click() {
    if (!BinaryMode) {
        MsgBox(reservedMessage, mb::Exclamation);
        return;
    }
    saveAsWith(AppPath(), true);
}

void MainEditModel::mnuSetBinaryMode_Click() {
    // Only an answer equal, letter for letter, to binaryModePassword turns binary mode on.
    // BinaryMenusVisible is the flag that syncFromModel uses to show the binary File items.
    if (InputBox("Enter password for binary mode:", "Password", "") !=
        editorui::binaryModePassword) {
        return;
    }
    BinaryMode = VbTrue;
    Caption += " [BINARY MODE ENABLED]";
    BinaryMenusVisible = true;
}

void MainEditModel::mnuLoadPic_Click() {
    const std::string path = ShowFileDialog("Picture files|*.bmp;*.ico;*.wmf;*.gif;*.jpg",
                                            ownerWindow, AppPath(), "Guide picture", 0, false);
    if (path.empty() || !FileExists(path)) {
        return;
    }
    try {
        gPic.LoadPicture(path, PictureFormats::UserPicked);
    } catch (const VbError& e) {
        MsgBox(e.Description() + "\r\n\r\nCode:" + std::to_string(e.Number()));
        return;
    }
    if (gPic.hasPicture()) {
        // Clearing the check first makes the toggle below always end checked, so the new picture
        // shows at once even if an older one was already on the pane.
        mnuGuidPicChecked = false;
        mnuGuidPic_Click();
    }
}

void MainEditModel::mnuGuidPic_Click() {
    // The check flips even when no picture has been loaded, in which case only the message is
    // shown.
    mnuGuidPicChecked = !mnuGuidPicChecked;
    if (mnuGuidPicChecked) {
        if (gPic.hasPicture()) {
            Pane.setPicture(gPic.Picture());
        } else {
            MsgBox("Please load a picture first !", mb::Exclamation);
        }
    } else {
        Pane.clearPicture();
    }
}

void MainEditModel::mnuAbout_Click() {
    MsgBox("vantedit, the Vantorix level editor\r\n\r\nMade by Quillfen\r\n\r\n"
           "Written by the Quillfen Vantorix team",
           mb::Information);
}

// With a window attached, close() leads to closeEvent, which runs Form_Unload there. Without one,
// Form_Unload runs here, and Closed is true only when it did not cancel.
void MainEditModel::mnuExit_Click() {
    if (closeWindow) {
        closeWindow();
        return;
    }
    int cancel = 0;
    Form_Unload(cancel);
    Closed = cancel == 0;
}

void MainEditModel::mnuTestLevel_Click() {
    // The game needs a set that has been saved to a file with no pending changes, so both
    // conditions are checked before any copy is made.
    if (LevelFileName.empty()) {
        MsgBox("Please load or save a levelfile first!", mb::Exclamation);
        return;
    }
    if (!Saved) {
        MsgBox("Please save first !", mb::Information);
        return;
    }
    // The editor stays open either way; a game that could not start is said so.
    const std::string program = AppPath() + "vantor";
    const std::string cannotStart = "Unable to start the game:\r\n";
    if (!FileExists(program) || !launchGame) {
        MsgBox(cannotStart + program, mb::Exclamation);
        return;
    }
    // The game reads text only, and not every path survives its command line: it plays a
    // text copy of the levels shown here.
    testCopies.removeEnded(true);
    std::string copy;
    try {
        copy = testCopies.create(EditLevels, LevelFileName);
    } catch (const VbError& e) {
        MsgBox(cannotStart + e.Description(), mb::Exclamation);
        return;
    }
    const std::vector<std::string> arguments = {
        "-loadlevels{" + copy + "}", "-startfromlevel{" + std::to_string(CurLevel + 1) + "}"};
    const std::optional<std::int64_t> pid = launchGame(program, arguments);
    // When the launch fails, the copy just made is discarded so it is not left behind.
    if (!pid) {
        testCopies.discard(copy);
        MsgBox(cannotStart + program, mb::Exclamation);
        return;
    }
    // The copy is recorded with the process id that launchGame returned.
    testCopies.started(copy, *pid);
}
