// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulator/SimulatorServer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "cli/CommandLine.h"
#include "common/Numbers.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simulator {

using simlink::Get32;
using simlink::Put32;

namespace {

// Turns the command line's text into checked options and answers each shared block of requests
// from a 64 KiB space of offsets filled with the flight's present state. Options go through the
// CLI parser, are gathered as name and value pairs and then range-checked, so every way in ends at
// the same checks. For a block, the requests are walked and copied first; only a block that is
// well formed to its end marker gets the flight written and its reads and writes carried out in
// order. SimulatorServer carries the state between blocks: the offsets, the client's version and
// the count of answers. That count drives the stepped clock, the exit fault and the scrambling, so
// FlightSeconds must be asked before AnswerBlock raises it.
bool Number(const std::string& text, double low, double high, double& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use and takes "nan" and "inf", so the whole
    // text must be used up and the value finite: "90x" and "inf" both fail. The value may already
    // be overwritten when the range check refuses it.
    return !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(value) && value >= low &&
           value <= high;
}

// Accepts plain decimal digits only: from_chars takes no minus sign for an unsigned type and
// reports a number beyond 64 bits as an error.
bool Whole(const std::string& text, uint64_t high, uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end && value <= high;
}

}  // namespace

namespace {

// TakeStandInOptions reads the options in this order, whatever their order on the command line. As
// "--route" comes after "--pattern", a route's first place replaces the pattern's centre when both
// are given.
constexpr const char* kStandInOptions[] = {"--pattern", "--speed",        "--pressure", "--class",   "--sim-version",
                                           "--fault",   "--step-seconds", "--route",    "--altitude", "--variation"};

// LAT,LON;LAT,LON...: two places at least.
bool ParseRoute(const std::string& text, std::vector<GeoPoint>& route) {
    route.clear();
    size_t start = 0;
    // The <= makes a trailing ';' yield one more, empty place, which has no comma and is refused.
    // "1,2;3,4" has 7 characters: the places start at 0 and 4, then start becomes 8 and the loop
    // ends.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string place = text.substr(start, end - start);
        const size_t comma = place.find(',');
        GeoPoint p;
        // Splits at the first comma; a second one stays in the longitude's text, where Number
        // refuses it as left over.
        if (comma == std::string::npos || !Number(place.substr(0, comma), -90, 90, p.Latitude) ||
            !Number(place.substr(comma + 1), -180, 180, p.Longitude))
            return false;
        route.push_back(p);
        start = end + 1;
    }
    return route.size() >= 2;
}

// Each option once as "--name", value (the last one given counts), checked as given.
bool SetStandInOptions(const std::vector<std::string>& args, StandInOptions& options, std::string& error) {
    // Set once a centre is known, from either --pattern or --route; one of them must be given.
    bool pattern = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i + 1 >= args.size()) {
            error = arg.rfind("--", 0) == 0 ? "missing value for '" + arg + "'" : "unexpected '" + arg + "'";
            return false;
        }
        const std::string& value = args[++i];
        uint64_t whole = 0;
        bool ok = true;
        if (arg == "--pattern") {
            const size_t comma = value.find(',');
            // Values are parsed straight into options, so after a false return options may be
            // partly changed and should not be used.
            ok = comma != std::string::npos && Number(value.substr(0, comma), -90, 90, options.Latitude) &&
                 Number(value.substr(comma + 1), -180, 180, options.Longitude);
            pattern = ok;
        } else if (arg == "--speed") {
            ok = Number(value, 0, 100000, options.SpeedKt);
        } else if (arg == "--pressure") {
            // The word is MB x 16 in 16 bits.
            ok = Number(value, 0, 65535.0 / 16, options.PressureMb);
        } else if (arg == "--class") {
            ok = value == simlink::kServerClass || value == simlink::kSimulatorClass;
            options.ClassName = value;
        } else if (arg == "--sim-version") {
            ok = Whole(value, 0xFFFF, whole);
            options.SimulatorVersion = uint16_t(whole);
        } else if (arg == "--fault") {
            static constexpr struct {
                const char* Name;
                Fault Value;
            } kFaults[] = {{"none", Fault::None},         {"silent", Fault::Silent},   {"zero", Fault::Zero},
                           {"scramble", Fault::Scramble}, {"version", Fault::Version}};
            // This fault carries its own number, so it is matched by prefix and not in the table.
            // "exit-after=3" parses "3"; "exit-after=" leaves an empty text, which Whole refuses.
            const std::string exitAfter = "exit-after=";
            ok = false;
            for (const auto& f : kFaults) {
                if (value == f.Name) {
                    options.Faults = f.Value;
                    ok = true;
                }
            }
            if (value.rfind(exitAfter, 0) == 0) {
                ok = Whole(value.substr(exitAfter.size()), UINT32_MAX, options.ExitAfter);
                options.Faults = Fault::ExitAfter;
            }
        } else if (arg == "--step-seconds") {
            ok = Number(value, 0, 86400, options.StepSeconds);
        } else if (arg == "--route") {
            ok = ParseRoute(value, options.Route);
            if (ok) {
                // ParseRoute has returned at least two places, so the first one exists.
                options.Latitude = options.Route[0].Latitude;
                options.Longitude = options.Route[0].Longitude;
                pattern = true;
            }
        } else if (arg == "--altitude") {
            ok = Number(value, -1000, 100000, options.AltitudeFt);
        } else if (arg == "--variation") {
            ok = Number(value, -180, 180, options.VariationDeg);
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (!ok) {
            error = "bad value '" + value + "' for '" + arg + "'";
            return false;
        }
    }
    if (!pattern) {
        error = "--pattern LAT,LON is required (or --route LAT,LON;LAT,LON...)";
        return false;
    }
    return true;
}

}  // namespace

