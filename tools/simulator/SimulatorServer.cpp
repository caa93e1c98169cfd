#include "simulator/SimulatorServer.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "common/Numbers.h"
#include "geo/GreatCircle.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simulator {

using simlink::Get32;
using simlink::Put32;

namespace {

void Put(SimulatorServer& s, uint32_t offset, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s.Offsets[offset + i] = uint8_t(value >> (8 * i));
}

// A 64-bit value whose high word counts `units` whole units and whose low word the fraction.
uint64_t Split64(double units) {
    const double whole = std::floor(units);
    const auto high = uint32_t(int32_t(Saturate<int32_t>(whole)));
    const auto low = uint32_t(Saturate<uint32_t>((units - whole) * 4294967296.0));
    return uint64_t(high) << 32 | low;
}

void PutVersions(SimulatorServer& s) {
    Put(s, simlink::kServerVersionOffset, uint32_t(s.Settings.ServerVersion), 4);
    Put(s, simlink::kSimulatorVersionOffset, s.Settings.SimulatorVersion, 2);
    Put(s, simlink::kClientVersionOffset, simlink::kSimulatorMark, 2);
}

}  // namespace

void WriteFlight(SimulatorServer& s, double seconds) {
    const FlightScript& f = s.Flight;
    const double metres = std::max(0.0, f.SpeedKt * 1852.0 / 3600.0 * seconds);
    const GeoPoint at = Offset_Position(f.Latitude, f.Longitude, f.Course, metres);
    const double lon = at.Longitude - 360.0 * std::floor((at.Longitude + 180.0) / 360.0);
    Put(s, 0x0560, Split64(at.Latitude * 10001750.0 / 90.0), 8);
    Put(s, 0x0568, Split64(lon * 4294967296.0 / 360.0), 8);
    const double turns = f.Course / 360.0 - std::floor(f.Course / 360.0);
    Put(s, 0x0580, uint32_t(Saturate<uint32_t>(RoundHalfEven(turns * 4294967296.0))), 4);
    Put(s, 0x0EC6, RoundTo<uint16_t>(f.PressureMb * 16.0), 2);
    PutVersions(s);
}

int64_t AnswerBlock(SimulatorServer& s, std::span<uint8_t> block, double seconds) {
    if (s.Settings.DelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(s.Settings.DelayMs));
    if (s.Settings.Answer != 1) return s.Settings.Answer;
    if (s.Settings.AnswerLimit >= 0 && s.BlocksAnswered >= uint64_t(s.Settings.AnswerLimit)) return 0;
    WriteFlight(s, seconds);

    // The whole block is checked before anything in it is carried out.
    const size_t size = block.size();
    size_t end = 0;
    for (;;) {
        if (size - end < 4) return 0;
        const uint32_t kind = Get32(&block[end]) & 0xFFFF;
        if (kind == simlink::kKindEnd) break;
        const uint32_t header = kind == simlink::kKindRead ? simlink::kReadHeaderSize : simlink::kWriteHeaderSize;
        if ((kind != simlink::kKindRead && kind != simlink::kKindWrite) || size - end < header) return 0;
        const uint32_t n = Get32(&block[end + 8]);
        if (n > size - end - header) return 0;
        end += header + n;
    }

    bool clientWrote = false;
    for (size_t at = 0; at < end;) {
        const uint32_t kind = Get32(&block[at]) & 0xFFFF;
        const uint32_t header = kind == simlink::kKindRead ? simlink::kReadHeaderSize : simlink::kWriteHeaderSize;
        const uint32_t offset = Get32(&block[at + 4]);
        const uint32_t n = Get32(&block[at + 8]);
        uint8_t* data = &block[at + header];
        // Offsets beyond the space read as zeros and take no writes.
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t o = uint64_t(offset) + i;
            if (kind == simlink::kKindRead) {
                data[i] = o < s.Offsets.size() ? s.Offsets[o] : 0;
            } else if (o < s.Offsets.size()) {
                s.Offsets[o] = data[i];
                clientWrote = clientWrote || o == simlink::kClientVersionOffset || o == simlink::kClientVersionOffset + 1;
            }
        }
        if (kind == simlink::kKindRead && s.Settings.TamperAnswers) Put32(&block[at + 12], Get32(&block[at + 12]) + 1);
        at += header + n;
    }
    // The client's version word is kept apart; 330A always reads as the simulator mark.
    if (clientWrote)
        s.ClientVersion = int16_t(s.Offsets[simlink::kClientVersionOffset] | s.Offsets[simlink::kClientVersionOffset + 1] << 8);
    PutVersions(s);
    ++s.BlocksAnswered;
    return 1;
}

}  // namespace qmr::simulator
