// SPDX-License-Identifier: GPL-3.0-or-later
#include "simlink/LiveAircraft.h"

#include <gtest/gtest.h>


namespace qmr::simlink {
namespace {

// Units 0 takes the word as sixteenths of a millibar, rounded to a whole number: 16211 / 16 =
// 1013.1875 gives 1013. Units 1 gives inches of mercury to two places, and the two other unit
// values tried give no setting.
TEST(AircraftValues, PressureConvertsByUnits) {
    const struct {
        uint16_t Raw;
        uint8_t Units;
        std::optional<double> Setting;
        const char* Caption;
    } cases[] = {
        {16211, 0, 1013, "Altimeter: 1013"},
        {16211, 1, 29.92, "Altimeter: 29.92"},
        {16200, 0, 1012, "Altimeter: 1012"},  // 1012.5 to even
        {16200, 1, 29.9, "Altimeter: 29.9"},
        {16216, 0, 1014, "Altimeter: 1014"},  // 1013.5 to even
        {0, 1, 0, "Altimeter: 0"},
        {65535, 0, 4096, "Altimeter: 4096"},
        {16211, 2, std::nullopt, nullptr},
        {16211, 255, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        const auto setting = AltimeterFromWord(c.Raw, c.Units);
        EXPECT_EQ(setting, c.Setting) << c.Raw << " " << int(c.Units);
        // The rows without a setting carry a null caption, which must not reach the string
        // comparison.
        if (setting) {
            EXPECT_EQ(AltimeterCaption(*setting), c.Caption);
        }
    }
    EXPECT_EQ(AltimeterCaption(29.92, ","), "Altimeter: 29,92");
    EXPECT_EQ(AltimeterCaption(29.92, "\u066B"), "Altimeter: 29\u066B92");  // Arabic, two bytes
    EXPECT_EQ(AltimeterCaption(1013, ","), "Altimeter: 1013");
}

// The word is a signed fraction of a turn, 2^32 to the circle: 268435456 is 2^28, a sixteenth of a
// turn or 22.5 degrees, and the tie goes to 22.
TEST(AircraftValues, HeadingIsReadSignedAndRoundedToEven) {
    const struct {
        int32_t Word;
        int16_t Heading;
    } cases[] = {
        {0, 0},
        {1073741824, 90},
        {-1073741824, -90},  // three quarters of a turn
        {INT32_MIN, -180},
        {INT32_MAX, 180},
        {268435456, 22},     // 22.5 to even
        {805306368, 68},     // 67.5 to even
        {-268435456, -22},
    };
    for (const auto& c : cases) EXPECT_EQ(HeadingFromWord(c.Word), c.Heading) << c.Word;
}

TEST(AircraftValues, PositionWordsScale) {
    EXPECT_DOUBLE_EQ(LatitudeFromWord(10001750), 90.0);
    EXPECT_DOUBLE_EQ(LatitudeFromWord(-5000875), -45.0);
    EXPECT_DOUBLE_EQ(LongitudeFromWord(1073741824), 90.0);
    EXPECT_DOUBLE_EQ(LongitudeFromWord(INT32_MIN), -180.0);
    // Compared exactly, so multiplying before dividing is part of what is checked.
    EXPECT_EQ(LatitudeFromWord(4792079), 4792079 * 90.0 / 10001750);
}

}  // namespace
}  // namespace qmr::simlink
