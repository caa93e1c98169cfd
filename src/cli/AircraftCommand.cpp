// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AircraftCommand.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "cli/Console.h"
#include "session/Messages.h"
#include "simlink/LiveAircraft.h"
#include "simlink/ipc/SystemIpc.h"

namespace qmr::cli {

using namespace simlink;

namespace {

// Parses the aircraft command's two options, opens the simulator link and prints one line of
// values per tick until the count is reached, a stop is asked for or a read fails. Option values
// stay text during the parse and are converted by CheckAircraft, so ParseAircraftArgs and the
// subcommand's action report a bad value alike. WatchAircraft is given its link system, clock and
// streams, and RunAircraft passes the real ones. Once Open_Link has been called, each way out
// closes the link.
template <typename T>
bool Whole(const std::string& text, T low, T& value) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x" stops at the x and fails. A leading space or plus
    // sign and a value too large for T fail too.
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= low;
}

// The command's words as typed; the values are checked after the parse.
struct AircraftTexts {
    std::string Count, Version;
    // The CLI::App owns the options, so these pointers hold only while it lives.
    CLI::Option *CountOption = nullptr, *VersionOption = nullptr;
};

void DeclareAircraft(CLI::App& app, AircraftTexts& t) {
    t.CountOption = app.add_option("--count", t.Count, "ticks to run, then close the link (0: only open and close; "
                                                       "default: until SIGINT or SIGTERM)")
                        ->type_name("N");
    t.VersionOption = app.add_option("--version", t.Version, "the simulator version asked for (default 6, FS2002; "
                                                             "0 = any)")
                          ->type_name("V");
}

bool CheckAircraft(const AircraftTexts& t, AircraftArgs& parsed, std::string& error) {
    // An option that was not given keeps the default in parsed. The lower bound of 0 means that
    // -1, the endless run, cannot be typed.
    if (t.CountOption->count() && !Whole<int64_t>(t.Count, 0, parsed.Count)) {
        error = "bad value '" + t.Count + "' for '--count'";
        return false;
    }
    if (t.VersionOption->count() && !Whole<int32_t>(t.Version, INT32_MIN, parsed.Version)) {
        error = "bad value '" + t.Version + "' for '--version'";
        return false;
    }
    return true;
}

}  // namespace

bool ParseAircraftArgs(const std::vector<std::string>& args, AircraftArgs& parsed, std::string& error) {
    CLI::App app("", "aircraft");
    AircraftTexts texts;
    DeclareAircraft(app, texts);
    const ParseOutcome outcome = ParseArguments(app, args);
    // A request for help also returns false, with a fixed text as its reason.
    if (outcome.End != ParseEnd::Go) {
        error = outcome.End == ParseEnd::Mistake ? outcome.Text : "help asked for";
        return false;
    }
    return CheckAircraft(texts, parsed, error);
}

std::string AircraftLine(uint32_t latWord, uint32_t lonWord, uint32_t headingWord, uint16_t pressureWord) {
    // The C locale of a program that never sets one: "." is the decimal point.
    char line[160];
    // The casts keep the sign: a word of 0xFFFFFFFF is read as -1. The second argument of
    // AltimeterFromWord picks the unit, 0 for mb and 1 for inhg.
    std::snprintf(line, sizeof line, "lat=%.6f lon=%.6f heading=%d mb=%d inhg=%.2f",
                  LatitudeFromWord(int32_t(latWord)), LongitudeFromWord(int32_t(lonWord)),
                  int(HeadingFromWord(int32_t(headingWord))), int(*AltimeterFromWord(pressureWord, 0)),
                  *AltimeterFromWord(pressureWord, 1));
    return line;
}

int WatchAircraft(const AircraftArgs& args, IpcSystem& system, TickClock& clock, std::ostream& out,
                  std::ostream& err, const LinkTimings& timings) {
    FsuipcLink link;
    Reset_Link(link);
    link.Timings = timings;
    LinkResult code = LinkResult::Ok;
    if (!Open_Link(link, system, args.Version, code)) {
        err << LinkOpenFailure().Text << " (code " << uint32_t(code) << ")" << std::endl;
        // Closed even though opening failed, so that nothing a partial opening left behind stays.
        Close_Link(link, system);
        return 1;
    }
    // A negative count never ends the loop; a count of 0 skips it, so the link is only opened and
    // closed.
    for (int64_t tick = 0; args.Count < 0 || tick < args.Count; ++tick) {
        // The first tick does not wait: a count of 3 reads at once and waits twice.
        if (tick > 0 && !clock.WaitForNextTick()) break;
        // The code stays as the last operation left it when a block cannot be walked.
        uint32_t words[4] = {};
        const AircraftValue values[4] = {kLatitudeValue, kLongitudeValue, kHeadingValue, kPressureValue};
        for (int i = 0; i < 4; ++i) {
            // The line is printed only after all four reads, so a failure never leaves half a
            // line.
            if (!Read_Aircraft_Value(link, system, values[i], words[i], code)) {
                err << LinkReadFailure().Text << " (code " << uint32_t(code) << ")" << std::endl;
                Close_Link(link, system);
                return 1;
            }
        }
        // endl flushes, so a program reading from a pipe gets each line as it happens.
        out << AircraftLine(words[0], words[1], words[2], uint16_t(words[3])) << std::endl;
        // A stop that came during the reads ends the run here, after the line is out.
        if (clock.StopRequested()) break;
    }
    Close_Link(link, system);
    return 0;
}

int RunAircraft(const AircraftArgs& args) {
    const auto clock = MakeSecondClock();
    const simlink::IpcPlace place{simlink::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"))};
    const auto system = simlink::MakeSystemIpc(place);
    return WatchAircraft(args, *system, *clock, std::cout, std::cerr);
}

Command AddAircraftCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("aircraft", "Open the link as the chart window does and print the simulator's "
                                                   "aircraft at once and then once a second");
    // The parse fills these texts after this function has returned; the action's copy of the
    // pointer keeps them alive.
    auto texts = std::make_shared<AircraftTexts>();
    DeclareAircraft(*app, *texts);
    return {app, [app, texts] {
                AircraftArgs args;
                std::string error;
                return CheckAircraft(*texts, args, error) ? RunAircraft(args) : TellMistake(*app, error, std::cerr);
            }};
}

}  // namespace qmr::cli
