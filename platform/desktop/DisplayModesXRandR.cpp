/*
 * Talks to an X server through RandR 1.2 or later: it lists and reads the modes of the primary
 * output, captures every CRTC with the screen size, switches the primary output's CRTC to a chosen
 * mode, and puts captured configurations back. It also turns those configurations into text and
 * back. Impl owns the X connection and the steps that change the server; each public call fetches
 * fresh screen resources and passes them down. Every call that may raise an X error runs inside an
 * ErrorTrap, which relies on the process-wide handler that open() installs.
 */
#include "DisplayModesXRandR.h"

#include "Numbers.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace display {

namespace {

// Xlib's error handler is one per process. Ours counts the errors of the call in progress on
// this thread and hands any other error to whoever handled them before.
thread_local Display* trappedDisplay = nullptr;
thread_local int trappedErrors = 0;
XErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;

// Only errors on the display trapped by this thread are counted and swallowed; returning 0 lets
// the call go on instead of ending the process. Errors on any other connection go to the handler
// that was there before, if any.
int onXError(Display* dpy, XErrorEvent* event) {
    if (dpy == trappedDisplay) {
        ++trappedErrors;
        return 0;
    }
    return previousHandler ? previousHandler(dpy, event) : 0;
}

// Traps nest: each trap saves the enclosing trap's display and count and restores them when it
// ends. Errors raised inside the inner trap are therefore never added to the outer trap's count.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* dpy)
        : dpy_(dpy), outer_(trappedDisplay), outerErrors_(trappedErrors) {
        trappedDisplay = dpy;
        trappedErrors = 0;
    }
    ~ErrorTrap() {
        // Syncing before restoring makes the server report errors for this trap's requests while
        // the trap still catches them. Otherwise they could reach an outer trap or the previous
        // handler.
        XSync(dpy_, False);
        trappedDisplay = outer_;
        trappedErrors = outerErrors_;
    }
    bool failed() {
        // Errors arrive only after the server has handled the requests, so the round trip must
        // come before reading the count.
        XSync(dpy_, False);
        return trappedErrors != 0;
    }

private:
    Display* dpy_;
    Display* outer_;
    int outerErrors_;
};

struct ResourcesDeleter {
    void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct OutputDeleter {
    void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct CrtcDeleter {
    void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
using Resources = std::unique_ptr<XRRScreenResources, ResourcesDeleter>;
using OutputInfo = std::unique_ptr<XRROutputInfo, OutputDeleter>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, CrtcDeleter>;

// A linear search over the resources' mode list. The pointer it returns is only valid while `res`
// lives.
const XRRModeInfo* findMode(const XRRScreenResources* res, RRMode id) {
    for (int i = 0; i < res->nmode; ++i) {
        if (res->modes[i].id == id) {
            return &res->modes[i];
        }
    }
    return nullptr;
}

// Rounded refresh rate in Hz. For example, a dotClock of 148500000 over 2200 × 1125 gives exactly
// 60. Interlaced modes count both fields, so the rate doubles; double-scan modes halve it. Zero
// totals give 0 rather than a division by zero.
int refreshOf(const XRRModeInfo& m) {
    if (m.hTotal == 0 || m.vTotal == 0) {
        return 0;
    }
    double rate = static_cast<double>(m.dotClock) / (static_cast<double>(m.hTotal) * m.vTotal);
    if (m.modeFlags & RR_Interlace) {
        rate *= 2;
    }
    if (m.modeFlags & RR_DoubleScan) {
        rate /= 2;
    }
    return static_cast<int>(num::roundHalfEven(rate));
}

// The timing fields used by knows() and applyCrtc() to check that a mode id still names the same
// mode.
XModeKey keyOf(const XRRModeInfo& m) {
    return {m.width, m.height, m.dotClock, m.hTotal, m.vTotal};
}

bool contains(const RRCrtc* list, int n, unsigned long id) {
    return std::find(list, list + n, id) != list + n;
}

bool rotatedSideways(unsigned rotation) {
    return rotation & (RR_Rotate_90 | RR_Rotate_270);
}

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Takes the larger of each side separately, so {1920,1080} and {1280,1440} give {1920,1440}.
Size largest(Size a, Size b) {
    return {std::max(a.width, b.width), std::max(a.height, b.height)};
}

} // namespace

struct XRandRScreen::Impl {
    Display* dpy = nullptr;
    int screen = 0;
    Window root = 0;
    int bitsPerPixel = 32;
    int depth = 24;
    double dpiX = 96;
    double dpiY = 96;

    ~Impl() {
        if (dpy) {
            XCloseDisplay(dpy);
        }
    }

    Resources resources() { return Resources(XRRGetScreenResourcesCurrent(dpy, root)); }

    // Width and height start at 0, so a failed query yields {0,0}; current() checks for that.
    Size rootSize() {
        Window r;
        int x, y;
        unsigned w = 0, h = 0, border, d;
        XGetGeometry(dpy, root, &r, &x, &y, &w, &h, &border, &d);
        return {static_cast<int>(w), static_cast<int>(h)};
    }

    // The output the desktop calls primary, else the first lit one; it must have a CRTC.
    RROutput primaryOutput(const XRRScreenResources* res, OutputInfo& info) {
        const RROutput primary = XRRGetOutputPrimary(dpy, root);
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < res->noutput; ++i) {
                const RROutput id = res->outputs[i];
                if (pass == 0 && id != primary) {
                    continue;
                }
                OutputInfo o(XRRGetOutputInfo(dpy, const_cast<XRRScreenResources*>(res), id));
                if (o && o->connection == RR_Connected && o->crtc != 0) {
                    info = std::move(o);
                    return id;
                }
            }
        }
        return 0;
    }

