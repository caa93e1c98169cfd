#pragma once
// Turns a world description (airports in physical units: degrees, metres,
// feet, MHz; see data/demo/world.json) and an optional magnetic variation
// grid into scenery for the writer. Every value is checked; a bad one gives
// a message that names the field, e.g.
// "airports[1].runways[0].true_heading: 400 is outside 0..360".
// Airspaces are not converted yet.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mkscenery/Json.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr::mk {

struct WorldOptions {
    std::string FacilityFile = "AP_DEMO.BGL";
    std::string AirportAreaTitle = "Airport and Facilities Data";
    std::string AirportAreaLocal = "Scenery\\Demo";
    std::string TerrainAreaTitle = "Default Terrain";  // an area without files
    std::string TerrainAreaLocal = "Scenery\\World";
};

// All airports of the world in one facility file, split over two index
// blocks (one when there is a single airport). Each airport's records:
// reference point, name, COMs, runways each followed by its ILS, and the
// ground layout when the airport has taxi data.
bool FacilityFromWorld(const JsonValue& world, Facility& facility, std::string& error);

// The 65160 variation values from a grid of 181 rows (latitude -90..90) of
// 360 columns (longitude 0..359), degrees east positive.
bool VariationGridFromJson(const JsonValue& grid, std::vector<int16_t>& values, std::string& error);

// The folder for a facility and a variation table: a terrain area without
// files, the airport area holding the facility file, and magdec.bgl.
SimFolder SimFolderFromFacility(const Facility& facility, const std::vector<int16_t>& variation,
                                const WorldOptions& options);

// The whole folder from the world: scenery.cfg areas, the facility file and magdec.bgl
// (all zero when `grid` is null).
bool SimFolderFromWorld(const JsonValue& world, const JsonValue* grid, const WorldOptions& options,
                        SimFolder& folder, std::string& error);

// UTF-8 to Windows-1252 bytes; nullopt for invalid UTF-8 or a character
// that has no Windows-1252 form.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

}  // namespace qmr::mk
