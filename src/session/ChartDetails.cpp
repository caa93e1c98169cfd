// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ChartDetails.h"

#include "chart/ChartLayers.h"
#include "session/AirportInformation.h"

namespace qmr {

namespace {

using chart::FeatureKind;
using chart::ValidCount;

// Builds the tooltip text for a feature of the scene. FeatureDetails chooses by kind and checks
// the index against the valid entries of that kind's list before calling a builder, so the
// builders index their list without a check of their own. For a runway, each end that has an ILS
// adds a line headed by that end's designator.
std::string RunwayDetails(const AirportEntry& airport, size_t i) {
    const RunwayRecord& r = airport.Runways[i];
    std::string text = RunwayName(r) + "\n" + RunwaySizeText(r) + "\n" + RunwayHeadingsText(r);
    for (int end : {0, 1})
        if (const auto ils = IlsOfRunwayEnd(airport, i, end))
            text += "\nILS " + (end == 0 ? r.PrimaryDesignator : r.SecondaryDesignator) + ": " +
                    IlsText(airport.IlsList[*ils]);
    return text;
}

std::string IlsDetails(const AirportEntry& airport, size_t i) {
    const IlsRecord& ils = airport.IlsList[i];
    std::string text = "ILS " + IlsText(ils) + "\nCourse " + HeadingText(ils.MagHeading) + " magnetic";
    // An ILS with no matching runway ends after its course line.
    if (const auto served = RunwayOfIls(airport, i)) {
        const RunwayRecord& r = airport.Runways[served->Runway];
        text += "\nRunway " + (served->End == 0 ? r.PrimaryDesignator : r.SecondaryDesignator);
    }
    return text;
}

std::string TaxiwayDetails(const AirportEntry& airport, size_t i) {
    const TaxiPathRecord& path = airport.TaxiPaths[i];
    switch (path.Kind) {
        // A name of a single blank counts as no name.
        case 0: return path.Name.empty() || path.Name == " " ? "Taxiway" : "Taxiway " + path.Name;
        case 1: return "Taxi path on the runway (" + path.Name + ")";
        default: {
            // The hit test only offers paths whose parking spot exists.
            const size_t parkings = ValidCount(airport.ParkingCount, airport.Parkings.size());
            // End is signed, so negatives are ruled out before the cast. With 12 valid parkings, 0
            // to 11 give a name and 12 gives the general text.
            const bool known = path.End >= 0 && size_t(path.End) < parkings;
            return known ? "Taxi path to " + airport.Parkings[size_t(path.End)].Name : "Taxi path to a parking spot";
        }
    }
}

// Works on its own copy and cuts blanks at the end only.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string AirspaceDetails(const AirspaceRecord& airspace) {
    // "Airspace Class B" shows as "Class B".
    std::string name = airspace.ClassName;
    // 9 is the length of the prefix with its blank; a name without the prefix is kept whole.
    if (name.starts_with("Airspace ")) name.erase(0, 9);
    // A lower limit of 0 or below reads as the surface; from 1 up it is shown as a number.
    const std::string floor = airspace.LowerLimit <= 0 ? "SFC" : GroupedNumber(airspace.LowerLimit);
    // \x96 is the en dash in Windows-1252, so this text must be converted before it is shown as
    // UTF-8.
    std::string text = name + "\n" + floor + " \x96 " + GroupedNumber(airspace.UpperLimit) + " ft";
    if (!airspace.FacilityName.empty()) text += "\n" + airspace.FacilityName;
    // Trimmed before the test, so a field of blanks adds no empty line.
    if (const std::string mhz = Trimmed(airspace.Frequencies); !mhz.empty()) text += "\n" + mhz;
    return text;
}

}  // namespace

// An index past the valid entries gives an empty text, as does a kind not listed here.
std::string FeatureDetails(const chart::ChartScene& scene, const chart::ChartFeature& feature) {
    const AirportEntry& a = scene.Airport;
    const size_t i = feature.Index;
    switch (feature.Kind) {
        case FeatureKind::Runway:
            return i < ValidCount(a.RunwayCount, a.Runways.size()) ? RunwayDetails(a, i) : "";
        case FeatureKind::Ils: return i < ValidCount(a.IlsCount, a.IlsList.size()) ? IlsDetails(a, i) : "";
        case FeatureKind::Parking: {
            if (i >= ValidCount(a.ParkingCount, a.Parkings.size())) return "";
            const ParkingRecord& spot = a.Parkings[i];
            return spot.Name + "\nRadius " + GroupedNumber(spot.RadiusFt) + " ft";
        }
        case FeatureKind::Taxiway:
            return i < ValidCount(a.TaxiPathCount, a.TaxiPaths.size()) ? TaxiwayDetails(a, i) : "";
        case FeatureKind::Airspace:
            return i < ValidCount(scene.AirspaceCount, scene.Airspaces.size()) ? AirspaceDetails(scene.Airspaces[i])
                                                                                : "";
    }
    return "";
}

}  // namespace qmr
