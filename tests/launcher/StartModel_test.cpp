#include "DialogService.h"
#include "GameShell.h"
#include "HttpTestServer.h"
#include "ProcessState.h"
#include "QFTModule.h"
#include "RealBoxes.h"
#include "Settings.h"
#include "StartModel.h"
#include "frmStart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A program folder of its own, scripted message boxes and the dialog's seams recorded.
class StartModelTest : public ::testing::Test {
protected:
    // An invalid temporary folder would point AppPath at nothing, so the test stops here rather
    // than reading or writing settings elsewhere.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        setAppPathForTesting(folder.path().toStdString());
        DialogService::install(&dialogs);
        // "stale" lets a test tell whether play wrote LevelFilePath, e.g. the parameter-file test
        // expects it to become "".
        LevelFilePath = "stale";
        SkipIntroScreen = false;
        FirstUseFlag = false;
    }
    // Removing the service so nothing after this test reaches the fixture's dialogs once they are
    // destroyed.
    void TearDown() override { DialogService::install(nullptr); }

    // Writes a one-byte file under custom_levels; mkpath makes the folder on the first call and
    // leaves it alone after that.
    void addLevelFile(const QString& name) {
        QDir(folder.path()).mkpath(QStringLiteral("custom_levels"));
        QFile f(folder.path() + QStringLiteral("/custom_levels/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    static void set(const std::string& section, const std::string& key, const std::string& v) {
        SaveSetting("Vantorix", section, key, v);
    }
    static std::string get(const std::string& section, const std::string& key) {
        return GetSetting("Vantorix", section, key, "<none>");
    }

    // A loaded dialog whose play and unload are counted.
    std::unique_ptr<StartModel> loaded(const std::string& commandLine = "") {
        auto d = std::make_unique<StartModel>(commandLine);
        d->showGame = [this] { ++gamesShown; };
        // The lambda holds the raw pointer because the unique_ptr moves out on return; the model
        // must outlive any unload call.
        d->unload = [this, raw = d.get()] {
            ++unloads;
            raw->Form_Unload();
        };
        // Form_Load runs only after the hooks are in place, so anything it triggers is counted.
        d->Form_Load();
        return d;
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    int gamesShown = 0;
    int unloads = 0;
};

} // namespace

TEST_F(StartModelTest, LoadReadsTheStartSettings) {
    set("Global", "FirstUse", "0");
    set("Global", "SkipAmiga", "1");
    set("Global", "SlowPC", "1");
    set("DEVMODE", "FullScreen", "1");
    auto d = loaded();
    // The caption is built from the program name and its own version.
    EXPECT_EQ(d->Caption, "Vantorix v4.0.0");
    EXPECT_TRUE(d->Check1Visible);
    EXPECT_FALSE(FirstUseFlag);
    EXPECT_EQ(d->Check1, 1);
    EXPECT_EQ(d->Check2, 1);
    EXPECT_TRUE(SkipIntroScreen);
    // With FullScreen stored as 1 the default is button 1, full-screen play; a first run or window
    // mode gives button 2.
    EXPECT_EQ(d->DefaultButton, 1);
    EXPECT_TRUE(d->Command5Enabled);
}

TEST_F(StartModelTest, FirstRunHidesTheIntroOptionAndDefaultsToWindow) {
    set("Global", "SkipAmiga", "1");
    // No FirstUse is stored, so this counts as a first run; -nojoyinit disables joystick setup
    // (Command5), and Check2 follows the unset SlowPC to 0.
    auto d = loaded("-nojoyinit");
    EXPECT_FALSE(d->Check1Visible);
    EXPECT_TRUE(FirstUseFlag);
    EXPECT_EQ(d->DefaultButton, 2);
    EXPECT_FALSE(d->Command5Enabled);
    EXPECT_EQ(d->Check2, 0);
}

// The flags are "the number equals 1"; a stored number of any size is read without
// converting it to a narrower type first (1e20 once went through an int).
TEST_F(StartModelTest, StoredFlagsAreOneOnlyWhenTheirNumberIsOne) {
    struct Case {
        const char* stored;
        bool one;
    };
    // Each stored text must read as exactly 1: " 1" skips leading space and "1abc" stops at the
    // first non-digit. 4294967297 is 2^32+1 and -4294967295 is -(2^32-1); both would wrap to 1 in
    // a 32-bit unsigned integer, so both must read as not 1. "1e400" is out of range for a double.
    const Case cases[] = {{"1", true},    {"1.0", true},    {" 1", true},
                          {"1abc", true}, {"1e20", false},  {"4294967297", false},
                          {"-1", false},  {"1.5", false},   {"x", false},
                          {"", false},    {"1e400", false}, {"-4294967295", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        for (const char* key : {"FirstUse", "SkipAmiga", "SlowPC"}) {
            set("Global", key, c.stored);
        }
        set("DEVMODE", "FullScreen", c.stored);
        // Reset on each pass so a true left by the previous case cannot pass the check.
        FirstUseFlag = false;
        auto d = loaded();
        EXPECT_EQ(FirstUseFlag, c.one);
        EXPECT_EQ(d->Check1Visible, !c.one);
        EXPECT_EQ(d->Check1, c.one ? 1 : 0);
        EXPECT_EQ(d->Check2, c.one ? 1 : 0);
        EXPECT_EQ(d->DefaultButton, c.one ? 1 : 2);
    }
}

TEST_F(StartModelTest, LevelListHoldsTheCustomSetsAndPreselectsTheLastWithoutCase) {
    {
        auto d = loaded();
        EXPECT_EQ(d->Combo1, std::vector<std::string>{"Original levels"});
        EXPECT_EQ(d->Combo1Index, 0);
    }
    addLevelFile(QStringLiteral("beta.dat"));
    addLevelFile(QStringLiteral("Alpha.DAT"));
    addLevelFile(QStringLiteral("notes.txt"));
    set("Global", "LastLevel", "BETA.dat");
    auto d = loaded();
    // "Original levels" comes first, then the .dat files sorted without regard to case (Alpha
    // before beta); the extension matches in any case, and notes.txt is left out.
    EXPECT_EQ(d->Combo1, (std::vector<std::string>{"Original levels", "Alpha.DAT", "beta.dat"}));
    // The stored "BETA.dat" matches "beta.dat" without regard to case, which is at index 2.
    EXPECT_EQ(d->Combo1Index, 2);
    EXPECT_TRUE(d->Combo1Enabled);

    set("Global", "LastLevel", "gone.dat");
    // A stored name with no matching file falls back to index 0, the original levels.
    EXPECT_EQ(loaded()->Combo1Index, 0);
}

class StartModelUnderLocale : public StartModelTest {};

// In Turkish "I" is no capital "i"; the sets and the stored choice match all the same.
TEST_F(StartModelUnderLocale, LevelListFindsTheSetsAndTheLastChoiceWithoutRegardToCase) {
    addLevelFile(QStringLiteral("MINI.DAT"));
    addLevelFile(QStringLiteral("Invaders.Dat"));
    addLevelFile(QStringLiteral("LIST.TXT"));
    const std::pair<const char*, int> cases[] = {
        {"mini.dat", 2}, {"INVADERS.DAT", 1}, {"Mini.dat", 2}, {"mini", 0}};
    for (const auto& [last, index] : cases) {
        set("Global", "LastLevel", last);
        auto d = loaded();
        EXPECT_EQ(d->Combo1,
                  (std::vector<std::string>{"Original levels", "Invaders.Dat", "MINI.DAT"}));
        EXPECT_EQ(d->Combo1Index, index) << last;
    }
}

TEST_F(StartModelTest, ParameterFileReplacesTheList) {
    addLevelFile(QStringLiteral("beta.dat"));
    // A -loadlevels value replaces the list with a single disabled entry, even though
    // custom_levels holds a set.
    auto d = loaded("-loadlevels{/tmp/x.dat}");
    EXPECT_EQ(d->Combo1, std::vector<std::string>{"Parameter file"});
    EXPECT_EQ(d->Combo1Index, 0);
    EXPECT_FALSE(d->Combo1Enabled);
    d->Command2_Click();
    // With a parameter file, play leaves LevelFilePath empty instead of giving a custom_levels
    // path.
    EXPECT_EQ(LevelFilePath, "");
    EXPECT_EQ(gamesShown, 1);
}

// The dialog reads the command line as the game does: a switch typed inside a value, even
// one whose braces do not pair, or inside a bare path (a line that names an existing file,
// "<F>" here the program folder), neither gives a parameter file nor turns the joystick off.
TEST_F(StartModelTest, SwitchesInsideValuesDoNotAct) {
    struct Case {
        const char* cmd;
        bool parameterFile;
        bool joystickSetup;
        bool bare = false; // the file the line names is made first
    };
    // Each case's flags come from the parsing shown: an unclosed brace takes the rest of the line
    // as its value, so "-loadlevels{/x/set.dat -nojoyinit" keeps the joystick on. A -loadlevels
    // inside -musicfile's value gives no parameter file. A stray "}" after a closed value does not
    // hide the next switch. An empty "{}" still counts as a parameter file.
    const Case cases[] = {
        {"-loadlevels{/t/a{b c.dat} -startfromlevel{3}", true, true},
        {"-musicfile{/m/a.xm} -loadlevels{/x/set.dat} -nojoyinit", true, false},
        {"-loadlevels{/x/set.dat -nojoyinit", true, true},
        {"-musicfile{/m/a.xm -loadlevels{/x/set.dat", false, true},
        {"-musicfile{/m/a.xm -loadlevels{/x/set.dat}", false, true},
        {"-loadlevels{/x/{a}/-nojoyinit.dat}", true, true},
        {"-musicfile{a}} -loadlevels{x}", true, true},
        {"-nojoyinit}", false, false},
        {"-loadlevels{}", true, true},
        {"<F>/-nojoyinit -loadlevels{x}.dat", false, true, true},
        {"\"<F>/my sets -nojoyinit.dat\"", false, true, true},
        {"<F>/-loadlevels{a -nojoyinit", false, true, true},
        // Nothing on disk: the words are switches.
        {"<F>/missing -nojoyinit -loadlevels{x}.dat", true, false},
    };
    const std::string root = folder.path().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        std::string cmd = c.cmd;
        // Only the first "<F>" is replaced; no case holds more than one.
        if (const auto at = cmd.find("<F>"); at != std::string::npos) {
            cmd.replace(at, 3, root);
        }
        if (c.bare) {
            // The quotes are stripped to get the name, so the quoted case makes a file whose name
            // holds spaces.
            std::string file = cmd;
            std::erase(file, '"');
            std::ofstream(file) << "l:x\r\n";
        }
        set("Global", "LastLevel", "Original levels");
        auto d = loaded(cmd);
        EXPECT_EQ(d->Combo1 == std::vector<std::string>{"Parameter file"}, c.parameterFile);
        EXPECT_EQ(d->Command5Enabled, c.joystickSetup);
        // The list's choice is stored unless a parameter file stood in for it.
        d->Combo1Index = -1;
        d->Form_Unload();
        EXPECT_EQ(get("Global", "LastLevel"), c.parameterFile ? "Original levels" : "");
    }
}

// A set given on the command line (the editor's test launch) is no choice of the player's:
// the level set they chose last is still preselected next time.
TEST_F(StartModelTest, ParameterFileKeepsTheStoredLevelChoice) {
    addLevelFile(QStringLiteral("mine.dat"));
    set("Global", "LastLevel", "mine.dat");
    // Play and quit share the fixture's counters, so unloads reaches 1 after play and 2 after
    // quit.
    for (const bool play : {true, false}) {
        SCOPED_TRACE(play ? "play" : "quit");
        auto d = loaded("-loadlevels{/tmp/x.dat}");
        if (play) {
            d->Command2_Click();
        } else {
            d->Command3_Click();
        }
        ASSERT_EQ(unloads, play ? 1 : 2);
        EXPECT_EQ(get("Global", "LastLevel"), "mine.dat");
    }
    // Without the parameter file, mine.dat is preselected at index 1, after "Original levels".
    EXPECT_EQ(loaded()->Combo1Index, 1);
}

TEST_F(StartModelTest, PlayInWindowSavesTheChoicesShowsTheGameAndUnloads) {
    addLevelFile(QStringLiteral("mine.dat"));
    set("DEVMODE", "FullScreen", "1");
    auto d = loaded();
    // Index 1 is mine.dat; the boxes are set directly, as a user's clicks would.
    d->Combo1Index = 1;
    d->Check1 = 1;
    d->Check2 = 0;
    d->Command2_Click();
    // The path is AppPath() followed by "custom_levels/" and the name, so AppPath() ends with a
    // separator.
    EXPECT_EQ(LevelFilePath, AppPath() + "custom_levels/mine.dat");
    // Playing in a window stores FullScreen as 0, overwriting the stored 1.
    EXPECT_EQ(get("DEVMODE", "FullScreen"), "0");
    EXPECT_EQ(get("Global", "SkipAmiga"), "1");
    EXPECT_EQ(get("Global", "SlowPC"), "0");
    EXPECT_EQ(get("Global", "LastLevel"), "mine.dat");
    EXPECT_EQ(gamesShown, 1);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(StartModelTest, LevelFileChecksStopPlay) {
    addLevelFile(QStringLiteral("gone.dat"));
    auto d = loaded();
    d->Combo1Index = 1;
    // The file is removed after loading, so the list still offers it but play cannot open it.
    QFile::remove(folder.path() + QStringLiteral("/custom_levels/gone.dat"));
    d->Command2_Click();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].title, "Unable to open selected levelfile");
    EXPECT_EQ(dialogs.calls()[0].style, mb::Critical);
    EXPECT_EQ(dialogs.calls()[0].prompt,
              "The selected levelfile cannot be loaded. Please check that it still exists. It "
              "could have been deleted by another user, after you started Vantorix. Or it's just "
              "not accessable for some reason?");

    // With nothing selected, full-screen play asks for a level file before any display check and
    // stores nothing.
    d->Combo1Index = -1;
    d->Command1_Click();
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].prompt, "Please select levelfile!");
    EXPECT_EQ(dialogs.calls()[1].style, mb::Exclamation);
    EXPECT_EQ(gamesShown, 0);
    EXPECT_EQ(unloads, 0);
    // A blocked play writes no options: FullScreen was never stored.
    EXPECT_EQ(get("DEVMODE", "FullScreen"), "<none>");
}

