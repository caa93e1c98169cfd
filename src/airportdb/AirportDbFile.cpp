// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbFile.h"

#include "common/ByteCursor.h"

namespace qmr {

namespace {

// The writer, with the array blocks the lists are stored as.
struct Writer : ByteWriter {
    template <typename T, typename F>
    void Array(const std::vector<T>& items, F element) {
        if (items.empty()) {
            U16(0);
            return;
        }
        if (items.size() > INT32_MAX) {
            Ok = false;
            return;
        }
        U16(1);
        I32(static_cast<int32_t>(items.size()));
        I32(0);
        for (const T& item : items) element(item);
    }
};

void WriteEntry(Writer& w, const AirportEntry& e) {
    w.Text(e.Ident);
    w.Text(e.Name);
    w.F64(e.Latitude);
    w.F64(e.Longitude);
    for (const std::string* f : {&e.FreqClearance, &e.FreqGround, &e.FreqTower, &e.FreqDeparture,
                                 &e.FreqApproach, &e.FreqCenter, &e.FreqAtis})
        w.Text(*f);
    w.Array(e.Runways, [&](const RunwayRecord& r) {
        w.Text(r.PrimaryDesignator);
        w.Text(r.SecondaryDesignator);
        w.F64(r.PrimaryLat);
        w.F64(r.PrimaryLon);
        w.F64(r.SecondaryLat);
        w.F64(r.SecondaryLon);
        w.I32(r.ElevationFt);
        w.I16(r.PrimaryMagHeading);
        w.I16(r.SecondaryMagHeading);
        w.I32(r.LengthFt);
        w.I32(r.WidthFt);
    });
    w.I32(e.RunwayCount);
    w.Array(e.IlsList, [&](const IlsRecord& i) {
        w.Text(i.Name);
        w.F64(i.Latitude);
        w.F64(i.Longitude);
        w.I16(i.MagHeading);
        w.Text(i.Frequency);
    });
    w.I32(e.IlsCount);
    w.Array(e.TaxiPoints, [&](const TaxiPointRecord& p) {
        w.I32(p.Kind);
        w.F64(p.Latitude);
        w.F64(p.Longitude);
    });
    w.I32(e.TaxiPointCount);
    w.Array(e.Parkings, [&](const ParkingRecord& p) {
        w.Text(p.Name);
        w.F64(p.Latitude);
        w.F64(p.Longitude);
        w.I32(p.RadiusFt);
    });
    w.I32(e.ParkingCount);
    w.Array(e.TaxiPaths, [&](const TaxiPathRecord& p) {
        w.I32(p.Kind);
        w.I32(p.Start);
        w.I32(p.End);
        w.Text(p.Name);
    });
    w.I32(e.TaxiPathCount);
}

// The reader, with the array blocks the lists are stored as.
struct Reader : ByteReader {
    using ByteReader::ByteReader;

    // An array block; `minimum` is the fewest bytes one element can take, so
    // a damaged count cannot make us allocate more than the bytes could hold.
    template <typename T, typename F>
    void Array(std::vector<T>& items, size_t minimum, F element) {
        const uint16_t dimensions = U16();
        if (dimensions == 0) return;
        const int32_t count = I32();
        const int32_t lower = I32();
        // A list that was sized holds at least one element: an empty one is absent.
        if (Failed || dimensions != 1 || lower != 0 || count <= 0 || static_cast<size_t>(count) > Left() / minimum) {
            Failed = true;
            return;
        }
        items.resize(static_cast<size_t>(count));
        for (T& item : items) {
            element(item);
            if (Failed) return;
        }
    }
};

void ReadEntry(Reader& r, AirportEntry& e) {
    e.Ident = r.Text();
    e.Name = r.Text();
    e.Latitude = r.F64();
    e.Longitude = r.F64();
    for (std::string* f : {&e.FreqClearance, &e.FreqGround, &e.FreqTower, &e.FreqDeparture, &e.FreqApproach,
                           &e.FreqCenter, &e.FreqAtis})
        *f = r.Text();
    r.Array(e.Runways, 52, [&](RunwayRecord& x) {
        x.PrimaryDesignator = r.Text();
        x.SecondaryDesignator = r.Text();
        x.PrimaryLat = r.F64();
        x.PrimaryLon = r.F64();
        x.SecondaryLat = r.F64();
        x.SecondaryLon = r.F64();
        x.ElevationFt = r.I32();
        x.PrimaryMagHeading = r.I16();
        x.SecondaryMagHeading = r.I16();
        x.LengthFt = r.I32();
        x.WidthFt = r.I32();
    });
    e.RunwayCount = r.I32();
    r.Array(e.IlsList, 22, [&](IlsRecord& x) {
        x.Name = r.Text();
        x.Latitude = r.F64();
        x.Longitude = r.F64();
        x.MagHeading = r.I16();
        x.Frequency = r.Text();
    });
    e.IlsCount = r.I32();
    r.Array(e.TaxiPoints, 20, [&](TaxiPointRecord& x) {
        x.Kind = r.I32();
        x.Latitude = r.F64();
        x.Longitude = r.F64();
    });
    e.TaxiPointCount = r.I32();
    r.Array(e.Parkings, 22, [&](ParkingRecord& x) {
        x.Name = r.Text();
        x.Latitude = r.F64();
        x.Longitude = r.F64();
        x.RadiusFt = r.I32();
    });
    e.ParkingCount = r.I32();
    r.Array(e.TaxiPaths, 14, [&](TaxiPathRecord& x) {
        x.Kind = r.I32();
        x.Start = r.I32();
        x.End = r.I32();
        x.Name = r.Text();
    });
    e.TaxiPathCount = r.I32();
}

// Every count lies within its list, so users of the lists may index by it.
bool CountsFitLists(const AirportEntry& e) {
    auto fits = [](int32_t count, size_t length) { return count >= 0 && static_cast<size_t>(count) <= length; };
    return fits(e.RunwayCount, e.Runways.size()) && fits(e.IlsCount, e.IlsList.size()) &&
           fits(e.TaxiPointCount, e.TaxiPoints.size()) && fits(e.ParkingCount, e.Parkings.size()) &&
           fits(e.TaxiPathCount, e.TaxiPaths.size());
}

}  // namespace

bool EncodeAirportDb(const std::vector<AirportEntry>& db, int32_t count, std::vector<uint8_t>& out) {
    if (count < 0 || static_cast<size_t>(count) >= db.size()) return false;
    Writer w{{out}};
    for (int32_t i = 0; i <= count && w.Ok; ++i) WriteEntry(w, db[static_cast<size_t>(i)]);
    return w.Ok;
}

std::optional<std::vector<AirportEntry>> DecodeAirportDb(const std::vector<uint8_t>& bytes, int32_t count) {
    if (count < 0) return std::nullopt;
    const uint64_t records = uint64_t(count) + 1;
    if (bytes.size() / kEmptyEntryBytes < records) return std::nullopt;
    Reader r(bytes.data(), bytes.size());
    std::vector<AirportEntry> db(records);
    for (AirportEntry& entry : db) {
        ReadEntry(r, entry);
        if (r.Failed || !CountsFitLists(entry)) return std::nullopt;
    }
    if (r.Position != bytes.size() || !(db.back() == AirportEntry{})) return std::nullopt;
    return db;
}

}  // namespace qmr