    // A CRTC id that has gone stale raises an X error. The trap turns that into nullptr instead.
    CrtcInfo crtcInfo(XRRScreenResources* res, RRCrtc crtc) {
        ErrorTrap trap(dpy);
        CrtcInfo ci(XRRGetCrtcInfo(dpy, res, crtc));
        if (trap.failed()) {
            return nullptr;
        }
        return ci;
    }

    // The physical size keeps the screen's DPI. For example, 1920 px at 96 dpi gives 1920 × 25.4 /
    // 96 = 508 mm. The result is never below 1 mm.
    bool setScreenSize(Size s) {
        const int mmW = std::max(1, static_cast<int>(num::roundHalfEven(s.width * 25.4 / dpiX)));
        const int mmH = std::max(1, static_cast<int>(num::roundHalfEven(s.height * 25.4 / dpiY)));
        ErrorTrap trap(dpy);
        XRRSetScreenSize(dpy, root, s.width, s.height, mmW, mmH);
        return !trap.failed();
    }

    // An empty output list is passed as null with a count of 0; with mode 0 that switches the CRTC
    // off. Success needs both no trapped error and a success status.
    bool setCrtc(XRRScreenResources* res, const XCrtcConfig& c) {
        ErrorTrap trap(dpy);
        std::vector<RROutput> outputs(c.outputs.begin(), c.outputs.end());
        const Status s = XRRSetCrtcConfig(
            dpy, res, c.crtc, CurrentTime, c.x, c.y, c.mode, static_cast<Rotation>(c.rotation),
            outputs.empty() ? nullptr : outputs.data(), static_cast<int>(outputs.size()));
        return !trap.failed() && s == RRSetConfigSuccess;
    }

    // The key stays at its defaults when the mode id is not in the resources, for example mode 0
    // on a CRTC that is off.
    std::optional<XCrtcConfig> stateOf(XRRScreenResources* res, RRCrtc crtc) {
        CrtcInfo ci = crtcInfo(res, crtc);
        if (!ci) {
            return std::nullopt;
        }
        XCrtcConfig c;
        c.crtc = crtc;
        c.x = ci->x;
        c.y = ci->y;
        c.rotation = ci->rotation;
        c.mode = ci->mode;
        if (const XRRModeInfo* m = findMode(res, ci->mode)) {
            c.key = keyOf(*m);
        }
        c.outputs.assign(ci->outputs, ci->outputs + ci->noutput);
        return c;
    }

