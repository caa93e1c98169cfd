// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulator/SimulatorServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/Numbers.h"
#include "simlink/LinkProtocol.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace qmr::simulator {
namespace {

using simlink::Get32;
using simlink::Put32;

// A block of requests written by hand, as any client might.
struct BlockWriter {
    // Zero-filled, so a block without an explicit end marker still ends: the first kind after its
    // last request reads as 0.
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(simlink::kBlockSize, 0);
    size_t At = 0;
    // Lays down a 16-byte header and leaves n bytes after it for the answer. Returns where that
    // answer will appear; 99 fills the destination word, which the server has to leave as it is.
    size_t Read(uint32_t offset, uint32_t n) {
        const size_t data = Header({1, offset, n, 99});
        At += n;
        return data;
    }
    // A write's header has no destination word, so its data starts 12 bytes in.
    void Write(uint32_t offset, std::vector<uint8_t> data) {
        Header({2, offset, uint32_t(data.size())});
        std::copy(data.begin(), data.end(), Bytes.begin() + std::ptrdiff_t(At));
        At += data.size();
    }
    // Takes any number of words, so tests can also make cut-off or unknown headers. Nothing checks
    // for room: the caller keeps within the block.
    size_t Header(std::vector<uint32_t> fields) {
        for (uint32_t f : fields) {
            Put32(&Bytes[At], f);
            At += 4;
        }
        return At;
    }
};

// Takes four bytes whatever the field's width. For a 16-bit field the callers cast to uint16_t or
// int16_t, which drops the two neighbouring bytes.
uint32_t Value(const SimulatorServer& s, uint32_t offset) { return Get32(&s.Offsets[offset]); }

TEST(StandInArgs, TheCommandLineContract) {
    const struct {
        std::vector<std::string> Args;
        bool Ok;
        const char* Says;
    } cases[] = {
        {{"--pattern", "47.5,-122.25"}, true, ""},
        {{"--pattern", "0,0", "--speed", "120", "--pressure", "1012.5", "--class", "FS98MAIN", "--sim-version", "7",
          "--fault", "exit-after=3", "--step-seconds", "10"},
         true, ""},
        {{}, false, "--pattern LAT,LON is required"},
        {{"--speed", "90"}, false, "--pattern LAT,LON is required"},
        {{"--pattern", "47.5"}, false, "bad value '47.5' for '--pattern'"},
        {{"--pattern", "91,0"}, false, "bad value"},
        {{"--pattern", "0,180.5"}, false, "bad value"},
        {{"--pattern", "nan,0"}, false, "bad value"},
        {{"--pattern", "0,0", "--speed", "-1"}, false, "bad value"},
        {{"--pattern", "0,0", "--pressure", "4096"}, false, "bad value"},  // 65536 does not fit the word
        {{"--pattern", "0,0", "--class", "uipcmain"}, false, "bad value 'uipcmain' for '--class'"},
        {{"--pattern", "0,0", "--sim-version", "65536"}, false, "bad value"},
        {{"--pattern", "0,0", "--fault", "loud"}, false, "bad value 'loud' for '--fault'"},
        {{"--pattern", "0,0", "--fault", "exit-after="}, false, "bad value"},
        {{"--pattern", "0,0", "--fault", "exit-after=-2"}, false, "bad value"},
        {{"--pattern", "0,0", "--speed"}, false, "missing value for '--speed'"},
        {{"--pattern", "0,0", "--colour", "red"}, false, "unknown option '--colour'"},
    };
    for (const auto& c : cases) {
        StandInOptions o;
        std::string error;
        EXPECT_EQ(ParseStandInArgs(c.Args, o, error), c.Ok) << error;
        // An empty Says is found in any string, so the accepted rows check only the result.
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
    // Only the pattern is given here, so the remaining values are the defaults.
    StandInOptions o;
    std::string error;
    ASSERT_TRUE(ParseStandInArgs({"--pattern", "47.5,-122.25"}, o, error));
    EXPECT_EQ(o.Latitude, 47.5);
    EXPECT_EQ(o.Longitude, -122.25);
    EXPECT_EQ(o.SpeedKt, 90);
    EXPECT_EQ(o.PressureMb, 1013.25);
    EXPECT_EQ(o.ClassName, "UIPCMAIN");
    EXPECT_EQ(o.SimulatorVersion, 6);
    EXPECT_EQ(o.Faults, Fault::None);
    ASSERT_TRUE(ParseStandInArgs({"--pattern", "0,0", "--fault", "exit-after=3", "--fault", "scramble"}, o, error));
    EXPECT_EQ(o.Faults, Fault::Scramble);  // the last one counts
}

// The sides are 3 miles north-south and 1 mile east-west, so at a mile a second a lap takes 8
// seconds. At 3.5 the west side is done and half the north side flown, which is longitude 10. On a
// corner the track is already that of the next side.
TEST(StandInFlight, RectangleFlownClockwiseFromTheSouthWestCorner) {
    StandInOptions o;
    o.Latitude = 60;  // a mile east-west is two minutes of longitude here
    o.Longitude = 10;
    o.SpeedKt = 3600;  // a mile a second
    const double south = 60 - 1.5 / 60, north = 60 + 1.5 / 60;
    const double west = 10 - 1.0 / 60, east = 10 + 1.0 / 60;
    const struct {
        double Seconds;
        double Lat, Lon;
        int32_t Track;
    } cases[] = {
        {0, south, west, 0},           {1.5, 60, west, 0},          {3, north, west, 90},
        {3.5, north, 10, 90},          {4, north, east, 180},       {5.5, 60, east, 180},
        {7, south, east, 270},         {7.5, south, 10, 270},       {8, south, west, 0},  // round again
        {8 * 1000 + 3.5, north, 10, 90},
    };
    for (const auto& c : cases) {
        const FlightPoint p = FlightAt(o, c.Seconds);
        EXPECT_NEAR(p.Latitude, c.Lat, 1e-9) << c.Seconds;
        EXPECT_NEAR(p.Longitude, c.Lon, 1e-6) << c.Seconds;  // cos of our pi
        EXPECT_EQ(p.Track, c.Track) << c.Seconds;
    }
    // Without speed the flight never leaves its first side, however long it has run.
    o.SpeedKt = 0;
    EXPECT_EQ(FlightAt(o, 1e6).Track, 0);
    o.Longitude = 180;  // the east side lies across the date line
    o.SpeedKt = 3600;
    // Four seconds is the north-east corner, at 180 + 1/60 degrees, which has to come back wrapped
    // to the negative side.
    EXPECT_NEAR(FlightAt(o, 4).Longitude, -180 + 1.0 / 60, 1e-6);
}

// A route needs at least two complete places: one alone, an empty one after a trailing semicolon,
// or one without a longitude is refused. It also stands in for --pattern, which no row gives.
TEST(StandInArgs, RouteAltitudeAndVariation) {
    const struct {
        std::vector<std::string> Args;
        bool Ok;
    } cases[] = {
        {{"--route", "26.68,-80.1;25.8,-80.29"}, true},
        {{"--route", "26.68,-80.1;25.8,-80.29;26,-80", "--speed", "240", "--altitude", "3000", "--variation", "-5.5"}, true},
        {{"--route", "26.68,-80.1"}, false},
        {{"--route", "26.68,-80.1;"}, false},
        {{"--route", "26.68;25.8,-80.29"}, false},
        {{"--route", "91,0;0,0"}, false},
        {{"--route", "0,0;1,1", "--variation", "200"}, false},
    };
    for (const auto& c : cases) {
        StandInOptions o;
        std::string error;
        EXPECT_EQ(ParseStandInArgs(c.Args, o, error), c.Ok) << c.Args[1] << ": " << error;
    }
    StandInOptions o;
    std::string error;
    ASSERT_TRUE(ParseStandInArgs({"--route", "26.68,-80.1;25.8,-80.29", "--variation", "-5.5"}, o, error));
    ASSERT_EQ(o.Route.size(), 2u);
    EXPECT_EQ(o.Route[1].Longitude, -80.29);
    EXPECT_EQ(o.Latitude, 26.68);  // the first place stands for the pattern's centre
    EXPECT_EQ(o.VariationDeg, -5.5);
}

// A route flown along great circles at the speed, heading along each leg,
// then standing on the ground at its end; across the 180th meridian too.
TEST(StandInFlight, RouteFlownLegByLeg) {
    // Each leg is one degree of arc, so the first ends at 60 seconds and the second at 120. At 90
    // seconds 30 of the second leg's 60 miles are flown, which is latitude 0.5.
    StandInOptions o;
    o.Route = {{0, 0}, {0, 1}, {1, 1}};  // 60 nm east, then 60 nm north
    o.SpeedKt = 3600;                    // a nautical mile a second
    const struct {
        double Seconds, Latitude, Longitude, Heading;
    } cases[] = {{0, 0, 0, 90}, {30, 0, 0.5, 90}, {90, 0.5, 1, 0}, {119, 119.0 / 60 - 1, 1, 0}};
    for (const auto& c : cases) {
        const FlightPoint p = FlightAt(o, c.Seconds);
        EXPECT_NEAR(p.Latitude, c.Latitude, 1e-6) << c.Seconds;
        EXPECT_NEAR(p.Longitude, c.Longitude, 1e-6) << c.Seconds;
        // The remainder is the signed distance to the nearest full turn, so 359.999 and 0 count as
        // 0.001 apart.
        EXPECT_NEAR(std::remainder(p.Heading - c.Heading, 360.0), 0, 0.01) << c.Seconds;
        EXPECT_FALSE(p.OnGround);
        EXPECT_EQ(p.GroundSpeedKt, 3600);
    }
    // The whole route takes 120 seconds, so this is long after arrival; the heading of the last
    // leg is kept.
    const FlightPoint end = FlightAt(o, 500);
    EXPECT_NEAR(end.Latitude, 1, 1e-9);
    EXPECT_TRUE(end.OnGround);
    EXPECT_EQ(end.GroundSpeedKt, 0);
    EXPECT_NEAR(end.Heading, 0, 0.01);
    // The short way is one degree across the date line. Interpolating the raw longitudes would run
    // through 0 instead, which the absolute value catches on either side of the line.
    o.Route = {{10, 179.5}, {10, -179.5}};
    const FlightPoint across = FlightAt(o, 40);
    EXPECT_GT(std::abs(across.Longitude), 179.5);
    // A great circle between two places on the same parallel is not quite due east all along,
    // hence the wider tolerance.
    EXPECT_NEAR(std::remainder(across.Heading - 90, 360.0), 0, 0.2);
}

// Ground speed, altitude, variation and on the ground at their offsets.
TEST(StandInFlight, FlightDataWords) {
    SimulatorServer s;
    s.Options.Route = {{0, 0}, {0, 1}};
    s.Options.SpeedKt = 120;
    s.Options.AltitudeFt = 3000;
    s.Options.VariationDeg = -5;
    WriteFlight(s, 10);
    // The word is metres per second times 65536: 120 knots is about 61.73 m/s.
    EXPECT_NEAR(Value(s, kGroundSpeedOffset) / 65536.0 * 3600 / 1852, 120, 1e-3);
    // The upper four bytes of the altitude hold whole metres: 3000 ft is 914.4 m, so 914.
    EXPECT_EQ(int32_t(Value(s, kAltitudeOffset + 4)), int32_t(std::floor(3000 * 0.3048)));
    // A signed 16-bit fraction of a turn, so the cast to int16_t is what makes a westerly
    // variation negative.
    EXPECT_NEAR(int16_t(Value(s, kMagneticVariationOffset)) * 360.0 / 65536, -5, 0.01);
    EXPECT_EQ(uint16_t(Value(s, kOnGroundOffset)), 0);
    EXPECT_EQ(Value(s, 0x0580), 0x40000000u);  // due east
    // The 60 miles take 1800 seconds at 120 knots. The same server is written again, so the words
    // of the moving flight must be replaced, not just left.
    WriteFlight(s, 3600);  // arrived
    EXPECT_EQ(uint16_t(Value(s, kOnGroundOffset)), 1);
    EXPECT_EQ(Value(s, kGroundSpeedOffset), 0u);
}

TEST(StandInFlight, WordsOfTheFlight) {
    SimulatorServer s;
    s.Options.Latitude = -33.5;
    s.Options.Longitude = 151.25;
    s.Options.SpeedKt = 3600;
    s.Options.PressureMb = 1013.1875;
    const struct {
        double Seconds;
        uint32_t Heading;
    } cases[] = {{0, 0}, {3, 0x40000000}, {4, 0x80000000}, {7, 0xC0000000}};  // -2^30 read signed
    // These times are the corners of the 8-second lap, where the heading turns to the next side;
    // 0x40000000 is a quarter turn.
    for (const auto& c : cases) {
        WriteFlight(s, c.Seconds);
        EXPECT_EQ(Value(s, 0x0580), c.Heading) << c.Seconds;
    }
    // Halfway up the west side, so the latitude is the centre's own and the longitude half a mile
    // west of it.
    WriteFlight(s, 1.5);
    // The high word holds the floor, the low word the fraction.
    const double units = -33.5 * 10001750.0 / 90.0;
    // South of the equator floor and truncation differ: the units are about -3722873.61, so the
    // high word is -3722874 and the low word holds the fraction 0.39 to add back.
    EXPECT_EQ(int32_t(Value(s, 0x0564)), int32_t(std::floor(units)));
    EXPECT_NEAR(Value(s, 0x0560) / 4294967296.0, units - std::floor(units), 1e-6);
    // Half a mile is 0.5 / 60 degrees of latitude, and more in longitude by 1 / cos(latitude).
    EXPECT_NEAR(int32_t(Value(s, 0x056C)) * 360.0 / 4294967296.0, 151.25 - 0.5 / 60 / std::cos(33.5 * Pi / 180),
                1e-6);
    EXPECT_EQ(uint16_t(Value(s, 0x0EC6)), 16211);
    const struct {
        double Mb;
        uint16_t Word;
    } pressures[] = {{1013.25, 16212}, {1012.5, 16200}, {1013.21875, 16212}, {1013.15625, 16210}, {0, 0},
                     {4095.9375, 65535}};  // halves to even
    // The word is sixteenths of a millibar: 1013.21875 * 16 = 16211.5 goes up to the even 16212,
    // while 1013.15625 * 16 = 16210.5 goes down to 16210.
    for (const auto& p : pressures) {
        s.Options.PressureMb = p.Mb;
        WriteFlight(s, 0);
        EXPECT_EQ(uint16_t(Value(s, 0x0EC6)), p.Word) << p.Mb;
    }
}

TEST(StandInAnswers, ReadsAnsweredWritesKept) {
    SimulatorServer s;
    BlockWriter b;
    // Comes before the read of the same offset, which must see these bytes: requests take effect
    // in block order.
    b.Write(0x4000, {1, 2, 3});
    const size_t versions = b.Read(0x3304, 8);
    const size_t written = b.Read(0x4000, 3);
    const size_t past = b.Read(0xFFFE, 4);  // half beyond the offsets
    // This word overlaps the upper half of the one at 0x3308, where the server's 0xFADE mark
    // stands; its value is kept in ClientVersion instead.
    b.Write(0x330A, {0x34, 0x12});
    b.Header({0});
    b.Bytes[past] = 0xEE;
    const Reply r = AnswerBlock(s, b.Bytes, 0);
    EXPECT_TRUE(r.Answers);
    EXPECT_EQ(r.Result, 1);
    EXPECT_EQ(int32_t(Get32(&b.Bytes[versions])), kServedVersion);
    // The mark is in the upper half and the simulator version, 6 by default, in the lower.
    EXPECT_EQ(Get32(&b.Bytes[versions + 4]), 0xFADE0006u);
    EXPECT_EQ(std::vector<uint8_t>(b.Bytes.begin() + std::ptrdiff_t(written),
                                   b.Bytes.begin() + std::ptrdiff_t(written + 3)),
              (std::vector<uint8_t>{1, 2, 3}));
    // The read starts two bytes before the end of the offsets, so its last two bytes have no
    // source and are given as 0.
    EXPECT_EQ(b.Bytes[past + 2], 0);
    EXPECT_EQ(b.Bytes[past + 3], 0);
    EXPECT_EQ(Get32(&b.Bytes[past - 4]), 99u);  // destination left alone
    EXPECT_EQ(s.ClientVersion, 0x1234);
    EXPECT_EQ(Value(s, 0x3308), 0xFADE0006u);   // the client's word never hides the mark
    // Counted by block, not by request: this one held five.
    EXPECT_EQ(s.Answered, 1u);
}

// A block is refused whole. Where valid writes come before the bad part, as in the case without an
// end marker, they must leave no trace either, so the block has to be checked through before
// anything is applied.
TEST(StandInAnswers, MalformedBlocksAreAnsweredZeroWithoutTouchingAnything) {
    const struct {
        const char* Name;
        std::function<void(BlockWriter&)> Fill;
    } cases[] = {
        {"unknown kind", [](BlockWriter& b) { b.Header({3, 0, 0}); }},
        {"no end marker",
         [](BlockWriter& b) {
             while (b.At + 12 + 100 <= b.Bytes.size()) b.Write(0x100, std::vector<uint8_t>(100, 1));
             // The rest after the last write that fits is filled with 0xFF, so no zero there can
             // pass for an end marker.
             std::fill(b.Bytes.begin() + std::ptrdiff_t(b.At), b.Bytes.end(), 0xFF);
         }},
        {"size past the end", [](BlockWriter& b) { b.Header({2, 0x100, 0xFFFFFFF0}); }},
        {"read size past the end", [](BlockWriter& b) { b.Header({1, 0x100, simlink::kBlockSize, 0}); }},
        {"header cut by the end",
         [](BlockWriter& b) {
             // The 12-byte header and this data leave exactly 8 bytes of the block.
             b.Write(0x100, std::vector<uint8_t>(simlink::kBlockSize - 12 - 8, 1));
             // Kind and offset of a read fill those 8 bytes; its size and destination would lie
             // beyond the end.
             b.Header({1, 0});
         }},
    };
    for (const auto& c : cases) {
        SimulatorServer s;
        // The flight is written for the same second the answer is asked for, so writing it again
        // could not show up as a change to the offsets.
        WriteFlight(s, 0);
        const auto before = s.Offsets;
        BlockWriter b;
        c.Fill(b);
        const auto sent = b.Bytes;
        EXPECT_EQ(AnswerBlock(s, b.Bytes, 0).Result, 0) << c.Name;
        EXPECT_EQ(s.Offsets, before) << c.Name;
        EXPECT_EQ(b.Bytes, sent) << c.Name;
    }
    SimulatorServer s;
    EXPECT_EQ(AnswerBlock(s, {}, 0).Result, 0);  // not even room for a kind
}

// Silent and Zero leave the block as sent. Scramble and Version both report success with a changed
// block, so a client can notice them only by what the block holds.
TEST(StandInAnswers, FaultsAreThoseAskedFor) {
    const struct {
        Fault Faults;
        bool Answers;
        int32_t Result;
        bool BlockKept;
    } cases[] = {
        {Fault::Silent, false, 0, true},
        {Fault::Zero, true, 0, true},
        {Fault::Scramble, true, 1, false},
        {Fault::Version, true, 1, false},
    };
    for (const auto& c : cases) {
        SimulatorServer s;
        s.Options.Faults = c.Faults;
        BlockWriter b;
        const size_t data = b.Read(0x3304, 4);
        b.Write(0x330A, {0, 0});
        const auto sent = b.Bytes;
        const Reply r = AnswerBlock(s, b.Bytes, 0);
        EXPECT_EQ(r.Answers, c.Answers);
        EXPECT_EQ(r.Result, c.Result);
        EXPECT_FALSE(r.ExitNow);
        // Compares the whole block, so an answer placed anywhere in it counts as a change.
        EXPECT_EQ(b.Bytes == sent, c.BlockKept);
        if (c.Faults == Fault::Version) {
            EXPECT_EQ(int32_t(Get32(&b.Bytes[data])), kTooOldVersion);
        }
    }
}

// Both servers get equal blocks in the same order, so their scrambling must agree in every round,
// not only in the first.
TEST(StandInAnswers, ScrambleIsTheSameEachRunAndHidesEveryKind) {
    SimulatorServer one, two;
    one.Options.Faults = two.Options.Faults = Fault::Scramble;
    for (int round = 0; round < 50; ++round) {
        BlockWriter a;
        const size_t second = a.Read(0x0564, 4);
        a.Write(0x330A, {0, 0});
        a.Header({0});
        // Copied before the first answer, since answering rewrites the block in place.
        BlockWriter b = a;
        AnswerBlock(one, a.Bytes, 0);
        AnswerBlock(two, b.Bytes, 0);
        EXPECT_EQ(a.Bytes, b.Bytes);
        // The places where a kind stood: the read at 0, the write after the read's 16-byte header
        // and 4 data bytes, and the end marker 14 bytes on, past the write's 12-byte header and 2
        // data bytes. Above 2 in the low half, none can be taken for an end, a read or a write.
        for (size_t at : {size_t(0), second + 4, second + 4 + 14})
            EXPECT_GT(Get32(&a.Bytes[at]) & 0xFFFF, 2u) << round << " " << at;
    }
}

// The third block is still answered in full; ExitNow comes along with that answer and not in place
// of it.
TEST(StandInAnswers, ExitAfterTheAnswersAskedFor) {
    SimulatorServer s;
    s.Options.Faults = Fault::ExitAfter;
    s.Options.ExitAfter = 3;
    std::vector<bool> exits;
    for (int i = 0; i < 3; ++i) {
        BlockWriter b;
        b.Read(0x0564, 4);
        const Reply r = AnswerBlock(s, b.Bytes, 0);
        EXPECT_EQ(r.Result, 1);
        exits.push_back(r.ExitNow);
    }
    EXPECT_EQ(exits, (std::vector<bool>{false, false, true}));
}

#ifndef _WIN32
TEST(StandInAnswers, SizesRewrittenDuringTheAnswerNeverTakeItPastTheBlock) {
    // The block's pages are the client's too: a client process rewrites a
    // read's size between 4 and one running past the block's end while the
    // server answers, over and over. Whatever it sees, the server writes
    // only inside the block: the page after it stays as it was.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // One page more than the block, filled with a known byte, shows any write past the end.
    const size_t mapped = simlink::kBlockSize + page;
    // Shared, because after fork a private mapping would give the client its own copy and its
    // rewriting would never reach the server.
    void* shared = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* bytes = static_cast<uint8_t*>(shared);
    BlockWriter b;
    b.Read(0x0564, 4);
    b.Header({0});
    std::copy(b.Bytes.begin(), b.Bytes.end(), bytes);
    std::fill(bytes + simlink::kBlockSize, bytes + mapped, uint8_t(0x5A));

    // Header and data together would end half a page after the block. That is still inside the
    // mapping, so an overrun changes bytes that can be counted and does not crash the test.
    const uint32_t pastTheEnd = uint32_t(simlink::kBlockSize - simlink::kReadHeaderSize + page / 2);
    // The client sends one byte through this pipe before it starts rewriting, so the answers don't
    // begin before it runs.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t client = fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        // The loop below has no end of its own; this ends the client if the test process dies
        // first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (write(started[1], "x", 1) != 1) _exit(1);
        // Byte 8 is the read's size, after kind and offset. Volatile keeps both stores in the
        // loop; otherwise the compiler could drop the first as overwritten.
        volatile uint32_t* size = reinterpret_cast<volatile uint32_t*>(bytes + 8);
        for (;;) {
            *size = 4;
            *size = pastTheEnd;
        }
    }
    char go = 0;
    ASSERT_EQ(read(started[0], &go, 1), 1);
    close(started[0]);
    close(started[1]);
    SimulatorServer s;
    // Many rounds, because a size that changes between the server's check and its use is a matter
    // of timing.
    for (int i = 0; i < 20000; ++i) AnswerBlock(s, std::span<uint8_t>(bytes, simlink::kBlockSize), 0);
    kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
    // Counted once the client is gone and before the mapping is released.
    const size_t changed = size_t(std::count_if(bytes + simlink::kBlockSize, bytes + mapped,
                                                [](uint8_t v) { return v != 0x5A; }));
    munmap(shared, mapped);
    EXPECT_EQ(changed, 0u) << "bytes written past the block";
    // A server that refused every block would also leave the page alone, so at least one must have
    // been answered.
    EXPECT_GT(s.Answered, 0u);
}
#endif

// Without a step the time passed in is used as it is. With one it is ignored, and the flight moves
// by the step for each answered block: 3 * 10 = 30 seconds.
TEST(StandInAnswers, StepClockCountsAnsweredRequests) {
    SimulatorServer s;
    EXPECT_EQ(FlightSeconds(s, 12.5), 12.5);
    s.Options.StepSeconds = 10;
    EXPECT_EQ(FlightSeconds(s, 12.5), 0);
    s.Answered = 3;
    EXPECT_EQ(FlightSeconds(s, 12.5), 30);
}

}  // namespace
}  // namespace qmr::simulator