void DeclareStandInOptions(CLI::App& app) {
    const struct {
        const char* Name;
        const char* Value;
        const char* Help;
    } options[] = {
        {"--pattern", "LAT,LON", "the centre of the rectangle flown (required)"},
        {"--speed", "KTS", "the ground speed (default 90)"},
        {"--pressure", "MB", "the pressure setting served (default 1013.25)"},
        {"--class", "FS98MAIN|UIPCMAIN", "the window class served (default UIPCMAIN)"},
        {"--sim-version", "N", "the simulator version served (default 6, FS2002)"},
        {"--fault", "none|silent|zero|scramble|version|exit-after=N", "a fault to serve (the last one given counts)"},
        {"--step-seconds", "S", "the flight's clock moves S seconds per request instead of with the wall clock"},
        {"--route", "LAT,LON;LAT,LON...", "fly these places in turn at the speed, then stand at the last (in place "
                                          "of --pattern)"},
        {"--altitude", "FT", "the altitude flown (default 1500)"},
        {"--variation", "DEG", "the magnetic variation served, east positive (default 0)"},
    };
    // Catches an option added to one list only. It compares just the counts, so the names must
    // still be kept alike by hand.
    static_assert(std::size(options) == std::size(kStandInOptions));
    for (const auto& o : options)
        app.add_option(o.Name)->description(o.Help)->type_name(o.Value)->multi_option_policy(
            CLI::MultiOptionPolicy::TakeLast);
}

// DeclareStandInOptions must have run on the same app, as get_option throws for a name that was
// not declared. Options not given are left out, which keeps the defaults of StandInOptions.
bool TakeStandInOptions(const CLI::App& app, StandInOptions& options, std::string& error) {
    std::vector<std::string> given;
    for (const char* name : kStandInOptions) {
        const CLI::Option* option = app.get_option(name);
        if (option->count() == 0 || option->results().empty()) continue;
        given.push_back(name);
        given.push_back(option->results().back());
    }
    return SetStandInOptions(given, options, error);
}

bool ParseStandInArgs(const std::vector<std::string>& args, StandInOptions& options, std::string& error) {
    CLI::App app("", "qmr-simulator");
    DeclareStandInOptions(app);
    const cli::ParseOutcome parsed = cli::ParseArguments(app, args);
    // A request for help counts as a failure here too, since it leaves no options to run with.
    if (parsed.End != cli::ParseEnd::Go) {
        error = parsed.End == cli::ParseEnd::Mistake ? parsed.Text : "help asked for";
        return false;
    }
    return TakeStandInOptions(app, options, error);
}

