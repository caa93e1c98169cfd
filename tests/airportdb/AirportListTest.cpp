// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportList.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

TEST(AirportList, ItemsAreIdentAndNameInDatabaseOrder) {
    std::vector<AirportEntry> db(3);
    db[0].Ident = "KSYR";
    db[0].Name = "SYRACUSE HANCOCK INTL";
    db[1].Ident = "EGLL ";
    db[1].Name = "";
    EXPECT_EQ(Fill_Airport_List(db, 2), (std::vector<std::string>{"KSYR (SYRACUSE HANCOCK INTL)", "EGLL  ()"}));
    EXPECT_TRUE(Fill_Airport_List(db, 0).empty());
}

TEST(AirportList, SortsByUpperCasedBytesThenRawBytes) {
    std::vector<std::string> items = {"b (X)", "KAAA (Z)", "\xc9GLL (E)", "A (Y)", "a (Y)", "Z (Z)", "e\xe9 (E)",
                                      "E\xc9 (E)", "KAAA (Z)"};
    SortAirportItems(items);
    EXPECT_EQ(items, (std::vector<std::string>{"A (Y)", "a (Y)", "b (X)", "E\xc9 (E)", "e\xe9 (E)", "KAAA (Z)",
                                               "KAAA (Z)", "Z (Z)", "\xc9GLL (E)"}));
}

}  // namespace
}  // namespace qmr
