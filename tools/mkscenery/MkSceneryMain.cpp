// SPDX-License-Identifier: GPL-3.0-or-later
// qmr-mkscenery: writes scenery from a world description.
//   qmr-mkscenery --world WORLD.json [--magvar GRID.json] --out DIR
//   qmr-mkscenery --world WORLD.json --facility FILE.bgl
// Exit status: 0 written, 1 a file could not be written, 2 a mistake in the
// command line or the input files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "mkscenery/Json.h"
#include "mkscenery/SceneryWriter.h"
#include "mkscenery/WorldJson.h"

namespace {

using namespace qmr::mk;

constexpr int kExitWritten = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::uintmax_t kMaxInputBytes = 256u << 20;

constexpr const char* kUsage =
    "usage: qmr-mkscenery --world WORLD.json [--magvar GRID.json] --out DIR\n"
    "       qmr-mkscenery --world WORLD.json --facility FILE.bgl\n"
    "Writes FS2002 scenery from a world description. With --out, a whole\n"
    "simulator folder: scenery.cfg, Scenery/Demo/scenery/AP_DEMO.BGL,\n"
    "Scenery/Afd/scenery/AFD_DEMO.BGL (the airspace, when the world has any) and\n"
    "Scenery/magdec.bgl (all zero without --magvar). With --facility, only the\n"
    "facility BGL file, the airspace in its airspace section.\n";

struct Options {
    std::string World, Magvar, Out, Facility;
    bool Help = false;
};

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "qmr-mkscenery: %s\n", message.c_str());
    return status;
}

// Fills `options` from the arguments; a message on a mistake.
std::optional<std::string> ParseArguments(const std::vector<std::string_view>& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
            continue;
        }
        std::string* target = arg == "--world"      ? &options.World
                              : arg == "--magvar"   ? &options.Magvar
                              : arg == "--out"      ? &options.Out
                              : arg == "--facility" ? &options.Facility
                                                    : nullptr;
        if (!target) return "unknown argument \"" + std::string(arg) + "\"";
        if (i + 1 >= args.size() || args[i + 1].empty()) return std::string(arg) + " needs a value";
        if (!target->empty()) return std::string(arg) + " given twice";
        *target = args[++i];
    }
    if (options.Help) return std::nullopt;
    if (options.World.empty()) return "--world is required";
    if (options.Out.empty() == options.Facility.empty()) return "give exactly one of --out and --facility";
    if (!options.Facility.empty() && !options.Magvar.empty()) return "--magvar is used only with --out";
    return std::nullopt;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "cannot read " + path + ": no such file";
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxInputBytes) return "cannot read " + path + ": " + (ec ? ec.message() : "file too large");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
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

size_t AirportCount(const Facility& facility) {
    size_t n = 0;
    for (const IndexBlock& block : facility.Blocks) n += block.Airports.size();
    return n;
}

std::string FacilitySummary(const Facility& facility, size_t bytes) {
    return std::to_string(AirportCount(facility)) + " airports in " + std::to_string(facility.Blocks.size()) +
           " index blocks, " + std::to_string(bytes) + " bytes";
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return file.good();
}

int WriteFacilityOnly(const Options& options, const Facility& facility) {
    const Bytes bytes = WriteFacility(facility);
    if (!WriteBytes(options.Facility, bytes)) return Fail(kExitWriteFailed, "cannot write " + options.Facility);
    std::printf("wrote %s: %s\n", options.Facility.c_str(), FacilitySummary(facility, bytes.size()).c_str());
    return kExitWritten;
}

int WriteFolder(const Options& options, const Facility& facility, const AirspaceSection& airspace) {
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
    if (!WriteSimFolder(options.Out, folder)) return Fail(kExitWriteFailed, "cannot write the folder " + options.Out);
    const size_t facilityBytes = folder.Areas.back().Files.front().Content.size();
    std::string areaFolder = world.AirportAreaLocal;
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

int Run(const std::vector<std::string_view>& args) {
    Options options;
    if (auto error = ParseArguments(args, options)) {
        std::fprintf(stderr, "qmr-mkscenery: %s\n%s", error->c_str(), kUsage);
        return kExitUsage;
    }
    if (options.Help) {
        std::fputs(kUsage, stdout);
        return kExitWritten;
    }
    JsonValue world;
    if (auto error = LoadJson(options.World, world)) return Fail(kExitUsage, *error);
    Facility facility;
    std::string error;
    if (!FacilityFromWorld(world, facility, error)) return Fail(kExitUsage, options.World + ": " + error);
    AirspaceSection airspace;
    if (!AirspaceSectionFromWorld(world, airspace, error)) return Fail(kExitUsage, options.World + ": " + error);
    if (options.Facility.empty()) return WriteFolder(options, facility, airspace);
    // A facility file alone carries the airspace in its own section.
    if (!airspace.Nodes.empty()) facility.AirspaceSection = WriteAirspaceSection(airspace);
    return WriteFacilityOnly(options, facility);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Run(args);
}
