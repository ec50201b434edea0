/*
 * Tests the game's number, random, text and colour helpers: rounding half to even, narrowing that
 * raises error 6 on overflow, reading numbers from text the way an input box holds them, writing
 * numbers back with a decimal point, tick and time differences across a wrap, a repeatable seeded
 * random sequence, Windows-1252 text and colours with red in the low byte. Each test calls the
 * helpers and compares their results. The clock-seed test also installs a ManualClock for each
 * draw and removes it again.
 */
#include "Ansi.h"
#include "Clock.h"
#include "Color.h"
#include "ManualClock.h"
#include "Numbers.h"
#include "Random.h"
#include "VbError.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

// Halves go to the nearest even whole number, so 2.5 gives 2, 7.5 gives 8 and -1.5 gives -2;
// values just off the half round the ordinary way.
TEST(Numbers, RoundsHalvesToEven) {
    struct Case {
        double in, out;
    };
    for (const Case c : {Case{0.5, 0},
                         {1.5, 2},
                         {2.5, 2},
                         {-0.5, 0},
                         {-1.5, -2},
                         {-2.5, -2},
                         {16.5, 16},
                         {7.5, 8},
                         {6.5, 6},
                         {2.4999, 2},
                         {2.5001, 3}}) {
        EXPECT_EQ(num::roundHalfEven(c.in), c.out) << c.in;
    }
}

TEST(Numbers, NarrowingOverflowRaisesError6) {
    // 32767.4 rounds to 32767, and -32768.5 rounds half-even to -32768, so both stay in range;
    // 32767.5 rounds to 32768, one past the top, so it must throw error 6.
    EXPECT_EQ(num::toInteger(32767.4), 32767);
    EXPECT_EQ(num::toInteger(-32768.5), -32768);
    try {
        num::toInteger(32767.5);
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    // 2147483648 is one above INT32_MAX and must throw, while -2147483648 is exactly INT32_MIN and
    // fits.
    EXPECT_THROW(num::toLong(2147483648.0), VbError);
    EXPECT_EQ(num::toLong(-2147483648.0), INT32_MIN);
}

TEST(Numbers, LeadingNumberOfText) {
    struct Case {
        const char* in;
        double out;
    };
    // Only the leading part that forms a number counts, and 0 when there is none: "1e" reads as 1
    // because the exponent has no digits, and "1.2.3" stops at the second point.
    for (const Case c : {Case{"", 0},
                         {"abc", 0},
                         {"12abc", 12},
                         {"  -3.5x", -3.5},
                         {"7.5", 7.5},
                         {"+4", 4},
                         {"1e3", 1000},
                         {"1e", 1},
                         {".5", 0.5},
                         {"-", 0},
                         {"1.2.3", 1.2}}) {
        EXPECT_DOUBLE_EQ(num::leadingNumber(c.in), c.out) << c.in;
    }
}

TEST(Numbers, TextOfNumberHasNoLeadingBlank) {
    EXPECT_EQ(num::toText(42.0), "42");
    EXPECT_EQ(num::toText(-7), "-7");
    EXPECT_EQ(num::toText(2.5), "2.5");
}

TEST(Numbers, WholeTextIsANumberAsAnInputBoxHoldsIt) {
    struct Case {
        const char* in;
        bool number;
    };
    // Unlike leadingNumber, the whole text must be a number, with only blanks or tabs around it:
    // "7." passes, while "1e", "0x10", "1d3" and "1,5" fail.
    for (const Case c : {Case{"12", true},
                         {" -3.5 ", true},
                         {"\t+.5\t", true},
                         {"7.", true},
                         {"1e5", true},
                         {"2E-3", true},
                         {"", false},
                         {" ", false},
                         {".", false},
                         {"-", false},
                         {"1e", false},
                         {"12a", false},
                         {"1.2.3", false},
                         {"1 2", false},
                         {"0x10", false},
                         {"1d3", false},
                         {"1,5", false}}) {
        EXPECT_EQ(num::isNumber(c.in), c.number) << c.in;
    }
}

TEST(NumbersUnderLocale, TextsTakeADecimalPointWhateverTheLocale) {
    // Each value must come back exactly through leadingNumber, so the text has to carry enough
    // digits.
    for (const double v : {2.5, -0.25, 1234.5678, 1e-7, 0.1}) {
        const std::string text = num::toText(v);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find(','), std::string::npos);
        EXPECT_NE(text.find_first_of(".e"), std::string::npos);
        EXPECT_EQ(num::leadingNumber(text), v);
        EXPECT_TRUE(num::isNumber(text));
    }
    EXPECT_EQ(num::toText(2.5), "2.5");
    EXPECT_EQ(num::toText(1e20), "1e+20");
    EXPECT_EQ(num::toText(1234567.0), "1234567");
    // A comma ends the number instead of acting as a decimal separator.
    EXPECT_EQ(num::leadingNumber("1,5"), 1);
    EXPECT_FALSE(num::isNumber("1,5"));
}