    // The part of the screen a CRTC covers once set to `mode`.
    static Size extentOf(const XCrtcConfig& c, const XRRModeInfo* mode) {
        if (c.mode == 0 || !mode) {
            return {};
        }
        const bool sideways = rotatedSideways(c.rotation);
        const int w = static_cast<int>(sideways ? mode->height : mode->width);
        const int h = static_cast<int>(sideways ? mode->width : mode->height);
        return {c.x + w, c.y + h};
    }

    // The screen size that holds every lit CRTC once `next` is set to `mode`; nothing when
    // the server cannot make the screen that large.
    std::optional<Size> screenFor(XRRScreenResources* res, const XCrtcConfig& next,
                                  const XRRModeInfo* mode) {
        // The CRTC being changed is measured with `next` and `mode`; every other CRTC is measured
        // as it stands now. CRTCs that cannot be read are skipped.
        Size box;
        for (int i = 0; i < res->ncrtc; ++i) {
            if (res->crtcs[i] == next.crtc) {
                box = largest(box, extentOf(next, mode));
            } else if (auto other = stateOf(res, res->crtcs[i])) {
                box = largest(box, extentOf(*other, findMode(res, other->mode)));
            }
        }
        int minW, minH, maxW, maxH;
        if (!XRRGetScreenSizeRange(dpy, root, &minW, &minH, &maxW, &maxH) || box.width > maxW ||
            box.height > maxH) {
            return std::nullopt;
        }
        // The box is raised to the server's minimum size. Only exceeding the maximum is refused.
        return largest(box, {minW, minH});
    }

    // The screen must hold every lit CRTC at every step: grow it first, shrink it last.
    bool switchCrtc(XRRScreenResources* res, const XCrtcConfig& next, Size box) {
        const Size now = rootSize();
        const Size interim = largest(now, box);
        XGrabServer(dpy);
        bool ok = interim == now || setScreenSize(interim);
        ok = ok && setCrtc(res, next);
        ok = ok && (box == interim || setScreenSize(box));
        XUngrabServer(dpy);
        // Syncing makes sure the ungrab has reached the server before returning.
        XSync(dpy, False);
        return ok;
    }
};

XRandRScreen::XRandRScreen(std::unique_ptr<Impl> impl, std::string name)
    : d_(std::move(impl)), name_(std::move(name)) {}

XRandRScreen::~XRandRScreen() = default;

std::unique_ptr<XRandRScreen> XRandRScreen::open(const std::string& displayName) {
    // An empty name is refused here rather than passed to XOpenDisplay.
    if (displayName.empty()) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->dpy = XOpenDisplay(displayName.c_str());
    if (!impl->dpy) {
        return nullptr;
    }
    // The handler is installed once, on the first successful open. The handler found at that time
    // is kept for errors on other connections.
    if (!handlerInstalled) {
        previousHandler = XSetErrorHandler(onXError);
        handlerInstalled = true;
    }
    int eventBase, errorBase, major = 0, minor = 0;
    if (!XRRQueryExtension(impl->dpy, &eventBase, &errorBase) ||
        !XRRQueryVersion(impl->dpy, &major, &minor) || major < 1 || (major == 1 && minor < 2)) {
        // Returning here destroys impl, whose destructor closes the connection.
        return nullptr;
    }
    impl->screen = DefaultScreen(impl->dpy);
    impl->root = RootWindow(impl->dpy, impl->screen);
    impl->depth = DefaultDepth(impl->dpy, impl->screen);
    // Bits per pixel starts as the depth and is then taken from the pixmap format of that depth.
    // Depth 24 commonly maps to 32.
    impl->bitsPerPixel = impl->depth;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(impl->dpy, &count)) {
        for (int i = 0; i < count; ++i) {
            if (formats[i].depth == impl->depth) {
                impl->bitsPerPixel = formats[i].bits_per_pixel;
            }
        }
        XFree(formats);
    }
    const int mmW = DisplayWidthMM(impl->dpy, impl->screen);
    const int mmH = DisplayHeightMM(impl->dpy, impl->screen);
    // Without a reported physical size, the 96 dpi defaults stay.
    if (mmW > 0 && mmH > 0) {
        impl->dpiX = DisplayWidth(impl->dpy, impl->screen) * 25.4 / mmW;
        impl->dpiY = DisplayHeight(impl->dpy, impl->screen) * 25.4 / mmH;
    }
    std::string name = displayWithoutScreen(DisplayString(impl->dpy));
    return std::unique_ptr<XRandRScreen>(new XRandRScreen(std::move(impl), std::move(name)));
}

