#include "cli/AircraftCommand.h"

#include <charconv>
#include <cstdlib>
#include <iostream>

#include "common/Numbers.h"
#include "platform/ipc/Ipc.h"
#include "simlink/FsuipcLink.h"
#include "simlink/LiveAircraft.h"

namespace qmr::cli {

using namespace simlink;

namespace {

bool Whole(const std::string& text, uint32_t low, uint32_t high, uint32_t& value) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= low && value <= high;
}

// The chart window, as far as the tick sees it: each redraw prints the aircraft.
class PrintingChart final : public AircraftChart {
public:
    PrintingChart(const LiveAircraft& aircraft, std::ostream& out, std::ostream& err)
        : aircraft_(aircraft), out_(out), err_(err) {}

    void ShowAltimeter(const std::string& caption) override { caption_ = caption; }
    void CenterOn(double, double) override { Print(); }
    void Redraw() override { Print(); }
    void ShowLinkMessage(const std::string& text) override { err_ << kMessageTitle << ": " << text << '\n'; }

private:
    void Print() {
        out_ << "latitude " << ShortestDecimal(RoundToPlaces(aircraft_.AircraftLat, 6)) << " longitude "
             << ShortestDecimal(RoundToPlaces(aircraft_.AircraftLon, 6)) << " heading " << aircraft_.AircraftHeading
             << ' ' << caption_ << '\n';
    }
    const LiveAircraft& aircraft_;
    std::ostream& out_;
    std::ostream& err_;
    std::string caption_ = "Altimeter: 0";
};

}  // namespace

bool ParseAircraftArgs(const std::vector<std::string>& args, AircraftArgs& parsed, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i + 1 >= args.size()) {
            error = arg.rfind("--", 0) == 0 ? "missing value for '" + arg + "'" : "unexpected '" + arg + "'";
            return false;
        }
        const std::string& value = args[++i];
        uint32_t n = 0;
        bool ok = true;
        if (arg == "--ticks") {
            ok = Whole(value, 1, 86400, n);
            parsed.Ticks = int32_t(n);
        } else if (arg == "--interval-ms") {
            ok = Whole(value, 0, 3600000, n);
            parsed.IntervalMs = n;
        } else if (arg == "--timeout-ms") {
            ok = Whole(value, 1, 60000, n);
            parsed.TimeoutMs = n;
        } else if (arg == "--units") {
            ok = value == "inhg" || value == "mb";
            parsed.Units = value == "mb" ? 0 : 1;
        } else if (arg == "--ipc-folder") {
            ok = !value.empty();
            parsed.IpcFolder = value;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (!ok) {
            error = "bad value '" + value + "' for '" + arg + "'";
            return false;
        }
    }
    return true;
}

int WatchAircraft(const AircraftArgs& args, IpcSystem& system, std::ostream& out, std::ostream& err) {
    FsuipcLink link;
    link.Timings.SendTimeoutMs = args.TimeoutMs;
    LiveAircraft aircraft;
    const AircraftOptions options{kOff, args.Units};
    PrintingChart chart(aircraft, out, err);
    int16_t linkOpen = kOff;
    if (!Open_Chart_Link(link, system, linkOpen, chart)) return 1;
    for (int32_t tick = 0; tick < args.Ticks; ++tick) {
        if (tick > 0) system.Pause(args.IntervalMs);
        Tick_Aircraft(link, system, aircraft, options, linkOpen, chart);
        if (linkOpen != kOn) return 1;
    }
    Close_Link(link, system);
    return 0;
}

int RunAircraft(const std::vector<std::string>& args) {
    AircraftArgs parsed;
    std::string error;
    if (!ParseAircraftArgs(args, parsed, error)) {
        std::cerr << "qmr aircraft: " << error
                  << "\nusage: qmr aircraft [--ticks N] [--interval-ms MS] [--units inhg|mb] [--timeout-ms MS]"
                     " [--ipc-folder DIR]\n";
        return 2;
    }
    const platform::IpcPlace place{parsed.IpcFolder.empty() ? platform::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"))
                                                            : parsed.IpcFolder};
    const auto system = platform::MakeSystemIpc(place);
    return WatchAircraft(parsed, *system, std::cout, std::cerr);
}

}  // namespace qmr::cli
