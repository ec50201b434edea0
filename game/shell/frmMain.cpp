/*
 * Implements the game window. It builds widget views over the game's drawing surfaces, builds a
 * menu bar whose actions mirror the form's menu records, and forwards window and mouse events to
 * the shell's handlers. The constructor creates the form, engine, music and shell, then the parts
 * that hang off them, and wires their callbacks back into the window. From then on, syncView
 * copies the records into the menus and calls placeViews. placeViews lays every view out at one
 * integer scale of pane units, and resizes of the surfaces or view fields queue the same layout.
 * The ended_ flag ties together endSession, closeEvent and endProgram, so that shutdown happens
 * once and later layouts are skipped.
 */
#include "frmMain.h"

#include "Ansi.h"
#include "HeldKeyRepeats.h"
#include "Http.h"
#include "IgnoringFailures.h"
#include "InfoModel.h"
#include "MPLAY.h"
#include "ModalBox.h"
#include "SurfaceView.h"
#include "WindowHelpers.h"
#include "frmControl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// Placement on the pane, in pane units.
constexpr int PlayLeft = 3;
constexpr int PlayTop = 3;
// The side panel's column starts here; score, level and lives stack downward from SideTop in
// placeViews.
constexpr int SideLeft = 406;
constexpr int SideTop = 3;
// Relative to the side panel, since placeViews adds SideLeft and SideTop: the scale lands at (451,
// 286) in pane units.
constexpr int TimeScalaLeft = 45;
constexpr int TimeScalaTop = 283;
constexpr int InternetLeft = 154; // on the side panel, beside the version line
constexpr int InternetTop = 58;

// Rounds half up by flooring v + 0.5: 2.5 gives 3 and -2.5 gives -2.
int px(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

// Multiplies each pane-unit value by the integer scale and rounds it separately, so at scale 2 the
// values (3, 3, 400, 300) become the rectangle (6, 6, 800, 600). A null widget is ignored.
// Geometry and visibility are set only when they differ, so repeated layouts cause no extra resize
// or show events.
void place(QWidget* wdg, double x, double y, double w, double h, int scale, bool visible) {
    if (!wdg) {
        return;
    }
    const QRect r(px(x * scale), px(y * scale), px(w * scale), px(h * scale));
    if (wdg->geometry() != r) {
        wdg->setGeometry(r);
    }
    if (wdg->isVisible() != visible) {
        wdg->setVisible(visible);
    }
}

// The game reads every key itself: its menu bar takes no keyboard of its own, neither from
// Alt nor from a menu closed with Esc, where Qt would keep the keys for the menu bar (the
// next Space would open the menu again).
class MenuBarWithoutKeys : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Alt no longer moves focus into the menu bar; every other hint goes to the base style.
        if (hint == SH_MenuBar_AltKeyNavigation) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

void paintBlack(QWidget* wdg) {
    QPalette pal = wdg->palette();
    pal.setColor(QPalette::Window, Qt::black);
    wdg->setPalette(pal);
    // Without auto-fill the palette's Window colour would not be painted behind the children.
    wdg->setAutoFillBackground(true);
}

} // namespace

bool MplayMusic::PlayFile(const std::string& file, VbLong loopAtTimePos, bool streamLoop) {
    return p.PlayFile(file, loopAtTimePos, streamLoop);
}
bool MplayMusic::StopFile() {
    return p.StopFile();
}
// The game's music is a module or, from "-musicfile", a stream: either one is playing.
bool MplayMusic::IsPlaying() const {
    return p.IsPlaying() || p.StreamIsPlaying();
}
void MplayMusic::CloseObject() {
    p.CloseObject();
}

