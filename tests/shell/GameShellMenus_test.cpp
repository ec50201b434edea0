#include "CreditsSequence.h"
#include "FileRead.h"
#include "FileSizeLimit.h"
#include "FileWrite.h"
#include "HiscoreFile.h"
#include "HostileFiles.h"
#include "LevelsAndHiscores.h"
#include "Settings.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

void newGame(WindowFixture& w) {
    w.enableGameMenu();
    w.s().mnuNewGame_Click();
    ASSERT_FALSE(w.f().GameOverFlag);
}

// The shipped set's table as its file holds it now.
HiscoreTable tableOnDisk(WindowFixture& w) {
    return decodeHiscoreFile(readFile(w.folder() + "Original_levels/data.hsc", FileKind::Hiscores),
                             true)
        .Table;
}

} // namespace

TEST(GameShellMenus, OptionsAreSavedAtEveryExitAsTrueOrFalse) {
    WindowFixture w;
    w.start();
    const QString table = QString::fromStdString(w.folder() + "Original_levels/data.hsc");
    QFile::remove(table);
    w.s().mnuShipShootSounds_Click();
    w.s().mnuFastMessages_Click();
    w.s().mnuWaitForFire_Click();
    w.s().mnuWaitForFire_Click();
    VbInteger cancel = 0;
    w.s().Form_QueryUnload(cancel, 0);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(w.window.ended);
    EXPECT_TRUE(w.dialogs.calls().empty()); // no game: nothing asked
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } expected[] = {{"sfx", "sfx", "False"}, // -nosfx
                    {"sfx", "music", "True"},
                    {"sfx", "shipshoot", "True"},
                    {"sfx", "alienshoot", "True"},
                    {"sfx", "explosions", "True"},
                    {"General", "InternetMode", "False"},
                    {"General", "WaitForFire", "False"},
                    {"General", "FastMessages", "False"}};
    for (const auto& e : expected) {
        EXPECT_EQ(w.setting(e.section, e.key), e.value) << e.key;
    }
    EXPECT_TRUE(w.music.closed);
    EXPECT_GE(w.music.stops, 1);
    EXPECT_TRUE(QFile::exists(table));
}

TEST(GameShellMenus, ClosingWhileTheScoreIsUploadedEntersItOnce) {
    WindowFixture w;
    w.start();
    CreditsSequence credits(w.f(), *w.engine);
    GameForm& f = w.f();
    f.mnuUseInternetHiscore.Checked = true;
    f.mnuFile.Enabled = true;
    f.GameOverFlag = true;
    f.HiscorePending = true;
    f.Score = 9000000;
    int entries = 0;
    int uploads = 0;
    f.LevelSet.seams.showHiscoreNameEntry = [&] {
        ++entries;
        programHiscoreGlobals().LastHiscoreName = "ME";
    };
    f.LevelSet.seams.sendHiscore = [&](VbLong, VbLong, const std::string&) {
        ++uploads;
        // The window is closed while the server is awaited.
        VbInteger cancel = 0;
        w.s().Form_QueryUnload(cancel, 0);
    };
    credits.CreditTimer_Timer();
    EXPECT_TRUE(w.window.ended);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(f.LevelSet.Hiscores[0].Score, 9000000);
    EXPECT_NE(f.LevelSet.Hiscores[1].Score, 9000000);
}

TEST(GameShellMenus, OptionsThatCannotBeSavedAreReportedOnceAndTheExitGoesOn) {
    WindowFixture w;
    w.start();
    // The settings file turned into a folder: no option can be written.
    const QString ini = QString::fromStdString(settingsFilePath("Vantorix"));
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkpath(ini));
    const QString table = QString::fromStdString(w.folder() + "Original_levels/data.hsc");
    QFile::remove(table);
    VbInteger cancel = 0;
    w.s().Form_QueryUnload(cancel, 0);
    EXPECT_TRUE(w.window.ended);
    ASSERT_EQ(w.dialogs.calls().size(), 1u);
    EXPECT_EQ(w.dialogs.calls()[0].prompt,
              "ERROR! Unable to save the options!\r\n\r\nPath/File access error: \"" +
                  ini.toStdString() + "\" is a folder, not a file");
    EXPECT_EQ(w.dialogs.calls()[0].style, mb::Exclamation);
    // The steps after it still ran.
    EXPECT_TRUE(QFile::exists(table));
}

