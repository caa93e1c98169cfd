// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DecodeCommand.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>

#include "bgl/AirportDecoder.h"
#include "bgl/BglHeader.h"
#include "bgl/FrequencyText.h"
#include "common/Numbers.h"
#include "platform/FileSystem.h"

namespace qmr::cli {

namespace {

// Reads facility BGL files one after another and prints the airports found in each as plain text.
// The command's arguments go to RunDecode, which makes the state and loads the variation table,
// then to DecodeFiles, which loads, checks and walks each file. Decoded airports gather in the
// state's one database across files, so each file's share is told by the airport count before and
// after its walk. Results go to out and complaints to err, which keeps the listing apart from the
// messages.
std::string Degrees(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// The cast matches %llX on systems where int64_t is not long long. 4660 gives 0x1234.
std::string Hex(int64_t position) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<long long>(position));
    return text;
}

// Texts of the scenery are Windows-1252; the terminal gets UTF-8.
std::string Shown(const std::string& text1252) { return platform::Utf8FromWindows1252(text1252); }

// An empty text means the airport has no such frequency, and its line is left out.
void PrintFrequency(const char* label, const std::string& mhz, std::ostream& out) {
    if (!mhz.empty()) out << "  " << label << ' ' << mhz << '\n';
}

}  // namespace

void PrintAirport(const AirportEntry& a, std::ostream& out) {
    out << Shown(a.Ident) << " (" << Shown(a.Name) << ")  " << Degrees(a.Latitude) << ' ' << Degrees(a.Longitude) << '\n';
    PrintFrequency("ATIS", a.FreqAtis, out);
    PrintFrequency("Clearance", a.FreqClearance, out);
    PrintFrequency("Ground", a.FreqGround, out);
    PrintFrequency("Tower", a.FreqTower, out);
    PrintFrequency("Departure", a.FreqDeparture, out);
    PrintFrequency("Approach", a.FreqApproach, out);
    PrintFrequency("Center", a.FreqCenter, out);
    // The frequencies the database has no field for (its frequencies file keeps them).
    for (const ComFrequency& other : a.OtherFrequencies)
        PrintFrequency(ComServiceName(other.Type).c_str(), other.Mhz, out);
    // The loops over runways and ILS run to the entry's own counts, not to the size of the lists.
    for (int32_t i = 0; i < a.RunwayCount; ++i) {
        const RunwayRecord& r = a.Runways[static_cast<size_t>(i)];
        out << "  Runway " << r.PrimaryDesignator << '/' << r.SecondaryDesignator << "  " << r.LengthFt << " x "
            << r.WidthFt << " ft, elevation " << r.ElevationFt << " ft, magnetic " << r.PrimaryMagHeading << '/'
            << r.SecondaryMagHeading << ", ends " << Degrees(r.PrimaryLat) << ' ' << Degrees(r.PrimaryLon) << " - "
            << Degrees(r.SecondaryLat) << ' ' << Degrees(r.SecondaryLon) << '\n';
    }
    for (int32_t i = 0; i < a.IlsCount; ++i) {
        const IlsRecord& ils = a.IlsList[static_cast<size_t>(i)];
        out << "  ILS " << Shown(ils.Name) << ' ' << ils.Frequency << " MHz, course " << ils.MagHeading << " magnetic, at "
            << Degrees(ils.Latitude) << ' ' << Degrees(ils.Longitude) << '\n';
    }
    // One count above zero is enough for the line, so it can show zeros for the other two.
    if (a.TaxiPointCount || a.ParkingCount || a.TaxiPathCount) {
        out << "  Ground layout: " << a.TaxiPointCount << " taxi points, " << a.ParkingCount << " parking spots, "
            << a.TaxiPathCount << " taxi paths\n";
    }
}

int DecodeFiles(AppState& state, const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& file : files) {
        std::string reason;
        if (!Load_Bgl_File(state.Bgl, file, &reason)) {
            err << file << ": cannot be opened: " << reason << '\n';
            // The code stays 1 whatever the later files do, and the loop goes on with them. A file
            // without facility data is reported but leaves the code alone.
            status = 1;
            continue;
        }
        if (!Is_Facility_Bgl(state.Bgl)) {
            err << file << ": holds no facility data\n";
            continue;
        }
        // Where this file's airports begin in the shared database. With 3 airports there before
        // the walk and 5 after it, the file has 2, at indexes 3 and 4.
        const int32_t first = state.AirportCount;
        // Stays Complete when the header names no airport section; the file is then listed with 0
        // airports.
        WalkEnd end = WalkEnd::Complete;
        AirportWalkState walk{false, state.AirportDb, state.AirportCount, state.MagVarGrid};
        SectionWalkers walkers;
        // Called back by Read_Bgl_Header for an airport section. It works on end and walk by
        // reference, so both must live until that call returns.
        walkers.Airport = [&](BglBuffer& buffer, const SectionStart& section) {
            end = Walk_Airport_Section(buffer, section, walk);
        };
        Read_Bgl_Header(state.Bgl, walkers);
        // Damage is told but does not end the file: what was decoded is still printed below, and
        // the exit code does not change.
        if (end == WalkEnd::Damaged) {
            err << file << ": damaged";
            // A negative position means no place of damage is known, so none is printed.
            if (state.Bgl.FirstDamage >= 0) err << " at " << Hex(state.Bgl.FirstDamage);
            err << ", decoded but for the damaged part\n";
        }
        out << file << ": " << (state.AirportCount - first) << " airports\n";
        for (int32_t i = first; i < state.AirportCount; ++i) PrintAirport(state.AirportDb[static_cast<size_t>(i)], out);
    }
    return status;
}

int RunDecode(const std::string& magdec, const std::vector<std::string>& files) {
    // The state is large (the variation grid and the database): keep it off the stack.
    auto state = std::make_unique<AppState>();
    // Must come before the files: their walk is given this grid for the magnetic headings. An
    // empty path skips the table without a word, and a table that cannot be read is only a warning
    // that leaves the exit code alone.
    if (!magdec.empty() && !Load_Magdec(state->Bgl, magdec, state->MagVarGrid))
        std::cerr << magdec << ": no variation table read; headings are not corrected for variation\n";
    return DecodeFiles(*state, files, std::cout, std::cerr);
}

Command AddDecodeCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("decode", "Print the airports of facility BGL files; a damaged file is decoded "
                                                 "but for its damaged part");
    struct Arguments {
        std::string Magdec;
        std::vector<std::string> Files;
    };
    // The parser fills these texts after this function has returned. The returned Command's Run
    // holds the shared pointer, so the Command must be kept until the parse is over.
    auto args = std::make_shared<Arguments>();
    app->add_option("--magdec", args->Magdec, "the magnetic variation file, for the magnetic headings")
        ->type_name("MAGDEC.BGL");
    app->add_option("FILE", args->Files, "facility BGL files")->type_name("FILE.BGL")->required();
    return {app, [args] { return RunDecode(args->Magdec, args->Files); }};
}

}  // namespace qmr::cli
