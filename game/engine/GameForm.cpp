/*
 * Builds the game window's model in its design state. The constructor allocates the play,
 * background and display pictures at fixed sizes and each frame array at its slot count. It sets
 * black backgrounds, hidden overlays and default menu checks, and gives every timer its design
 * interval. setPlayIntervals later replaces the frame and fade intervals for play, and soundArray
 * maps a sound id to its buffer array.
 */
#include "GameForm.h"

namespace {

// Each slot gets its own default Surface, so no two entries share one picture; reserve keeps the
// loop from reallocating, and n of 0 gives an empty array.
SurfaceArray makeArray(int n) {
    SurfaceArray a;
    a.reserve(n);
    for (int i = 0; i < n; ++i) {
        a.push_back(std::make_shared<Surface>());
    }
    return a;
}

} // namespace

GameForm::GameForm()
    : pMain(std::make_shared<Surface>(400, 420)), pBack(std::make_shared<Surface>(400, 420)),
      PicDisp(std::make_shared<Surface>(1, 1)), ScoreBG(std::make_shared<Surface>(160, 24)),
      LevelBG(std::make_shared<Surface>(160, 24)), LivesBG(std::make_shared<Surface>(160, 24)),
      TimeScala(std::make_shared<Surface>(100, 8)), Monster0(makeArray(22)), Ship(makeArray(4)),
      Shot(makeArray(4)), AlienShoots(makeArray(2)), Drops(makeArray(10)), RndDrops(makeArray(16)),
      Bonus(makeArray(4)), EBonus(makeArray(2)), Lives(makeArray(7)), sExp(makeArray(16)),
      Exp(makeArray(16)), zExp(makeArray(16)), ExpBig(makeArray(16)), VANTORTSP(makeArray(1)) {
    // Design state of the window.
    pMain->setBackColor(0);
    pBack->setBackColor(0);
    PicDisp->setBackColor(0);
    PicDispView.Visible = false;
    TimeScalaView.Visible = false;
    // The score and level lines carry a one-pixel shadow: a larger bold face keeps the
    // digits and the thousands commas apart at the window's own size.
    for (Surface* display : {ScoreBG.get(), LevelBG.get()}) {
        display->setFontName("Arial");
        display->setFontSize(10);
        display->setFontBold(true);
    }
    hPic = std::make_shared<Surface>(190, 420);
    hPic->setBackColor(0);
    InternetModePic.Visible = false;
    lbPause.Visible = false;
    LivesVisible.fill(false);
    mnuSound.Checked = true;
    mnuMusic.Checked = true;
    mnuShipShootSounds.Checked = false;
    mnuFastMessages.Checked = true;
    mnuAlienShootSounds.Checked = true;
    mnuExplosionSounds.Checked = true;
    mnuCheat.Visible = false;
    cheatsplitter.Visible = false;

    MainLoop.setInterval(10);
    MoveAliensTimer.setInterval(1000);
    AlienShootTimer.setInterval(1000);
    ShootTimer.setInterval(120);
    PlaceShipTimer.setInterval(10);
    SpriteAnimation.setInterval(500);
    FastAnimationTimer.setInterval(25);
    EndExplosion.setInterval(50);
    CantDieTimer.setInterval(5000);
    FrozenAliensTimer.setInterval(10000);
    FrozenAliensCounter.setInterval(100);
    PaintDisplayTimer.setInterval(50);
    HideMessage.setInterval(5);
    HideFade.setInterval(50);
    FadeTimer.setInterval(50);
    FlashTimer.setInterval(10);
    ShakeTimer.setInterval(30);
    PauseTimer.setInterval(500);
    HiscorePrintTimer.setInterval(30);
    CreditTimer.setInterval(5);
    UpdateGradient.setInterval(1000);
    FocusTimer.setInterval(250);
    FlimmerTimer.setInterval(20);
    DemoSpriteAnimation.setInterval(20);
    CheckForgroundWindow.setInterval(500);
    c64Screen.setInterval(500);
    DemoTimer.setInterval(50);
    DemoFrameTimer.setInterval(250);
    AutoDump.setInterval(2000);
    // Only these two timers are enabled here, so hiscore printing and the foreground-window check
    // run from construction on.
    HiscorePrintTimer.setEnabled(true);
    CheckForgroundWindow.setEnabled(true);

    Aliens.resize(1);
}

// On a slow PC the three fade timers get 40 ms and MainLoop 30 ms, otherwise 30 and 20; both
// replace the constructor's 50 ms and 10 ms design values.
void GameForm::setPlayIntervals(bool slowPC) {
    FadeInterval = slowPC ? 40 : 30;
    FadeTimer.setInterval(FadeInterval);
    HideFade.setInterval(FadeInterval);
    PaintDisplayTimer.setInterval(FadeInterval);
    MainLoop.setInterval(slowPC ? 30 : 20);
}

// Ids 101 to 109 map to their own nine-buffer arrays. Ids 110 to 113 are held in Sound110To112 and
// Sound113 and, like any other id, give nullptr, so callers must check. The pointer points into
// this object.
std::array<dx8Sound, 9>* GameForm::soundArray(int id) {
    switch (id) {
    case 101:
        return &Sound101;
    case 102:
        return &Sound102;
    case 103:
        return &Sound103;
    case 104:
        return &Sound104;
    case 105:
        return &Sound105;
    case 106:
        return &Sound106;
    case 107:
        return &Sound107;
    case 108:
        return &Sound108;
    case 109:
        return &Sound109;
    default:
        return nullptr;
    }
}
