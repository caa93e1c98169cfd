// SPDX-License-Identifier: GPL-3.0-or-later
// The frequencies file beside the database: what it lists, and that it is
// taken only for its own database and airport, whole.
#include "airportdb/AirportFrequencies.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

const std::vector<ListedFrequencies> kListed{
    {0, "KAAA", {}},  // nothing beyond the fields: not listed
    {1, "KIND", {{8, "119.05"}, {8, "127.15"}, {9, "123.95"}}},
    {4, "KHAF", {{4, "122.8"}}},
};

TEST(AirportFrequencies, AnAirportsListFromTheFileOfItsDatabase) {
    const std::vector<uint8_t> file = EncodeFrequenciesFile(8818, 5, kListed);
    EXPECT_EQ(FindOtherFrequencies(file, 8818, 5, 1, "KIND"), kListed[1].Frequencies);
    EXPECT_EQ(FindOtherFrequencies(file, 8818, 5, 4, "KHAF"), kListed[2].Frequencies);
    EXPECT_EQ(FindOtherFrequencies(file, 8818, 5, 0, "KAAA"), std::vector<ComFrequency>{}) << "listed: none";
    EXPECT_EQ(FindOtherFrequencies(file, 8818, 5, 3, "KZZZ"), std::vector<ComFrequency>{});
    // Another database, another airport at that record: not known.
    EXPECT_FALSE(FindOtherFrequencies(file, 8819, 5, 1, "KIND"));
    EXPECT_FALSE(FindOtherFrequencies(file, 8818, 6, 1, "KIND"));
    EXPECT_FALSE(FindOtherFrequencies(file, 8818, 5, 1, "KINX"));
}

TEST(AirportFrequencies, AFileCutOrLengthenedAnywhereIsNotTaken) {
    const std::vector<uint8_t> file = EncodeFrequenciesFile(8818, 5, kListed);
    for (size_t length = 0; length < file.size(); ++length)
        EXPECT_FALSE(FindOtherFrequencies({file.begin(), file.begin() + std::ptrdiff_t(length)}, 8818, 5, 4, "KHAF"))
            << length;
    std::vector<uint8_t> longer = file;
    longer.push_back(0);
    EXPECT_FALSE(FindOtherFrequencies(longer, 8818, 5, 4, "KHAF"));
    // Every byte changed in turn: no crash, and never another airport's list.
    for (size_t at = 0; at < file.size(); ++at) {
        std::vector<uint8_t> changed = file;
        changed[at] ^= 0xFF;
        const auto found = FindOtherFrequencies(changed, 8818, 5, 4, "KHAF");
        if (found && !found->empty()) {
            EXPECT_EQ(found->size(), 1u) << at;
        }
    }
}

}  // namespace
}  // namespace qmr
