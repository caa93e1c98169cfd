// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a world-scale simulator folder for the scan benchmark:
//   qmr-make-world DIR [AIRPORTS [FILES [AREAS]]]
// AIRPORTS airports (default 25000) spread over FILES facility files
// (default 300) in AREAS airport areas (default 8); one airport in ten has a
// ground layout of a few hundred points.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "cli/CommandLine.h"
#include "common/FileSizeSignal.h"
#include "mkscenery/SceneryWriter.h"

using namespace qmr::mk;

namespace {

// Everything here follows from the index i alone, with no random source, so the same arguments
// give the same airports on each run. Remainders of i with different divisors vary the fields
// independently of one another.
Airport MakeAirport(int i) {
    Airport a;
    a.Ident = "W" + std::to_string(100000 + i);
    // Subtracting whole multiples of 140 wraps the latitude into -70 to 70: i = 10218 gives
    // 69.9866 and i = 10219 starts again near -70. The longitude wraps the same way over 358
    // degrees, but after about 5036 airports, so the two don't restart together.
    const double lat = -70 + (i * 0.0137) - 140 * std::floor(i * 0.0137 / 140);
    const double lon = -179 + (i * 0.0711) - 358 * std::floor(i * 0.0711 / 358);
    a.Records.push_back(ReferencePointRecord(lat, lon));
    a.Records.push_back(NameRecord("World Field " + std::to_string(i)));
    a.Records.push_back(ComRecord(6, FrequencyWord(118.1 + (i % 50) * 0.025)));
    a.Records.push_back(ComRecord(1, FrequencyWord(127.25)));
    // Frequencies the database has no field for, as real scenery has them:
    // UNICOM at one airport in three, a second and third approach frequency
    // at one in ten.
    if (i % 3 == 0) a.Records.push_back(ComRecord(3, FrequencyWord(122.8)));
    if (i % 10 == 0)
        for (const double mhz : {119.05, 127.15, 124.35}) a.Records.push_back(ComRecord(8, FrequencyWord(mhz)));
    const int runways = 1 + i % 3;
    for (int r = 0; r < runways; ++r) {
        RunwaySpec runway;
        runway.Latitude = lat + r * 0.002;
        runway.Longitude = lon;
        runway.TrueHeading = 10 + 60 * r + i % 7;
        runway.LengthFt = 4000 + (i % 9) * 900;
        runway.WidthFt = 100;
        runway.ElevationM = i % 1500;
        // The remainder keeps the number within 1 to 36. For i = 20 and r = 2 it is 1 + (1 + 12 +
        // 6) % 36 = 20.
        runway.Number = 1 + (1 + 6 * r + i % 7) % 36;
        runway.DesignatorCode = r % 3;
        a.Records.push_back(RunwayRecord(runway));
        // Only the first runway gets an ILS, and its course must equal that runway's heading.
        if (r == 0) {
            IlsSpec ils;
            ils.Latitude = lat;
            ils.Longitude = lon + 0.01;
            ils.TrueCourse = runway.TrueHeading;
            ils.FrequencyWord = FrequencyWord(108.1 + (i % 40) * 0.05);
            ils.Name = "IW" + std::to_string(i % 1000);
            a.Records.push_back(IlsRecord(ils));
        }
    }
    if (i % 10 == 0) {
        // Since i is a multiple of ten here, this gives 200 to 390 points.
        const int points = 200 + i % 200;
        std::vector<TaxiPointSpec> taxiPoints;
        std::vector<TaxiPathSpec> paths;
        std::vector<ParkingSpec> spots;
        for (int p = 0; p < points; ++p) {
            taxiPoints.push_back({1, static_cast<float>(std::sin(p * 0.37) * 1200 + 3), static_cast<float>(std::cos(p * 0.23) * 900 - 2)});
            // Each point after the first is joined to the one before it, so the paths form a
            // single chain. p % 6 yields 0 to 5, as many values as the name list below has
            // entries.
            if (p > 0) paths.push_back({p % 11 == 0 ? 1 : 0, p - 1, p, p % 11 == 0 ? 0 : p % 6});
        }
        for (int s = 0; s < points / 8; ++s) {
            spots.push_back({static_cast<float>(s * 9 + 1), static_cast<float>(-s * 4 - 1), 18, 12 + s % 26, s + 1, 3});
            // s serves as both indexes; it stays below points / 8, so it is in range for the spots
            // and the taxi points alike.
            paths.push_back({2, s, s, 0});
        }
        a.Records.push_back(GroundLayoutRecord(
            {TaxiPointList(taxiPoints), ParkingList(spots), TaxiPathList(paths), TaxiNameList({"A", "B", "C", "D", "E", "F"})}));
    }
    return a;
}

}  // namespace

