#include "CommandLine.h"
#include "DialogService.h"
#include "DisplayModes.h"
#include "EndSignals.h"
#include "FileWrite.h"
#include "FramePresentation.h"
#include "GameShell.h"
#include "QtDialogs.h"
#include "Random.h"
#include "SingleInstance.h"
#include "frmMain.h"
#include "frmStart.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    failWritesPastTheFileSizeLimit();
    chooseFramePresentation();
    QApplication app(argc, argv);
    DialogService::setProgramBoxes(&qtDialogs());
    setProgramTitle(GameTitle);
    const std::string commandLine = cmdline::join(argc, argv);

    SingleInstance instance;
    if (!instance.acquire()) {
        return 0;
    }
    if (display::restoreLeftoverSwitch()) {
        display::waitForScreenToFollow(3000); // the start dialog centres itself on it
    }
    Random::instance().seedFromClock();

    // The start dialog comes first; its play buttons open the game window in this process.
    std::unique_ptr<frmMain> window;
    bool sessionEnds = false;
    frmStart start(commandLine);
    start.showGame = [&] {
        if (window || sessionEnds) {
            return; // one game window per run, and none once the session ends the program
        }
        window = std::make_unique<frmMain>(commandLine);
        window->load();
    };
    start.load();
    // Before this nothing of the player's is there to keep: the signals end it at once.
    const EndSignals endSignals([&] {
        sessionEnds = true;
        if (window) {
            window->endSession();
        } else {
            start.endSession();
        }
    });
    start.show();
    return app.exec();
}
