// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stand-in simulator's side of the protocol: its command line, a flat
// space of 65536 offsets holding a scripted flight, and the answering of
// one shared block of read and write requests. The block's pages are the
// client's too: each request's fields are read once, checked, and answered
// from that copy. Its faults are those a test needs: never answering,
// answering 0, scrambling the block, serving an old version, going away
// after some answers.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "geo/GreatCircle.h"

namespace CLI {
class App;
}

namespace qmr::simulator {

enum class Fault { None, Silent, Zero, Scramble, Version, ExitAfter };

struct StandInOptions {
    double Latitude = 0;  // the flight pattern's centre, degrees
    double Longitude = 0;
    double SpeedKt = 90;
    double PressureMb = 1013.25;
    std::string ClassName = "UIPCMAIN";
    uint16_t SimulatorVersion = 6;  // FS2002
    Fault Faults = Fault::None;
    uint64_t ExitAfter = 0;         // answered requests before exiting, for Fault::ExitAfter
    // 0: the flight runs on the wall clock. Otherwise its clock stands at
    // k x StepSeconds while the k-th request (from 0) is answered, so tests
    // see a flight that does not depend on how fast they run.
    double StepSeconds = 0;
    // With a route (two places at least) the aircraft flies it leg by leg
    // along great circles at the speed, at AltitudeFt, and stands on the
    // ground at its last place; the pattern's centre is then its first place.
    std::vector<GeoPoint> Route;
    double AltitudeFt = 1500;
    double VariationDeg = 0;  // magnetic variation served, east positive
};

// The command line's options, declared on the program's parser; then
// taken from it into `options`, each value checked (false with a reason).
void DeclareStandInOptions(CLI::App& app);
bool TakeStandInOptions(const CLI::App& app, StandInOptions& options, std::string& error);

// The command line parsed and taken; false with a reason for anything it does not take.
bool ParseStandInArgs(const std::vector<std::string>& args, StandInOptions& options, std::string& error);

// Where the flight is: a rectangle centred on the pattern's centre, 3 nm
// north-south by 1 nm east-west, flown clockwise from its south-west
// corner heading north at the options' speed; the heading is the track.
// Or, with a route, along it (see StandInOptions::Route).
struct FlightPoint {
    double Latitude = 0;
    double Longitude = 0;
    int32_t Track = 0;  // 0, 90, 180 or 270 on the pattern; the route's rounded
    double Heading = 0;  // true, degrees 0..360, as served
    double GroundSpeedKt = 0;
    double AltitudeFt = 0;
    bool OnGround = false;
};
FlightPoint FlightAt(const StandInOptions& options, double seconds);

inline constexpr int32_t kServedVersion = 0x19980005;   // the lowest the link takes
inline constexpr int32_t kTooOldVersion = 0x19980004;   // what Fault::Version serves

struct SimulatorServer {
    StandInOptions Options;
    std::array<uint8_t, 65536> Offsets{};
    int16_t ClientVersion = 0;  // last written to 330A hexadecimal
    uint64_t Answered = 0;      // requests answered so far
};

// The flight data's offsets beside the position (the public offsets list):
// ground speed as metres a second x 65536 (4 bytes), altitude in metres as
// a 64-bit value whose high word is the whole metres, the magnetic variation
// as 360/65536 degrees, west negative (2 bytes; magnetic heading is the
// heading less it), and on the ground (2 bytes, 1 on the ground).
inline constexpr uint32_t kGroundSpeedOffset = 0x02B4;
inline constexpr uint32_t kAltitudeOffset = 0x0570;
inline constexpr uint32_t kMagneticVariationOffset = 0x02A0;
inline constexpr uint32_t kOnGroundOffset = 0x0366;

// The offsets of the flight `seconds` after its start, and the versions.
void WriteFlight(SimulatorServer& server, double seconds);

struct Reply {
    bool Answers = true;  // false: the client gets no answer at all
    int32_t Result = 0;   // 1 = done
    bool ExitNow = false; // the last request before going away was answered
};

// Answers one block `seconds` into the flight: 1 when its requests were
// carried out; 0 for a block that runs past its end or holds an unknown
// request (nothing in it is carried out then); or what the fault asks for.
Reply AnswerBlock(SimulatorServer& server, std::span<uint8_t> block, double seconds);

// The flight clock for the next request: the wall clock's seconds, or the step count.
double FlightSeconds(const SimulatorServer& server, double wallSeconds);

}  // namespace qmr::simulator
