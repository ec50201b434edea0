// A seeded game played on the test clock by a fixed steering rule, compared tick by tick
// with a recorded run (RecordedRun.trace beside this file): the score, the lives, the
// sounds started, how every sprite moved and a digest of the pane after every frame, and
// a digest of the whole run. Whatever changes what a tick draws, sounds or scores, or the
// order in which it does so where sprites overlap, shows as the first tick that differs
// and what differs there.
//
// After an intended change, record the run again and read the trace's diff:
//   VANTORIX_RECORD_RUN=1 build/tests-bin/engine_tests --gtest_filter='RecordedRun.*'
#include "EngineFixture.h"
#include "EngineMath.h"
#include "RunTrace.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <type_traits>

namespace {

class Digest {
public:
    void add(std::uint64_t v) {
        h_ ^= v;
        h_ *= 0x100000001B3ULL;
        h_ ^= h_ >> 29;
    }
    void add(const std::string& s) {
        for (const char c : s) {
            add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
        }
        add(0xFFu);
    }
    void add(const QImage& img) {
        const uchar* bits = img.constBits();
        const auto n = static_cast<std::size_t>(img.sizeInBytes());
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, bits + i, 8);
            add(w);
        }
    }
    std::uint64_t value() const { return h_; }
    // Four hex digits, enough to tell one tick's value from the recorded one.
    std::string shortText() const {
        const auto v = static_cast<std::uint16_t>(h_ ^ (h_ >> 16) ^ (h_ >> 32) ^ (h_ >> 48));
        char buf[4];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, 16);
        (void)ec;
        return std::string(4 - static_cast<std::size_t>(p - buf), '0') + std::string(buf, p);
    }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ULL;
};

const std::vector<RunTrace::Field>& traceFields() {
    using K = RunTrace::Kind;
    static const std::vector<RunTrace::Field> fields = {
        {"score", K::State},      {"lives", K::State},    {"sounds", K::Event},
        {"ship", K::State},       {"aliens", K::State},   {"shots", K::State},
        {"alienShots", K::State}, {"pickups", K::State},  {"popups", K::State},
        {"explosions", K::State}, {"pane", K::EveryTick},
    };
    return fields;
}

const char* const recordCommand =
    "VANTORIX_RECORD_RUN=1 build/tests-bin/engine_tests --gtest_filter='RecordedRun.*'";

const std::vector<std::string> traceHeader = {
    "The run of RecordedRun_test.cpp, one tick per 20 ms frame. Tick lines name what",
    "changed since the tick before: score, lives, sounds (the effects started in the tick),",
    "ship (how far it moved and its frame: dx,dy/frame; @x,y/frame where it came in; off),",
    "and for each sprite set how many are active and a digest of how each moved, its frame",
    "and its hits (count:digest). pane rows: a digest of the pane after each tick.",
    std::string("Record again: ") + recordCommand,
};

std::string traceFile() {
    return std::string(VANTORIX_TEST_SOURCE_DIR) + "/RecordedRun.trace";
}

// Where an active sprite is, as drawn, with its frame and hits.
struct SpriteAt {
    VbInteger x = 0;
    VbInteger y = 0;
    VbInteger frame = 0;
    VbInteger hits = 0;
};
using SetAt = std::map<std::size_t, SpriteAt>; // by index in the set

SetAt activeOf(const std::vector<const Sprite*>& set) {
    SetAt at;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const Sprite& s = *set[i];
        if (s.active) {
            at[i] = {engine::px(s.X), engine::px(s.y), s.CurFrame, s.Hits};
        }
    }
    return at;
}

// What a tick line holds of a sprite set: motion, not place, so that a sprite that keeps
// its course changes nothing and writes nothing. Equal up to the tick before, equal
// motion means equal places.
std::string setValue(const SetAt& now, const SetAt& before) {
    Digest d;
    for (const auto& [i, s] : now) {
        const auto was = before.find(i);
        const bool came = was == before.end();
        d.add(static_cast<std::uint64_t>(i) | (came ? 1ULL << 32 : 0));
        const SpriteAt from = came ? SpriteAt{} : was->second;
        d.add(static_cast<std::uint64_t>(s.x - from.x));
        d.add(static_cast<std::uint64_t>(s.y - from.y));
        d.add(static_cast<std::uint64_t>(s.frame));
        d.add(static_cast<std::uint64_t>(s.hits));
    }
    return std::to_string(now.size()) + ':' + d.shortText();
}

std::string shipValue(const SetAt& now, const SetAt& before) {
    if (now.empty()) {
        return "off";
    }
    const SpriteAt& s = now.begin()->second;
    std::ostringstream v;
    if (before.empty()) {
        v << '@' << s.x << ',' << s.y;
    } else {
        const SpriteAt& b = before.begin()->second;
        v << s.x - b.x << ',' << s.y - b.y;
    }
    v << '/' << s.frame;
    return v.str();
}

