// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkscenery/WorldJson.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

namespace qmr::mk {

// ---------------------------------------------------------------------------
// Windows-1252

namespace {

// The code points that Windows-1252 puts at 0x80..0x9F; 0 where it has none.
constexpr uint16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ASCII and 0xA0..0xFF have the same numbers in both encodings, so they pass straight through. The
// rest is looked up by position: U+20AC sits at index 0 and becomes byte 0x80, U+2019 sits at
// index 18 and becomes 0x92. Code points 0x80..0x9F are control characters in Unicode and appear
// nowhere in the table, so they give nullopt.
std::optional<char> To1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (k1252High[i] != 0 && k1252High[i] == cp) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// Decodes one UTF-8 sequence at `at`; false when it is malformed.
bool DecodeUtf8(std::string_view s, size_t& at, uint32_t& cp) {
    // The bytes are read as unsigned, because a signed char would turn 0x80 and above negative and
    // break the range tests below. The caller must pass `at` below s.size(), since the lead byte
    // is read before the length is checked.
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = b(at);
    size_t n = 0;
    // The lead byte gives both the length and the top bits of the code point. 0xC0 and 0xC1 could
    // start only overlong forms and 0xF5 and above only values past U+10FFFF, so they are refused
    // here, as is a stray continuation byte 0x80..0xBF.
    if (lead < 0x80) { cp = lead; n = 1; }
    else if (lead >= 0xC2 && lead <= 0xDF) { cp = lead & 0x1F; n = 2; }
    else if (lead >= 0xE0 && lead <= 0xEF) { cp = lead & 0x0F; n = 3; }
    else if (lead >= 0xF0 && lead <= 0xF4) { cp = lead & 0x07; n = 4; }
    else return false;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (s.size() - at < n) return false;
    for (size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits. For E2 82 AC the lead leaves 0x2, then 0x82 comes
        // out of the first step and 0x20AC out of the second.
        cp = (cp << 6) | (b(at + i) & 0x3F);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. It catches
    // overlong forms the lead byte lets through, such as E0 80 80, which decodes to 0 where three
    // bytes must give at least 0x800. Surrogates and values above 0x10FFFF are refused in the same
    // test.
    const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // The position moves only on success; Utf8ToWindows1252 relies on this step to reach the end
    // of its loop.
    at += n;
    return true;
}

}  // namespace

// Conversion is all or nothing: one malformed sequence or unmappable character discards the whole
// result, and no replacement character is put in. Empty input gives an empty string, not nullopt.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    size_t at = 0;
    while (at < utf8.size()) {
        uint32_t cp = 0;
        if (!DecodeUtf8(utf8, at, cp)) return std::nullopt;
        const auto c = To1252(cp);
        if (!c) return std::nullopt;
        out += *c;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Checked field access. Each reader returns false and sets `error` to a
// message that starts with the field's path.

namespace {

// A text value converted to Windows-1252, at most `maxBytes` long, without
// control characters.
bool TextValue(const JsonValue& v, const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    if (!v.Is(JsonValue::Kind::String)) {
        error = path + ": expected a string, found " + JsonKindName(v.Type);
        return false;
    }
    // The checks below run on the converted bytes, while the messages quote the original UTF-8
    // text so that they read as the input does.
    const auto converted = Utf8ToWindows1252(v.Text);
    if (!converted) {
        error = path + ": \"" + v.Text + "\" has a character with no Windows-1252 form";
        return false;
    }
    // The unsigned type matters: as signed chars, accented letters at 0x80 and above would be
    // negative and count as control characters.
    for (unsigned char c : *converted) {
        if (c < 0x20 || c == 0x7F) {
            error = path + ": a control character in \"" + v.Text + "\"";
            return false;
        }
    }
    // The limit counts Windows-1252 bytes, so an accented letter that takes two bytes in UTF-8
    // uses up one.
    if (converted->size() > maxBytes) {
        error = path + ": \"" + v.Text + "\" is longer than " + std::to_string(maxBytes) + " characters";
        return false;
    }
    out = *converted;
    return true;
}

// One JSON object together with its path and the place for the error message. It holds references,
// so the object, path and error string must outlive it. The readers are const yet still write
// through Error, and they set their output only when the value passes, so a chain joined with ||
// stops at the first bad field and keeps that field's message.
struct Field {
    const JsonValue& Object;
    const std::string& Path;
    std::string& Error;

    // An empty path stands for the root, which keeps a leading dot out of messages: "airports" at
    // the top, "airports[1].ident" below it.
    std::string PathOf(const char* key) const { return Path.empty() ? key : Path + "." + key; }

    // Returns false in every case, so that a caller can report and leave with one return
    // statement.
    bool Fail(const char* key, const std::string& what) const {
        Error = PathOf(key) + ": " + what;
        return false;
    }

    // A null result means the error is already set; the caller just returns false.
    const JsonValue* Required(const char* key, JsonValue::Kind kind) const {
        const JsonValue* v = Object.Find(key);
        if (!v) {
            Fail(key, "missing");
            return nullptr;
        }
        if (!v->Is(kind)) {
            Fail(key, std::string("expected ") + JsonKindName(kind) + ", found " + JsonKindName(v->Type));
            return nullptr;
        }
        return v;
    }

    // Both bounds are inclusive. When hi is below lo, every number is refused, which ReadTaxiPath
    // uses for references into empty lists.
    bool Number(const char* key, double lo, double hi, double& out) const {
        const JsonValue* v = Required(key, JsonValue::Kind::Number);
        if (!v) return false;
        if (v->Number < lo || v->Number > hi) return Fail(key, Shortest(v->Number) + " is outside " + Shortest(lo) + ".." + Shortest(hi));
        out = v->Number;
        return true;
    }

    // The range is tested before the cast, because converting a double outside int32_t is
    // undefined; lo and hi must therefore lie within int32_t themselves. A value written as 3.0 is
    // accepted as 3, while 3.5 is refused.
    bool Whole(const char* key, double lo, double hi, int32_t& out) const {
        double v = 0;
        if (!Number(key, lo, hi, v)) return false;
        if (v != std::trunc(v)) return Fail(key, Shortest(v) + " is not a whole number");
        out = static_cast<int32_t>(v);
        return true;
    }

    // The limit applies in both directions, so a quantity that may not be negative has to go
    // through Number instead, as the parking radius does.
    bool Float(const char* key, double limit, float& out) const {
        double v = 0;
        if (!Number(key, -limit, limit, v)) return false;
        out = static_cast<float>(v);
        return true;
    }

    // The kind is not checked here because TextValue does that and reports it under the same path.
    bool Text(const char* key, size_t maxBytes, std::string& out) const {
        const JsonValue* v = Object.Find(key);
        if (!v) return Fail(key, "missing");
        return TextValue(*v, PathOf(key), maxBytes, out, Error);
    }

    // An optional list; absent is empty.
    bool List(const char* key, std::span<const JsonValue>& out) const {
        const JsonValue* v = Object.Find(key);
        if (!v) {
            out = {};
            return true;
        }
        if (!v->Is(JsonValue::Kind::Array)) return Fail(key, std::string("expected an array, found ") + JsonKindName(v->Type));
        // The span points into the parsed JSON and copies nothing, so it is good only while that
        // JSON stays alive and unchanged.
        out = v->Items;
        return true;
    }

    // Fifteen significant digits print a decimal from the input the way it was written, 0.1 rather
    // than 0.10000000000000001, and whole numbers without a point. The longest such text is well
    // under 32 characters.
    static std::string Shortest(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", v);
        return text;
    }
};

// Builds paths such as "airports[1].runways[0]" with zero-based indexes, matching the positions in
// the JSON arrays.
std::string ItemPath(const std::string& path, const char* key, size_t index) {
    return (path.empty() ? std::string(key) : path + "." + key) + "[" + std::to_string(index) + "]";
}

bool RequireObject(const JsonValue& v, const std::string& path, std::string& error) {
    if (v.Is(JsonValue::Kind::Object)) return true;
    error = path + ": expected an object, found " + JsonKindName(v.Type);
    return false;
}

// Kept as doubles because they are compared with parsed JSON numbers; both int32_t limits are
// exact in a double.
constexpr double kInt32Max = 2147483647.0;
constexpr double kInt32Min = -2147483648.0;
constexpr double kMaxOffsetM = 1.0e7;  // ground layout offsets: well inside a float's range

// ---------------------------------------------------------------------------
// Airport parts

bool ReadCom(const JsonValue& v, const std::string& path, Record& out, std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    int32_t type = 0;
    double mhz = 0;
    if (!f.Whole("type", kInt32Min, kInt32Max, type) || !f.Number("mhz", 0, 9999.9999, mhz)) return false;
    out = ComRecord(type, FrequencyWord(mhz));
    return true;
}

bool ReadIls(const JsonValue& v, const std::string& path, Record& out, std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    IlsSpec ils;
    double mhz = 0;
    if (!f.Number("lat", -90, 90, ils.Latitude) || !f.Number("lon", -180, 180, ils.Longitude) ||
        !f.Number("course_true", 0, 360, ils.TrueCourse) || !f.Number("mhz", 0, 9999.9999, mhz) ||
        !f.Text("name", 255, ils.Name) || !f.Whole("kind", kInt32Min, kInt32Max, ils.Kind)) {
        return false;
    }
    ils.FrequencyWord = FrequencyWord(mhz);
    out = IlsRecord(ils);
    return true;
}

// The runway record followed by its ILS records.
bool ReadRunway(const JsonValue& v, const std::string& path, std::vector<Record>& out, std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    RunwaySpec rw;
    double elevation = 0;
    if (!f.Whole("number", 1, 36, rw.Number) || !f.Whole("designator_code", 0, 4, rw.DesignatorCode) ||
        !f.Number("lat", -90, 90, rw.Latitude) || !f.Number("lon", -180, 180, rw.Longitude) ||
        !f.Number("true_heading", 0, 360, rw.TrueHeading) || !f.Whole("length_ft", 0, kInt32Max, rw.LengthFt) ||
        !f.Whole("width_ft", 0, kInt32Max, rw.WidthFt) || !f.Number("elevation_m", -1.0e6, 1.0e6, elevation)) {
        return false;
    }
    // The elevation may have a fraction, so it is read as a number and rounded here. In the
    // default rounding mode halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
    // The bounds of a million metres keep the cast in range.
    rw.ElevationM = static_cast<int32_t>(std::nearbyint(elevation));
    out.push_back(RunwayRecord(rw));
    std::span<const JsonValue> ils;
    if (!f.List("ils", ils)) return false;
    for (size_t i = 0; i < ils.size(); ++i) {
        // The reference from emplace_back stays valid during the call because ReadIls fills that
        // one record and does not grow the list.
        if (!ReadIls(ils[i], ItemPath(path, "ils", i), out.emplace_back(), error)) return false;
    }
    return true;
}

bool ReadTaxiPoint(const JsonValue& v, const std::string& path, TaxiPointSpec& out, std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    return f.Whole("kind", kInt32Min, kInt32Max, out.Kind) && f.Float("x_m", kMaxOffsetM, out.X) &&
           f.Float("y_m", kMaxOffsetM, out.Y);
}

// The three codes take 7, 13 and 4 bits, so a value past its limit here would not fit its part of
// the packed word.
bool ReadParking(const JsonValue& v, const std::string& path, ParkingSpec& out, std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    // Read through Number because Float would let a negative radius pass.
    double radius = 0;
    if (!f.Float("x_m", kMaxOffsetM, out.X) || !f.Float("y_m", kMaxOffsetM, out.Y) ||
        !f.Number("radius_m", 0, kMaxOffsetM, radius)) {
        return false;
    }
    out.Radius = static_cast<float>(radius);
    // The bit widths of the packed parking word.
    return f.Whole("name_code", 0, 127, out.NameCode) && f.Whole("number", 0, 8191, out.Number) &&
           f.Whole("type_code", 0, 15, out.TypeCode);
}

// How many of each thing a taxi path may refer to.
struct TaxiCounts {
    size_t Points = 0, Parkings = 0, Names = 0, Runways = 0;
};

// Kind 0 joins two points and names a taxiway (-1: none); kind 1 joins two
// points along a runway; kind 2 joins a point to a parking spot.
bool ReadTaxiPath(const JsonValue& v, const std::string& path, const TaxiCounts& counts, TaxiPathSpec& out,
                  std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    // The kind has to be known first, since it decides which list "end" and "name_index" point
    // into.
    if (!f.Whole("kind", 0, 2, out.Kind)) return false;
    // The count becomes a double before 1 is taken off, as an unsigned zero would wrap to a huge
    // number. With 3 points the last valid index is 2; with none it is -1, and the range 0..-1
    // refuses every index.
    const double lastEnd = static_cast<double>(out.Kind == 2 ? counts.Parkings : counts.Points) - 1;
    if (!f.Whole("start", 0, static_cast<double>(counts.Points) - 1, out.Start) || !f.Whole("end", 0, lastEnd, out.End))
        return false;
    switch (out.Kind) {
        // The lower bound of -1 lets a path go without a name even when the airport has no taxi
        // names, where the range is -1..-1.
        case 0: return f.Whole("name_index", -1, static_cast<double>(counts.Names) - 1, out.NameIndex);
        // For a path along a runway the same field is an index into the airport's "runways" list
        // and has no "none" value.
        case 1: return f.Whole("name_index", 0, static_cast<double>(counts.Runways) - 1, out.NameIndex);
        // For a parking link the index is not tied to a list, but the field must still be present
        // and whole.
        default: return f.Whole("name_index", kInt32Min, kInt32Max, out.NameIndex);
    }
}

template <typename Element, typename ReadOne>
bool ReadEach(const Field& f, const char* key, std::vector<Element>& out, ReadOne readOne) {
    std::span<const JsonValue> items;
    if (!f.List(key, items)) return false;
    out.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!readOne(items[i], ItemPath(f.Path, key, i), out[i])) return false;
    }
    return true;
}

struct GroundSpecs {
    std::vector<TaxiPointSpec> Points;
    std::vector<ParkingSpec> Parkings;
    std::vector<TaxiPathSpec> Paths;
    std::vector<std::string> Names;
};

bool ReadTaxiNames(const Field& f, std::vector<std::string>& names) {
    std::span<const JsonValue> items;
    if (!f.List("taxi_names", items)) return false;
    names.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!TextValue(items[i], ItemPath(f.Path, "taxi_names", i), 8, names[i], f.Error)) return false;
    }
    return true;
}

