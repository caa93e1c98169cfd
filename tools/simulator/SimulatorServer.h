#pragma once
// The stand-in simulator's side of the protocol: a flat space of 65536
// offsets holding a scripted flight, and the answering of one shared block
// of read and write requests. The block comes from a client and is checked
// before anything in it is used. Its faults can be switched on for tests.
#include <array>
#include <cstdint>
#include <span>

namespace qmr::simulator {

// A straight flight at constant speed from a start point.
struct FlightScript {
    double Latitude = 43.1112;     // KSYR
    double Longitude = -76.1063;
    int16_t Course = 100;          // true, whole degrees; also the heading shown
    double SpeedKt = 0;
    double PressureMb = 1013.25;
};

struct ServerSettings {
    uint16_t SimulatorVersion = 6;    // FS2002
    int32_t ServerVersion = 0x30000000;
    int64_t Answer = 1;               // what every message is answered with; other than 1 leaves the block alone
    uint32_t DelayMs = 0;             // before each answer
    int64_t AnswerLimit = -1;         // blocks answered before every later one is refused (-1: no limit)
    bool TamperAnswers = false;       // changes each read's destination field, as a broken server would
};

struct SimulatorServer {
    ServerSettings Settings;
    FlightScript Flight;
    std::array<uint8_t, 65536> Offsets{};
    int16_t ClientVersion = 0;        // last written to 330A hexadecimal
    uint64_t BlocksAnswered = 0;
};

// The offsets of the flight `seconds` after its start.
void WriteFlight(SimulatorServer& server, double seconds);

// Answers one block: 1 when its requests were carried out; 0 for a block
// that runs past its end or holds an unknown request (nothing more is
// done then), or the answer the settings ask for.
int64_t AnswerBlock(SimulatorServer& server, std::span<uint8_t> block, double seconds);

}  // namespace qmr::simulator
