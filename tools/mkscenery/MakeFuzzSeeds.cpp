// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the decoders' fuzz targets:
//   qmr-fuzz-seeds DIR   writes DIR/facility/* and DIR/magdec/*
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/CommandLine.h"
#include "common/FileSizeSignal.h"
#include "mkscenery/SceneryWriter.h"

namespace fs = std::filesystem;
using namespace qmr::mk;

namespace {

// Builds facility and magdec files in memory and saves them as starting inputs for the decoders'
// fuzz targets. Most facility seeds begin as a fresh TwoBlocks result, in which main changes one
// or two things, such as a size, a count or the airspace section, before WriteFacility turns it
// into bytes. The builders use no random or outside data, so each run hands the writers the same
// input. The folders must exist before the first Save, which does not create them. A failed Save
// clears a shared flag, so the remaining seeds are still tried and the exit code is 1.
bool Save(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The order of the records matters to main: it damages Records[1], the name, and replaces
// Records.back(), the ground layout. A record inserted before the name or added at the end would
// change what those seeds test.
Airport FullAirport(const std::string& ident) {
    Airport a;
    a.Ident = ident;
    a.Records.push_back(ReferencePointRecord(43.1112, -76.1063));
    a.Records.push_back(NameRecord("Syracuse Hancock"));
    a.Records.push_back(ComRecord(6, FrequencyWord(118.3)));
    a.Records.push_back(ComRecord(1, 0x0121A000));
    RunwaySpec runway;
    runway.Latitude = 43.11;
    runway.Longitude = -76.10;
    runway.TrueHeading = 280;
    runway.LengthFt = 9003;
    runway.WidthFt = 150;
    runway.ElevationM = 128;
    runway.Number = 28;
    runway.DesignatorCode = 1;
    a.Records.push_back(RunwayRecord(runway));
    IlsSpec ils;
    ils.Latitude = 43.11;
    ils.Longitude = -76.12;
    ils.TrueCourse = 280;
    ils.FrequencyWord = FrequencyWord(110.3);
    ils.Name = "ISYR";
    a.Records.push_back(IlsRecord(ils));
    a.Records.push_back(Record{0x00010003, Bytes(8, 0), std::nullopt});
    a.Records.push_back(GroundLayoutRecord({
        TaxiPointList({{1, 0, 0}, {2, -120.5f, 33.2f}, {1, 300, -40}}),
        ParkingList({{10, 20, 15, 12, 5, 3}, {-30, 5, 18, 0, 2, 1}}),
        TaxiPathList({{0, 0, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 0, 1}}),
        TaxiNameList({"A", "B1"}),
    }));
    return a;
}

// Airspace around the first airport (43.1112, -76.1063): a circle, a
// polygon with arcs and frequencies, a stepped-over node, and a box that
// does not contain the airport.
Bytes AirspaceAroundSyr() {
    AirspaceNode skipped;
    skipped.Type = 0x00030001;
    skipped.Raw = Bytes(12, 0);
    AirspaceSection s;
    s.Nodes.push_back(skipped);
    // Both boxes in this group hold the airport: the first spans latitudes 42.9 to 43.3 and
    // longitudes -76.4 to -75.8, around 43.1112, -76.1063. A lookup for that position therefore
    // has to go on to the shapes inside.
    s.Nodes.push_back(AirspaceGroup({
        BoundaryNode({AirspaceBoxRecord(42.9, -76.4, 43.3, -75.8), AirspaceNameRecord("SYRACUSE CLASS C"),
                      AirspacePointRecord(kAirspaceCentre, 43.1112, -76.1063), AirspaceCircleRecord(5, 0, 4000)}),
        BoundaryNode({AirspaceBoxRecord(42.0, -77.0, 44.0, -75.0), BoundaryStartRecord(42.5, -76.5, 1500, 10000),
                      AirspacePointRecord(kAirspaceLineEnd, 43.5, -76.5),
                      AirspacePointRecord(kAirspaceCentre, 43.1, -76.1),
                      AirspacePointRecord(kAirspaceClockwiseArc, 43.5, -75.5),
                      AirspacePointRecord(kAirspaceCounterClockwiseArc, 42.5, -75.5),
                      AirspaceFrequencyRecord(FrequencyWord(124.05), "SYRACUSE APPROACH"),
                      AirspaceFrequencyRecord(0x0121A000, "SYRACUSE CENTER")}),
    }));
    s.Nodes.push_back(AirspaceGroup({BoundaryNode({AirspaceBoxRecord(10, 10, 11, 11),
                                                   AirspacePointRecord(kAirspaceCentre, 10.5, 10.5),
                                                   AirspaceCircleRecord(3, 0, 2500)})}));
    return WriteAirspaceSection(s);
}

// Group containers that hold nothing, each followed by the next, then
// boundary nodes around the first airport at the top level, outside every
// group; and one group whose container's size leaves its last node out.
Bytes GroupsOutsideContainers() {
    AirspaceSection s;
    for (int i = 0; i < 200; ++i) s.Nodes.push_back(AirspaceGroup({}));
    const AirspaceNode around = BoundaryNode({AirspaceBoxRecord(42.9, -76.4, 43.3, -75.8),
                                              AirspacePointRecord(kAirspaceCentre, 43.1112, -76.1063),
                                              AirspaceCircleRecord(5, 0, 4000)});
    for (int i = 0; i < 3; ++i) s.Nodes.push_back(around);
    AirspaceNode shortGroup = AirspaceGroup({around, around});
    // Comes to 96, where both nodes would need 8 + 2 * 88 = 184. The second node thus starts
    // exactly where the group claims to end.
    shortGroup.Size = 8 + 88;  // its kind and zero words and the first node (16 + 3 * 24 bytes)
    s.Nodes.push_back(shortGroup);
    return WriteAirspaceSection(s);
}

// One airport whose taxi paths are renamed by many layout records, each
// ending with a names list: empty lists, lists that move the paths from one
// index text to another and back, and runway records between them.
Airport ManyNamesLists() {
    Airport a;
    a.Ident = "KNMS";
    a.Records.push_back(ReferencePointRecord(43.1112, -76.1063));
    std::vector<TaxiPathSpec> paths;
    // Every sixth path has 1 as its first number and i / 6 as its last; the others have 0 and i %
    // 4. So i = 12 gives {1, 12, 13, 2} and i = 13 gives {0, 13, 14, 1}.
    for (int i = 0; i < 48; ++i) paths.push_back({i % 6 == 0 ? 1 : 0, i, i + 1, i % 6 == 0 ? i / 6 : i % 4});
    // The first two names are equal on purpose of the index: entries 0 and 1 differ as numbers but
    // give the same text.
    a.Records.push_back(GroundLayoutRecord({TaxiPathList(paths), TaxiNameList({"1", "1", "3", "40"})}));
    RunwaySpec runway;
    runway.Latitude = 43.11;
    runway.Longitude = -76.10;
    runway.LengthFt = 5000;
    for (int i = 0; i < 120; ++i) {
        // Runs for i = 0, 15, 30 up to 105, giving runway numbers 1 to 8. Those values of i are
        // also multiples of 3, so each runway record comes right before an empty names list.
        if (i % 15 == 0) {
            runway.Number = 1 + i / 15;
            a.Records.push_back(RunwayRecord(runway));
        }
        switch (i % 3) {
            case 0: a.Records.push_back(GroundLayoutRecord({TaxiNameList({})})); break;
            case 1: a.Records.push_back(GroundLayoutRecord({TaxiNameList({"X", "0"})})); break;
            default: a.Records.push_back(GroundLayoutRecord({TaxiNameList({"1", "1"})})); break;
        }
    }
    return a;
}

// Returns a new Facility on each call, so a change made for one seed does not reach the next.
Facility TwoBlocks() {
    Facility f;
    f.Blocks.resize(2);
    f.Blocks[0].Airports = {FullAirport("KSYR"), FullAirport("KAAA")};
    f.Blocks[1].Airports = {FullAirport("KBBB")};
    f.AirspaceSection = Bytes(16, 0);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    qmr::TreatFileSizeLimitAsWriteFailure();
    CLI::App app("", "qmr-fuzz-seeds");
    qmr::cli::SetUpProgram(app, "Writes the seed corpora of the decoders' fuzz targets: DIR/facility/* and "
                                "DIR/magdec/*.");
    std::string folder;
    app.add_option("DIR", folder, "the fuzz corpus folder")->required();
    // When parsing gives an exit code, the program ends here, before any folder is made.
    if (const auto end = qmr::cli::ParseCommandLine(app, argc, argv)) return *end;
    const fs::path root = folder;
    // A folder that already exists is no error, so the seeds can be written again over an earlier
    // set.
    fs::create_directories(root / "facility");
    fs::create_directories(root / "magdec");
    bool ok = true;

    const Bytes whole = WriteFacility(TwoBlocks());
    ok &= Save(root / "facility" / "two_blocks.bgl", whole);
    // Keeps the first two thirds, rounded down: 1000 bytes would become 666. The cut takes no
    // account of where records begin or end.
    ok &= Save(root / "facility" / "cut.bgl", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 2 / 3)));