// All modes of the primary output at the screen's one pixel size. If the output yields no modes,
// the current mode is used instead. After sorting, equal neighbours are removed, so two timings
// that round to the same size and rate become one entry.
std::vector<DisplayMode> XRandRScreen::modes() {
    std::vector<DisplayMode> list;
    Resources res = d_->resources();
    OutputInfo out;
    if (res && d_->primaryOutput(res.get(), out)) {
        for (int i = 0; i < out->nmode; ++i) {
            if (const XRRModeInfo* m = findMode(res.get(), out->modes[i])) {
                list.push_back({static_cast<int>(m->width), static_cast<int>(m->height),
                                d_->bitsPerPixel, refreshOf(*m)});
            }
        }
    }
    if (list.empty()) {
        if (auto now = current()) {
            list.push_back(*now);
        }
    }
    const auto order = [](const DisplayMode& a, const DisplayMode& b) {
        return std::tie(a.bitsPerPixel, a.width, a.height, a.refreshRate) <
               std::tie(b.bitsPerPixel, b.width, b.height, b.refreshRate);
    };
    std::sort(list.begin(), list.end(), order);
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// With no lit primary output, or a mode id not found, this falls back to the root window size with
// rate 0.
std::optional<DisplayMode> XRandRScreen::current() {
    Resources res = d_->resources();
    OutputInfo out;
    if (res && d_->primaryOutput(res.get(), out)) {
        if (CrtcInfo ci = d_->crtcInfo(res.get(), out->crtc)) {
            if (const XRRModeInfo* m = findMode(res.get(), ci->mode)) {
                return DisplayMode{static_cast<int>(m->width), static_cast<int>(m->height),
                                   d_->bitsPerPixel, refreshOf(*m)};
            }
        }
    }
    // A server without a lit output still has a screen.
    const Size s = d_->rootSize();
    if (s.width <= 0 || s.height <= 0) {
        return std::nullopt;
    }
    return DisplayMode{s.width, s.height, d_->bitsPerPixel, 0};
}

// If any CRTC cannot be read, the whole capture fails, so a partial configuration is never
// returned.
std::optional<XScreenConfig> XRandRScreen::capture() {
    Resources res = d_->resources();
    if (!res) {
        return std::nullopt;
    }
    XScreenConfig config;
    const Size s = d_->rootSize();
    config.width = s.width;
    config.height = s.height;
    for (int i = 0; i < res->ncrtc; ++i) {
        auto c = d_->stateOf(res.get(), res->crtcs[i]);
        if (!c) {
            return std::nullopt;
        }
        config.crtcs.push_back(std::move(*c));
    }
    return config;
}

XRandRScreen::SetResult XRandRScreen::setMode(const DisplayMode& wanted,
                                              const std::function<void()>& beforeChange,
                                              XCrtcConfig& applied) {
    // With 32 bits per pixel and depth 24, a wanted depth of either 24 or 32 passes; 16 does not.
    if (!acceptsDepth(wanted.bitsPerPixel, d_->bitsPerPixel, d_->depth) || wanted.width <= 0 ||
        wanted.height <= 0 || wanted.refreshRate < 0) {
        return SetResult::Unsupported;
    }
    Resources res = d_->resources();
    OutputInfo out;
    if (!res || !d_->primaryOutput(res.get(), out)) {
        return SetResult::Unsupported;
    }
    // A primary CRTC that cannot be read is a server failure, not an unsupported mode.
    auto target = d_->stateOf(res.get(), out->crtc);
    if (!target) {
        return SetResult::Failed;
    }

    // The mode of that size: at the asked rate; for rate 0 the preferred mode when it has the
    // size, else the one nearest 60 Hz, which every monitor shows.
    const XRRModeInfo* chosen = nullptr;
    // With a nonzero wanted rate, the first exact match wins. With rate 0, a preferred mode (one
    // of the first `npreferred` entries) wins at once. Otherwise 50 Hz beats 75 Hz, since
    // |50−60|=10 < |75−60|=15, and on a tie the earlier mode stays.
    for (int i = 0; i < out->nmode; ++i) {
        const XRRModeInfo* m = findMode(res.get(), out->modes[i]);
        if (!m || static_cast<int>(m->width) != wanted.width ||
            static_cast<int>(m->height) != wanted.height) {
            continue;
        }
        const int rate = refreshOf(*m);
        if (wanted.refreshRate != 0) {
            if (rate == wanted.refreshRate) {
                chosen = m;
                break;
            }
        } else if (i < out->npreferred) {
            chosen = m;
            break;
        } else if (!chosen || std::abs(rate - 60) < std::abs(refreshOf(*chosen) - 60)) {
            chosen = m;
        }
    }
    if (!chosen) {
        return SetResult::Unsupported;
    }
    // No server call is made; `applied` still receives the CRTC as it is, so the caller can record
    // it.
    if (chosen->id == target->mode) {
        applied = *target;
        return SetResult::Unchanged;
    }

    XCrtcConfig next = *target;
    next.mode = chosen->id;
    next.key = keyOf(*chosen);
    const auto box = d_->screenFor(res.get(), next, chosen);
    if (!box) {
        return SetResult::Unsupported;
    }
    // Runs only once every check has passed. It never runs for Unchanged, Unsupported or the early
    // Failed outcome.
    beforeChange();
    if (!d_->switchCrtc(res.get(), next, *box)) {
        return SetResult::Failed;
    }
    applied = next;
    return SetResult::Switched;
}

// The CRTC must still exist. A nonzero mode id must still carry the same timing. Mode 0 leaves
// `mode` null, so the CRTC is switched off and the screen is sized for the others.
bool XRandRScreen::applyCrtc(const XCrtcConfig& crtc) {
    Resources res = d_->resources();
    if (!res || !contains(res->crtcs, res->ncrtc, crtc.crtc)) {
        return false;
    }
    const XRRModeInfo* mode = crtc.mode ? findMode(res.get(), crtc.mode) : nullptr;
    if (crtc.mode && (!mode || !(keyOf(*mode) == crtc.key))) {
        return false;
    }
    const auto box = d_->screenFor(res.get(), crtc, mode);
    return box && d_->switchCrtc(res.get(), crtc, *box);
}

bool XRandRScreen::apply(const XScreenConfig& config) {
    Resources res = d_->resources();
    if (!res) {
        return false;
    }
    std::vector<const XCrtcConfig*> changed;
    // Keys are not compared, only ids and placement. A CRTC that cannot be read counts as changed.
    for (const XCrtcConfig& want : config.crtcs) {
        auto now = d_->stateOf(res.get(), want.crtc);
        if (!now || now->mode != want.mode || now->x != want.x || now->y != want.y ||
            now->rotation != want.rotation || now->outputs != want.outputs) {
            changed.push_back(&want);
        }
    }
    const Size target{config.width, config.height};
    const Size now = d_->rootSize();
    if (changed.empty() && now == target) {
        return true;
    }
    const Size interim = largest(now, target);

    XGrabServer(d_->dpy);
    bool ok = interim == now || d_->setScreenSize(interim);
    // As much as the server takes; a CRTC it refuses stays lit as it is.
    for (const XCrtcConfig* c : changed) {
        // setCrtc comes first in the expression so that every changed CRTC is still tried after an
        // earlier one fails.
        ok = d_->setCrtc(res.get(), *c) && ok;
    }
    // After any failure, the final resize is skipped and the screen stays at the interim size.
    ok = ok && (interim == target || d_->setScreenSize(target));
    XUngrabServer(d_->dpy);
    XSync(d_->dpy, False);
    return ok;
}

bool XRandRScreen::knows(const XScreenConfig& config) {
    Resources res = d_->resources();
    if (!res) {
        return false;
    }
    for (const XCrtcConfig& c : config.crtcs) {
        if (!contains(res->crtcs, res->ncrtc, c.crtc)) {
            return false;
        }
        // A CRTC that is off carries no mode whose timing needs checking.
        if (c.mode != 0) {
            const XRRModeInfo* m = findMode(res.get(), c.mode);
            if (!m || !(keyOf(*m) == c.key)) {
                return false;
            }
        }
        for (unsigned long o : c.outputs) {
            if (!contains(res->outputs, res->noutput, o)) {
                return false;
            }
        }
    }
    return true;
}

std::optional<XCrtcConfig> XRandRScreen::crtcState(unsigned long crtc) {
    Resources res = d_->resources();
    // Checking membership first means an unknown id returns nothing without asking the server.
    if (!res || !contains(res->crtcs, res->ncrtc, crtc)) {
        return std::nullopt;
    }
    return d_->stateOf(res.get(), crtc);
}

// (32,32,24) and (24,32,24) are accepted. (16,32,24) is rejected. (24,24,24) is accepted by the
// first test.
bool acceptsDepth(int wanted, int bitsPerPixel, int depth) {
    return wanted == bitsPerPixel || (wanted == depth && depth == 24 && bitsPerPixel == 32);
}

// ":0.1" becomes ":0" and "a.b:0.1" becomes "a.b:0". The dot is only looked for after the last
// colon. A name without a colon, or without a screen part, comes back unchanged.
std::string displayWithoutScreen(const std::string& name) {
    const auto colon = name.rfind(':');
    if (colon == std::string::npos) {
        return name;
    }
    const auto dot = name.find('.', colon);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {

// Writes space-separated fields in the order readCrtc expects, then the output count followed by
// each output id. For example: "63 0 0 1 70 1920 1080 148500000 2200 1125 1 66".
void writeCrtc(std::ostream& out, const XCrtcConfig& c) {
    out << c.crtc << ' ' << c.x << ' ' << c.y << ' ' << c.rotation << ' ' << c.mode << ' '
        << c.key.width << ' ' << c.key.height << ' ' << c.key.dotClock << ' ' << c.key.hTotal << ' '
        << c.key.vTotal << ' ' << c.outputs.size();
    for (unsigned long o : c.outputs) {
        out << ' ' << o;
    }
}

// The output count is capped at 64 so that garbled text cannot size a huge vector. On failure `c`
// may be partly filled; callers drop it.
bool readCrtc(std::istream& in, XCrtcConfig& c) {
    std::size_t n = 0;
    if (!(in >> c.crtc >> c.x >> c.y >> c.rotation >> c.mode >> c.key.width >> c.key.height >>
          c.key.dotClock >> c.key.hTotal >> c.key.vTotal >> n) ||
        n > 64) {
        return false;
    }
    c.outputs.resize(n);
    for (auto& o : c.outputs) {
        if (!(in >> o)) {
            return false;
        }
    }
    return true;
}

// Trailing whitespace is allowed; anything else left over makes the parse fail.
bool atEnd(std::istream& in) {
    in >> std::ws;
    return in.eof();
}

} // namespace

std::string serialize(const XScreenConfig& config) {
    std::ostringstream out;
    // Width, height and CRTC count, then each CRTC. parseScreenConfig reads fields in the same
    // order.
    out << config.width << ' ' << config.height << ' ' << config.crtcs.size();
    for (const XCrtcConfig& c : config.crtcs) {
        out << ' ';
        writeCrtc(out, c);
    }
    return out.str();
}

std::string serialize(const XCrtcConfig& crtc) {
    std::ostringstream out;
    writeCrtc(out, crtc);
    return out.str();
}

std::optional<XScreenConfig> parseScreenConfig(const std::string& text) {
    std::istringstream in(text);
    XScreenConfig config;
    std::size_t n = 0;
    // Rejects a size that is not positive or more than 64 CRTCs before any CRTC is read.
    if (!(in >> config.width >> config.height >> n) || config.width <= 0 || config.height <= 0 ||
        n > 64) {
        return std::nullopt;
    }
    config.crtcs.resize(n);
    for (auto& c : config.crtcs) {
        if (!readCrtc(in, c)) {
            return std::nullopt;
        }
    }
    if (!atEnd(in)) {
        return std::nullopt;
    }
    return config;
}

std::optional<XCrtcConfig> parseCrtcConfig(const std::string& text) {
    std::istringstream in(text);
    XCrtcConfig c;
    // The text must hold exactly one CRTC and nothing after it.
    if (!readCrtc(in, c) || !atEnd(in)) {
        return std::nullopt;
    }
    return c;
}

} // namespace display