TEST(GameShellMenus, ClosingWhileLoadingIsRefusedSilently) {
    WindowFixture w;
    w.start("-nosfx"); // the intro runs; InitGame has not begun
    VbInteger cancel = 0;
    w.s().Form_QueryUnload(cancel, 0);
    EXPECT_EQ(cancel, 1);
    EXPECT_FALSE(w.window.ended);
    EXPECT_TRUE(w.dialogs.calls().empty());
}

TEST(GameShellMenus, QuitDuringPlayAsksAndCancelGivesThePauseBack) {
    WindowFixture w;
    w.start();
    newGame(w);
    w.dialogs.answer(mb::Cancel);
    VbInteger cancel = 0;
    w.s().Form_QueryUnload(cancel, 0);
    ASSERT_EQ(w.dialogs.calls().size(), 1u);
    EXPECT_EQ(w.dialogs.calls()[0].prompt, "Are you sure you wanna quit now?");
    EXPECT_EQ(w.dialogs.calls()[0].title, "Vantorix");
    EXPECT_EQ(w.dialogs.calls()[0].style, mb::OKCancel + mb::Question);
    EXPECT_EQ(cancel, 1);
    EXPECT_FALSE(w.f().Paused);
    EXPECT_TRUE(w.f().PauseTimer.Enabled()); // its next tick hides the label
    EXPECT_FALSE(w.window.ended);

    w.dialogs.answer(mb::OK);
    cancel = 0;
    w.s().Form_QueryUnload(cancel, 0);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(w.window.ended);
    EXPECT_FALSE(w.f().MainLoop.Enabled());
}

TEST(GameShellMenus, AStartLevelGameNeverWritesTheHiscoreFile) {
    WindowFixture w;
    w.start("-noamiga -nosfx -startfromlevel{2}");
    const QString table = QString::fromStdString(w.folder() + "Original_levels/data.hsc");
    QFile::remove(table); // made when the set was read
    newGame(w);
    EXPECT_EQ(w.f().CurrentLevel, 1);
    w.s().mnuExit_Click(); // OK: the game ends
    EXPECT_TRUE(w.window.ended);
    EXPECT_FALSE(QFile::exists(table));
}

TEST(GameShellMenus, EndGameAsksFirst) {
    WindowFixture w;
    w.start();
    newGame(w);
    EXPECT_FALSE(w.s().mnuNewGame.Enabled);
    EXPECT_TRUE(w.f().mnuEndGame.Enabled);
    w.dialogs.answer(mb::Cancel);
    w.s().mnuEndGame_Click();
    ASSERT_EQ(w.dialogs.calls().size(), 1u);
    EXPECT_EQ(w.dialogs.calls()[0].prompt, "Are you sure ?");
    EXPECT_EQ(w.dialogs.calls()[0].title, "END GAME");
    EXPECT_FALSE(w.f().GameOverFlag);
    EXPECT_FALSE(w.f().Paused);
    w.dialogs.answer(mb::OK);
    w.s().mnuEndGame_Click();
    EXPECT_TRUE(w.f().GameOverFlag);
    EXPECT_FALSE(w.f().Paused);
}

TEST(GameShellMenus, PauseOnlyWhileAGameRuns) {
    WindowFixture w;
    w.start();
    w.s().SetPause();
    EXPECT_FALSE(w.f().Paused);
    w.s().mnuGameInfo_Click();
    EXPECT_TRUE(w.s().Help.Visible);
    EXPECT_FALSE(w.f().Paused);
    w.s().mnuFile_Click();
    EXPECT_FALSE(w.s().Help.Visible);
    newGame(w);
    w.s().mnuFile_Click();
    EXPECT_TRUE(w.f().Paused);
    EXPECT_TRUE(w.f().lbPause.Visible);
    EXPECT_TRUE(w.f().PauseTimer.Enabled());
}

// Boxes that note what the shutdown has done by the time each one is shown.
class BoxesThatLook : public ScriptedDialogs {
public:
    std::function<std::string()> look;
    std::vector<std::string> seen;
    int messageBox(const std::string& prompt, int style, const std::string& title) override {
        seen.push_back(prompt.substr(0, prompt.find('\r')) + " |" + look());
        return ScriptedDialogs::messageBox(prompt, style, title);
    }
};

