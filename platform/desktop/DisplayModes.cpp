#include "DisplayModes.h"

#include "DisplayModesGuard.h"
#include "DisplayModesXRandR.h"
#include "DisplayRestoreMarker.h"
#include "IgnoringFailures.h"
#include "Numbers.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <cstdlib>

namespace display {

struct DisplayModes::Saved {
    XScreenConfig config;    // the desktop: before the first switch of any program of ours
    std::string appliedText; // the primary CRTC as the last switch set it
};

namespace {

DisplayModes* service = nullptr; // kept to the end: users may still ask during exit
bool lastRecovery = false;
bool exitHookRegistered = false;

// Qt's own stand-ins for a screen: nothing there to switch.
bool offscreenQt() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return false;
    }
    const QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

// How long a switch waits for another program's look at the marker; they take milliseconds.
constexpr int markerWaitMs = 5000;

void restoreAtExit() {
    if (service) {
        // Nothing may leave an exit handler; the guard below still lets go of the screen.
        ignoringFailures([] { service->restore(); });
    }
    guard::shutdown();
}

void registerExitHook() {
    if (!exitHookRegistered) {
        exitHookRegistered = true;
        std::atexit(restoreAtExit);
    }
}

} // namespace

DisplayModes::DisplayModes(std::unique_ptr<XRandRScreen> x) : x_(std::move(x)) {}

DisplayModes::~DisplayModes() = default;

std::unique_ptr<DisplayModes> DisplayModes::create(const std::optional<std::string>& xDisplayName) {
    std::string target;
    if (xDisplayName) {
        target = *xDisplayName;
    } else if (!offscreenQt()) {
        const char* env = std::getenv("DISPLAY");
        target = env ? env : "";
    }
    return std::unique_ptr<DisplayModes>(new DisplayModes(XRandRScreen::open(target)));
}

DisplayModes& DisplayModes::instance() {
    if (!service) {
        service = create(std::nullopt).release();
        lastRecovery = service->recoverLeftover();
    }
    return *service;
}

void DisplayModes::reopen(const std::optional<std::string>& xDisplayName) {
    if (service) {
        service->restore();
        guard::shutdown();
        delete service;
        service = nullptr;
    }
    service = create(xDisplayName).release();
    lastRecovery = service->recoverLeftover();
}

DisplayMode DisplayModes::fixedMode() const {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize size = screen->geometry().size();
            const int depth = screen->depth();
            const int bits = depth == 24 || depth <= 0 ? 32 : depth;
            const int rate = static_cast<int>(num::roundHalfEven(screen->refreshRate()));
            if (size.width() > 0 && size.height() > 0) {
                return {size.width(), size.height(), bits, rate};
            }
        }
    }
    return {1920, 1080, 32, 60};
}

std::vector<DisplayMode> DisplayModes::modes() {
    if (x_) {
        return x_->modes();
    }
    return {fixedMode()};
}

std::optional<DisplayMode> DisplayModes::current() {
    if (x_) {
        return x_->current();
    }
    return fixedMode();
}

bool DisplayModes::setMode(int width, int height, int bitsPerPixel, int refreshRate) {
    const DisplayMode wanted{width, height, bitsPerPixel, refreshRate};
    if (!x_) {
        const DisplayMode desktop = fixedMode();
        return width == desktop.width && height == desktop.height &&
               acceptsDepth(bitsPerPixel, desktop.bitsPerPixel,
                            desktop.bitsPerPixel == 32 ? 24 : desktop.bitsPerPixel) &&
               (refreshRate == 0 || refreshRate == desktop.refreshRate);
    }

    DisplayRestoreMarker marker(x_->name(), markerWaitMs);
    const bool first = !saved_;
    if (first) {
        marker.mendEnded(*x_);
    }
    std::optional<XScreenConfig> before = x_->capture();
    if (!before) {
        return false;
    }
    // The desktop is what was there before the first switch of any program of ours: another
    // one may hold a switch already.
    const auto holdFirst = [&](const std::string& applied) {
        const XScreenConfig desktop = marker.sharedDesktop(*x_).value_or(*before);
        saved_ = std::make_unique<Saved>(Saved{desktop, applied});
        guard::arm(x_->name(), desktop);
        marker.hold(applied, desktop);
        registerExitHook();
    };
    // Noted before the change: should the process die in the middle, the next start still
    // knows what to put back.
    const auto beforeChange = [&] {
        if (first) {
            holdFirst("");
        } else {
            marker.hold("", saved_->config);
        }
    };
    XCrtcConfig applied;
    const auto result = x_->setMode(wanted, beforeChange, applied);
    switch (result) {
    case XRandRScreen::SetResult::Switched:
        saved_->appliedText = serialize(applied);
        marker.hold(saved_->appliedText, saved_->config);
        return true;
    case XRandRScreen::SetResult::Unchanged:
        // The mode of another program's switch: this one holds it too, so the desktop does
        // not come back under it when that program ends.
        if (first && marker.sharedDesktop(*x_)) {
            holdFirst(serialize(applied));
        }
        return true;
    case XRandRScreen::SetResult::Unsupported:
        return false;
    case XRandRScreen::SetResult::Failed:
        break;
    }
    // A half-done change is taken back to what was there before this call.
    if (x_->apply(*before)) {
        if (first) {
            saved_.reset();
            guard::disarm();
            marker.letGo(*x_, *before);
        } else {
            marker.hold(saved_->appliedText, saved_->config);
        }
    }
    return false;
}

bool DisplayModes::restore() {
    if (!saved_) {
        return true;
    }
    if (x_ && !DisplayRestoreMarker(x_->name(), markerWaitMs).letGo(*x_, saved_->config)) {
        return false;
    }
    saved_.reset();
    guard::disarm();
    return true;
}

bool DisplayModes::recoverLeftover() {
    if (saved_ || !x_) {
        return false;
    }
    return DisplayRestoreMarker(x_->name(), markerWaitMs).mendEnded(*x_);
}

bool restoreLeftoverSwitch() {
    if (!service) {
        DisplayModes::instance();
        return lastRecovery;
    }
    return service->recoverLeftover();
}

void waitForScreenToFollow(int maxMs) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    const std::optional<DisplayMode> mode = DisplayModes::instance().current();
    if (!mode) {
        return;
    }
    const QSize wanted(mode->width, mode->height);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize size =
                (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
            if (size == wanted) {
                return;
            }
        }
        if (waited.elapsed() >= maxMs) {
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace display
