/*
 * Checks RunTrace on a fixed 120-tick sample: text() and parse() give back every tick and the
 * digest, the text leaves out ticks with no change, differences() names each differing field with
 * both values, each kind of malformed text gets an error naming its line, and add() throws on bad
 * values.
 */
#include "RunTrace.h"

#include <gtest/gtest.h>

namespace {

using K = RunTrace::Kind;

const std::vector<RunTrace::Field> fields = {
    {"score", K::State}, {"sounds", K::Event}, {"pane", K::EveryTick}};

// 120 ticks: the score changes every 7th, a sound every 11th, the pane every tick, so rows
// end inside runs of unchanged ticks.
RunTrace sample() {
    RunTrace t(fields);
    for (int n = 1; n <= 120; ++n) {
        // 7/7*10 makes the score 10 at tick 7 and 20 at tick 14; tick 11 has the sound and pane
        // value 1011.
        t.add({std::to_string(n / 7 * 10), n % 11 == 0 ? "101+102" : "", std::to_string(1000 + n)});
    }
    t.digest = 0x00C0FFEE12345678ULL;
    return t;
}

TEST(RunTrace, TextReadsBackTickByTick) {
    const RunTrace t = sample();
    const std::string text = t.text({"header"});
    std::string error;
    const auto back = RunTrace::parse(text, fields, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->ticks(), t.ticks());
    for (std::size_t n = 1; n <= t.ticks(); ++n) {
        EXPECT_EQ(back->tick(n), t.tick(n)) << "tick " << n;
    }
    EXPECT_EQ(back->digest, t.digest);
    // Unchanged state and ticks without events write nothing.
    EXPECT_EQ(text.find("\n2 "), std::string::npos) << text;
    // Tick 7 writes only the score, its first change since tick 1; tick 11 writes only the sound,
    // because its score of 10 has not changed since tick 7.
    EXPECT_NE(text.find("\n7 score=10\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n11 sounds=101+102\n"), std::string::npos) << text;
    // The digest is written as 16 lowercase hex digits, leading zeros kept.
    EXPECT_NE(text.find("\nend 120 00c0ffee12345678\n"), std::string::npos) << text;
}

TEST(RunTrace, DifferencesNameTheFieldsWithBothValues) {
    const RunTrace t = sample();
    // Tick 11 recorded score 10, the sound and pane 1011, so these values match; the second call
    // changes score and sounds, which come back in field order.
    EXPECT_TRUE(t.differences(11, {"10", "101+102", "1011"}).empty());
    const auto d = t.differences(11, {"20", "", "1011"});
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].field, "score");
    EXPECT_EQ(d[0].recorded, "10");
    EXPECT_EQ(d[0].now, "20");
    EXPECT_EQ(d[1].field, "sounds");
    EXPECT_EQ(d[1].recorded, "101+102");
    EXPECT_EQ(d[1].now, "");
}

// Each text breaks one rule of the format, and the error gives the 1-based line where reading
// stopped.
TEST(RunTrace, TextThatIsNoTraceNamesItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 score=0\npane 1: a\n", "line 2: no end line"},
        {"1 score=0 colour=3\npane 1: a\nend 1 0\n", "line 1: no field of a tick line: colour=3"},
        {"1 pane=a\nend 1 0\n", "line 1: no field of a tick line: pane=a"},
        {"2 score=0\n1 score=1\n", "line 2: tick 1 does not come after tick 2"},
        {"1 score=0\npane 2: a\n", "line 2: neither a tick nor a row that goes on from the last: "
                                   "pane"},
        {"1 score=0\npane 1: a\nend 1 0\n1 score=1\n", "line 4: text after the end line"},
        {"1 score=0\n3 score=1\npane 1: a b c\nend 2 0\n",
         "line 4: the run ends at tick 2, before tick 3"},
        {"1 score=0\npane 1: a\nend 2 0\n", "line 3: pane has no value for tick 2"},
        {"1 score=0\npane 1: a\nend 1 xyz\n", "line 3: the end line is \"end <ticks> <digest>\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RunTrace::parse(c.text, fields, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(RunTrace, ValuesWithBlanksAreRefused) {
    RunTrace t(fields);
    EXPECT_THROW(t.add({"1", "a b", "c"}), std::invalid_argument);
    // Too few values for the three fields throw the same exception as a value with a blank.
    EXPECT_THROW(t.add({"1", "a"}), std::invalid_argument);
}

} // namespace