// Full screen needs a stored lWidth and no lERROR of 1; each refusal shows one box and does not
// play.
TEST_F(StartModelTest, FullScreenNeedsADefinedModeWithoutALastError) {
    auto d = loaded();
    d->Command1_Click();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].prompt,
              "Full Screen mode has not yet been defined.\r\nYou must run [Display Setup] "
              "before you can select Full Screen");

    set("DEVMODE", "lWidth", "800");
    set("DEVMODE", "lERROR", "1");
    d->Command1_Click();
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].prompt,
              "Last time Vantorix was started in Full Screen\r\nThere were errors.\r\n\r\n"
              "Please run Display Setup, to re-define the Full Screen mode.");
    EXPECT_EQ(gamesShown, 0);

    set("DEVMODE", "lERROR", "0");
    d->Command1_Click();
    EXPECT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(get("DEVMODE", "FullScreen"), "1");
    EXPECT_EQ(gamesShown, 1);
    EXPECT_EQ(unloads, 1);
}

TEST_F(StartModelTest, QuitAndEscapeUnloadWithoutPlaying) {
    addLevelFile(QStringLiteral("mine.dat"));
    auto d = loaded();
    d->Combo1Index = 1;
    // Key 13 (Enter) neither plays nor unloads here, while 27 (Esc) unloads like Quit.
    d->Form_KeyDown(13, 0);
    EXPECT_EQ(unloads, 0);
    d->Form_KeyDown(27, 0);
    EXPECT_EQ(unloads, 1);
    d->Command3_Click();
    EXPECT_EQ(unloads, 2);
    EXPECT_EQ(gamesShown, 0);
    // Quitting stores the level choice but none of the options.
    EXPECT_EQ(get("Global", "LastLevel"), "mine.dat");
    EXPECT_EQ(get("Global", "SkipAmiga"), "<none>");
}

