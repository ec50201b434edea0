/*
 * Handles the game window's menu commands, option switches and the close sequence. Each option
 * click flips its MenuItem in the record, stores it at once through keepOption, then calls sync so
 * the window shows the record again. Closing runs Form_QueryUnload, which asks the player while a
 * game runs, then Form_Unload. Form_Unload's steps run only once, guarded by unloading_ and
 * unloaded_, and each is shielded so a failure cannot keep the window open. The optionKeys table
 * ties each stored setting to a GameForm member and serves both saveOptions and keepOption.
 */
#include "CommandLine.h"
#include "DialogService.h"
#include "GameShell.h"
#include "Http.h"
#include "IgnoringFailures.h"
#include "Settings.h"

#include <cstdio>

namespace {

// Stored as the exact text restoreOption compares against: only "True" reads back as checked.
const char* flag(const MenuItem& item) {
    return item.Checked ? "True" : "False";
}

// The member pointer lets one table both write every option and, by comparing addresses, find the
// one the player just changed.
struct OptionKey {
    const char* section;
    const char* key;
    MenuItem GameForm::*item;
};

// The eight stored options, in the order the exit writes them.
constexpr OptionKey optionKeys[] = {{"sfx", "sfx", &GameForm::mnuSound},
                                    {"sfx", "music", &GameForm::mnuMusic},
                                    {"sfx", "shipshoot", &GameForm::mnuShipShootSounds},
                                    {"sfx", "alienshoot", &GameForm::mnuAlienShootSounds},
                                    {"sfx", "explosions", &GameForm::mnuExplosionSounds},
                                    {"General", "InternetMode", &GameForm::mnuUseInternetHiscore},
                                    {"General", "WaitForFire", &GameForm::mnuWaitForFire},
                                    {"General", "FastMessages", &GameForm::mnuFastMessages}};

} // namespace

// Pauses whatever the state, game over included; callers that may cancel keep f.Paused first and
// put it back.
void GameShell::pauseShown() {
    f.Paused = true;
    f.PauseTimer.setEnabled(true);
    f.lbPause.Visible = true;
    sync();
}

// The engine also reaches this through e.SetPause; between games it does nothing, so the demo is
// never paused.
void GameShell::SetPause() {
    if (!f.GameOverFlag) {
        pauseShown();
    }
}

void GameShell::mnuFile_Click() {
    Help.Visible = false;
    SetPause();
    sync();
}

void GameShell::mnuGameInfo_Click() {
    SetPause();
    Help.Visible = true;
    sync();
}

void GameShell::Help_Click() {
    Help.Visible = false;
    sync();
}

// The demo ends before the player data is reset and the level starts at StartFromLevel, which
// chooseLevelSet kept inside the set. New game stays disabled until the hiscore part calls
// enableNewGame.
void GameShell::mnuNewGame_Click() {
    if (parts.EndDemo) {
        parts.EndDemo();
    }
    mnuNewGame.Enabled = false;
    e.ResetPlayerData();
    e.StartLevel(f.StartFromLevel);
    f.mnuEndGame.Enabled = true;
    sync();
}

void GameShell::mnuEndGame_Click() {
    // The pause state before the question, so Cancel leaves a paused game paused and lets a
    // running one go on.
    const bool was = f.Paused;
    pauseShown();
    const int answer = MsgBox("Are you sure ?", mb::OKCancel + mb::Question, "END GAME");
    DoEvents();
    // OK always clears the pause; a game already over is not ended a second time.
    if (answer == mb::OK) {
        f.Paused = false;
        if (!f.GameOverFlag) {
            e.GameOver();
        }
    } else {
        f.Paused = was;
    }
    sync();
}

// Takes the same road as the player closing the window, question included; the local cancel just
// keeps the window when the player refuses.
void GameShell::mnuExit_Click() {
    VbInteger cancel = 0;
    Form_QueryUnload(cancel, UnloadByPlayer);
}

void GameShell::mnuShowProcessInfo_Click() {
    if (parts.mnuShowProcessInfo_Click) {
        parts.mnuShowProcessInfo_Click();
    }
}