// What became of a set's sprites from the tick before to now; the unchanged ones counted.
std::string changes(const SetAt& before, const SetAt& now) {
    std::ostringstream out;
    const char* sep = "";
    int unchanged = 0;
    auto at = [](const SpriteAt& s) {
        return '(' + std::to_string(s.x) + ',' + std::to_string(s.y) + ')';
    };
    for (const auto& [i, s] : now) {
        const auto was = before.find(i);
        if (was == before.end()) {
            out << sep << '#' << i << " came at " << at(s) << " frame " << s.frame << " hits "
                << s.hits;
        } else {
            const SpriteAt& b = was->second;
            if (b.x == s.x && b.y == s.y && b.frame == s.frame && b.hits == s.hits) {
                ++unchanged;
                continue;
            }
            out << sep << '#' << i << ' ' << at(b) << " to " << at(s);
            if (b.frame != s.frame) {
                out << " frame " << b.frame << " to " << s.frame;
            }
            if (b.hits != s.hits) {
                out << " hits " << b.hits << " to " << s.hits;
            }
        }
        sep = ", ";
    }
    for (const auto& [i, b] : before) {
        if (!now.contains(i)) {
            out << sep << '#' << i << " gone from " << at(b);
            sep = ", ";
        }
    }
    if (unchanged > 0) {
        out << sep << unchanged << " unchanged";
    }
    return out.str();
}

struct RunTally {
    int frames = 0;
    int shipsLost = 0;
    int pickupsCaught = 0;
    bool mirrored = false;
    bool waver = false;
    bool swirler = false;
    bool twoCannons = false;
};

// The sprite sets the trace follows, in the order of their fields from "ship" on.
struct SpriteSets {
    static constexpr std::size_t First = 3; // index of "ship" among the fields
    std::vector<std::vector<const Sprite*>> sets;

    explicit SpriteSets(const GameForm& g) {
        auto all = [](const auto&... parts) {
            std::vector<const Sprite*> v;
            (
                [&v](const auto& part) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(part)>, Sprite>) {
                        v.push_back(&part);
                    } else {
                        for (const Sprite& s : part) {
                            v.push_back(&s);
                        }
                    }
                }(parts),
                ...);
            return v;
        };
        sets = {all(g.ShipSprite),
                all(g.Aliens),
                all(g.Shots),
                all(g.AlienShotSprites),
                all(g.DropSprites),
                all(g.BonusSprites, g.EBonusSprite),
                all(g.ExpSprites, g.zExpSprites, g.ExpBigSprites, g.sExpSprites, g.ShipExplosion)};
    }
};