// The order of construction follows the references each part takes: the engine needs the form, the
// music wraps the hidden player widget, and the shell takes all of them. The callbacks set here
// run only later, but some of them use area_ and cheatView_, which exist only after buildViews.
frmMain::frmMain(std::string commandLine, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromLatin1(GameTitle));
    // The game reads the keyboard as a table of held keys; a held key's repeats are waste.
    HeldKeyRepeats::instance().dropIn(this);
    form_ = std::make_unique<GameForm>();
    engine_ = std::make_unique<GameEngine>(*form_);
    MPLAY1 = new MPLAY(this);
    MPLAY1->hide();
    music_ = std::make_unique<MplayMusic>(*MPLAY1);
    shell_ = std::make_unique<GameShell>(*form_, *engine_, *this, *music_, std::move(commandLine));

    credits_ = std::make_unique<CreditsSequence>(*form_, *engine_);
    credits_->menuChanged = [this] { syncView(); };
    demo_ = std::make_unique<AttractDemo>(*form_, *engine_, *credits_);
    // The intro draws into the shell's Flimmer and aDisk fields.
    intro_ = std::make_unique<BootIntro>(*form_, shell_->Flimmer, shell_->aDisk);
    intro_->InitGame = [this] {
        shell_->InitGame();
        syncView();
    };
    cheat_ = std::make_unique<CheatPanelModel>(*form_, *engine_);
    hiscores_ = std::make_unique<HiscoreUi>(*form_, *engine_, this);
    ShellParts& parts = shell_->parts;
    parts.mnuUseInternetHiscore_Click = [this] {
        hiscores_->Internet().mnuUseInternetHiscore_Click();
    };
    parts.mnuUpdateInternetHiscoresNow_Click = [this] {
        hiscores_->Internet().mnuUpdateInternetHiscoresNow_Click();
    };
    // Reads InfoWindowOpen each time the part asks, not once at construction.
    parts.InfoWindowOpen = [] { return InfoWindowOpen; };
    parts.InitCredits = [this] { credits_->InitCredits(); };
    parts.StartDemo = [this] { demo_->StartDemo(); };
    parts.EndDemo = [this] { demo_->EndDemo(); };
    parts.mnuCheatPanel_Click = [this] {
        // First shown at the top right of the client area; afterwards where it was dragged.
        if (!cheatPlaced_) {
            cheatPlaced_ = true;
            // For example, an area 800 wide and a panel 200 wide give Left 600; a panel wider than
            // the area is clamped to 0.
            cheat_->CheatPanel.Left = std::max(0, area_->width() - cheatView_->width());
            cheat_->CheatPanel.Top = 0;
        }
        cheat_->mnuCheatPanel_Click();
    };
    parts.mnuCheatItems_Click = [this](int i) {
        cheat_->mnuCheatItems_Click(static_cast<VbInteger>(i));
    };
    parts.cheatPaneLeftAligned = [this] { return cheat_->leftAlignsGamePane(); };
    parts.mnuShowProcessInfo_Click = [this] { frmControl::toggle(*form_, this); };
    cheat_->Form_Resize = [this] { shell_->Form_Resize(); };
    cheat_->focusPane = [this] { area_->setFocus(); };
    cheat_->EndDemo = [this] { demo_->EndDemo(); };
    cheat_->setNewGameEnabled = [this](bool on) {
        shell_->mnuNewGame.Enabled = on;
        syncView();
    };
    cheat_->changed = [this] {
        if (cheatView_) {
            cheatView_->sync();
        }
    };

    // The window manager's frame is known a moment after the first show.
    frameKnown_.setInterval(200);
    frameKnown_.onTick = [this] { frameKnown(); };

    // Must precede the connect loop below: internetPic_ and helpPic_ are created in buildViews,
    // and the loop needs them to exist.
    buildViews();
    buildMenus();
    // The views show each drawing by themselves; the layout follows the view fields and the
    // sizes of the pictures.
    layoutWatch_ = std::make_unique<ViewFieldWatch>([this] { queueLayout(); });
    for (Surface* s :
         {form_->pMain.get(), form_->PicDisp.get(), form_->ScoreBG.get(), form_->LevelBG.get(),
          form_->LivesBG.get(), form_->TimeScala.get(), form_->hPic.get(), internetPic_.get(),
          helpPic_.get(), shell_->PaneGradient.get(), intro_->Flimmer.get(), intro_->aDisk.get()}) {
        // Any change in a picture's size re-lays the window, because the views take their sizes
        // from the surfaces.
        connect(s, &Surface::resized, this, &frmMain::queueLayout);
    }
}

// Coalesces requests: however many arrive before the event loop runs, they give one placeViews.
void frmMain::queueLayout() {
    if (layoutQueued_) {
        return;
    }
    layoutQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the layout, so a resize caused by placeViews itself can queue one
            // more pass.
            layoutQueued_ = false;
            if (!ended_) {
                placeViews();
            }
        },
        Qt::QueuedConnection);
}

