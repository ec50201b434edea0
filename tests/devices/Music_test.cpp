/*
 * Exercises the MPLAY music control on a module and a wave file written into the fixture's folder.
 * PlayerFixture supplies the player, folder, clock and the waitUntil and pass helpers. The music
 * moves either by hand or on the device's own thread, and MusicOnEitherDrive runs its tests under
 * both. The tests cover how a file's ending picks module or stream, the neutral answers when
 * nothing is open, pause, stop, auto-loop, status events, VU bars, sound effects sharing the audio
 * device, and a machine without sound. In these tests PlayFile returns true for a module and false
 * for a stream, and NumberOfChannels tells which is open: 4, 1 or -1.
 */
#include "AudioSystem.h"
#include "MusicFixtures.h"
#include "PlayerFixture.h"
#include "Surface.h"
#include "SurfaceView.h"
#include "WavePlayer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// The values every getter gives with nothing open: -1 for both volumes and the channel count,
// empty text, and zero or false everywhere else. Used after stopping, after CloseObject and
// without sound.
void expectNeutral(const MPLAY& p) {
    EXPECT_EQ(p.SongTitle(), "");
    EXPECT_EQ(p.MasterVolume(), -1);
    EXPECT_EQ(p.GlobalVolume(0), -1);
    EXPECT_EQ(p.CurTime(), 0);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(p.StreamIsPlaying());
    EXPECT_EQ(p.CurVu(0), 0.0f);
    EXPECT_EQ(p.StreamLength(), 0);
    EXPECT_FALSE(p.StreamIsPaused());
    EXPECT_EQ(p.StreamPosition(), 0);
    EXPECT_EQ(p.StreamTime(), 0);
    EXPECT_EQ(p.CurRow(), 0);
    EXPECT_EQ(p.CurPattern(), 0);
    EXPECT_EQ(p.NumberOfPatterns(), 0);
    EXPECT_EQ(p.CurType(), "");
    EXPECT_EQ(p.NumberOfSamples(), 0);
    EXPECT_EQ(p.sample(0), 0);
    EXPECT_EQ(p.NumberOfChannels(), -1);
}

