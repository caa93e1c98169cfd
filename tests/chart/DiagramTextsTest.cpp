// SPDX-License-Identifier: GPL-3.0-or-later
// The Diagram style's texts.
#include "chart/DiagramTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qmr::chart {
namespace {

// Checks the functions that turn airport and airspace records into a diagram's printed words,
// comparing each result with its exact text. Every test builds a small record and changes one
// field or two between checks, so later expectations depend on the values set before them.
TEST(DiagramTexts, NumbersLengthsAndTheVariation) {
    // The lowest int64_t has no positive counterpart, so a grouping that first negates its input
    // would overflow on the last pair.
    const std::pair<int64_t, const char*> grouped[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {13016, "13,016"}, {-1234567, "-1,234,567"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : grouped) EXPECT_EQ(GroupThousands(value), text);

    RunwayRecord r;
    r.LengthFt = 9013;
    r.WidthFt = 150;
    EXPECT_EQ(RunwaySizeText(r), "9,013 \xD7 150 ft");
    // A width of zero drops the width part and keeps the length; a negative length leaves no text.
    r.WidthFt = 0;
    EXPECT_EQ(RunwaySizeText(r), "9,013 ft");
    r.LengthFt = -5;
    EXPECT_EQ(RunwaySizeText(r), "");

    // The letter follows the rounded value: -0.04 rounds to 0.0 and gets neither W nor a minus
    // sign, while -179.99 rounds up to 180.0 and keeps its W. NaN gives an empty text.
    const std::pair<double, const char*> variations[] = {
        {-12.94, "VAR 12.9\xB0 W"}, {5.4, "VAR 5.4\xB0 E"}, {0.04, "VAR 0.0\xB0"}, {-0.04, "VAR 0.0\xB0"},
        {0.25, "VAR 0.2\xB0 E"},  // halves to even
        {-179.99, "VAR 180.0\xB0 W"}, {std::nan(""), ""}};
    for (const auto& [degrees, text] : variations) EXPECT_EQ(VariationText(degrees), text) << degrees;

    // No padding zeros, no exponent and, unlike GroupThousands, no comma in 1000.
    for (const auto& [value, text] : std::initializer_list<std::pair<double, const char*>>{
             {0.25, "0.25"}, {2, "2"}, {0.001, "0.001"}, {1000, "1000"}})
        EXPECT_EQ(ShortDecimal(value), text);
}

TEST(DiagramTexts, TheTitleBlocksLines) {
    AirportEntry a;
    EXPECT_EQ(ElevationText(a), "") << "no runway, no elevation";
    a.Runways = {{}, {}, {}};
    a.Runways[0].ElevationFt = 407;
    a.Runways[1].ElevationFt = 421;
    a.Runways[2].ElevationFt = 9000;  // the spare element, not a runway
    a.RunwayCount = 2;
    EXPECT_EQ(ElevationText(a), "ELEV 421 FT");

    a.FreqCenter = "134.2";
    a.FreqTower = "120.3";
    a.FreqAtis = "118.55";
    a.FreqDeparture = "124";
    const std::vector<std::pair<std::string, std::string>> rows = FrequencyRows(a);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"ATIS", "118.55"}, {"TWR", "120.3"}, {"DEP CON", "124"}, {"CTR", "134.2"}};
    EXPECT_EQ(rows, expected);
    // The scenery's others beside their service, two a row, a repeated one
    // once, then the services without a field; and a row saying when the
    // others are not known.
    a.OtherFrequencies = {{3, "122.95"}, {9, "125.1"}, {9, "124"}, {9, "126.8"}, {2, "122.9"}, {6, "119.1"}};
    // 124 repeats the departure field and is dropped, so 125.1 fills that row and 126.8 moves to
    // one with an empty label. MULTICOM precedes UNICOM although its entry comes later in the
    // list.
    EXPECT_EQ(FrequencyRows(a), (std::vector<std::pair<std::string, std::string>>{{"ATIS", "118.55"},
                                                                                {"TWR", "120.3  119.1"},
                                                                                {"DEP CON", "124  125.1"},
                                                                                {"", "126.8"},
                                                                                {"CTR", "134.2"},
                                                                                {"MULTICOM", "122.9"},
                                                                                {"UNICOM", "122.95"}}));
    a.OtherFrequencies.clear();
    expected.push_back({kFrequenciesNotRead, ""});
    EXPECT_EQ(FrequencyRows(a, /*complete=*/false), expected);

    const auto width = [](const std::string& t) { return double(t.size()); };
    // With one unit a character, "INTERNATIONAL AIRPORT" is 21 wide, one over the limit, so it
    // breaks.
    EXPECT_EQ(WrapWords("SYRACUSE HANCOCK INTERNATIONAL AIRPORT", 20, width),
              (std::vector<std::string>{"SYRACUSE HANCOCK", "INTERNATIONAL", "AIRPORT"}));
    // A word wider than the limit stays whole on its own line, and runs of spaces yield no empty
    // words.
    EXPECT_EQ(WrapWords("  A  VERYVERYVERYLONGWORD B ", 5, width),
              (std::vector<std::string>{"A", "VERYVERYVERYLONGWORD", "B"}));
    EXPECT_TRUE(WrapWords("", 5, width).empty());
}

TEST(DiagramTexts, AnAirspacesClassLimitsAndFrequencies) {
    AirspaceRecord b;
    b.ClassName = "Airspace Class B";
    b.LowerLimit = 3000;
    b.UpperLimit = 7000;
    b.Frequencies = "120.5 Mhz  124.05 Mhz  ";
    // The literal is split after \x96 because a hex escape would otherwise take in the digits of
    // 7000.
    EXPECT_EQ(AirspaceLabelLines(b), (std::vector<std::string>{"B 3000\x96" "7000", "120.5 124.05"}));
    AirspaceRecord c;
    c.ClassName = "Airspace Class C";
    c.UpperLimit = 4000;
    EXPECT_EQ(AirspaceLabelLines(c), (std::vector<std::string>{"C SFC\x96" "4000"}));
}

}  // namespace
}  // namespace qmr::chart