// Dropping the watch first keeps changes made during teardown from queueing layouts.
frmMain::~frmMain() {
    layoutWatch_.reset();
    // The views and the parts reach into the record: they go first.
    delete frmControl::instance();
    // Deleted by hand because the panel holds a reference to cheat_. Qt would only delete it with
    // the window's children, after the members are gone.
    delete cheatView_;
    cheatView_ = nullptr;
    cheat_.reset();
    hiscores_.reset();
    intro_.reset();
    demo_.reset();
    credits_.reset();
    // The shell goes before the engine, and the engine before form_, which as the first declared
    // member is destroyed last.
    shell_.reset();
    engine_.reset();
}

// Builds the widget tree. Play-area overlays (PicDisp, pause label, help) are children of
// pMainView_, so their positions are relative to the play picture. The globe is a child of
// hPicView_. The intro and cheat panel sit on area_ itself, outside the pane.
void frmMain::buildViews() {
    area_ = new QWidget(this);
    paintBlack(area_);
    // StrongFocus lets the area take the keyboard for focusGame and the cheat panel's focusPane.
    // The filter catches its resizes and right clicks.
    area_->setFocusPolicy(Qt::StrongFocus);
    area_->installEventFilter(this);
    setCentralWidget(area_);

    paneWidget_ = new QWidget(area_);
    gradientView_ = new SurfaceView(shell_->PaneGradient.get(), paneWidget_);
    pMainView_ = new SurfaceView(form_->pMain.get(), paneWidget_);
    hPicView_ = new SurfaceView(form_->hPic.get(), paneWidget_);
    internetPic_ = std::make_shared<Surface>(32, 32);
    internetView_ = new SurfaceView(internetPic_.get(), hPicView_);
    internetView_->hide();
    scoreView_ = new SurfaceView(form_->ScoreBG.get(), paneWidget_);
    levelView_ = new SurfaceView(form_->LevelBG.get(), paneWidget_);
    livesView_ = new SurfaceView(form_->LivesBG.get(), paneWidget_);
    for (std::size_t i = 0; i < livesIcons_.size(); ++i) {
        livesIcons_[i] = new QLabel(livesView_);
        // Clicks pass through the icons to the lives panel beneath.
        livesIcons_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        livesIcons_[i]->setScaledContents(true);
        livesIcons_[i]->hide();
    }
    timeScalaView_ = new SurfaceView(form_->TimeScala.get(), paneWidget_);
    picDispView_ = new SurfaceView(form_->PicDisp.get(), pMainView_);
    pauseLabel_ = new QLabel(QStringLiteral("GAME PAUSED"), pMainView_);
    pauseLabel_->setAlignment(Qt::AlignCenter);
    pauseLabel_->setStyleSheet(QStringLiteral("color: #ffff00; background: transparent;"));
    pauseLabel_->hide();
    helpPic_ = std::make_shared<Surface>(400, 420);
    helpPic_->setBackColor(0);
    helpView_ = new SurfaceView(helpPic_.get(), pMainView_);
    // Filtered so that a left click on the help page calls the shell's Help_Click.
    helpView_->installEventFilter(this);
    helpView_->hide();
    flimmerView_ = new SurfaceView(intro_->Flimmer.get(), area_);
    diskView_ = new SurfaceView(intro_->aDisk.get(), flimmerView_);
    cheatView_ = new CheatPanel(*cheat_, area_);
    cheatView_->sync();
    flimmerView_->hide();
    diskView_->hide();
}

// Each action calls the given shell handler and then syncView, so the menu at once shows whatever
// the handler changed in the records.
QAction* frmMain::addItem(QMenu* menu, const char* caption, void (GameShell::*handler)(),
                          bool checkable) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, handler] {
        (shell_.get()->*handler)();
        syncView();
    });
    return a;
}