bool ReadGroundSpecs(const Field& f, size_t runwayCount, GroundSpecs& g) {
    std::string& error = f.Error;
    using Json = const JsonValue&;
    using Path = const std::string&;
    // Points, parkings and names must be read before the paths, because the counts built from them
    // are the limits for the paths' indexes.
    if (!ReadEach(f, "taxi_points", g.Points, [&](Json v, Path p, TaxiPointSpec& o) { return ReadTaxiPoint(v, p, o, error); }) ||
        !ReadEach(f, "parkings", g.Parkings, [&](Json v, Path p, ParkingSpec& o) { return ReadParking(v, p, o, error); }) ||
        !ReadTaxiNames(f, g.Names)) {
        return false;
    }
    const TaxiCounts counts{g.Points.size(), g.Parkings.size(), g.Names.size(), runwayCount};
    return ReadEach(f, "taxi_paths", g.Paths,
                    [&](Json v, Path p, TaxiPathSpec& o) { return ReadTaxiPath(v, p, counts, o, error); });
}

// The ground layout record, or nothing when the airport has no taxi data.
// Empty lists are left out.
void AddGroundLayout(const GroundSpecs& g, std::vector<Record>& out) {
    // The lists go in with points first, then parkings, paths and names. Airports without taxi
    // data end up with an empty vector here and get no ground layout record.
    std::vector<GroundList> lists;
    if (!g.Points.empty()) lists.push_back(TaxiPointList(g.Points));
    if (!g.Parkings.empty()) lists.push_back(ParkingList(g.Parkings));
    if (!g.Paths.empty()) lists.push_back(TaxiPathList(g.Paths));
    if (!g.Names.empty()) lists.push_back(TaxiNameList(g.Names));
    if (!lists.empty()) out.push_back(GroundLayoutRecord(lists));
}