// Builds the whole world in memory, encoded files included, and writes it with one call at the
// end, so memory use grows with AIRPORTS.
int main(int argc, char** argv) {
    qmr::TreatFileSizeLimitAsWriteFailure();
    CLI::App app("", "qmr-make-world");
    qmr::cli::SetUpProgram(app, "Writes a world-scale simulator folder for the scan benchmark: AIRPORTS airports in "
                                "FILES BGL files over AREAS areas.");
    std::string folder;
    int airports = 25000, files = 300, areas = 8;
    app.add_option("DIR", folder, "the simulator folder to write")->required();
    app.add_option("AIRPORTS", airports, "airports (default 25000)")->check(CLI::NonNegativeNumber);
    // FILES and AREAS must be positive because both are divisors below; AIRPORTS may be zero,
    // which gives files without blocks.
    app.add_option("FILES", files, "BGL files (default 300)")->check(CLI::PositiveNumber);
    app.add_option("AREAS", areas, "scenery areas (default 8)")->check(CLI::PositiveNumber);
    // A returned value ends the run here and is the exit code.
    if (const auto end = qmr::cli::ParseCommandLine(app, argc, argv)) return *end;
    SimFolder world;
    Area terrain;
    terrain.Title = "Default Terrain";
    terrain.Local = "Scenery\\World";
    world.Areas.push_back(terrain);
    for (int a = 0; a < areas; ++a) {
        Area area;
        area.Title = "Airport and Facilities Data";
        area.Local = "Scenery\\Region" + std::to_string(a);
        world.Areas.push_back(area);
    }
    // Runs on across files, so no two airports share an index or an identifier.
    int next = 0;
    for (int f = 0; f < files; ++f) {
        // The remainder goes to the first files, one airport each: 25000 over 300 gives 84 in the
        // first 100 files and 83 in the other 200.
        const int count = airports / files + (f < airports % files ? 1 : 0);
        Facility facility;
        for (int i = 0; i < count; ++i, ++next) {
            // Opens a block for every 64 airports, so a file of 84 has blocks of 64 and 20. It
            // also fires at i = 0, which back() below relies on.
            if (i % 64 == 0) facility.Blocks.push_back({});
            facility.Blocks.back().Airports.push_back(MakeAirport(next));
        }
        // Files are dealt out in turn; the 1 skips the terrain area at index 0, which gets none.
        // With 8 areas, file 7 goes to index 8 and file 8 back to index 1.
        world.Areas[1 + static_cast<size_t>(f % areas)].Files.push_back({"AP" + std::to_string(f) + ".BGL", WriteFacility(facility)});
    }
    world.Magdec = WriteMagdec(std::vector<int16_t>(65160, 0));
    std::string reason;
    if (!WriteSimFolder(folder, world, reason)) {
        std::cerr << "qmr-make-world: " << folder << " could not be written: " << reason << "\n";
        return 1;
    }
    std::cout << "wrote " << folder << ": " << airports << " airports in " << files << " files, " << areas << " areas\n";
    return 0;
}