TEST_F(StartModelTest, ToolButtonsOpenTheirWindowsAndDisplaySetup) {
    auto d = loaded();
    std::vector<std::string> opened;
    d->showJoystickSetup = [&] { opened.push_back("joystick"); };
    d->showPerfTest = [&] { opened.push_back("perf"); };
    d->showReadMe = [&] { opened.push_back("readme"); };
    d->showInternetConfig = [&] { opened.push_back("internet"); };
    std::string program, dir;
    std::vector<std::string> args;
    d->startProgram = [&](const std::string& p, const std::vector<std::string>& a,
                          const std::string& w) {
        program = p;
        args = a;
        dir = w;
        return std::optional<std::int64_t>(0); // no process of that id
    };
    // The five tool buttons go through separate hooks; Command4 (Display Setup) alone starts a
    // program.
    d->Command5_Click();
    d->Command6_Click();
    d->Command7_Click();
    d->Command9_Click();
    d->Command4_Click();
    EXPECT_EQ(opened, (std::vector<std::string>{"joystick", "perf", "readme", "internet"}));
    // Display Setup runs "vantdisp" from AppPath() with the single argument -noerror and the
    // program folder as its working directory.
    EXPECT_EQ(program, AppPath() + "vantdisp");
    EXPECT_EQ(args, std::vector<std::string>{"-noerror"});
    EXPECT_EQ(dir, AppPath());
    EXPECT_TRUE(dialogs.calls().empty());
}