bool ReadAirport(const JsonValue& v, const std::string& path, Airport& out, std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    std::string name;
    double lat = 0, lon = 0;
    if (!f.Text("ident", 8, out.Ident) || !f.Text("name", 255, name) || !f.Number("lat", -90, 90, lat) ||
        !f.Number("lon", -180, 180, lon)) {
        return false;
    }
    // Text accepts an empty string, so the identifier needs its own test.
    if (out.Ident.empty()) return f.Fail("ident", "empty");
    out.Records.push_back(ReferencePointRecord(lat, lon));
    out.Records.push_back(NameRecord(name));

    std::span<const JsonValue> coms, runways;
    // Both lists are checked to be arrays before any COM or runway record is added.
    if (!f.List("coms", coms) || !f.List("runways", runways)) return false;
    for (size_t i = 0; i < coms.size(); ++i) {
        if (!ReadCom(coms[i], ItemPath(path, "coms", i), out.Records.emplace_back(), error)) return false;
    }
    for (size_t i = 0; i < runways.size(); ++i) {
        if (!ReadRunway(runways[i], ItemPath(path, "runways", i), out.Records, error)) return false;
    }
    GroundSpecs ground;
    // The runway count comes from the JSON list, not from out.Records, where the runways are mixed
    // with their ILS and other records.
    if (!ReadGroundSpecs(f, runways.size(), ground)) return false;
    AddGroundLayout(ground, out.Records);
    return true;
}