// A module and a wave in the folder; the music moves by hand unless the test is one of the
// few that play in real time on the device.
class MusicTest : public PlayerFixture {
protected:
    // Defaults to driving by hand; MusicOnDevice and the parameterised suite pass their own drive.
    explicit MusicTest(Drive drive = Drive::ByHand) : PlayerFixture(drive) {}
    // A fatal failure in the base SetUp returns before the player is touched.
    void SetUp() override {
        PlayerFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // 100 by 100 is the size the VU tests measure against: four bars of 25 or one bar of 100.
        player->resize(100, 100);
        mod = fixtures::write(dir, "song.xm", fixtures::protrackerModule());
        // A wave of 300 length; the stream test expects length 44 + 22050 × 300 / 1000 × 2 = 13274
        // and keeps playing past it only when looping.
        wav = fixtures::write(dir, "tone.wav", fixtures::waveFile(300));
    }
    // Copies a file's bytes under a new name, so the same content can be tried under different
    // endings and cases.
    std::string copy(const std::string& bytesOf, const std::string& name) {
        std::ifstream in(bytesOf, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        return fixtures::write(dir, name, bytes);
    }

    std::string mod, wav;
};

// The device's own part: its thread playing the music, and the device shared with the
// sound effects.
class MusicOnDevice : public MusicTest {
protected:
    MusicOnDevice() : MusicTest(Drive::OnTheDevice) {}
};

class MusicOnEitherDrive : public MusicTest, public testing::WithParamInterface<Drive> {
protected:
    MusicOnEitherDrive() : MusicTest(GetParam()) {}
};

// Each TEST_P of MusicOnEitherDrive runs once by hand and once on the device, named through
// driveName.
INSTANTIATE_TEST_SUITE_P(Drives, MusicOnEitherDrive,
                         testing::Values(Drive::ByHand, Drive::OnTheDevice), driveName);

// Module content plays as a module under the endings xm, mod, dat, mid and it. Wave content plays
// as a stream under wav and au. Wave content under xm loads nothing rather than falling back to a
// stream, and unknown endings and missing files open nothing.
TEST_F(MusicTest, PlayFileByEnding) {
    struct Case {
        const char* name;
        const char* content; // "mod" or "wav"
        bool result;
        VbLong channels; // what is open afterwards: 4 a module, 1 a stream, -1 nothing
    } cases[] = {
        {"song.XM", "mod", true, 4},
        {"song.mod", "mod", true, 4},
        {"song.dat", "mod", true, 4},
        {"song.mid", "mod", true, 4},
        {"song.it", "mod", true, 4},
        {"song.xm2", "mod", false, -1},
        {"song.txt", "mod", false, -1},
        {"tone.WAV", "wav", false, 1},
        {"tone.au", "wav", false, 1},
        {"tone.xm", "wav", false, -1}, // not a module: nothing loads
        {"gone.xm", "", false, -1},
        {"gone.wav", "", false, -1},
    };
    for (const Case& c : cases) {
        // For the two missing files this path names nothing on disk.
        std::string path = dir + "/" + c.name;
        if (std::string(c.content) == "mod") {
            path = copy(mod, c.name);
        } else if (std::string(c.content) == "wav") {
            path = copy(wav, c.name);
        }
        EXPECT_EQ(player->PlayFile(path, 0), c.result) << c.name;
        EXPECT_EQ(player->NumberOfChannels(), c.channels) << c.name;
        // IsPlaying follows only the module and StreamIsPlaying only the stream.
        EXPECT_EQ(player->IsPlaying(), c.channels == 4) << c.name;
        EXPECT_EQ(player->StreamIsPlaying(), c.channels == 1) << c.name;
    }
}

// The endings fold the same in every locale: in Turkish "I" is no capital "i".
class MusicUnderLocale : public MusicTest {};

TEST_F(MusicUnderLocale, EndingsInCapitalsPlayAsTheirKind) {
    const std::pair<const char*, VbLong> cases[] = {
        {"SONG.MID", 4}, {"SONG.RMI", 4}, {"SONG.IT", 4}, {"SONG.XM", 4}, {"TONE.WAV", 1}};
    for (const auto& [name, channels] : cases) {
        const std::string path = copy(channels == 4 ? mod : wav, name);
        // The third argument, true here, is the same looping flag the stream test turns on and
        // off.
        EXPECT_EQ(player->PlayFile(path, 0, true), channels == 4) << name;
        EXPECT_EQ(player->NumberOfChannels(), channels) << name;
    }
    // The asset names, matched on disk without regard to case.
    copy(mod, "INTRO.XM");
    // A backslash separator and a lowercase name still find INTRO.XM on disk.
    EXPECT_TRUE(player->PlayFile(dir + "\\intro.xm", 0));
}

// With nothing open, StopFile reports false and the volume and pause setters change nothing.
// SetVuVisual still makes one bar while BarCount stays -1, and the mixing frequency reads 44100.
TEST_F(MusicTest, NothingOpenGivesNeutralValues) {
    expectNeutral(*player);
    EXPECT_FALSE(player->StopFile());
    player->SetVuVisual();
    EXPECT_EQ(player->VuCount(), 1);
    EXPECT_EQ(player->BarCount(), -1);
    EXPECT_EQ(player->CurMixingFrequency(0), 44100);
    player->setMasterVolume(10);
    player->setPauseModule(true);
    EXPECT_FALSE(player->Paused());
}

// Getters read the fixture module: 31 samples answer at indexes 0 to 30, and index 31 gives 0.
// CurVu past the four channels is 0, and master volume starts at 256.
TEST_F(MusicTest, ModuleGettersComeFromTheModule) {
    ASSERT_TRUE(player->PlayFile(mod, 0));
    EXPECT_EQ(player->SongTitle(), "Vantorix test");
    EXPECT_EQ(player->CurType(), "1");
    EXPECT_EQ(player->NumberOfPatterns(), 2);
    EXPECT_EQ(player->NumberOfSamples(), 31);
    EXPECT_EQ(player->NumberOfChannels(), 4);
    EXPECT_NE(player->sample(0), 0);
    EXPECT_NE(player->sample(30), 0);
    EXPECT_EQ(player->sample(31), 0);
    EXPECT_EQ(player->MasterVolume(), 256);
    player->setMasterVolume(100);
    EXPECT_EQ(player->MasterVolume(), 100);
    EXPECT_EQ(player->GlobalVolume(1), 255);
    player->setGlobalVolume(1, 51);
    EXPECT_NEAR(player->GlobalVolume(1), 51, 2); // the module keeps 65 steps
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_TRUE(waitUntil([&] { return player->CurTime() >= 200; }));
    EXPECT_EQ(player->CurPattern(), 1); // jumped after the first row
    EXPECT_TRUE(waitUntil([&] { return player->CurVu(0) > 0; }));
    EXPECT_EQ(player->CurVu(7), 0.0f);
    // Stream getters stay neutral during a module.
    EXPECT_EQ(player->StreamLength(), 0);
    EXPECT_FALSE(player->StreamIsPlaying());
}

// pass(150) lets time go by under either drive and the held time must not move. setPause(false)
// resumes a pause set with setPauseModule, and a fresh PlayFile clears the flag again.
TEST_P(MusicOnEitherDrive, PauseHoldsThePlayTime) {
    ASSERT_TRUE(player->PlayFile(mod, 0));
    ASSERT_TRUE(waitUntil([&] { return player->CurTime() > 50; }));
    player->setPauseModule(true);
    EXPECT_TRUE(player->Paused());
    // Held from the moment of the pause: what the mixer rendered counted as it rendered it.
    const VbLong held = player->CurTime();
    pass(150);
    EXPECT_EQ(player->CurTime(), held);
    EXPECT_TRUE(player->IsPlaying());
    player->setPause(false);
    EXPECT_FALSE(player->Paused());
    EXPECT_TRUE(waitUntil([&] { return player->CurTime() > held; }));
    // A new PlayFile clears the flag.
    player->setPauseModule(true);
    ASSERT_TRUE(player->PlayFile(mod, 0));
    EXPECT_FALSE(player->Paused());
}

// StopFile returns true only when something was open, and it also turns ThrowEvents off. Starting
// a stream stops a module and the other way round.
TEST_F(MusicTest, StopFileStopsAndFrees) {
    ASSERT_TRUE(player->PlayFile(mod, 0));
    player->setThrowEvents(true);
    EXPECT_TRUE(player->StopFile());
    EXPECT_FALSE(player->ThrowEvents());
    expectNeutral(*player);
    EXPECT_FALSE(player->StopFile());

    player->PlayFile(wav, 0);
    EXPECT_TRUE(player->StreamIsPlaying());
    EXPECT_TRUE(player->StopFile());
    expectNeutral(*player);

    // A new file replaces the one playing.
    const std::string other = copy(mod, "other.mod");
    ASSERT_TRUE(player->PlayFile(mod, 0));
    ASSERT_TRUE(player->PlayFile(wav, 0) == false);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->StreamIsPlaying());
    ASSERT_TRUE(player->PlayFile(other, 0));
    EXPECT_FALSE(player->StreamIsPlaying());
    EXPECT_TRUE(player->IsPlaying());
}

