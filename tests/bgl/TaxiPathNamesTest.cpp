// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/TaxiPathNames.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <sstream>

#include "DecodeFixture.h"

namespace qmr {
namespace {

using test::Decode;
using test::FacilityOf;

// ---------------------------------------------------------------------------
// The renaming as it was first written: every names list goes over every
// path of the airport. Slow on files of many layout records, but plain to
// check against the rules, so it is the oracle the grouped renaming must
// match exactly.

int64_t OracleIndexText(const std::string& text, int32_t limit) {
    if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return -1;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value < limit ? value : -1;
}

void OracleNamesList(const std::vector<std::string>& names, AirportEntry& entry) {
    const int32_t count = static_cast<int32_t>(names.size());
    std::vector<int32_t> chainEnd(static_cast<size_t>(count));
    for (int32_t i = count - 1; i >= 0; --i) {
        const int64_t next = OracleIndexText(names[static_cast<size_t>(i)], count);
        chainEnd[static_cast<size_t>(i)] = next > i ? chainEnd[static_cast<size_t>(next)] : i;
    }
    for (TaxiPathRecord& path : entry.TaxiPaths) {
        if (path.Kind != 0) continue;
        const int64_t index = OracleIndexText(path.Name, count);
        if (index >= 0) path.Name = names[static_cast<size_t>(chainEnd[static_cast<size_t>(index)])];
    }
    for (TaxiPathRecord& path : entry.TaxiPaths) {
        if (path.Kind != 1) continue;
        int64_t runway = -1;
        const auto parsed = std::from_chars(path.Name.data(), path.Name.data() + path.Name.size(), runway);
        if (parsed.ec != std::errc{} || runway < 0 || runway > entry.RunwayCount) continue;
        const bool valid = runway < entry.RunwayCount && runway < static_cast<int64_t>(entry.Runways.size());
        path.Name = "Runway " + (valid ? entry.Runways[static_cast<size_t>(runway)].PrimaryDesignator : std::string());
    }
}

// ---------------------------------------------------------------------------
// An airport written step by step, with the oracle's view of its paths kept
// beside it.

struct ModelAirport {
    mk::Airport Written;
    AirportEntry Expected;   // runways and paths only
    std::ostringstream Steps;  // what was written, for a failure's message
};

ModelAirport StartAirport(const std::string& ident) {
    ModelAirport a;
    a.Written.Ident = ident;
    a.Written.Records.push_back(mk::ReferencePointRecord(43.1, -76.1));
    return a;
}

void AddRunway(ModelAirport& a, int32_t number, int32_t code) {
    mk::RunwaySpec spec;
    spec.Latitude = 43.1;
    spec.Longitude = -76.1;
    spec.LengthFt = 3000;
    spec.Number = number;
    spec.DesignatorCode = code;
    a.Written.Records.push_back(mk::RunwayRecord(spec));
    AirportEntry& e = a.Expected;
    ++e.RunwayCount;
    e.Runways.resize(static_cast<size_t>(e.RunwayCount) + 1);
    e.Runways[static_cast<size_t>(e.RunwayCount) - 1].PrimaryDesignator = Designators(number, code).Primary;
    a.Steps << " runway " << number << "/" << code << ";";
}

// One ground layout record: path lists (each replacing the paths), then a
// names list when `names` is given.
struct LayoutStep {
    std::vector<std::vector<mk::TaxiPathSpec>> PathLists;
    std::optional<std::vector<std::string>> Names;
};

using Names = std::vector<std::string>;

LayoutStep Layout(std::vector<mk::TaxiPathSpec> paths, std::optional<Names> names) {
    return {{std::move(paths)}, std::move(names)};
}

LayoutStep NamesOnly(Names names) { return {{}, std::move(names)}; }

void AddLayout(ModelAirport& a, const LayoutStep& step) {
    std::vector<mk::GroundList> lists;
    a.Steps << " layout";
    for (const auto& paths : step.PathLists) {
        lists.push_back(mk::TaxiPathList(paths));
        a.Expected.TaxiPaths.clear();
        a.Steps << " paths";
        for (const auto& p : paths) {
            a.Expected.TaxiPaths.push_back({p.Kind, p.Start, p.End, std::to_string(p.NameIndex)});
            a.Steps << " " << p.Kind << ":" << p.NameIndex;
        }
        a.Expected.TaxiPathCount = static_cast<int32_t>(paths.size());
        a.Steps << ",";
    }
    if (step.Names) {
        lists.push_back(mk::TaxiNameList(*step.Names));
        OracleNamesList(*step.Names, a.Expected);
        a.Steps << " names " << testing::PrintToString(*step.Names);
    }
    a.Written.Records.push_back(mk::GroundLayoutRecord(lists));
    a.Steps << ";";
}

std::vector<std::string> PathNames(const AirportEntry& entry) {
    std::vector<std::string> names;
    for (const TaxiPathRecord& path : entry.TaxiPaths) names.push_back(path.Name);
    return names;
}

// ---------------------------------------------------------------------------

// The rules across several layout records of one airport, case by case.
TEST(TaxiPathNames, RenamesAcrossTheAirportsLayoutRecords) {
    struct Case {
        const char* What;
        std::vector<LayoutStep> Layouts;
        int RunwaysAfterFirst = 0;  // runway records between the first layout and the rest
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"a later list renames a name that is an index text again",
         {Layout({{0, 0, 0, 0}, {0, 0, 0, 1}}, Names{"3", "B"}), NamesOnly({"A", "X", "Y", "LATE"})},
         0, {"LATE", "B"}},
        {"an index text beyond the list's count waits for a longer list",
         {Layout({{0, 0, 0, 0}}, Names{"40"}), NamesOnly({"A"}), NamesOnly(Names(41, "Q"))}, 0, {"Q"}},
        {"paths of a later record are named only by later lists",
         {Layout({{0, 0, 0, 0}}, Names{"FIRST"}), Layout({{0, 0, 0, 0}, {0, 0, 0, 1}}, std::nullopt),
          NamesOnly({"1", "SECOND"})},
         0, {"SECOND", "SECOND"}},
        {"a record without a names list leaves the index texts", {Layout({{0, 0, 0, 0}}, std::nullopt)}, 0, {"0"}},
        {"names that end at one index move on together",
         {Layout({{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 2}}, Names{"5", "5", "C"}),
          NamesOnly({"0", "1", "2", "3", "4", "FIVE"})},
         0, {"FIVE", "FIVE", "C"}},
        {"a runway path is named once its runway is decoded, by the list after it",
         {Layout({{1, 0, 0, 1}, {1, 0, 0, 2}, {1, 0, 0, 0}}, Names{}), NamesOnly({})},
         2, {"Runway 14", "Runway ", "Runway "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ModelAirport a = StartAirport("KTST");
        if (c.RunwaysAfterFirst == 0) AddRunway(a, 9, 1);
        for (size_t i = 0; i < c.Layouts.size(); ++i) {
            AddLayout(a, c.Layouts[i]);
            if (i == 0)
                for (int r = 0; r < c.RunwaysAfterFirst; ++r) AddRunway(a, r == 0 ? 9 : 14, r == 0 ? 1 : 0);
        }
        const auto d = Decode(FacilityOf({a.Written}));
        ASSERT_EQ(d->Count, 1);
        EXPECT_EQ(PathNames(d->Db[0]), c.Expected);
        EXPECT_EQ(PathNames(a.Expected), c.Expected) << "the oracle disagrees with the case";
    }
}

// A name kept for a later list is written when the records end at damage too.
TEST(TaxiPathNames, WritesKeptNamesWhenTheRecordsEndDamaged) {
    ModelAirport a = StartAirport("KCUT");
    // Path 0 takes "7", the text of an index a longer list could rename.
    AddLayout(a, Layout({{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 2}}, Names{"7", "1"}));
    AddLayout(a, NamesOnly({"A", "B", "C"}));
    mk::FacilityLayout layout;
    const mk::Bytes whole = FacilityOf({a.Written}, &layout);
    // The second names list loses half of its third name; its first two
    // still apply.
    const int32_t second = layout.RecordPositions[0][0][2];
    const auto d = Decode(mk::Bytes(whole.begin(), whole.begin() + second + 16 + 2 * 8 + 4));
    EXPECT_EQ(d->End, WalkEnd::Damaged);
    ASSERT_EQ(d->Count, 1);
    EXPECT_EQ(PathNames(d->Db[0]), (Names{"7", "B", "2"}));
}

// Generated airports of many layout records, names lists with chains,
// index texts that are renamed again, runway paths waiting for runways
// decoded later, and paths replaced between lists: the decoder's names are
// the oracle's, path for path.
TEST(TaxiPathNames, MatchesTheOneListAtATimeRenaming) {
    std::mt19937 random(20240611);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto nameIndex = [&]() -> int32_t {
        switch (below(12)) {
            case 0: return -1 - below(3);
            case 1: return 32766 + below(3);  // the largest index a list can hold, and beyond
            case 2: return 100 + below(50);
            default: return below(10);
        }
    };
    auto nameText = [&](int count) -> std::string {
        switch (below(10)) {
            case 0: return "0" + std::to_string(below(5));  // not written as an index is
            case 1: return "-" + std::to_string(below(3));
            case 2: return std::string(1, static_cast<char>('A' + below(26))) + std::to_string(below(10));
            case 3: return below(2) ? "" : "TAXIWAY8";
            case 4: return std::to_string(32766 + below(2));
            default: return std::to_string(below(count + 4));  // chains, and texts for longer lists
        }
    };

    for (int file = 0; file < 4; ++file) {
        std::vector<ModelAirport> airports;
        for (int n = 0; n < 60; ++n) {
            ModelAirport a = StartAirport("K" + std::to_string(100 * file + n));
            const int steps = 1 + below(14);
            for (int s = 0; s < steps; ++s) {
                if (below(5) == 0) {
                    AddRunway(a, 1 + below(36), below(5));
                    continue;
                }
                LayoutStep step;
                const int pathLists = below(4) == 0 ? 1 + below(2) : 0;
                for (int l = 0; l < pathLists; ++l) {
                    std::vector<mk::TaxiPathSpec> paths(static_cast<size_t>(below(14)));
                    for (auto& p : paths) {
                        const int kind = below(8);
                        p = {kind < 5 ? 0 : kind - 4, below(10), below(10), kind >= 5 && below(2) ? below(5) : nameIndex()};
                    }
                    step.PathLists.push_back(std::move(paths));
                }
                if (below(6) != 0) {
                    const int count = below(4) == 0 ? below(40) : below(9);
                    std::vector<std::string> names(static_cast<size_t>(count));
                    for (auto& name : names) name = nameText(count);
                    step.Names = std::move(names);
                }
                AddLayout(a, step);
            }
            airports.push_back(std::move(a));
        }
        std::vector<mk::Airport> written;
        for (const ModelAirport& a : airports) written.push_back(a.Written);
        const auto d = Decode(FacilityOf(written));
        ASSERT_EQ(d->End, WalkEnd::Complete);
        ASSERT_EQ(d->Count, static_cast<int32_t>(airports.size()));
        for (size_t i = 0; i < airports.size(); ++i) {
            const AirportEntry& got = d->Db[i];
            const AirportEntry& want = airports[i].Expected;
            SCOPED_TRACE(got.Ident + ":" + airports[i].Steps.str());
            ASSERT_EQ(got.TaxiPathCount, want.TaxiPathCount);
            EXPECT_EQ(PathNames(got), PathNames(want));
        }
    }
}

}  // namespace
}  // namespace qmr