// ---------------------------------------------------------------------------
// Airspaces

bool ReadAirspaceElement(const JsonValue& v, const std::string& path, int32_t lower, int32_t upper, Record& out,
                         std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    std::string kind;
    // Matching is exact and case-sensitive. Text has already proved that "kind" exists and is a
    // string, which is why the final message can use the result of Find without a null test.
    if (!f.Text("kind", 16, kind)) return false;
    if (kind == "circle") {
        int32_t radius = 0;
        if (!f.Whole("radius_nm", 0, kInt32Max, radius)) return false;
        out = AirspaceCircleRecord(radius, lower, upper);
        return true;
    }
    static const struct { const char* Name; int32_t Type; } kPointKinds[] = {
        {"centre", kAirspaceCentre}, {"line", kAirspaceLineEnd}, {"cw_arc", kAirspaceClockwiseArc},
        {"ccw_arc", kAirspaceCounterClockwiseArc}, {"start", 0x00012002}};
    for (const auto& k : kPointKinds) {
        if (kind != k.Name) continue;
        double lat = 0, lon = 0;
        if (!f.Number("lat", -90, 90, lat) || !f.Number("lon", -180, 180, lon)) return false;
        out = kind == "start" ? BoundaryStartRecord(lat, lon, lower, upper) : AirspacePointRecord(k.Type, lat, lon);
        return true;
    }
    return f.Fail("kind", "\"" + v.Find("kind")->Text + "\" is not one of start, centre, line, cw_arc, ccw_arc, circle");
}