// With loop time 300, an advance of 1000 before the music reaches 300 does not restart it. Once
// past 300 and on pattern 1, the next advance puts it back on pattern 0, below 300, still playing.
TEST_F(MusicTest, AutoLoopRestartsFromTheFirstOrderOncePastTheLoopTime) {
    ASSERT_TRUE(player->PlayFile(mod, 300));
    const VbLong early = player->CurTime();
    clock.advance(1000); // a tick before the loop time: no restart
    EXPECT_GE(player->CurTime(), early);
    ASSERT_TRUE(waitUntil([&] { return player->CurTime() >= 300; }));
    ASSERT_EQ(player->CurPattern(), 1);
    clock.advance(1000);
    EXPECT_LT(player->CurTime(), 300);
    EXPECT_EQ(player->CurPattern(), 0);
    EXPECT_TRUE(player->IsPlaying());

    // Loop time 0: never restarted by the control.
    ASSERT_TRUE(player->PlayFile(mod, 0));
    ASSERT_TRUE(waitUntil([&] { return player->CurTime() >= 300; }));
    clock.advance(5000);
    EXPECT_GE(player->CurTime(), 300);
}

// A stream reports no title, master volume -1 and global volume 255. With looping on it outlives
// its own length after 450 has passed, and played once it stops by itself.
TEST_P(MusicOnEitherDrive, StreamsHaveLengthPositionTimeAndPause) {
    EXPECT_FALSE(player->PlayFile(wav, 0, true));
    EXPECT_TRUE(player->StreamIsPlaying());
    EXPECT_EQ(player->NumberOfChannels(), 1);
    EXPECT_EQ(player->StreamLength(), 44 + 22050 * 300 / 1000 * 2);
    EXPECT_EQ(player->GlobalVolume(0), 255);
    EXPECT_EQ(player->MasterVolume(), -1);
    EXPECT_EQ(player->SongTitle(), "");
    ASSERT_TRUE(waitUntil([&] { return player->StreamTime() > 50; }));
    EXPECT_GT(player->StreamPosition(), 0);
    EXPECT_LE(player->StreamPosition(), player->StreamLength());
    player->setStreamPause(true);
    EXPECT_TRUE(player->StreamIsPaused());
    player->setStreamPause(false);
    EXPECT_FALSE(player->StreamIsPaused());
    // Looping: still playing after its length.
    pass(450);
    EXPECT_TRUE(player->StreamIsPlaying());

    // Played once: it ends.
    EXPECT_FALSE(player->PlayFile(wav, 0, false));
    EXPECT_TRUE(waitUntil([&] { return !player->StreamIsPlaying(); }));
}

