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

AirportEntry Entry(const std::string& ident, const std::string& name, double lat, double lon) {
    AirportEntry e;
    e.Ident = ident;
    e.Name = name;
    e.Latitude = lat;
    e.Longitude = lon;
    return e;
}

// The entries and the spare, empty one after them.
std::vector<AirportEntry> Database(std::vector<AirportEntry> entries) {
    entries.emplace_back();
    return entries;
}

TEST(AirportList, LookupComparesTheItemTextExactlyAndKeepsTheLastMatch) {
    auto db = Database({Entry("KAAA", "ONE", 1, 1), Entry("KAAA", "ONE", 2, 2), Entry("KBBB", "CAF\xc9", 3, 3),
                        Entry("KAAA", "ONE ", 4, 4)});
    const int32_t count = int32_t(db.size()) - 1;
    const AirportEntry* match = Find_Airport(db, count, "KAAA (ONE)");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Latitude, 2);
    match = Find_Airport(db, count, "KBBB (CAF\xc9)");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Latitude, 3);
    // No match of another case, of the UTF-8 form, or with a blank lost.
    for (const char* text : {"kaaa (ONE)", "KBBB (CAF\xc3\x89)", "KAAA (ONE) ", "KAAA", ""})
        EXPECT_FALSE(Find_Airport(db, count, text)) << text;
    // The spare entry after the valid ones is never matched; a count below 0 matches nothing.
    auto spare = Database({Entry("KAAA", "ONE", 1, 1)});
    spare.back() = Entry("KZZZ", "SPARE", 9, 9);
    EXPECT_FALSE(Find_Airport(spare, 1, "KZZZ (SPARE)"));
    EXPECT_FALSE(Find_Airport(spare, -1, "KAAA (ONE)"));
}

TEST(AirportList, ItemsWithAnIdentifierCaseIgnoredEachOnceInListOrder) {
    std::vector<AirportEntry> db = {Entry("KDUP", "TWIN", 1, 1), Entry("kdup", "LOWER", 2, 2), Entry("KDUP", "TWIN", 3, 3),
                                    Entry("KSYR", "ONE", 4, 4), Entry("KDUP", "BEYOND", 5, 5)};
    const std::vector<std::string> dup = {"kdup (LOWER)", "KDUP (TWIN)"};
    EXPECT_EQ(ItemsWithIdent(db, 4, "KDUP"), dup);  // the fifth entry is past the count
    EXPECT_EQ(ItemsWithIdent(db, 4, "Kdup"), dup);
    EXPECT_EQ(ItemsWithIdent(db, 4, "KSYR"), std::vector<std::string>{"KSYR (ONE)"});
    EXPECT_TRUE(ItemsWithIdent(db, 4, "KSY").empty());
    EXPECT_TRUE(ItemsWithIdent(db, 4, "").empty());
    EXPECT_TRUE(ItemsWithIdent(db, -3, "KDUP").empty());
    EXPECT_EQ(ItemsWithIdent(db, 99, "KDUP").size(), 3u);  // a count beyond the list is cut to it
}

}  // namespace
}  // namespace qmr