bool ReadAirspace(const JsonValue& v, const std::string& path, AirspaceNode& out, std::string& error) {
    if (!RequireObject(v, path, error)) return false;
    const Field f{v, path, error};
    std::string name, facilityName;
    int32_t lower = 0, upper = 0;
    if (!f.Text("name", 255, name) || !f.Whole("lower_ft", kInt32Min, kInt32Max, lower) ||
        !f.Whole("upper_ft", kInt32Min, kInt32Max, upper)) {
        return false;
    }
    // Looked up first because Text reports an absent field as an error. Without a facility name
    // the frequency records get an empty one.
    if (v.Find("facility_name") && !f.Text("facility_name", 255, facilityName)) return false;
    const JsonValue* bbox = f.Required("bbox", JsonValue::Kind::Object);
    if (!bbox) return false;
    // The box gets a Field of its own, so that a bad edge is reported as, for example,
    // "airspaces[0].bbox.south".
    const std::string boxPath = f.PathOf("bbox");
    const Field box{*bbox, boxPath, error};
    double south = 0, west = 0, north = 0, east = 0;
    if (!box.Number("south", -90, 90, south) || !box.Number("west", -180, 180, west) ||
        !box.Number("north", -90, 90, north) || !box.Number("east", -180, 180, east)) {
        return false;
    }
    // The box and name records come first, followed by the elements in input order and then the
    // frequencies.
    std::vector<Record> records{AirspaceBoxRecord(south, west, north, east), AirspaceNameRecord(name)};
    std::span<const JsonValue> elements, freqs;
    if (!f.List("elements", elements) || !f.List("freqs_mhz", freqs)) return false;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!ReadAirspaceElement(elements[i], ItemPath(path, "elements", i), lower, upper, records.emplace_back(),
                                 error)) {
            return false;
        }
    }
    for (size_t i = 0; i < freqs.size(); ++i) {
        const JsonValue& mhz = freqs[i];
        // The items are bare numbers without keys, so Field::Number cannot read them; the range is
        // the same as for COM and ILS frequencies.
        if (!mhz.Is(JsonValue::Kind::Number) || mhz.Number < 0 || mhz.Number > 9999.9999) {
            error = ItemPath(path, "freqs_mhz", i) + ": expected a number of MHz in 0..9999.9999";
            return false;
        }
        records.push_back(AirspaceFrequencyRecord(FrequencyWord(mhz.Number), facilityName));
    }
    // The node is assigned only once everything has been read, so a failure leaves `out` as it
    // was.
    out = BoundaryNode(std::move(records));
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The world