TEST(Numbers, TickAndTimeDifferencesSurviveTheWrap) {
    // 0xFFFFFFF6 is 10 below the wrap, so 10 ticks after the wrap the counter reads 10 and the
    // difference is 20 in unsigned arithmetic.
    EXPECT_EQ(num::tickDelta(10u, 0xFFFFFFF6u), 20u);
    // From 86399 seconds to 2 seconds crosses the 86400-second day, giving 3.
    EXPECT_DOUBLE_EQ(num::secondsSince(86399.0, 2.0), 3.0);
    EXPECT_DOUBLE_EQ(num::secondsSince(10.0, 15.0), 5.0);
}

TEST(Random, SeededSequenceRepeatsAndStaysBelowOne) {
    Random& r = Random::instance();
    r.seed(7);
    const float a = Rnd(), b = Rnd();
    r.seed(7);
    EXPECT_EQ(Rnd(), a);
    EXPECT_EQ(Rnd(), b);
    // A queued value is returned by the next Rnd call.
    r.queue(0.25f);
    EXPECT_EQ(Rnd(), 0.25f);
    for (int i = 0; i < 100000; ++i) {
        const float v = Rnd();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

// On a test clock each run plays the same game: the seed from the clock is the clock's.
TEST(Random, TheSeedFromTheClockFollowsTheClockInForce) {
    // The ManualClock lives on this lambda's stack, so it is uninstalled before the lambda
    // returns.
    const auto draws = [](std::uint32_t ticks) {
        ManualClock clock(ticks);
        Clock::install(&clock);
        Random::instance().seedFromClock();
        std::vector<float> v{Rnd(), Rnd(), Rnd()};
        Clock::install(nullptr);
        return v;
    };
    EXPECT_EQ(draws(5000), draws(5000));
    // Seeds one tick apart must give different draws.
    EXPECT_NE(draws(5000), draws(5001));
}

TEST(Ansi, Windows1252RoundTripsEveryByte) {
    std::string all;
    // The loop starts at 1 so the string holds no NUL; every byte from 1 to 255 must survive the
    // round trip.
    for (int i = 1; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    EXPECT_EQ(ansi::fromQString(ansi::toQString(all)), all);
    EXPECT_EQ(ansi::toQString("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(ansi::toQString("\xE9"), QString(QChar(0xE9)));
    // A character outside the code page comes back as '?'.
    EXPECT_EQ(ansi::fromQString(QString(QChar(0x4E2D))), "?");
}

TEST(Color, LowByteIsRed) {
    // The number is read as 0xBBGGRR: 255 is red, 65280 (0xFF00) is green and 16711680 (0xFF0000)
    // is blue.
    EXPECT_EQ(color::toQColor(255), QColor(255, 0, 0));
    EXPECT_EQ(color::toQColor(65280), QColor(0, 255, 0));
    EXPECT_EQ(color::toQColor(16711680), QColor(0, 0, 255));
    EXPECT_EQ(color::fromQRgb(qRgb(1, 2, 3)), 0x030201);
}
