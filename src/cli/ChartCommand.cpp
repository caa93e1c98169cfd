// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ChartCommand.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/AppState.h"
#include "chart/ChartView.h"
#include "cli/AirportCommand.h"

namespace qmr::cli {

namespace {

constexpr const char* kUsage =
    "usage: qmr chart \"IDENT (NAME)\" --out FILE.png [--zoom N] [--size WxH] [--aircraft LAT,LON,HEADING]\n"
    "                 [--hide airspace,parkings,taxiways,taxiwayids,ils,follow] [--antialias]\n";

// A whole number in [low, high], the whole text and nothing else.
bool ParseWhole(const std::string& text, long low, long high, long& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() && value >= low && value <= high;
}

bool ParseNumber(const std::string& text, double low, double high, double& value) {
    if (text.empty()) return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    return in && in.peek() == EOF && std::isfinite(value) && value >= low && value <= high;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!ParseWhole(text.substr(0, x), 100, 8000, w) || !ParseWhole(text.substr(x + 1), 100, 8000, h)) return false;
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

// LAT,LON,HEADING: degrees, the heading a whole number of degrees true.
bool ParseAircraft(const std::string& text, chart::AircraftAt& at) {
    const auto parts = Split(text, ',');
    long heading = 0;
    if (parts.size() != 3) return false;
    if (!ParseNumber(parts[0], -90, 90, at.Latitude) || !ParseNumber(parts[1], -180, 180, at.Longitude)) return false;
    if (!ParseWhole(parts[2], -360, 360, heading)) return false;
    at.Heading = int16_t(heading);
    return true;
}

bool ParseHide(const std::string& text, chart::ChartImageOptions& options) {
    for (const std::string& name : Split(text, ',')) {
        if (name == "airspace") options.HideAirspace = true;
        else if (name == "parkings") options.HideParkings = true;
        else if (name == "taxiways") options.HideTaxiways = true;
        else if (name == "taxiwayids") options.HideTaxiwayIds = true;
        else if (name == "ils") options.HideIls = true;
        else if (name == "follow") options.HideFollow = true;
        else return false;
    }
    return true;
}

}  // namespace

std::optional<ChartArguments> ParseChartArguments(const std::vector<std::string>& args, std::string& error) {
    ChartArguments out;
    bool haveItem = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--out" || a == "--zoom" || a == "--size" || a == "--aircraft" || a == "--hide";
        if (takesValue && i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        if (a == "--out") {
            out.OutFile = args[++i];
        } else if (a == "--zoom") {
            long zoom = 0;
            if (!ParseWhole(args[++i], chart::kMinZoom, chart::kMaxZoom, zoom)) {
                error = "the zoom level '" + args[i] + "' is not a whole number from 1 to 20";
                return std::nullopt;
            }
            out.Options.ZoomLevel = int16_t(zoom);
        } else if (a == "--size") {
            if (!ParseSize(args[++i], out.Options.WidthPx, out.Options.HeightPx)) {
                error = "the size '" + args[i] + "' is not WxH with each from 100 to 8000";
                return std::nullopt;
            }
        } else if (a == "--aircraft") {
            chart::AircraftAt at;
            if (!ParseAircraft(args[++i], at)) {
                error = "the aircraft '" + args[i] + "' is not LAT,LON,HEADING (degrees, a whole heading)";
                return std::nullopt;
            }
            out.Options.Aircraft = at;
        } else if (a == "--hide") {
            if (!ParseHide(args[++i], out.Options)) {
                error = "--hide takes a list of airspace,parkings,taxiways,taxiwayids,ils,follow, not '" + args[i] + "'";
                return std::nullopt;
            }
        } else if (a == "--antialias") {
            out.Options.Antialias = true;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        } else if (!haveItem) {
            out.Item = a;
            haveItem = true;
        } else {
            error = "only one airport item is taken";
            return std::nullopt;
        }
    }
    if (!haveItem) {
        error = "which airport? give its item text, such as \"KSYR (SYRACUSE HANCOCK INTL)\"";
        return std::nullopt;
    }
    if (out.OutFile.empty()) {
        error = "--out FILE.png is needed";
        return std::nullopt;
    }
    return out;
}

int RunChart(const std::vector<std::string>& args) {
    std::string error;
    const auto parsed = ParseChartArguments(args, error);
    if (!parsed) {
        std::cerr << "qmr chart: " << error << '\n' << kUsage;
        return 2;
    }
    // Text needs a Qt application; the offscreen platform needs no display.
    chart::OffscreenGui gui;
    auto state = std::make_unique<AppState>();
    int scanCode = 0;
    if (const int code = MakeAirportCurrent(parsed->Item, *state, scanCode)) return code;
    const QImage image = chart::RenderChartImage(*state, parsed->Options);
    if (!image.save(QString::fromStdString(parsed->OutFile), "PNG")) {
        std::cerr << "qmr chart: the image could not be written to " << parsed->OutFile << '\n';
        return 1;
    }
    return scanCode;
}

}  // namespace qmr::cli