    Facility standing = TwoBlocks();
    // A reader that steps by a negative size does not get past the record. This one is on the name
    // record of KSYR, the next on the whole entry of KAAA.
    standing.Blocks[0].Airports[0].Records[1].Size = -8;
    standing.Blocks[0].Airports[1].EntrySize = -8;
    ok &= Save(root / "facility" / "standing_sizes.bgl", WriteFacility(standing));

    Facility counts = TwoBlocks();
    // States 2147483647 for a block that holds two airports.
    counts.Blocks[0].Count = 0x7FFFFFFF;
    // Replaces the ground layout of KBBB, which FullAirport adds last. The second list gives the
    // number 40000 but has nothing in its body.
    counts.Blocks[1].Airports[0].Records.back() = GroundLayoutRecord({TaxiPointList({{1, 0, 0}}), GroundList{40000, 12, {}}});
    ok &= Save(root / "facility" / "big_counts.bgl", WriteFacility(counts));

    Facility withAirspace = TwoBlocks();
    withAirspace.AirspaceSection = AirspaceAroundSyr();
    ok &= Save(root / "facility" / "airspace.bgl", WriteFacility(withAirspace));

    Facility outside = TwoBlocks();
    outside.AirspaceSection = GroupsOutsideContainers();
    ok &= Save(root / "facility" / "groups_outside.bgl", WriteFacility(outside));