// StartMusic checks Checked itself, so it must run after the flip; switching off stops only music
// that is playing.
void GameShell::mnuMusic_Click() {
    f.mnuMusic.Checked = !f.mnuMusic.Checked;
    if (!f.mnuMusic.Checked) {
        if (music.IsPlaying()) {
            music.StopFile();
        }
    } else {
        StartMusic();
    }
    keepOption(f.mnuMusic);
    sync();
}

void GameShell::mnuSound_Click() {
    f.mnuSound.Checked = !f.mnuSound.Checked;
    keepOption(f.mnuSound);
    sync();
}

void GameShell::mnuShipShootSounds_Click() {
    f.mnuShipShootSounds.Checked = !f.mnuShipShootSounds.Checked;
    keepOption(f.mnuShipShootSounds);
    sync();
}

void GameShell::mnuAlienShootSounds_Click() {
    f.mnuAlienShootSounds.Checked = !f.mnuAlienShootSounds.Checked;
    keepOption(f.mnuAlienShootSounds);
    sync();
}

void GameShell::mnuExplosionSounds_Click() {
    f.mnuExplosionSounds.Checked = !f.mnuExplosionSounds.Checked;
    keepOption(f.mnuExplosionSounds);
    sync();
}

void GameShell::mnuFastMessages_Click() {
    f.mnuFastMessages.Checked = !f.mnuFastMessages.Checked;
    keepOption(f.mnuFastMessages);
    sync();
}

void GameShell::mnuWaitForFire_Click() {
    f.mnuWaitForFire.Checked = !f.mnuWaitForFire.Checked;
    keepOption(f.mnuWaitForFire);
    sync();
}

void GameShell::mnuUseInternetHiscore_Click() {
    if (parts.mnuUseInternetHiscore_Click) {
        parts.mnuUseInternetHiscore_Click();
    }
    keepOption(f.mnuUseInternetHiscore);
    sync();
}

void GameShell::Form_QueryUnload(VbInteger& Cancel, VbInteger UnloadMode) {
    // Once the unload has begun, further close requests do nothing, including any that arrive
    // through the DoEvents calls inside Form_Unload.
    if (unloaded_ || unloading_) {
        return;
    }
    // Only a session end (UnloadBySession) counts as nobody there to answer.
    const bool anybodyThere = UnloadMode != UnloadBySession;
    // Form_Load sets Loading and InitGame clears it; in between the player cannot close, but a
    // session end still goes on.
    if (f.Loading && anybodyThere) {
        Cancel = 1;
        return;
    }
    // Only a running game asks; after game over or during the demo the window closes at once.
    if (!f.GameOverFlag && anybodyThere) {
        const bool was = f.Paused;
        pauseShown();
        const int answer =
            MsgBox("Are you sure you wanna quit now?", mb::OKCancel + mb::Question, GameTitle);
        if (answer != mb::OK) {
            f.Paused = was;
            Cancel = 1;
            sync();
            return;
        }
    }
    // Closing goes on whatever the music does.
    ignoringFailures([&] { music.StopFile(); });
    Form_Unload(Cancel);
}

void GameShell::Form_Unload(VbInteger& /*Cancel*/) {
    if (unloaded_ || unloading_) {
        return;
    }
    // Set first so that every DoEvents below, and the entryMade seam, see the shutdown under way.
    unloading_ = true;
    // A request that waits for the server ends now, not at its deadline.
    http::cancelWaitingTransfers();
    // Nothing may keep the window from closing; each step below is on its own.
    ignoringFailures([&] { music.CloseObject(); });
    DoEvents();
    // Stopped before the score entry, so no timer tick runs while the name dialog is open or the
    // files are written.
    stopEveryTimer();
    f.mnuFile.Enabled = false;
    // The score goes into the table before the hiscore file is written, so the exit's write holds
    // it.
    enterUnfinishedScore();
    saveOptions();
    writeHiscoreFile();
    leaveFullScreenForExit();
    removeDownloadedTable();
    DoEvents();
    // Set before endProgram, so any close request the ending brings returns at once.
    unloaded_ = true;
    w.endProgram();
}