// A double click on Display Setup starts one display tool: two would switch and restore the
// display over each other. Once it has ended the button starts it again.
TEST_F(StartModelTest, DisplaySetupStartsOnceWhileItRuns) {
    const QString starts = folder.path() + QStringLiteral("/starts");
    QFile tool(folder.path() + QStringLiteral("/vantdisp"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    // The tool runs until the test lets it go (or its folder is gone), however slowly the
    // machine runs it.
    const QString release = folder.path() + QStringLiteral("/release");
    // The script adds one line to "starts" for each run, then waits until "release" exists or
    // "starts" is gone with the folder.
    tool.write("#!/bin/sh\ncd \"$(dirname \"$0\")\"\necho started >> starts\n"
               "while [ ! -e release ] && [ -e starts ]; do sleep 0.02; done\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    // Polls every 20 ms for up to 60 s and returns the count seen, which may be below atLeast if
    // the wait runs out.
    const auto startsSoFar = [&](int atLeast) {
        int n = 0;
        for (int waited = 0; waited < 60000; waited += 20) {
            QFile f(starts);
            n = f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count('\n')) : 0;
            if (n >= atLeast) {
                break;
            }
            QThread::msleep(20);
        }
        return n;
    };
    auto d = loaded();
    std::vector<std::int64_t> pids;
    // The wrapper keeps the model's own startProgram and records each process id it returns.
    d->startProgram = [&pids, start = d->startProgram](const std::string& p,
                                                       const std::vector<std::string>& a,
                                                       const std::string& in) {
        const auto pid = start(p, a, in);
        if (pid) {
            pids.push_back(*pid);
        }
        return pid;
    };
    d->Command4_Click();
    // The second click comes while the first tool still runs, so it must start nothing.
    d->Command4_Click();
    ASSERT_EQ(pids.size(), 1u) << "a double click starts one";
    ASSERT_EQ(startsSoFar(1), 1);
    ASSERT_TRUE(QFile(release).open(QIODevice::WriteOnly));
    // Waits up to 60 s for the released tool to end, so the next click sees no running process.
    for (int waited = 0; waited < 60000 && processRunning(pids[0]); waited += 20) {
        QThread::msleep(20);
    }
    ASSERT_FALSE(processRunning(pids[0])) << "the first has ended";
    // With the first process gone, the button starts the tool again.
    d->Command4_Click();
    EXPECT_EQ(pids.size(), 2u);
    EXPECT_EQ(startsSoFar(2), 2);
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(StartModelTest, DisplaySetupThatCannotStartIsReported) {
    auto d = loaded();
    d->Command4_Click(); // no vantdisp in the test's program folder
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].prompt,
              "Unable to start Display Setup:\r\n" + AppPath() + "vantdisp");
    EXPECT_EQ(dialogs.calls()[0].style, mb::Exclamation);
}

TEST_F(StartModelTest, DisplaySetupStartsWithNoErrorInTheProgramFolder) {
    const QString script = folder.path() + QStringLiteral("/vantdisp");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its arguments to started.txt in its working directory, so the file
        // shows both the argument and the folder.
        f.write("#!/bin/sh\necho \"$@\" > \"$(pwd)/started.txt\"\n");
    }
    QFile::setPermissions(script,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto d = loaded();
    d->Command4_Click();
    EXPECT_TRUE(dialogs.calls().empty());
    // The shell makes the file before the line is in it: wait for the line's end.
    QFile out(folder.path() + QStringLiteral("/started.txt"));
    QByteArray line;
    // The file is reopened on each pass; a line ending in '\n' shows that echo has finished
    // writing.
    for (int waited = 0; waited < 60000 && !line.endsWith('\n'); waited += 20) {
        QThread::msleep(20);
        line = out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
        out.close();
    }
    EXPECT_EQ(line.trimmed(), QByteArray("-noerror"));
}

TEST_F(StartModelTest, UpdateCheckAsksTheProductAddressAndKeepsTheDialogDisabledMeanwhile) {
    auto d = loaded();
    std::string asked;
    bool enabledDuring = true;
    // connected() returns true so the check goes on to openUrl, which records the address and the
    // dialog's Enabled state at that moment.
    d->QFNUpdateChecker1.connected = [] { return true; };
    d->QFNUpdateChecker1.openUrl = [&](const std::string& url, int) {
        asked = url;
        enabledDuring = d->Enabled;
        // The offered number 100 is below the program's own 400, so the check reports the latest
        // version.
        return std::string("<$v>1.0.0</$v><$l>100</$l>");
    };
    d->Command8_Click();
    EXPECT_EQ(asked, "http://www.quillfen.example/pu_data/vantorix.dat");
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(d->Enabled);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].prompt, "You version is the most recent!");
    EXPECT_EQ(dialogs.calls()[0].style, mb::Information);
}