// items_ maps each action to its MenuItem record, which syncView copies into it. Actions left out
// of items_, such as Help, Exit and the debug window, keep Qt's defaults. The File menu's
// aboutToShow lets the shell update its records as the menu opens.
void frmMain::buildMenus() {
    GameForm& f = *form_;
    auto* barStyle = new MenuBarWithoutKeys;
    barStyle->setParent(this); // deleted after the menu bar that uses it
    menuBar()->setStyle(barStyle);
    mnuFile_ = menuBar()->addMenu(QStringLiteral("Game"));
    connect(mnuFile_, &QMenu::aboutToShow, this, [this] { shell_->mnuFile_Click(); });
    mnuNewGame_ = addItem(mnuFile_, "New Game", &GameShell::mnuNewGame_Click);
    items_[mnuNewGame_] = &shell_->mnuNewGame;
    items_[addItem(mnuFile_, "End Game", &GameShell::mnuEndGame_Click)] = &f.mnuEndGame;
    mnuFile_->addSeparator();
    QAction* internet = mnuFile_->addAction(QStringLiteral("Internet Mode"));
    internet->setCheckable(true);
    connect(internet, &QAction::triggered, this, [this] {
        shell_->mnuUseInternetHiscore_Click();
        syncView();
    });
    items_[internet] = &f.mnuUseInternetHiscore;
    QAction* refresh = mnuFile_->addAction(QStringLiteral("Refresh Hiscores... (F5)"));
    connect(refresh, &QAction::triggered, this, [this] {
        // The part callbacks are std::function values, so each one is called only when it has been
        // set.
        if (shell_->parts.mnuUpdateInternetHiscoresNow_Click) {
            shell_->parts.mnuUpdateInternetHiscoresNow_Click();
        }
    });
    items_[refresh] = &f.mnuUpdateInternetHiscoresNow;
    mnuFile_->addSeparator();
    QMenu* options = mnuFile_->addMenu(QStringLiteral("Options"));
    QMenu* sounds = options->addMenu(QStringLiteral("Sound Effects"));
    items_[addItem(sounds, "Sound effects", &GameShell::mnuSound_Click, true)] = &f.mnuSound;
    sounds->addSeparator();
    items_[addItem(sounds, "Ship shoot sounds", &GameShell::mnuShipShootSounds_Click, true)] =
        &f.mnuShipShootSounds;
    items_[addItem(sounds, "Alien shoot sounds", &GameShell::mnuAlienShootSounds_Click, true)] =
        &f.mnuAlienShootSounds;
    items_[addItem(sounds, "Explosion sounds", &GameShell::mnuExplosionSounds_Click, true)] =
        &f.mnuExplosionSounds;
    QMenu* musicMenu = options->addMenu(QStringLiteral("Music"));
    items_[addItem(musicMenu, "Title music", &GameShell::mnuMusic_Click, true)] = &f.mnuMusic;
    options->addSeparator();
    items_[addItem(options, "Auto Pause", &GameShell::mnuWaitForFire_Click, true)] =
        &f.mnuWaitForFire;
    items_[addItem(options, "Fast messages", &GameShell::mnuFastMessages_Click, true)] =
        &f.mnuFastMessages;
    mnuFile_->addSeparator();
    addItem(mnuFile_, "Show Debug Window (F12)", &GameShell::mnuShowProcessInfo_Click);
    cheatsplitter_ = mnuFile_->addSeparator();
    // The separator is in items_ so its record can hide it together with the Cheats menu.
    items_[cheatsplitter_] = &f.cheatsplitter;
    mnuCheat_ = mnuFile_->addMenu(QStringLiteral("Cheats"));
    items_[mnuCheat_->menuAction()] = &f.mnuCheat;
    QAction* panel = mnuCheat_->addAction(QStringLiteral("Show Cheat Panel (F4)"));
    connect(panel, &QAction::triggered, this, [this] {
        if (shell_->parts.mnuCheatPanel_Click) {
            shell_->parts.mnuCheatPanel_Click();
        }
        syncView();
    });
    mnuJumpToLevel_ = mnuCheat_->addMenu(QStringLiteral("Jump to level"));
    mnuFile_->addSeparator();
    addItem(mnuFile_, "Help... (F1)", &GameShell::mnuGameInfo_Click);
    mnuFile_->addSeparator();
    QAction* exitItem = mnuFile_->addAction(QStringLiteral("Exit"));
    connect(exitItem, &QAction::triggered, this, [this] { close(); });
    rebuildJumpMenu();
}