bool AirspaceSectionFromWorld(const JsonValue& world, AirspaceSection& section, std::string& error) {
    // The word "world" is used just for this message. Inside, the root path is empty, so fields
    // are reported as "airspaces[0]" and not "world.airspaces[0]".
    if (!RequireObject(world, "world", error)) return false;
    const std::string root;
    const Field f{world, root, error};
    std::span<const JsonValue> airspaces;
    if (!f.List("airspaces", airspaces)) return false;
    // Earlier contents are dropped here, after the list itself has passed. A bad airspace later on
    // leaves the section partly filled, so it should be used only when the result is true.
    section = AirspaceSection{};
    // Rounds up, so the first group gets the extra one: 5 airspaces split into 3 and 2. With a
    // single airspace this is 1, an index the loop never reaches, so one group is made.
    const size_t firstGroup = (airspaces.size() + 1) / 2;
    for (size_t i = 0; i < airspaces.size(); ++i) {
        // The group must exist before the next statement takes Nodes.back(); index 0 guarantees
        // that for the first airspace.
        if (i == 0 || i == firstGroup) section.Nodes.push_back(AirspaceGroup({}));
        if (!ReadAirspace(airspaces[i], ItemPath(root, "airspaces", i), section.Nodes.back().Nodes.emplace_back(),
                          error)) {
            return false;
        }
    }
    return true;
}

bool FacilityFromWorld(const JsonValue& world, Facility& facility, std::string& error) {
    if (!RequireObject(world, "world", error)) return false;
    const std::string root;
    const Field f{world, root, error};
    std::span<const JsonValue> airports;
    if (!f.List("airports", airports)) return false;

    facility = Facility{};
    // The same split as for airspaces: 5 airports give blocks of 3 and 2, a single airport gives
    // one block, and none gives no blocks.
    const size_t firstBlock = (airports.size() + 1) / 2;
    for (size_t i = 0; i < airports.size(); ++i) {
        if (i == 0 || i == firstBlock) facility.Blocks.emplace_back();
        if (!ReadAirport(airports[i], ItemPath(root, "airports", i), facility.Blocks.back().Airports.emplace_back(),
                         error)) {
            return false;
        }
    }
    return true;
}