TEST_F(StartModelTest, UpdateResultsCompareTheJoinedVersionNumber) {
    // The parts are joined as decimal text, not weighted: (4,10,0) gives "4100" = 4100, not
    // 4*100+10*10+0 = 500.
    EXPECT_EQ(StartModel::ownVersionNumber(4, 0, 0), 400);
    EXPECT_EQ(StartModel::ownVersionNumber(4, 10, 0), 4100);
    auto d = loaded();
    std::vector<std::string> openedUrls;
    d->openAddress = [&](const std::string& url) {
        openedUrls.push_back(url);
        return true;
    };

    // The last argument marks a failed check; its message, the fourth argument, is shown as an
    // exclamation box.
    d->QFNUpdateChecker1_CheckFinished("", 0, "", "Unable to connect", "", "", true);
    // 399 is below 400 and 400 equals it, so both report that no newer version exists.
    d->QFNUpdateChecker1_CheckFinished("3.9.9", 399, "", "", "", "", false);
    d->QFNUpdateChecker1_CheckFinished("4.0.0", 400, "", "", "", "", false);
    ASSERT_EQ(dialogs.calls().size(), 3u);
    EXPECT_EQ(dialogs.calls()[0].prompt, "Unable to connect");
    EXPECT_EQ(dialogs.calls()[0].style, mb::Exclamation);
    EXPECT_EQ(dialogs.calls()[1].prompt, "You version is the most recent!");
    EXPECT_EQ(dialogs.calls()[2].prompt, "You version is the most recent!");

    dialogs.clear();
    // Answering No to the offer opens no address.
    dialogs.answer(mb::No);
    d->QFNUpdateChecker1_CheckFinished("4.0.1", 401, "today", "Fixes", "http://dl/x.zip", "1 MB",
                                       false);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].prompt, "Version:4.0.1\r\nRelease date:today\r\nFilesize:1 MB\r\n"
                                         "Fixes\r\n\r\nDo you want to download it now?");
    EXPECT_EQ(dialogs.calls()[0].style, mb::YesNo + mb::Information);
    EXPECT_EQ(dialogs.calls()[0].title, "New version available!");
    EXPECT_TRUE(openedUrls.empty());

    dialogs.answer(mb::Yes);
    // The scheme is accepted without regard to case: "HTTPS" opens.
    d->QFNUpdateChecker1_CheckFinished("4.0.1", 401, "", "", "HTTPS://dl/x.zip", "", false);
    EXPECT_EQ(openedUrls, std::vector<std::string>{"HTTPS://dl/x.zip"});
}