// Keeps a copy of the captions so that syncView can tell when the level set changed. QMenu::clear
// deletes the old actions the menu owns. Each new action captures its own index i and passes it to
// mnuCheatItems_Click.
void frmMain::rebuildJumpMenu() {
    jumpCaptions_ = form_->LevelSet.JumpMenuCaptions;
    mnuJumpToLevel_->clear();
    for (std::size_t i = 0; i < jumpCaptions_.size(); ++i) {
        QAction* a = mnuJumpToLevel_->addAction(ansi::toQString(jumpCaptions_[i]));
        const int index = static_cast<int>(i);
        connect(a, &QAction::triggered, this, [this, index] {
            if (shell_->parts.mnuCheatItems_Click) {
                shell_->parts.mnuCheatItems_Click(index);
            }
            syncView();
        });
    }
}

// Returns false if the program ended during the load handler. For example, endSession called
// inside Form_Load sets endAfterLoad_; once Form_Load returns, endSession runs the unload query,
// and if that ends the program, ended_ makes the result false.
bool frmMain::load() {
    helpPic_->setAutoSize(true);
    // Without its picture the help page stays blank; the game itself does not need it.
    ignoringFailures([&] { helpPic_->LoadPicture(AppPath() + "gfx/hi_color/help.bmp"); });
    // Not wrapped like the pictures around it, so a failure to load the disk images leaves this
    // method.
    intro_->loadDisk(AppPath() + "gfx/hi_color/");
    // The globe is decoration only.
    ignoringFailures([&] { internetPic_->LoadPicture(AppPath() + "gfx/hi_color/internet.bmp"); });
    loading_ = true;
    shell_->Form_Load();
    loading_ = false;
    if (endAfterLoad_) {
        endSession();
    }
    return !ended_;
}

// Ends on the desktop session's request. The unload query reports UnloadBySession, and the cancel
// value it sets is not read afterwards.
void frmMain::endSession() {
    // The load handler would go on under a closed window: once it has returned, and without
    // waiting for a server's table meanwhile.
    if (loading_) {
        endAfterLoad_ = true;
        // Stops any waiting hiscore transfer, so Form_Load returns promptly instead of waiting on
        // a server.
        http::cancelWaitingTransfers();
        return;
    }
    if (!ended_) {
        VbInteger cancel = 0;
        shell_->Form_QueryUnload(cancel, UnloadBySession);
    }
}

// Copies Checked, Enabled and Visible from each record into its action. Checked is set only on
// checkable actions and only when it differs. The File menu itself follows form_->mnuFile, which
// has no entry in items_. The jump menu is rebuilt only when its captions changed, and the layout
// follows last.
void frmMain::syncView() {
    for (auto& [action, item] : items_) {
        if (action->isCheckable() && action->isChecked() != item->Checked) {
            action->setChecked(item->Checked);
        }
        action->setEnabled(item->Enabled);
        action->setVisible(item->Visible);
    }
    mnuFile_->menuAction()->setEnabled(form_->mnuFile.Enabled);
    if (jumpCaptions_ != form_->LevelSet.JumpMenuCaptions) {
        rebuildJumpMenu();
    }
    placeViews();
}

