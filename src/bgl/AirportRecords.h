// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One airport's layout as decoded from the scenery and stored in the airport
// database file. Field order is the file's order, and each record's fields
// are listed once, in VisitFields below. Runways and IlsList always
// hold count + 1 elements once a runway or ILS was decoded (the last one a
// spare, empty element); TaxiPoints, Parkings and TaxiPaths hold exactly
// count elements, and an empty list is an absent (empty) vector.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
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

// A COM frequency of the airport's scenery that the database's seven
// frequency fields do not hold: a second one of a type (more than one
// approach frequency), or a type without a field (UNICOM, CTAF, ...). The
// database file has no room for these: they are kept in a file beside it
// (airportdb/AirportFrequencies.h).
struct ComFrequency {
    int32_t Type = 0;   // the COM record's type
    std::string Mhz;    // the frequency's text, as the fields hold theirs
    bool operator==(const ComFrequency&) const = default;
};

// An airport's other frequencies: a list that costs one pointer while it
// is empty, as it is for the thousands of airports' heads the chooser holds.
class ComFrequencyList {
public:
    ComFrequencyList() = default;
    ComFrequencyList(std::vector<ComFrequency> list)  // NOLINT: a list is one
        : list_(list.empty() ? nullptr : std::make_unique<std::vector<ComFrequency>>(std::move(list))) {}
    ComFrequencyList(std::initializer_list<ComFrequency> list) : ComFrequencyList(std::vector<ComFrequency>(list)) {}
    ComFrequencyList(const ComFrequencyList& other) : ComFrequencyList(other.List()) {}
    ComFrequencyList(ComFrequencyList&&) noexcept = default;
    ComFrequencyList& operator=(const ComFrequencyList& other) {
        if (this != &other) *this = ComFrequencyList(other);
        return *this;
    }
    ComFrequencyList& operator=(ComFrequencyList&&) noexcept = default;

    const std::vector<ComFrequency>& List() const {
        static const std::vector<ComFrequency> none;
        return list_ ? *list_ : none;
    }
    bool empty() const { return !list_; }
    size_t size() const { return List().size(); }
    auto begin() const { return List().begin(); }
    auto end() const { return List().end(); }
    void push_back(ComFrequency frequency) {
        if (!list_) list_ = std::make_unique<std::vector<ComFrequency>>();
        list_->push_back(std::move(frequency));
    }
    void clear() { list_.reset(); }
    // The list, leaving this one empty.
    std::vector<ComFrequency> Take() {
        std::vector<ComFrequency> out = list_ ? std::move(*list_) : std::vector<ComFrequency>{};
        list_.reset();
        return out;
    }
    friend bool operator==(const ComFrequencyList& a, const ComFrequencyList& b) { return a.List() == b.List(); }

private:
    std::unique_ptr<std::vector<ComFrequency>> list_;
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
    // Not a field of the database record: in the scenery's order, from the
    // decoding or from the frequencies file.
    ComFrequencyList OtherFrequencies;
    bool operator==(const AirportEntry&) const = default;
};

// Each record's fields in their stored order, under their names: the one
// field list the database file's writer and reader and the JSON writer
// follow. `fields.Field(name, value)` is called for each value and
// `fields.List(name, list, count)` for each list with its count, which
// follows it as a field of its own. A const record gives const fields.
template <class Record, class Plain>
concept RecordOf = std::same_as<std::remove_const_t<Record>, Plain>;

template <RecordOf<RunwayRecord> Runway, class Fields>
void VisitFields(Runway& r, Fields& fields) {
    fields.Field("PrimaryDesignator", r.PrimaryDesignator);
    fields.Field("SecondaryDesignator", r.SecondaryDesignator);
    fields.Field("PrimaryLat", r.PrimaryLat);
    fields.Field("PrimaryLon", r.PrimaryLon);
    fields.Field("SecondaryLat", r.SecondaryLat);
    fields.Field("SecondaryLon", r.SecondaryLon);
    fields.Field("ElevationFt", r.ElevationFt);
    fields.Field("PrimaryMagHeading", r.PrimaryMagHeading);
    fields.Field("SecondaryMagHeading", r.SecondaryMagHeading);
    fields.Field("LengthFt", r.LengthFt);
    fields.Field("WidthFt", r.WidthFt);
}

template <RecordOf<IlsRecord> Ils, class Fields>
void VisitFields(Ils& i, Fields& fields) {
    fields.Field("Name", i.Name);
    fields.Field("Latitude", i.Latitude);
    fields.Field("Longitude", i.Longitude);
    fields.Field("MagHeading", i.MagHeading);
    fields.Field("Frequency", i.Frequency);
}

template <RecordOf<TaxiPointRecord> TaxiPoint, class Fields>
void VisitFields(TaxiPoint& p, Fields& fields) {
    fields.Field("Kind", p.Kind);
    fields.Field("Latitude", p.Latitude);
    fields.Field("Longitude", p.Longitude);
}

template <RecordOf<ParkingRecord> Parking, class Fields>
void VisitFields(Parking& p, Fields& fields) {
    fields.Field("Name", p.Name);
    fields.Field("Latitude", p.Latitude);
    fields.Field("Longitude", p.Longitude);
    fields.Field("RadiusFt", p.RadiusFt);
}

template <RecordOf<TaxiPathRecord> TaxiPath, class Fields>
void VisitFields(TaxiPath& p, Fields& fields) {
    fields.Field("Kind", p.Kind);
    fields.Field("Start", p.Start);
    fields.Field("End", p.End);
    fields.Field("Name", p.Name);
}

template <RecordOf<AirportEntry> Entry, class Fields>
void VisitFields(Entry& e, Fields& fields) {
    fields.Field("Ident", e.Ident);
    fields.Field("Name", e.Name);
    fields.Field("Latitude", e.Latitude);
    fields.Field("Longitude", e.Longitude);
    fields.Field("FreqClearance", e.FreqClearance);
    fields.Field("FreqGround", e.FreqGround);
    fields.Field("FreqTower", e.FreqTower);
    fields.Field("FreqDeparture", e.FreqDeparture);
    fields.Field("FreqApproach", e.FreqApproach);
    fields.Field("FreqCenter", e.FreqCenter);
    fields.Field("FreqAtis", e.FreqAtis);
    fields.List("Runways", e.Runways, e.RunwayCount);
    fields.Field("RunwayCount", e.RunwayCount);
    fields.List("IlsList", e.IlsList, e.IlsCount);
    fields.Field("IlsCount", e.IlsCount);
    fields.List("TaxiPoints", e.TaxiPoints, e.TaxiPointCount);
    fields.Field("TaxiPointCount", e.TaxiPointCount);
    fields.List("Parkings", e.Parkings, e.ParkingCount);
    fields.Field("ParkingCount", e.ParkingCount);
    fields.List("TaxiPaths", e.TaxiPaths, e.TaxiPathCount);
    fields.Field("TaxiPathCount", e.TaxiPathCount);
}

}  // namespace qmr