    // Entries sharing one airport's records, more of them than the file's
    // length pays for.
    Facility shared = TwoBlocks();
    Airport sharer;
    // Refers to KSYR by position, as block 0, airport 0. New entries are only appended, so the
    // position stays right.
    sharer.SharesRecordsOf = AirportIndex{0, 0};
    for (int i = 0; i < 40; ++i) {
        sharer.Ident = "S" + std::to_string(i);
        // Even numbers go to the first block and odd ones to the second, 20 each, which makes 22
        // and 21 airports in all.
        shared.Blocks[i % 2].Airports.push_back(sharer);
    }
    ok &= Save(root / "facility" / "shared_records.bgl", WriteFacility(shared));

    Facility namesLists = TwoBlocks();
    namesLists.Blocks[1].Airports.push_back(ManyNamesLists());
    ok &= Save(root / "facility" / "many_names_lists.bgl", WriteFacility(namesLists));

    Facility recordsFirst = TwoBlocks();
    recordsFirst.RecordsBeforeSection = true;
    // Leaves the section out altogether, while the plain TwoBlocks file has one of 16 zero bytes.
    recordsFirst.AirspaceSection.reset();
    ok &= Save(root / "facility" / "records_first.bgl", WriteFacility(recordsFirst));

    // Has no blocks and so no airports, the smallest input given to WriteFacility here.
    Facility empty;
    ok &= Save(root / "facility" / "empty.bgl", WriteFacility(empty));

    std::vector<int16_t> grid(65160);
    // Values run from -2000 to 1999: i = 100 gives 3700 - 2000 = 1700, and i = 109 gives 33 - 2000
    // = -1967. The subtraction is unsigned and wraps below zero; the cast to 16 bits brings back
    // the negative value.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<int16_t>((i * 37) % 4000 - 2000);
    ok &= Save(root / "magdec" / "full.bgl", WriteMagdec(grid));
    Bytes noTable = WriteMagdec(grid);
    // Keeps 256 bytes, far too few for the 65160 grid values.
    noTable.resize(0x100);
    ok &= Save(root / "magdec" / "short.bgl", noTable);

    if (!ok) {
        std::cerr << "qmr-fuzz-seeds: cannot write under " << root << "\n";
        return 1;
    }
    return 0;
}