namespace {

// A place as a unit vector, and back.
struct Vec {
    double X, Y, Z;
};
Vec ToVec(GeoPoint p) {
    const double la = p.Latitude * Pi / 180, lo = p.Longitude * Pi / 180;
    return {std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
}
GeoPoint ToPlace(Vec v) {
    // Only the ratios of the components matter here, so the vector need not be exactly of unit
    // length.
    return {std::atan2(v.Z, std::hypot(v.X, v.Y)) * 180 / Pi, std::atan2(v.Y, v.X) * 180 / Pi};
}

// The route flown `seconds` after the start: along each leg's great circle
// at the speed, heading along it; at the end on the ground, standing.
FlightPoint RouteAt(const StandInOptions& o, double seconds) {
    // The distance still to fly, in nautical miles: 90 kt for 120 s gives 3. A time before the
    // start counts as the start.
    double left = std::max(0.0, o.SpeedKt * seconds / 3600.0);
    FlightPoint p;
    p.AltitudeFt = o.AltitudeFt;
    p.GroundSpeedKt = o.SpeedKt;
    for (size_t i = 0; i + 1 < o.Route.size(); ++i) {
        const GeoPoint a = o.Route[i], b = o.Route[i + 1];
        const double leg = DistanceNmExact(a.Latitude, a.Longitude, b.Latitude, b.Longitude);
        // A leg of no length, from the same place given twice, is passed over; it would divide by
        // zero below. A distance that ends exactly on a leg's end still belongs to that leg, so
        // the aircraft lands only once it has flown past the last one.
        if (left <= leg && leg > 0) {
            // Interpolates along the great circle: the leg as an angle at 60 nm a degree, and t
            // the part of it flown. The weights are 1 and 0 at the start and 0 and 1 at the end;
            // between them the sines keep the ground speed even, which a straight mix of the two
            // vectors would not.
            const double angle = leg / 60 * Pi / 180, t = left / leg;
            const Vec va = ToVec(a), vb = ToVec(b);
            const double wa = std::sin((1 - t) * angle) / std::sin(angle), wb = std::sin(t * angle) / std::sin(angle);
            const GeoPoint at = ToPlace({wa * va.X + wb * vb.X, wa * va.Y + wb * vb.Y, wa * va.Z + wb * vb.Z});
            p.Latitude = at.Latitude;
            p.Longitude = at.Longitude;
            // The course on towards the leg's end (at its end, the leg's last course).
            p.Heading = left < leg ? TrueCourseExact(at.Latitude, at.Longitude, b.Latitude, b.Longitude)
                                   : std::fmod(TrueCourseExact(b.Latitude, b.Longitude, a.Latitude, a.Longitude) + 180, 360);
            // Rounding can reach 360, which has to read as 0: 359.6 becomes 360, then 0.
            p.Track = static_cast<int32_t>(std::lround(p.Heading)) % 360;
            return p;
        }
        // What is left carries over into the next leg, so no distance is lost at a turn.
        left -= leg;
        // Kept for an arrival after this leg: the course back from its end, turned round. A course
        // back of 270 gives 450, hence 90.
        p.Heading = std::fmod(TrueCourseExact(b.Latitude, b.Longitude, a.Latitude, a.Longitude) + 180, 360);
    }
    // Arrived: on the ground at the last place, still heading as it came.
    p.Latitude = o.Route.back().Latitude;
    p.Longitude = o.Route.back().Longitude;
    p.Track = static_cast<int32_t>(std::lround(p.Heading)) % 360;
    p.GroundSpeedKt = 0;
    p.AltitudeFt = 0;
    p.OnGround = true;
    return p;
}

}  // namespace

FlightPoint FlightAt(const StandInOptions& o, double seconds) {
    if (o.Route.size() >= 2) return RouteAt(o, seconds);
    // One nautical mile is one minute of arc; east-west it shrinks with the latitude.
    const double halfHeight = 1.5 / 60.0;
    // At latitude 60 the cosine is 0.5, so the half width doubles to 1/60 degree. The floor of
    // 0.01 keeps the division finite at the poles.
    const double halfWidth = 0.5 / 60.0 / std::max(0.01, std::cos(o.Latitude * Pi / 180.0));
    const double south = std::max(-90.0, o.Latitude - halfHeight), north = std::min(90.0, o.Latitude + halfHeight);
    const double west = o.Longitude - halfWidth, east = o.Longitude + halfWidth;
    // 8 nm around: 3 north, 1 east, 3 south, 1 west.
    const double flown = std::max(0.0, o.SpeedKt * seconds / 3600.0);
    // The distance into the present lap. At 90 kt, 400 s is 10 nm, so d is 2: two thirds of the
    // way up the west side.
    const double d = flown - 8.0 * std::floor(flown / 8.0);
    FlightPoint p;
    if (d < 3) {
        // Sets the first three fields only, latitude, longitude and track; the others return to
        // their defaults and are filled in after the branches.
        p = {south + (north - south) * d / 3, west, 0};
    } else if (d < 4) {
        p = {north, west + (east - west) * (d - 3), 90};
    } else if (d < 7) {
        p = {north - (north - south) * (d - 4) / 3, east, 180};
    } else {
        p = {south, east - (east - west) * (d - 7), 270};
    }
    // Brings a rectangle that straddles the 180th meridian back into -180 up to, but not
    // including, 180: 180.005 becomes -179.995.
    p.Longitude -= 360.0 * std::floor((p.Longitude + 180.0) / 360.0);
    p.Heading = p.Track;
    p.GroundSpeedKt = o.SpeedKt;
    p.AltitudeFt = o.AltitudeFt;
    return p;
}

namespace {

// Stores the low byte first: 0x1234 in 2 bytes becomes 34 12. The offset is not checked, so offset
// + bytes must stay within the 65536; the callers pass constants.
void Put(SimulatorServer& s, uint32_t offset, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s.Offsets[offset + i] = uint8_t(value >> (8 * i));
}

// A 64-bit value whose high word counts `units` whole units and whose low word the fraction.
uint64_t Split64(double units) {
    // Rounding down keeps the fraction positive for negative values: -1.25 becomes -2 and 0.75,
    // and the two words read as one signed 64-bit number give -1.25 x 2^32.
    const double whole = std::floor(units);
    const auto high = uint32_t(Saturate<int32_t>(whole));
    // For a tiny negative value the difference can round to 1.0, and 2^32 no longer fits the low
    // word; hence Saturate and not a bare cast.
    const auto low = uint32_t(Saturate<uint32_t>((units - whole) * 4294967296.0));
    return uint64_t(high) << 32 | low;
}

void PutVersions(SimulatorServer& s) {
    const int32_t server = s.Options.Faults == Fault::Version ? kTooOldVersion : kServedVersion;
    Put(s, simlink::kServerVersionOffset, uint32_t(server), 4);
    // One 4-byte word: the mark in the upper half, the simulator's version in the lower.
    Put(s, simlink::kSimulatorVersionOffset, (uint32_t(simlink::kSimulatorMark) << 16) + s.Options.SimulatorVersion, 4);
}

// One request as the walk found it. The block's pages are the client's
// too and may change while the server works on them: every field is read
// once, checked, and only this copy is used afterwards.
struct Request {
    size_t At = 0;  // the kind field's position
    uint32_t Kind = 0;
    uint32_t Offset = 0;
    uint32_t Size = 0;
    // Where the request's bytes begin. Meaningful for reads and writes only, whose headers differ
    // in size; an end marker has no data.
    size_t Data() const {
        return At + (Kind == simlink::kKindRead ? simlink::kReadHeaderSize : simlink::kWriteHeaderSize);
    }
};

// The requests, walked as the client laid them out, up to the end marker
// (wellFormed) or to where the walk stops.
std::vector<Request> WalkRequests(std::span<const uint8_t> block, bool& wellFormed) {
    std::vector<Request> requests;
    size_t at = 0;
    wellFormed = false;
    // at never passes the block's size, so this subtraction, and those below, cannot wrap.
    while (block.size() - at >= 4) {
        Request r;
        r.At = at;
        r.Kind = Get32(&block[at]) & 0xFFFF;
        // Recorded before it is checked, so that Scramble also knows the kind field of the request
        // at which the walk stops.
        requests.push_back(r);
        if (r.Kind == simlink::kKindEnd) {
            wellFormed = true;
            break;
        }
        if (r.Kind != simlink::kKindRead && r.Kind != simlink::kKindWrite) break;
        const size_t header = r.Data() - at;
        if (block.size() - at < header) break;
        r.Offset = Get32(&block[at + 4]);
        r.Size = Get32(&block[at + 8]);
        // Compared with the room left and not by adding to at, so a huge size from the client
        // cannot overflow the sum.
        if (r.Size > block.size() - at - header) break;
        requests.back() = r;
        at += header + r.Size;
    }
    return requests;
}

// The same bytes for the same block count, every run; no kind field keeps a known kind.
void Scramble(std::span<uint8_t> block, const std::vector<Request>& requests, uint64_t count) {
    uint32_t x = 0x9E3779B9u ^ uint32_t(count * 2654435761u);
    // The generator below would stay at zero for ever if it started there.
    if (x == 0) x = 1;
    for (uint8_t& b : block) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    for (const Request& r : requests) {
        // The random bytes may happen to spell a known kind, so such a field is moved on by 3. The
        // positions come from a walk made before the block was overwritten.
        const uint32_t kind = Get32(&block[r.At]);
        if ((kind & 0xFFFF) <= simlink::kKindWrite) Put32(&block[r.At], kind + 3);
    }
}

}  // namespace

void WriteFlight(SimulatorServer& s, double seconds) {
    const FlightPoint at = FlightAt(s.Options, seconds);
    // A quarter circle is 10001750 units, so latitude 45 is stored as 5000875 whole units.
    Put(s, 0x0560, Split64(at.Latitude * 10001750.0 / 90.0), 8);
    // A full circle is 2^32 units, so 90 degrees east puts 0x40000000 in the high word.
    Put(s, 0x0568, Split64(at.Longitude * 4294967296.0 / 360.0), 8);
    // The mask turns a heading that rounds up to the full 2^32 into 0.
    Put(s, 0x0580, uint32_t(uint64_t(std::llround(at.Heading * 4294967296.0 / 360)) & 0xFFFFFFFFu), 4);
    // 90 kt is 46.3 metres a second, stored as 3034317.
    Put(s, kGroundSpeedOffset, uint32_t(std::llround(at.GroundSpeedKt * 1852.0 / 3600.0 * 65536.0)), 4);
    Put(s, kAltitudeOffset, Split64(at.AltitudeFt * 0.3048), 8);
    // A variation of 180 gives 32768, which wraps to -32768 in 16 bits: the same angle.
    Put(s, kMagneticVariationOffset, uint16_t(int16_t(std::lround(s.Options.VariationDeg * 65536.0 / 360.0))), 2);
    Put(s, kOnGroundOffset, at.OnGround ? 1 : 0, 2);
    Put(s, 0x0EC6, RoundTo<uint16_t>(s.Options.PressureMb * 16.0), 2);
    PutVersions(s);
}

// Multiplies the count instead of adding up steps, so rounding does not build up. With steps of 10
// s the third request finds Answered at 2 and is served the flight at 20 s.
double FlightSeconds(const SimulatorServer& s, double wallSeconds) {
    return s.Options.StepSeconds > 0 ? double(s.Answered) * s.Options.StepSeconds : wallSeconds;
}

Reply AnswerBlock(SimulatorServer& s, std::span<uint8_t> block, double seconds) {
    switch (s.Options.Faults) {
        // Not counted as answered, so a stepped clock stands still under this fault.
        case Fault::Silent: return {false, 0, false};
        case Fault::Zero: ++s.Answered; return {true, 0, false};
        default: break;
    }
    bool wellFormed = false;
    const std::vector<Request> requests = WalkRequests(block, wellFormed);
    ++s.Answered;
    // Answered already includes this block: with exit-after=3 the third answer is the last.
    // Malformed blocks count as well.
    const bool exitNow = s.Options.Faults == Fault::ExitAfter && s.Answered >= s.Options.ExitAfter;
    if (s.Options.Faults == Fault::Scramble) {
        // The result still says done, so the client has to notice the damage from the block
        // itself.
        Scramble(block, requests, s.Answered);
        return {true, 1, false};
    }
    if (!wellFormed) return {true, 0, exitNow};
    // Done before the requests so that reads see this moment. It also means that what a client
    // writes over a flight offset lasts only until the next well-formed block.
    WriteFlight(s, seconds);

    bool clientWrote = false;
    for (const Request& r : requests) {
        if (r.Kind == simlink::kKindEnd) break;
        // The walk has checked that the request's data lies within the block, and all requests are
        // used from its copy; the block's own header fields must not be read again here.
        uint8_t* data = &block[r.Data()];
        // Offsets beyond the space read as zeros and take no writes.
        for (uint32_t k = 0; k < r.Size; ++k) {
            // Added in 64 bits, so an offset near the top of 32 bits does not wrap round to the
            // start of the space.
            const uint64_t o = uint64_t(r.Offset) + k;
            if (r.Kind == simlink::kKindRead) {
                data[k] = o < s.Offsets.size() ? s.Offsets[o] : 0;
            } else if (o < s.Offsets.size()) {
                s.Offsets[o] = data[k];
                clientWrote = clientWrote || o == simlink::kClientVersionOffset || o == simlink::kClientVersionOffset + 1;
            }
        }
    }
    // The client's version word is kept apart: 330A keeps reading as the simulator mark.
    if (clientWrote)
        s.ClientVersion = int16_t(s.Offsets[simlink::kClientVersionOffset] |
                                  s.Offsets[simlink::kClientVersionOffset + 1] << 8);
    // Puts back the version words that a client's writes may have covered.
    PutVersions(s);
    return {true, 1, exitNow};
}

}  // namespace qmr::simulator