// The shutdown's steps each leave their mark: the music, the timers and the menu stop before
// the score is entered; the options, then the table, are reported as they fail, both still
// in full screen; full screen is left and the downloaded table removed after them.
TEST(GameShellMenus, ShutdownStepsComeInTheirOrder) {
    BoxesThatLook boxes; // outlives the window
    WindowFixture w;
    DialogService::install(&boxes);
    w.start();
    GameForm& f = w.f();
    bool on = true;
    w.s().SetFullscreenWindow(on);
    ASSERT_TRUE(f.InFullScreen);
    f.mnuFile.Enabled = true;
    f.GameOverFlag = true;
    f.HiscorePending = true;
    f.Score = 9000000;
    f.UpdateGradient.setEnabled(true);
    const std::string levels = w.folder() + "Original_levels/";
    QFile::remove(QString::fromStdString(levels + "data.hsc"));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(levels + "data.hsc")));
    const QString ini = QString::fromStdString(settingsFilePath("Vantorix"));
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkpath(ini));
    const QString download = QString::fromStdString(levels + "~idata.hsc");
    {
        QFile file(download);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto look = [&] {
        return std::string(w.music.closed ? " music closed" : " music open") +
               (f.UpdateGradient.Enabled() ? " ticking" : " stopped") +
               (f.mnuFile.Enabled ? " menu" : " no menu") +
               (f.InFullScreen ? " full screen" : " windowed") +
               (QFile::exists(download) ? " download" : " no download");
    };
    boxes.look = look;
    std::string atEntry;
    f.LevelSet.seams.showHiscoreNameEntry = [&] {
        atEntry = look() + " boxes " + std::to_string(boxes.seen.size());
        programHiscoreGlobals().LastHiscoreName = "ME";
    };
    VbInteger cancel = 0;
    w.s().Form_Unload(cancel);
    const std::string stopped = " music closed stopped no menu";
    EXPECT_EQ(atEntry, stopped + " full screen download boxes 0");
    EXPECT_EQ(boxes.seen,
              (std::vector<std::string>{
                  "ERROR! Unable to save the options! |" + stopped + " full screen download",
                  "ERROR! Unable to save the hiscores! |" + stopped + " full screen download"}));
    EXPECT_EQ(look(), stopped + " windowed no download");
    EXPECT_TRUE(w.window.ended);
}