TEST_F(StartModelTest, TheProgramIsVersion400AgainstWhatAServerOffers) {
    struct Case {
        const char* reply;
        bool offered;
    };
    const std::vector<Case> cases = {
        {"<$v>3.9.9</$v><$l>399</$l>", false},
        {"<$v>4.0.0</$v><$l>400</$l>", false},
        {"<$v>4.0.1</$v><$l>401</$l><$t>soon</$t><$s>2 MB</$s><$d>New</$d>", true},
    };
    auto d = loaded();
    d->QFNUpdateChecker1.connected = [] { return true; };
    // CheckUpdate fetches the server's real reply, reads its tags and ends in exactly one box for
    // each reply.
    LoopbackHttpServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server.reply(200, c.reply);
        dialogs.clear();
        dialogs.answer(mb::No);
        d->QFNUpdateChecker1.CheckUpdate(server.base() + "/pu_data/vantorix.dat");
        ASSERT_EQ(dialogs.calls().size(), 1u);
        if (c.offered) {
            EXPECT_EQ(dialogs.calls()[0].title, "New version available!");
            EXPECT_EQ(dialogs.calls()[0].prompt,
                      "Version:4.0.1\r\nRelease date:soon\r\nFilesize:2 "
                      "MB\r\nNew\r\n\r\nDo you want to download it now?");
        } else {
            EXPECT_EQ(dialogs.calls()[0].prompt, "You version is the most recent!");
        }
    }
}