bool VariationGridFromJson(const JsonValue& grid, std::vector<int16_t>& values, std::string& error) {
    constexpr size_t kRows = 181, kColumns = 360;
    if (!grid.Is(JsonValue::Kind::Array) || grid.Items.size() != kRows) {
        error = "magvar grid: expected an array of 181 rows (latitudes -90..90)";
        return false;
    }
    // The table is sized up front because the loop writes to scattered positions. On a bad row or
    // cell it stays partly filled.
    values.assign(kRows * kColumns, 0);
    for (size_t row = 0; row < kRows; ++row) {
        const JsonValue& r = grid.Items[row];
        if (!r.Is(JsonValue::Kind::Array) || r.Items.size() != kColumns) {
            error = "magvar grid[" + std::to_string(row) + "]: expected an array of 360 numbers (longitudes 0..359)";
            return false;
        }
        for (size_t col = 0; col < kColumns; ++col) {
            const JsonValue& cell = r.Items[col];
            if (!cell.Is(JsonValue::Kind::Number) || std::fabs(cell.Number) > 180) {
                error = "magvar grid[" + std::to_string(row) + "][" + std::to_string(col) +
                        "]: expected a number of degrees in -180..180";
                return false;
            }
            // The input goes row by row, but the table keeps each longitude's 181 latitudes
            // together, from -90 up to 90. Latitude 0 at longitude 1 is row 90, column 1, and
            // lands at 90 + 1 * 181 = 271.
            values[row + col * kRows] = VariationValue(cell.Number);
        }
    }
    return true;
}

// The area order in the folder is terrain, then airspace if given, then airports, while the Layer
// values are 1, 3 and 2; the two orders are separate. The inputs are taken as already checked, as
// there is no way to report an error from here.
SimFolder SimFolderFromFacility(const Facility& facility, const std::vector<int16_t>& variation,
                                const WorldOptions& options, const AirspaceSection* airspace) {
    SimFolder folder;
    Area terrain;
    terrain.Title = options.TerrainAreaTitle;
    terrain.Local = options.TerrainAreaLocal;
    terrain.Layer = "1";
    Area airports;
    airports.Title = options.AirportAreaTitle;
    airports.Local = options.AirportAreaLocal;
    airports.Layer = "2";
    airports.Files.push_back({options.FacilityFile, WriteFacility(facility)});
    folder.Areas = {terrain};
    if (airspace) {
        Area afd;
        afd.Title = options.AirspaceAreaTitle;
        afd.Local = options.AirspaceAreaLocal;
        afd.Layer = "3";
        // A facility that holds nothing but the airspace section, so that the airspaces get a file
        // apart from the airports.
        Facility file;
        file.AirspaceSection = WriteAirspaceSection(*airspace);
        afd.Files.push_back({options.AirspaceFile, WriteFacility(file)});
        folder.Areas.push_back(std::move(afd));
    }
    folder.Areas.push_back(std::move(airports));
    folder.Magdec = WriteMagdec(variation);
    return folder;
}

bool SimFolderFromWorld(const JsonValue& world, const JsonValue* grid, const WorldOptions& options,
                        SimFolder& folder, std::string& error) {
    Facility facility;
    if (!FacilityFromWorld(world, facility, error)) return false;
    // Zero everywhere unless a grid is given, with the same 181 by 360 size that
    // VariationGridFromJson produces.
    std::vector<int16_t> variation(181 * 360, 0);
    if (grid && !VariationGridFromJson(*grid, variation, error)) return false;
    AirspaceSection airspace;
    if (!AirspaceSectionFromWorld(world, airspace, error)) return false;
    // A world without airspaces passes null, which leaves out the airspace area and its file. The
    // caller's folder is assigned only here, after every reader has succeeded, so a failure leaves
    // it unchanged.
    folder = SimFolderFromFacility(facility, variation, options, airspace.Nodes.empty() ? nullptr : &airspace);
    return true;
}

}  // namespace qmr::mk
