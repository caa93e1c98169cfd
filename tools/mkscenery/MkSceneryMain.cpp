// SPDX-License-Identifier: GPL-3.0-or-later
// qmr-mkscenery: writes scenery from a world description.
//   qmr-mkscenery --world WORLD.json [--magvar GRID.json] --out DIR
//   qmr-mkscenery --world WORLD.json --facility FILE.bgl
// Exit status: 0 written, 1 a file could not be written, 2 a mistake in the
// command line or the input files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/CommandLine.h"
#include "common/FileSizeSignal.h"
#include "mkscenery/Json.h"
#include "mkscenery/SceneryWriter.h"
#include "mkscenery/WorldJson.h"

namespace {

using namespace qmr::mk;

// Run parses the options, then loads the world JSON and turns it into a facility and an airspace
// section. It hands these either to WriteFolder for a whole simulator folder or to
// WriteFacilityOnly for one file. The input files are read and converted before an output file is
// opened, so bad input ends with status 2 and leaves existing output as it was. The loading
// helpers return an error text, or nullopt on success, and Run and WriteFolder turn that text into
// a message and an exit status through Fail.
constexpr int kExitWritten = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;
// 256 * 2^20 = 268435456 bytes. A file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxInputBytes = 256u << 20;

// An empty string means the option was not given. The later mode choices rely on this, so
// CheckOptions has to refuse options given with an empty value.
struct Options {
    std::string World, Magvar, Out, Facility;
};

// Returns the status it was given, so a caller can report and leave in one statement. The message
// is passed through %s, so a percent sign in a path prints as it is.
int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "qmr-mkscenery: %s\n", message.c_str());
    return status;
}

// Binds each option to a field of options by reference, so options must outlive the parse. None is
// marked as required here; CheckOptions holds those rules.
void Declare(CLI::App& app, Options& options) {
    app.add_option("--world", options.World, "the world description (see data/demo/world.json)")
        ->type_name("WORLD.json");
    app.add_option("--magvar", options.Magvar, "the magnetic variation grid (with --out; all zero without it)")
        ->type_name("GRID.json");
    // The paths in this help text repeat the defaults of WorldOptions and have to be changed
    // together with them.
    app.add_option("--out", options.Out,
                   "write a whole simulator folder: scenery.cfg, Scenery/Demo/scenery/AP_DEMO.BGL, "
                   "Scenery/Afd/scenery/AFD_DEMO.BGL (the airspace, when the world has any) and Scenery/magdec.bgl")
        ->type_name("DIR");
    app.add_option("--facility", options.Facility, "write only the facility BGL file, the airspace in its airspace "
                                                   "section")
        ->type_name("FILE.bgl");
}

// The rules between the options, once they are parsed; a message on a mistake.
std::optional<std::string> CheckOptions(const CLI::App& app, const Options& options) {
    for (const char* name : {"--world", "--magvar", "--out", "--facility"}) {
        const CLI::Option* option = app.get_option(name);
        // Catches --out "" here, because the checks below would take the empty text for an option
        // that was not given.
        if (option->count() && option->as<std::string>().empty()) return std::string(name) + " needs a value";
    }
    if (options.World.empty()) return "--world is required";
    // The two sides are equal when both are missing or both are given, so one test refuses both
    // cases. Run can then choose the mode from Facility alone.
    if (options.Out.empty() == options.Facility.empty()) return "give exactly one of --out and --facility";
    if (!options.Facility.empty() && !options.Magvar.empty()) return "--magvar is used only with --out";
    return std::nullopt;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "cannot read " + path + ": no such file";
    const auto size = std::filesystem::file_size(path, ec);
    // ec is tested first because file_size returns the largest possible value on an error, which
    // would otherwise be reported as a file too large.
    if (ec || size > kMaxInputBytes) return "cannot read " + path + ": " + (ec ? ec.message() : "file too large");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    // An empty file passes this test: inserting no characters sets the fail bit on content, not on
    // file, and text becomes empty.
    if (!file) return "cannot read " + path;
    text = content.str();
    return std::nullopt;
}

std::optional<std::string> LoadJson(const std::string& path, JsonValue& value) {
    std::string text;
    if (auto error = ReadTextFile(path, text)) return error;
    JsonResult parsed = ParseJson(text);
    if (!parsed.Value) return path + ": " + parsed.Error;
    value = std::move(*parsed.Value);
    return std::nullopt;
}

// Counts only the Airports of each block; ExtraEntries are left out.
size_t AirportCount(const Facility& facility) {
    size_t n = 0;
    for (const IndexBlock& block : facility.Blocks) n += block.Airports.size();
    return n;
}

std::string FacilitySummary(const Facility& facility, size_t bytes) {
    return std::to_string(AirportCount(facility)) + " airports in " + std::to_string(facility.Blocks.size()) +
           " index blocks, " + std::to_string(bytes) + " bytes";
}

