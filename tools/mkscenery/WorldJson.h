// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a world description (airports in physical units: degrees, metres,
// feet, MHz; see data/demo/world.json) and an optional magnetic variation
// grid into scenery for the writer. Every value is checked; a bad one gives
// a message that names the field, e.g.
// "airports[1].runways[0].true_heading: 400 is outside 0..360".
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
    std::string AirspaceFile = "AFD_DEMO.BGL";
    std::string AirspaceAreaTitle = "Additional Facility Data";
    std::string AirspaceAreaLocal = "Scenery\\Afd";
};

// All airports of the world in one facility file, split over two index
// blocks (one when there is a single airport). Each airport's records:
// reference point, name, COMs, runways each followed by its ILS, and the
// ground layout when the airport has taxi data.
bool FacilityFromWorld(const JsonValue& world, Facility& facility, std::string& error);

// The world's airspaces as an airspace section: one boundary node each
// (bounding box, name, elements in order, one frequency record per
// frequency naming the facility), split over two groups (one when there is
// a single airspace). The limits go into the boundary start and circle
// records. False with a message on a bad value; an absent list gives a
// section without nodes.
bool AirspaceSectionFromWorld(const JsonValue& world, AirspaceSection& section, std::string& error);

// The 65160 variation values from a grid of 181 rows (latitude -90..90) of
// 360 columns (longitude 0..359), degrees east positive.
bool VariationGridFromJson(const JsonValue& grid, std::vector<int16_t>& values, std::string& error);

// The folder for a facility and a variation table: a terrain area without
// files, the airport area holding the facility file, and magdec.bgl; with
// an airspace section, an "Additional Facility Data" area before the
// airport area holding it in a facility file of its own.
SimFolder SimFolderFromFacility(const Facility& facility, const std::vector<int16_t>& variation,
                                const WorldOptions& options, const AirspaceSection* airspace = nullptr);

// The whole folder from the world: scenery.cfg areas, the facility file,
// the airspace file when the world has airspaces, and magdec.bgl (all zero
// when `grid` is null).
bool SimFolderFromWorld(const JsonValue& world, const JsonValue* grid, const WorldOptions& options,
                        SimFolder& folder, std::string& error);

// UTF-8 to Windows-1252 bytes; nullopt for invalid UTF-8 or a character
// that has no Windows-1252 form.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

}  // namespace qmr::mk