// The desktop session ends the game (a signal): nobody is there to answer, so nothing is
// asked and nothing refuses, also while the window loads; a running or waiting score goes
// into the table, and the table and the options are written, as at every exit.
TEST(GameShellMenus, TheSessionEndingClosesWithoutAskingAndKeepsTheScore) {
    struct Case {
        const char* when;
        std::string commandLine;
        std::function<void(WindowFixture&)> before;
        bool scoreKept;
    };
    const Case cases[] = {
        {"during play", "-noamiga -nosfx",
         [](WindowFixture& w) {
             newGame(w);
             w.f().Score = 9000000;
         },
         true},
        {"while the score waits for its entry", "-noamiga -nosfx",
         [](WindowFixture& w) {
             w.f().GameOverFlag = true;
             w.f().HiscorePending = true;
             w.f().Score = 9000000;
         },
         true},
        {"while the intro runs", "-nosfx", [](WindowFixture&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        WindowFixture w;
        w.start(c.commandLine);
        c.before(w);
        VbInteger cancel = 0;
        w.s().Form_QueryUnload(cancel, UnloadBySession);
        EXPECT_EQ(cancel, 0);
        EXPECT_TRUE(w.window.ended);
        EXPECT_EQ(w.dialogs.prompts(), std::vector<std::string>{});
        if (c.scoreKept) {
            EXPECT_EQ(tableOnDisk(w)[0].Score, 9000000);
            EXPECT_EQ(w.setting("General", "FastMessages"), "True");
        }
    }
}

// The intro hands over to the game from a tick that pumps events first: a window closed
// meanwhile (the session may end it while the intro runs) loads and starts nothing after it.
TEST(GameShellMenus, AWindowClosedDuringTheIntroStartsNoGameAfterIt) {
    WindowFixture w;
    w.start("-nosfx");
    VbInteger cancel = 0;
    w.s().Form_QueryUnload(cancel, UnloadBySession);
    ASSERT_TRUE(w.window.ended);
    w.s().InitGame();
    EXPECT_TRUE(w.f().Levels.empty());
    EXPECT_TRUE(w.music.plays.empty());
    EXPECT_FALSE(w.f().UpdateGradient.Enabled());
}

// Each option the player changes is written at once, so that no way the game ends loses it;
// the exit still writes them all.
TEST(GameShellMenus, AnOptionIsWrittenAsSoonAsThePlayerChangesIt) {
    // Each option's click, and what its key holds after it (-nosfx turned the sounds off).
    const struct {
        void (GameShell::*click)();
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {{&GameShell::mnuSound_Click, "sfx", "sfx", "True"},
                 {&GameShell::mnuMusic_Click, "sfx", "music", "False"},
                 {&GameShell::mnuShipShootSounds_Click, "sfx", "shipshoot", "True"},
                 {&GameShell::mnuAlienShootSounds_Click, "sfx", "alienshoot", "False"},
                 {&GameShell::mnuExplosionSounds_Click, "sfx", "explosions", "False"},
                 {&GameShell::mnuUseInternetHiscore_Click, "General", "InternetMode", "True"},
                 {&GameShell::mnuWaitForFire_Click, "General", "WaitForFire", "True"},
                 {&GameShell::mnuFastMessages_Click, "General", "FastMessages", "False"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        WindowFixture w;
        w.start();
        w.s().parts.mnuUseInternetHiscore_Click = [&w] {
            w.f().mnuUseInternetHiscore.Checked = !w.f().mnuUseInternetHiscore.Checked;
        };
        ASSERT_EQ(w.setting(c.section, c.key), "<none>");
        (w.s().*c.click)();
        EXPECT_EQ(w.setting(c.section, c.key), c.value);
        EXPECT_FALSE(w.window.ended);
    }
}

// A score is on disk as soon as it takes its place, and again once it has its name: the
// table outlives any way the game ends. Not for a game started at a level of its own choice,
// whose table is never written.
TEST(GameShellMenus, AnEntryIsWrittenAsSoonAsItIsMade) {
    for (const bool startLevel : {false, true}) {
        SCOPED_TRACE(startLevel ? "started at a level" : "started at the first level");
        WindowFixture w;
        w.start(startLevel ? "-noamiga -nosfx -startfromlevel{1}" : "-noamiga -nosfx");
        const HiscoreTable before = tableOnDisk(w);
        CreditsSequence credits(w.f(), *w.engine);
        GameForm& f = w.f();
        f.GameOverFlag = true;
        f.HiscorePending = true;
        f.Score = 9000000;
        HiscoreEntry whileNamed;
        f.LevelSet.seams.showHiscoreNameEntry = [&] {
            whileNamed = tableOnDisk(w)[0];
            programHiscoreGlobals().LastHiscoreName = "ME";
        };
        credits.CreditTimer_Timer();
        ASSERT_EQ(f.LevelSet.Hiscores[0], (HiscoreEntry{9000000, "ME", 1}));
        if (startLevel) {
            EXPECT_EQ(whileNamed, before[0]);
            EXPECT_EQ(tableOnDisk(w), before);
        } else {
            EXPECT_EQ(whileNamed, (HiscoreEntry{9000000, "????", 1}));
            EXPECT_EQ(tableOnDisk(w), f.LevelSet.Hiscores);
        }
        EXPECT_FALSE(w.window.ended);
        EXPECT_TRUE(w.dialogs.calls().empty());
    }
}

// Under a file-size limit that the options fit and the table does not, the exit tells why
// the table was not saved, where the limit's signal would end the game halfway through.
TEST(GameShellMenus, AnExitPastTheFileSizeLimitIsToldAndKeepsTheOldTable) {
    if (FileSizeLimit::ranInside()) {
        return;
    }
    failWritesPastTheFileSizeLimit(); // as the game does at its start
    WindowFixture w;
    w.start();
    GameForm& f = w.f();
    f.mnuFile.Enabled = true;
    f.GameOverFlag = true;
    f.HiscorePending = true;
    f.Score = 9000000;
    f.LevelSet.seams.showHiscoreNameEntry = [] { programHiscoreGlobals().LastHiscoreName = "ME"; };
    w.s().mnuShipShootSounds_Click();
    const std::string levels = w.folder() + "Original_levels";
    const std::string table = levels + "/data.hsc";
    const std::string before = hostile::fingerprint(table);
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(levels)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto namesBefore = entries();
    ASSERT_GT(std::filesystem::file_size(table), 2048u);
    FileSizeLimit::set(2048);

    VbInteger cancel = 0;
    w.s().Form_QueryUnload(cancel, 0);
    EXPECT_TRUE(w.window.ended);
    ASSERT_EQ(w.dialogs.calls().size(), 1u);
    EXPECT_EQ(w.dialogs.calls()[0].prompt,
              "ERROR! Unable to save the hiscores!\r\n\r\nPath/File access error: \"" + table +
                  "\" (File too large)");
    EXPECT_EQ(hostile::fingerprint(table), before);
    EXPECT_EQ(entries(), namesBefore);
    EXPECT_EQ(w.setting("sfx", "shipshoot"), "True");
}