// At the default 25 interval, 100 of clock time gives 4 module status events. Opening the wave
// stops the module and with it the events. At 50 the stream gives 2 events in 100 while the module
// count stays at 4.
TEST_F(MusicTest, StatusEventsFollowWhatIsOpen) {
    int stats = 0;
    int streamStats = 0;
    player->Stats = [&](bool playing, VbLong, VbLong, bool paused, VbLong, VbLong) {
        ++stats;
        EXPECT_TRUE(playing);
        EXPECT_FALSE(paused);
    };
    player->StreamStats = [&](VbLong, VbLong) { ++streamStats; };
    EXPECT_EQ(player->ThrowStatEventsInterval(), 25);
    ASSERT_TRUE(player->PlayFile(mod, 0));
    player->setThrowEvents(true);
    clock.advance(100);
    EXPECT_EQ(stats, 4);
    player->PlayFile(wav, 0, true);
    EXPECT_FALSE(player->ThrowEvents()) << "stopping the module ended the events";
    player->setThrowStatEventsInterval(50);
    player->setThrowEvents(true);
    clock.advance(100);
    EXPECT_EQ(streamStats, 2);
    EXPECT_EQ(stats, 4);
}

TEST_F(MusicTest, VuBarsRunFromYellowTowardsRed) {
    ASSERT_TRUE(player->PlayFile(mod, 0));
    ASSERT_EQ(player->VuCount(), 4);
    EXPECT_EQ(player->BarCount(), 4);
    // Packed as red + green × 256: 65535 is 255 + 255 × 256, and green then falls 191, 128, 64
    // with red at 255, from yellow towards red.
    const std::int32_t colours[] = {65535, 255 + 191 * 256, 255 + 128 * 256, 255 + 64 * 256};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(player->Vu(i).ForeColor(), colours[i]) << i;
        // Bar i spans x from i × 25 to i × 25 + 25 over the full height, and stays hidden until
        // setVuMeter(true).
        EXPECT_EQ(player->VuView(i).geometry(), QRect(i * 25, 0, 25, 100)) << i;
        EXPECT_FALSE(player->VuView(i).isVisibleTo(player.get()));
    }
    player->setVuMeter(true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(player->VuView(i).isVisibleTo(player.get()));
    }
    // A stream has one bar, yellow, filling the control.
    player->PlayFile(wav, 0);
    ASSERT_EQ(player->VuCount(), 1);
    EXPECT_EQ(player->Vu(0).ForeColor(), 65535);
    EXPECT_EQ(player->VuView(0).geometry(), QRect(0, 0, 100, 100));
    EXPECT_TRUE(player->VuView(0).isVisibleTo(player.get()));
}