class RecordedRun : public testing::Test, public EngineFixture {
protected:
    void SetUp() override {
        std::vector<AlienSpec> block;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 8; ++c) {
                const int i = r * 8 + c;
                AlienSpec a;
                a.type = static_cast<VbInteger>(c == 7 ? 8 : c);
                a.x = static_cast<VbInteger>(60 + c * 40);
                a.y = static_cast<VbInteger>(80 + r * 30);
                a.hits = static_cast<VbInteger>(1 + (i % 3));
                a.drops = static_cast<VbInteger>(i % 2 == 0 ? (i / 2) % 10 : -2);
                a.shoots = static_cast<VbInteger>(r == 2 ? 1 : 0);
                a.score = static_cast<VbInteger>(10 * (c + 1));
                block.push_back(a);
            }
        }
        f().Levels = {makeLevel(block, 20, "Recorded")};
        initGame();
    }

    // Sweeps the ship between the pane's sides with the fire held, and traces every frame.
    // Against a recording, the first tick that differs from it is described in difference.
    RunTrace play(int frames, RunTally& tally, const RunTrace* recorded, std::string& difference) {
        GameForm& g = f();
        e().ResetPlayerData();
        e().StartLevel(g.StartFromLevel);
        g.FireHeld = true;
        g.ShootTimer.setEnabled(true);
        RunTrace trace(traceFields());
        Digest d;
        bool goLeft = true;
        bool shipWasActive = g.ShipSprite.active;
        std::size_t soundsSeen = 0;
        std::vector<SetAt> before(SpriteSets(g).sets.size());
        for (int n = 0; n < frames; ++n) {
            Sprite& ship = g.ShipSprite;
            if (ship.X < 40) {
                goLeft = false;
            } else if (ship.X > 420) {
                goLeft = true;
            }
            const bool left = goLeft != static_cast<bool>(g.MirrorControls);
            ship.Left = toVbBool(left);
            ship.Right = toVbBool(!left);
            ship.UP = toVbBool(n % 150 > 140);
            ship.Down = toVbBool(n % 150 <= 10);
            const VbLong scoreBefore = g.Score;
            clock.advance(20);

            d.add(g.pMain->image());
            std::string started;
            for (; soundsSeen < sounds.size(); ++soundsSeen) {
                d.add(sounds[soundsSeen]);
                started += (started.empty() ? "" : "+") + sounds[soundsSeen];
            }
            d.add(static_cast<std::uint64_t>(g.Score));
            d.add(static_cast<std::uint64_t>(g.LivesLeft));

            Digest pane;
            pane.add(g.pMain->image());
            std::vector<std::string> values = {std::to_string(g.Score), std::to_string(g.LivesLeft),
                                               started};
            std::vector<SetAt> now;
            for (const auto& set : SpriteSets(g).sets) {
                now.push_back(activeOf(set));
                const std::size_t k = now.size() - 1;
                values.push_back(k == 0 ? shipValue(now[k], before[k])
                                        : setValue(now[k], before[k]));
            }
            values.push_back(pane.shortText());
            const std::size_t tick = trace.ticks() + 1;
            if (recorded && difference.empty() && tick <= recorded->ticks()) {
                difference = describe(tick, recorded->differences(tick, values), now, before);
            }
            trace.add(std::move(values));
            before = std::move(now);

            ++tally.frames;
            tally.shipsLost += shipWasActive && !ship.active ? 1 : 0;
            shipWasActive = ship.active;
            tally.pickupsCaught += g.Score - scoreBefore >= 1500 ? 1 : 0;
            tally.mirrored |= static_cast<bool>(g.MirrorControls);
            tally.waver |= g.MissileWaver;
            tally.swirler |= g.MissileSwirler;
            tally.twoCannons |= g.Cannons == 2;
        }
        trace.digest = d.value();
        return trace;
    }

    // The first differing tick for a reader: each field as recorded and now, and for the
    // sprites how they changed since the tick before, which was as recorded.
    static std::string describe(std::size_t tick, const std::vector<RunTrace::Difference>& diffs,
                                const std::vector<SetAt>& now, const std::vector<SetAt>& before) {
        if (diffs.empty()) {
            return {};
        }
        std::ostringstream out;
        out << "the run differs from " << traceFile() << " first at tick " << tick << " ("
            << tick * 20 << " ms of play):";
        for (const RunTrace::Difference& x : diffs) {
            out << "\n  " << x.field << ": recorded " << (x.recorded.empty() ? "none" : x.recorded)
                << ", now " << (x.now.empty() ? "none" : x.now);
            for (std::size_t k = 0; k < now.size(); ++k) {
                if (traceFields()[SpriteSets::First + k].name == x.field) {
                    out << "\n    since the tick before: " << changes(before[k], now[k]);
                }
            }
        }
        if (diffs.size() == 1 && diffs[0].field == "pane") {
            out << "\n  (sprites, sounds and score as recorded: what differs is how the pane"
                   " was drawn)";
        }
        return out.str();
    }
};

TEST_F(RecordedRun, SeededGameDrawsSoundsAndScoresAsRecorded) {
    const bool recording = std::getenv("VANTORIX_RECORD_RUN") != nullptr;
    std::optional<RunTrace> recorded;
    if (!recording) {
        std::ifstream in(traceFile(), std::ios::binary);
        ASSERT_TRUE(in) << "no recorded run at " << traceFile() << "; record it: " << recordCommand;
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        recorded = RunTrace::parse(text.str(), traceFields(), error);
        ASSERT_TRUE(recorded) << traceFile() << ", " << error;
    }

    RunTally tally;
    std::string difference;
    const RunTrace run = play(6000, tally, recorded ? &*recorded : nullptr, difference);
    // The run reaches what the trace is meant to guard.
    EXPECT_GE(tally.shipsLost, 1);
    EXPECT_GE(tally.pickupsCaught, 3);
    EXPECT_GE(played(101), 10);
    EXPECT_GE(played(109), 1);
    EXPECT_GT(f().Score, 0);
    EXPECT_TRUE(tally.mirrored);
    EXPECT_TRUE(tally.waver);
    EXPECT_TRUE(tally.swirler);
    EXPECT_TRUE(tally.twoCannons);

    if (recording) {
        std::ofstream out(traceFile(), std::ios::binary | std::ios::trunc);
        out << run.text(traceHeader);
        ASSERT_TRUE(out.flush()) << "cannot write " << traceFile();
        std::cout << "recorded the run in " << traceFile() << "\n";
        return;
    }
    if (!difference.empty()) {
        ADD_FAILURE() << difference
                      << "\nIf the change is intended, record the run again: " << recordCommand;
    } else if (run.ticks() != recorded->ticks()) {
        ADD_FAILURE() << run.ticks() << " ticks played, " << recorded->ticks() << " recorded";
    } else {
        // The per-tick digests are short; the whole run's is not.
        EXPECT_EQ(run.digest, recorded->digest) << "the run differs, though no tick's fields do";
    }
}

} // namespace