void GameShell::stopEveryTimer() {
    // Every control disabled: no timer ticks from here on.
    for (Timer* t : {&f.MainLoop,
                     &f.MoveAliensTimer,
                     &f.AlienShootTimer,
                     &f.ShootTimer,
                     &f.PlaceShipTimer,
                     &f.SpriteAnimation,
                     &f.FastAnimationTimer,
                     &f.EndExplosion,
                     &f.CantDieTimer,
                     &f.FrozenAliensTimer,
                     &f.FrozenAliensCounter,
                     &f.PaintDisplayTimer,
                     &f.HideMessage,
                     &f.HideFade,
                     &f.FadeTimer,
                     &f.FlashTimer,
                     &f.ShakeTimer,
                     &f.PauseTimer,
                     &f.HiscorePrintTimer,
                     &f.CreditTimer,
                     &f.UpdateGradient,
                     &f.FocusTimer,
                     &f.FlimmerTimer,
                     &f.DemoSpriteAnimation,
                     &f.CheckForgroundWindow,
                     &f.c64Screen,
                     &f.DemoTimer,
                     &f.DemoFrameTimer,
                     &f.AutoDump}) {
        t->setEnabled(false);
    }
}

void GameShell::enterUnfinishedScore() {
    // A game still running, or a finished game whose score was never entered, gets its entry now;
    // the flag is cleared so nothing enters it twice.
    if (!f.GameOverFlag || f.HiscorePending) {
        // The hiscore part reports its own failures.
        ignoringFailures([&] {
            f.LevelSet.UpdateHiscore(f.Score, f.CurrentLevel, f.StartFromLevel,
                                     toVbBool(f.CheatMode));
        });
        f.HiscorePending = false;
    }
}

void GameShell::saveOptions() {
    if (optionsRestored_) {
        // A lost option must not stop the shutdown.
        ignoringFailures([&] {
            bool saved = true;
            for (const OptionKey& o : optionKeys) {
                // SaveSetting runs before the &&, so one failed write skips nothing: if the second
                // option fails, the six after it are still written and a single message follows.
                saved = SaveSetting(GameTitle, o.section, o.key, flag(f.*o.item)) && saved;
            }
            // Once, not once per option: they all go to the same file.
            if (!saved) {
                MsgBox("ERROR! Unable to save the options!\r\n\r\n" + lastSettingsError(),
                       mb::Exclamation);
            }
        });
    }
}

void GameShell::keepOption(const MenuItem& item) {
    // Written at once, so that no way the program ends loses it; a failure is told at the
    // exit, which writes every option again.
    if (optionsRestored_) {
        // The option is found by address among the table's members; SaveSetting's result is not
        // checked here.
        for (const OptionKey& o : optionKeys) {
            if (&(f.*o.item) == &item) {
                SaveSetting(GameTitle, o.section, o.key, flag(item));
            }
        }
    }
}

void GameShell::writeHiscoreFile(bool told) {
    // A set that never loaded has no table of its own to write.
    if (!cmdline::hasSwitch(switches_, "-startfromlevel{") &&
        !f.LevelSet.CurrentLevelFile.empty()) {
        // WriteHiscores tells the user itself when the file cannot be written.
        ignoringFailures([&] { f.LevelSet.WriteHiscores(told); });
    }
}

void GameShell::leaveFullScreenForExit() {
    if (f.InFullScreen) {
        // The display guard restores the desktop on the way out in any case.
        ignoringFailures([&] {
            // A local, because SetFullscreenWindow takes its flag by reference.
            bool off = false;
            SetFullscreenWindow(off);
        });
        DoEvents();
    }
}

void GameShell::removeDownloadedTable() {
    // A stale download file is harmless; the next download replaces it.
    ignoringFailures([] {
        const std::string temp = AppPath() + "Original_levels/~idata.hsc";
        if (FileExists(temp)) {
            std::remove(temp.c_str());
        }
    });
}