TEST_F(MusicTest, VuBarHeights) {
    player->SetVuVisual(); // one bar over the whole 100 x 100 control
    Surface& bar = player->Vu(0);
    bar.setForeColor(255);
    ASSERT_EQ(bar.ScaleHeight(), 100);
    // Scans column 10 downward for the foreground colour 255; the bar grows up from the bottom, so
    // 100 minus this row is its height.
    auto top = [&] { // first coloured row, 100 when none
        for (int y = 0; y < 100; ++y) {
            if (bar.Point(10, y) == 255) {
                return y;
            }
        }
        return 100;
    };
    struct Case {
        double level;
        float offsetAdd;
        int height;
    } cases[] = {
        {102.0 / 255, 0.5f, 40}, // exactly 40 %: not lengthened
        {101.0 / 255, 0.5f, 40}, // 39.6 % is drawn 40 high: not lengthened either
        {100.0 / 255, 0.5f, 58}, // 39 + 19.5, halves to even
        {51.0 / 255, 0.5f, 30},  // 20 % lengthened by half
        {51.0 / 255, 0.0f, 20},  {1.0, 0.5f, 100}, {0.0, 0.5f, 0},
    };
    for (const Case& c : cases) {
        player->setVuOffsetAdd(c.offsetAdd);
        player->DrawVu(0, c.level);
        EXPECT_EQ(100 - top(), c.height) << c.level;
        // The case before each shorter bar drew a taller one, so the pixel just above proves the
        // old bar was cleared to the back colour.
        if (c.height < 100) {
            EXPECT_EQ(bar.Point(10, 99 - c.height), 0) << "above the bar is the back colour";
        }
    }
}

// A looping sound effect keeps playing on the shared device while the music plays, stops, becomes
// a stream, becomes a module again and is closed; the device stays open throughout.
TEST_F(MusicOnDevice, SoundEffectsPlayOnWhileTheMusicChanges) {
    wave::PlayOptions loop;
    loop.loop = true;
    ASSERT_TRUE(wave::playFile(wav, loop));
    ASSERT_TRUE(player->PlayFile(mod, 195000));
    EXPECT_TRUE(wave::isPlaying());
    EXPECT_TRUE(player->StopFile());
    EXPECT_TRUE(wave::isPlaying());
    player->PlayFile(copy(wav, "music.wav"), 0, true);
    EXPECT_TRUE(wave::isPlaying());
    ASSERT_TRUE(player->PlayFile(mod, 0));
    player->CloseObject();
    EXPECT_TRUE(wave::isPlaying());
    expectNeutral(*player);
    EXPECT_TRUE(audio::isOpen());
    // After CloseObject the next PlayFile sets things up again.
    EXPECT_TRUE(player->PlayFile(mod, 0));
    wave::stop();
}

TEST_F(MusicTest, AssetNamesMatchWithoutRegardToCase) {
    copy(mod, "Bg.XM");
    EXPECT_TRUE(player->PlayFile(dir + "\\bg.xm", 195000));
    EXPECT_EQ(player->SongTitle(), "Vantorix test");
}

// Closing the shared device stops the module at once, and a stream started while it is closed does
// not play. After reopening, a second close stops the stream and zeroes its time, yet StopFile
// still reports that something was open. The device is reopened at the end for the tests that
// follow.
TEST_F(MusicOnDevice, TheSharedDeviceClosingUnderThePlayerLeavesNothingDangling) {
    ASSERT_TRUE(player->PlayFile(mod, 0));
    audio::close();
    EXPECT_FALSE(player->IsPlaying());
    player->PlayFile(wav, 0, true);
    ASSERT_TRUE(audio::open());
    EXPECT_FALSE(player->PlayFile(wav, 0, true));
    audio::close();
    EXPECT_FALSE(player->StreamIsPlaying());
    EXPECT_EQ(player->StreamTime(), 0);
    EXPECT_TRUE(player->StopFile());
    player.reset();
    ASSERT_TRUE(audio::open());
}

// Runs only where no audio device opens. Every call then answers neutrally, the mixing frequency
// is 0 instead of 44100, and the timer handlers and CloseObject run on an empty player.
TEST(MusicWithoutSound, EveryCallAnswersNeutral) {
    if (audio::open()) {
        GTEST_SKIP() << "this machine has sound; the silent run sets SDL_AUDIODRIVER";
    }
    QTemporaryDir dir;
    const std::string mod =
        fixtures::write(dir.path().toStdString(), "bg.xm", fixtures::protrackerModule());
    const std::string wav =
        fixtures::write(dir.path().toStdString(), "tone.wav", fixtures::waveFile(100));
    MPLAY player;
    EXPECT_FALSE(player.PlayFile(mod, 195000));
    expectNeutral(player);
    EXPECT_FALSE(player.PlayFile(wav, 0, true));
    expectNeutral(player);
    EXPECT_FALSE(player.StopFile());
    EXPECT_EQ(player.CurMixingFrequency(0), 0);
    EXPECT_EQ(player.CurCPUUsage(), 0);
    player.SetVuVisual();
    player.UpdateStat_Timer();
    player.AutoLoop_Timer();
    player.CloseObject();
}

} // namespace