void frmMain::placeViews() {
    if (!area_) {
        return;
    }
    GameForm& f = *form_;
    GameShell& s = *shell_;
    const double pw = s.PaneSize.Width;
    const double ph = s.PaneSize.Height;
    // Finds the largest whole multiple of the pane that fits. A 1280x960 area with a 640x480 pane
    // gives 2; a 600x400 area gives 0, which is raised to 1 below.
    const int fit = static_cast<int>(std::min(area_->width() / pw, area_->height() / ph));
    const int scale = std::max(1, fit);
    if (scale != scale_) {
        scale_ = scale;
        // The pane's placement is in pane units: lay it out again for the new scale.
        QTimer::singleShot(0, this, [this] { shell_->Form_Resize(); });
        QFont font = pauseLabel_->font();
        font.setBold(true);
        // The pause text grows with the scale: 18 px at scale 1, 36 px at scale 2.
        font.setPixelSize(18 * scale_);
        pauseLabel_->setFont(font);
    }
    const int k = scale_;
    place(paneWidget_, f.Pane.Left, f.Pane.Top, pw, ph, k, true);
    place(gradientView_, 0, 0, pw, ph, k, true);
    place(pMainView_, PlayLeft, PlayTop, f.pMain->Width(), f.pMain->Height(), k, true);
    place(hPicView_, SideLeft, SideTop, f.hPic->Width(), f.hPic->Height(), k, true);
    place(internetView_, InternetLeft, InternetTop, internetPic_->Width(), internetPic_->Height(),
          k, f.InternetModePic.Visible);
    double y = SideTop;
    // Each panel starts where the one above ended: a score panel 50 high puts the level panel at y
    // = 53.
    for (SurfaceView* v : {scoreView_, levelView_, livesView_}) {
        place(v, SideLeft, y, v->surface()->Width(), v->surface()->Height(), k, true);
        y += v->surface()->Height();
    }
    const double livesH = f.LivesBG->Height();
    // Icon i sits at x = 70 + 20i inside the lives panel, centred vertically: with livesH 30 and
    // an icon 8 high, y = 11. An icon without a picture takes 15x8 and stays hidden. A pixmap is
    // set only while the label has none, so a later change of picture does not reach the label.
    for (std::size_t i = 0; i < livesIcons_.size(); ++i) {
        QLabel* icon = livesIcons_[i];
        const QImage& pic = f.Lives[i]->Picture();
        if (!pic.isNull() && icon->pixmap().isNull()) {
            icon->setPixmap(QPixmap::fromImage(pic));
        }
        const double iw = pic.isNull() ? 15 : pic.width();
        const double ih = pic.isNull() ? 8 : pic.height();
        place(icon, 70 + 20.0 * static_cast<double>(i), (livesH - ih) / 2, iw, ih, k,
              f.LivesVisible[i] && !pic.isNull());
    }
    place(timeScalaView_, SideLeft + TimeScalaLeft, SideTop + TimeScalaTop, f.TimeScala->Width(),
          f.TimeScala->Height(), k, f.TimeScalaView.Visible);
    place(picDispView_, f.PicDispView.Left, f.PicDispView.Top, f.PicDisp->Width(),
          f.PicDisp->Height(), k, f.PicDispView.Visible);
    place(pauseLabel_, f.lbPause.Left, f.lbPause.Top, f.lbPause.Width, f.lbPause.Height, k,
          f.lbPause.Visible);
    place(helpView_, s.Help.Left, s.Help.Top, helpPic_->Width(), helpPic_->Height(), k,
          s.Help.Visible);
    // The intro covers the whole client area at the window's own pixels.
    const QRect all(0, 0, area_->width(), area_->height());
    if (flimmerView_->geometry() != all) {
        flimmerView_->setGeometry(all);
    }
    if (flimmerView_->isVisible() != s.Flimmer.Visible) {
        flimmerView_->setVisible(s.Flimmer.Visible);
        // Raised only when its visibility changes, which puts the intro above the pane and the
        // cheat panel.
        flimmerView_->raise();
    }
    place(diskView_, s.aDisk.Left, s.aDisk.Top, s.aDisk.Width, s.aDisk.Height, k, s.aDisk.Visible);
    cheatView_->sync();
}

// The frame timer starts on the first show only if setOuterSize asked for a size before it.
void frmMain::showWindow() {
    if (!isVisible()) {
        show();
        if (wantedOuter_.isValid()) {
            frameKnown_.setEnabled(true);
        }
    }
    syncView();
}

// Runs once per show, because it disables itself at once. It is skipped after the end, in full
// screen, or without a wanted size. Otherwise it repeats setOuterSize now that the frame's size is
// known.
void frmMain::frameKnown() {
    frameKnown_.setEnabled(false);
    if (ended_ || covering_ || !wantedOuter_.isValid()) {
        return;
    }
    setOuterSize(wantedOuter_.width(), wantedOuter_.height());
    // A box that opened meanwhile stood centred on the window as it was.
    for (QDialog* box : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        if (box->isVisible() && box->testAttribute(Qt::WA_ShowModal)) {
            centreOnOwner(*box);
        }
    }
}

