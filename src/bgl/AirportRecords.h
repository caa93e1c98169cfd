// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One airport's layout as decoded from the scenery and stored in the airport
// database file. Field order is the file's order. Runways and IlsList always
// hold count + 1 elements once a runway or ILS was decoded (the last one a
// spare, empty element); TaxiPoints, Parkings and TaxiPaths hold exactly
// count elements, and an empty list is an absent (empty) vector.
#include <cstdint>
#include <string>
#include <vector>

namespace qmr {

struct RunwayRecord {
    std::string PrimaryDesignator;
    std::string SecondaryDesignator;
    double PrimaryLat = 0;
    double PrimaryLon = 0;
    double SecondaryLat = 0;
    double SecondaryLon = 0;
    int32_t ElevationFt = 0;
    int16_t PrimaryMagHeading = 0;
    int16_t SecondaryMagHeading = 0;
    int32_t LengthFt = 0;
    int32_t WidthFt = 0;
    bool operator==(const RunwayRecord&) const = default;
};

struct IlsRecord {
    std::string Name;
    double Latitude = 0;
    double Longitude = 0;
    int16_t MagHeading = 0;
    std::string Frequency;
    bool operator==(const IlsRecord&) const = default;
};

struct TaxiPointRecord {
    int32_t Kind = 0;
    double Latitude = 0;
    double Longitude = 0;
    bool operator==(const TaxiPointRecord&) const = default;
};

struct ParkingRecord {
    std::string Name;
    double Latitude = 0;
    double Longitude = 0;
    int32_t RadiusFt = 0;
    bool operator==(const ParkingRecord&) const = default;
};

struct TaxiPathRecord {
    int32_t Kind = 0;
    int32_t Start = 0;
    int32_t End = 0;
    std::string Name;
    bool operator==(const TaxiPathRecord&) const = default;
};

struct AirportEntry {
    std::string Ident;
    std::string Name;
    double Latitude = 0;
    double Longitude = 0;
    std::string FreqClearance;
    std::string FreqGround;
    std::string FreqTower;
    std::string FreqDeparture;
    std::string FreqApproach;
    std::string FreqCenter;
    std::string FreqAtis;
    std::vector<RunwayRecord> Runways;
    int32_t RunwayCount = 0;
    std::vector<IlsRecord> IlsList;
    int32_t IlsCount = 0;
    std::vector<TaxiPointRecord> TaxiPoints;
    int32_t TaxiPointCount = 0;
    std::vector<ParkingRecord> Parkings;
    int32_t ParkingCount = 0;
    std::vector<TaxiPathRecord> TaxiPaths;
    int32_t TaxiPathCount = 0;
    bool operator==(const AirportEntry&) const = default;
};

}  // namespace qmr