TEST_F(StartModelTest, OfferedAddressThatIsNoWebAddressIsNeverOpened) {
    auto d = loaded();
    bool opened = false;
    d->openAddress = [&](const std::string&) { return opened = true; };
    // A file URL, a bare path and an empty text are each refused after a Yes, with a second box
    // naming the address.
    for (const char* url : {"file:///bin/sh", "/usr/bin/xterm", ""}) {
        dialogs.clear();
        dialogs.answer(mb::Yes);
        d->QFNUpdateChecker1_CheckFinished("5", 500, "", "", url, "", false);
        ASSERT_EQ(dialogs.calls().size(), 2u) << url;
        EXPECT_EQ(dialogs.calls()[1].prompt,
                  std::string("The offered download address is not a web address:\r\n") + url);
    }
    EXPECT_FALSE(opened);
}

TEST_F(StartModelTest, WindowShowsTheControlsAndCarriesThemToTheChoice) {
    addLevelFile(QStringLiteral("mine.dat"));
    set("Global", "FirstUse", "0");
    set("Global", "LastLevel", "mine.dat");
    // The real window with an empty command line; load() fills the controls and show() displays
    // them.
    frmStart w("");
    int shown = 0;
    w.showGame = [&] { ++shown; };
    w.load();
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vantorix v4.0.0"));
    EXPECT_EQ(w.Combo1->count(), 2);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("mine.dat"));
    // Command is indexed by button number, so Command[8] is the update check and Command[2] is
    // play in a window.
    EXPECT_EQ(w.Command[8]->text(), QStringLiteral("Check product update online..."));
    EXPECT_TRUE(w.Command[2]->isDefault());
    EXPECT_TRUE(w.Check1->isVisibleTo(&w));
    w.Check2->click();
    // Ticking Check1 sets SkipIntroScreen at once, before play stores it.
    w.Check1->click();
    EXPECT_TRUE(SkipIntroScreen);
    w.Command[2]->click();
    EXPECT_EQ(shown, 1);
    // Play hides the window after showing the game.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(get("Global", "SlowPC"), "1");
    EXPECT_EQ(get("Global", "SkipAmiga"), "1");
    EXPECT_EQ(LevelFilePath, AppPath() + "custom_levels/mine.dat");
}

TEST_F(StartModelTest, WindowEscapeQuitsAndSavesTheLevelChoice) {
    frmStart w("");
    w.load();
    w.show();
    // With no custom sets, Esc stores the only entry, "Original levels".
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(get("Global", "LastLevel"), "Original levels");
}

TEST_F(StartModelTest, WindowStaysDisabledAndOpenWhileTheUpdateCheckRuns) {
    frmStart w("");
    w.load();
    w.show();
    bool enabledDuring = true;
    bool visibleAfterClose = false;
    w.model().QFNUpdateChecker1.connected = [] { return true; };
    // Closing the window during the check must neither hide it nor leave it disabled, and no
    // override cursor may remain afterwards.
    w.model().QFNUpdateChecker1.openUrl = [&](const std::string&, int) {
        enabledDuring = w.isEnabled();
        w.close();
        visibleAfterClose = w.isVisible();
        return std::string();
    };
    w.Command[8]->click();
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    // An empty reply counts as a failed connection.
    EXPECT_EQ(dialogs.calls()[0].prompt, "Unable to connect to server, please try again later.");
}

