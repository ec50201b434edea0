#include "DisplayRestoreMarker.h"

#include <gtest/gtest.h>

namespace {

using display::DisplayHolder;

TEST(DisplayRestoreMarker, HoldersRoundTripAndGarbledTextIsRefused) {
    const std::string crtc = display::serialize(
        display::XCrtcConfig{63, 0, 0, 1, 70, {800, 600, 40000, 1056, 628}, {66}});
    const std::vector<DisplayHolder> holders = {{"4242 98765", crtc}, {"17 3", ""}};
    const std::string text = display::serialize(holders);
    EXPECT_EQ(display::parseHolders(text), holders);
    EXPECT_EQ(display::parseHolders(""), std::vector<DisplayHolder>{});

    for (const std::string& bad :
         {std::string("4242"), std::string("0 5"), std::string("-3 5"), std::string("3 -5"),
          std::string("4242 98765 1"), std::string("4242 98765|63 0 0"), std::string("x y"),
          text + ";", text + ";;17 3"}) {
        EXPECT_FALSE(display::parseHolders(bad)) << bad;
    }
}

// One process at a time reads and changes the marker; its own signal watcher included.
TEST(DisplayRestoreMarker, TheLockKeepsASecondLookOut) {
    {
        const display::DisplayRestoreMarker first(":5", 0);
        ASSERT_TRUE(first.locked());
        const display::DisplayRestoreMarker second(":5", 0);
        EXPECT_FALSE(second.locked());
    }
    const display::DisplayRestoreMarker again(":5", 0);
    EXPECT_TRUE(again.locked());
}

} // namespace
