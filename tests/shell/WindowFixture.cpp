/*
 * Builds a game window for tests on a manual clock and scripted dialogs, inside a temporary
 * program folder of its own. The constructor links the built picture and sound folders, copies the
 * shipped level data, points the program path there and resets the startup globals. open then
 * makes the form, the engine and the shell in that order, and start also runs Form_Load. The
 * destructor releases them in reverse before uninstalling the clock and dialogs.
 */
#include "WindowFixture.h"

#include "QFTModule.h"
#include "Random.h"
#include "Settings.h"

#include <QDir>
#include <QFile>

WindowFixture::WindowFixture() {
    Clock::install(&clock);
    DialogService::install(&dialogs);
    // As the program does at its start; InitGame seeds again, from the same clock.
    Random::instance().seedFromClock();
    const QString bin = QStringLiteral(VANTORIX_BIN_DIR);
    QDir root(dir.path());
    // These are symbolic links to the build folder, not copies, so the tests see the built files
    // as they are.
    QFile::link(bin + "/gfx", root.filePath("gfx"));
    QFile::link(bin + "/sfx", root.filePath("sfx"));
    root.mkpath("Original_levels");
    root.mkpath("screendumps");
    QFile::copy(bin + "/Original_levels/data.dat", root.filePath("Original_levels/data.dat"));
    // The trailing slash matches what folder() returns.
    setAppPathForTesting(dir.path().toStdString() + "/");
    LevelFilePath.clear();
    SkipIntroScreen = false;
    FirstUseFlag = false;
    DirectSoundReady = false;
}

WindowFixture::~WindowFixture() {
    // Released in reverse order of open, so the shell goes before the engine and form it was built
    // on.
    shell.reset();
    engine.reset();
    form.reset();
    DialogService::install(nullptr);
    Clock::install(nullptr);
    Random::instance().clearQueue();
    setAppPathForTesting("");
}

GameShell& WindowFixture::open(const std::string& commandLine) {
    form = std::make_unique<GameForm>();
    engine = std::make_unique<GameEngine>(*form);
    // Sounds without a device are dropped here rather than played or recorded.
    engine->fallbackSoundPlayer = [](const std::string&) {};
    shell = std::make_unique<GameShell>(*form, *engine, window, music, commandLine);
    return *shell;
}

GameShell& WindowFixture::start(const std::string& commandLine) {
    open(commandLine);
    shell->Form_Load();
    return *shell;
}

void WindowFixture::enableGameMenu() {
    form->mnuFile.Enabled = true;
}

std::string WindowFixture::setting(const std::string& section, const std::string& key) {
    return GetSetting("Vantorix", section, key, "<none>");
}

std::string WindowFixture::folder() const {
    return dir.path().toStdString() + "/";
}