// Play is taken once: a second activation that arrives while the game window loads (a
// double click, two Enter presses) finds every button doing nothing until the dialog goes.
TEST_F(StartModelTest, ASecondActivationWhileTheGameLoadsDoesNothing) {
    set("DEVMODE", "lWidth", "800");
    struct Case {
        const char* first;
        const char* second;
    };
    // Each pair is a first and a second activation; whatever the second one is, the counts below
    // must match a single play.
    const Case cases[] = {{"full", "full"},   {"window", "window"}, {"full", "window"},
                          {"window", "quit"}, {"window", "escape"}, {"full", "joystick"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        gamesShown = 0;
        unloads = 0;
        auto d = loaded();
        int tools = 0;
        d->showJoystickSetup = [&] { ++tools; };
        const auto activate = [&](const std::string& which) {
            if (which == "full") {
                d->Command1_Click();
            } else if (which == "window") {
                d->Command2_Click();
            } else if (which == "quit") {
                d->Command3_Click();
            } else if (which == "escape") {
                d->Form_KeyDown(27, 0);
            } else {
                d->Command5_Click();
            }
        };
        bool again = true;
        // The second activation arrives in the pumps of the game window's load.
        d->pumpEvents = [&] {
            if (again) {
                again = false;
                activate(c.second);
            }
        };
        // The original counting hook is kept and called after the pump, so the pump runs during
        // play.
        const auto show = d->showGame;
        d->showGame = [&, show] {
            d->pumpEvents();
            show();
        };
        activate(c.first);
        // Exactly one game and one unload, no tool window and no box, for every pair.
        EXPECT_EQ(gamesShown, 1);
        EXPECT_EQ(unloads, 1);
        EXPECT_EQ(tools, 0);
        EXPECT_TRUE(dialogs.calls().empty());
    }
}

// The same on screen: a double click on either Play button, the second click queued while
// the first is still opening the game.
TEST_F(StartModelTest, WindowDoubleClickOnPlayOpensOneGame) {
    set("DEVMODE", "lWidth", "800");
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        frmStart w("");
        int shown = 0;
        bool enabledWhileLoading = true;
        w.showGame = [&] {
            ++shown;
            enabledWhileLoading = w.isEnabled();
            QCoreApplication::processEvents(); // the game window's load pumps events
        };
        w.load();
        w.show();
        // The queued click is delivered by processEvents inside showGame, while the direct click
        // below is still in progress.
        QMetaObject::invokeMethod(w.Command[button], "click", Qt::QueuedConnection);
        w.Command[button]->click();
        // Delivers anything still queued before the counts are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(enabledWhileLoading);
        EXPECT_FALSE(w.isVisible());
    }
}

// The start dialog has the keyboard again once a tool window it opened has closed: without a
// window manager nothing else gives it back (its Alt keys and Esc did nothing until it was
// clicked).
TEST_F(StartModelTest, WindowHasTheKeyboardAgainAfterEachToolWindow) {
    const std::pair<int, const char*> tools[] = {
        {5, "joystick setup"}, {6, "performance test"}, {7, "read-me"}, {9, "internet setup"}};
    for (const auto& [button, what] : tools) {
        SCOPED_TRACE(what);
        frmStart w("");
        w.load();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(becomesActive(&w));
        // RealBoxes records each window shown, with its owner.
        RealBoxes windows; // each closed with Esc
        w.Command[button]->click();
        ASSERT_FALSE(windows.shown().empty());
        // The tool window's owner must be the dialog, so closing it hands the keyboard back.
        EXPECT_EQ(windows.shown().front().owner, &w);
        EXPECT_TRUE(becomesActive(&w));
    }
}

// The game reads the play mode and the options back as it loads: when they cannot be stored
// the player hears of it once, and the game still starts.
TEST_F(StartModelTest, ChoicesThatCannotBeStoredAreToldOnceAndPlayGoesOn) {
    set("DEVMODE", "lWidth", "800");
    const std::string ini = settingsFilePath("Vantorix");
    // A read-only settings file makes every save fail, in both play modes.
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0); // the user's own word: do not write
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        dialogs.clear();
        gamesShown = 0;
        auto d = loaded();
        d->Check1 = 1;
        if (fullScreen) {
            d->Command1_Click();
        } else {
            d->Command2_Click();
        }
        // Exactly one box, naming the settings file, even though several values are saved.
        EXPECT_EQ(dialogs.prompts(),
                  std::vector<std::string>{"ERROR! Unable to save the settings!\r\n\r\n"
                                           "Permission denied: \"" +
                                           ini + "\""});
        // Play still goes on after the failed save.
        EXPECT_EQ(gamesShown, 1);
    }
}