// stdio, for errno on every system: the reason of a failed open, write or close.
bool WriteBytes(const std::string& path, const Bytes& bytes, std::string& reason) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose, which may change errno.
    const int writeError = errno;
    // fclose runs even after a failed write, to release the file. It also flushes what stdio still
    // buffers, so a full disk may show only here, after fwrite has reported success.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    // The first failure gives the reason: the saved value for a failed write, the current errno
    // for a failed close.
    reason = std::strerror(!written ? writeError : errno);
    return false;
}

int WriteFacilityOnly(const Options& options, const Facility& facility) {
    const Bytes bytes = WriteFacility(facility);
    std::string reason;
    if (!WriteBytes(options.Facility, bytes, reason))
        return Fail(kExitWriteFailed, options.Facility + " could not be written: " + reason);
    std::printf("wrote %s: %s\n", options.Facility.c_str(), FacilitySummary(facility, bytes.size()).c_str());
    return kExitWritten;
}

int WriteFolder(const Options& options, const Facility& facility, const AirspaceSection& airspace) {
    // 181 latitudes by 360 longitudes make 65160 values. They stay zero when no grid is given.
    std::vector<int16_t> variation(181 * 360, 0);
    if (!options.Magvar.empty()) {
        JsonValue grid;
        std::string error;
        if (auto e = LoadJson(options.Magvar, grid)) return Fail(kExitUsage, *e);
        if (!VariationGridFromJson(grid, variation, error)) return Fail(kExitUsage, options.Magvar + ": " + error);
    }
    const WorldOptions world;
    const SimFolder folder =
        SimFolderFromFacility(facility, variation, world, airspace.Nodes.empty() ? nullptr : &airspace);
    std::string reason;
    if (!WriteSimFolder(options.Out, folder, reason))
        return Fail(kExitWriteFailed, "the folder " + options.Out + " could not be written: " + reason);
    // Relies on the area order of SimFolderFromFacility: the airport area comes last and holds the
    // facility file. The terrain area has no files, so front() would be undefined if that area
    // came last.
    const size_t facilityBytes = folder.Areas.back().Files.front().Content.size();
    std::string areaFolder = world.AirportAreaLocal;
    // For the printed path only: Scenery\Demo becomes Scenery/Demo, while the folder's own Local
    // text keeps its backslash for scenery.cfg.
    std::replace(areaFolder.begin(), areaFolder.end(), '\\', '/');
    std::printf("wrote %s: scenery.cfg (%zu areas), %s/scenery/%s (%s), Scenery/magdec.bgl (%s)\n",
                options.Out.c_str(), folder.Areas.size(), areaFolder.c_str(), world.FacilityFile.c_str(),
                FacilitySummary(facility, facilityBytes).c_str(),
                options.Magvar.empty() ? "no variation" : "variation grid");
    if (!airspace.Nodes.empty()) {
        std::string afdFolder = world.AirspaceAreaLocal;
        std::replace(afdFolder.begin(), afdFolder.end(), '\\', '/');
        std::printf("wrote %s/scenery/%s (the airspace)\n", afdFolder.c_str(), world.AirspaceFile.c_str());
    }
    return kExitWritten;
}

int Run(int argc, char** argv) {
    CLI::App app("", "qmr-mkscenery");
    qmr::cli::SetUpProgram(app, "Writes FS2002 scenery from a world description: with --out a whole simulator "
                                "folder, with --facility only the facility BGL file.");
    app.footer("usage: qmr-mkscenery --world WORLD.json [--magvar GRID.json] --out DIR\n"
               "       qmr-mkscenery --world WORLD.json --facility FILE.bgl");
    Options options;
    Declare(app, options);
    if (const auto end = qmr::cli::ParseCommandLine(app, argc, argv)) return *end;
    if (auto error = CheckOptions(app, options)) return qmr::cli::TellMistake(app, *error, std::cerr);
    JsonValue world;
    if (auto error = LoadJson(options.World, world)) return Fail(kExitUsage, *error);
    Facility facility;
    std::string error;
    if (!FacilityFromWorld(world, facility, error)) return Fail(kExitUsage, options.World + ": " + error);
    AirspaceSection airspace;
    // Converted in both modes, so a bad airspace stops the run whichever output was asked for.
    if (!AirspaceSectionFromWorld(world, airspace, error)) return Fail(kExitUsage, options.World + ": " + error);
    // In this mode facility.AirspaceSection stays unset, and the airspace goes into a file of its
    // own.
    if (options.Facility.empty()) return WriteFolder(options, facility, airspace);
    // A facility file alone carries the airspace in its own section.
    if (!airspace.Nodes.empty()) facility.AirspaceSection = WriteAirspaceSection(airspace);
    return WriteFacilityOnly(options, facility);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before Run so that it is in force before the first file is written.
    qmr::TreatFileSizeLimitAsWriteFailure();
    return Run(argc, argv);
}