// Gives the client what the frame leaves. Asking 800x600 with a frame of 16x39 resizes the client
// to 784x561. Before the first show the frame counts as zero, and frameKnown corrects this later.
// Each side is at least 1.
void frmMain::setOuterSize(int width, int height) {
    wantedOuter_ = QSize(width, height);
    // The frame the window manager adds is known once shown; the client gets the rest.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    resize(std::max(1, width - frame.width()), std::max(1, height - frame.height()));
}

std::string frmMain::caption() const {
    return ansi::fromQString(windowTitle());
}

void frmMain::setCaption(const std::string& caption) {
    setWindowTitle(ansi::toQString(caption));
}

// Client size in pane units: 1280 pixels at scale 2 give 640; before buildViews it is 0.
int frmMain::innerWidth() const {
    return area_ ? area_->width() / std::max(1, scale_) : 0;
}

int frmMain::innerHeight() const {
    return area_ ? area_->height() / std::max(1, scale_) : 0;
}

bool frmMain::minimized() const {
    return isMinimized();
}

void frmMain::minimize() {
    showMinimized();
}

void frmMain::setMenuBarVisible(bool visible) {
    menuBar()->setVisible(visible);
}

void frmMain::setStyleBits(std::uint32_t bits, bool setIt) {
    win::setStyleBits(this, bits, setIt);
}

void frmMain::coverScreen(int width, int height) {
    // While set, frameKnown leaves the window's size alone.
    covering_ = true;
    setGeometry(0, 0, width, height);
    showFullScreen();
}

// Acts only after coverScreen; SetMeSize lets the shell size the normal window again.
void frmMain::leaveCoverScreen() {
    if (covering_) {
        covering_ = false;
        showNormal();
        shell_->SetMeSize();
    }
}

void frmMain::focusGame() {
    activateWindow();
    raise();
    area_->setFocus();
}

bool frmMain::programInForeground() const {
    // Until the window was first activated no other program can have taken the front from
    // it (a slow window manager must not end a full-screen start at once).
    return !everActive_ || QApplication::applicationState() == Qt::ApplicationActive ||
           win::foregroundWindow() != nullptr;
}

// True only when the active window is this one.
bool frmMain::gameWindowActive() const {
    return GetActiveHwnd() == this;
}

void frmMain::outerRect(int& x, int& y, int& w, int& h) const {
    // The frame geometry includes the window manager's frame, unlike the client size.
    const QRect r = frameGeometry();
    x = r.x();
    y = r.y();
    w = r.width();
    h = r.height();
}

// Idempotent. It drops the layout watch and hides the window. The quit is posted, so the handler
// that called this finishes first.
void frmMain::endProgram() {
    if (ended_) {
        return;
    }
    ended_ = true;
    layoutWatch_.reset();
    hide();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// After endProgram the close is accepted without asking. Otherwise the shell may set cancel to
// keep the window open. If its handler ended the program anyway, the close is accepted regardless
// of cancel.
void frmMain::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    VbInteger cancel = 0;
    shell_->Form_QueryUnload(cancel, UnloadByPlayer);
    if (cancel != 0 && !ended_) {
        event->ignore();
        syncView();
    } else {
        event->accept();
    }
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Recorded once, for programInForeground.
        everActive_ = true;
    }
    // Minimising, maximising or full screen make the shell lay itself out again. shell_ is null
    // once the destructor has reset it.
    if (event->type() == QEvent::WindowStateChange && shell_) {
        shell_->Form_Resize();
    }
}

void frmMain::Form_MouseUp(int button, const QPoint& globalPos) {
    // Button 2 is the right button; the popup opens only while the File menu record is enabled.
    if (button == 2 && form_->mnuFile.Enabled) {
        mnuFile_->popup(globalPos);
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // The views are placed before Form_Resize, so the shell already sees the new scale.
    if (watched == area_ && event->type() == QEvent::Resize && shell_) {
        placeViews();
        shell_->Form_Resize();
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (watched == helpView_ && me->button() == Qt::LeftButton) {
            shell_->Help_Click();
            return true;
        }
        // A right-button release on either filtered widget opens the File menu at the pointer and
        // is consumed.
        if (me->button() == Qt::RightButton) {
            Form_MouseUp(2, me->globalPosition().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
