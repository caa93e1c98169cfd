// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ChartCommand.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

#include "chart/ChartView.h"
#include "cli/AirportCommand.h"
#include "cli/ArgumentText.h"
#include "cli/ChartImage.h"
#include "platform/FileSystem.h"
#include "session/AppState.h"

namespace qmr::cli {

namespace {

// The text is cut at the first small x, so 800x600 gives 800 and 600, while 800x600x2 leaves 600x2
// for the height and is refused. Both numbers must pass before either output is written, so a
// refused text leaves the caller's size as it was.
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
bool ParseAircraft(const std::string& text, AircraftAt& at) {
    const auto parts = Split(text, ',');
    long heading = 0;
    if (parts.size() != 3) return false;
    if (!ParseNumber(parts[0], -90, 90, at.Latitude) || !ParseNumber(parts[1], -180, 180, at.Longitude)) return false;
    if (!ParseWhole(parts[2], -360, 360, heading)) return false;
    // The range check above keeps the heading within -360 to 360, so the narrowing loses nothing.
    // A negative heading is passed on as typed, -90 and not 270.
    at.Heading = int16_t(heading);
    return true;
}

// Flags are set as the names are read, so `ils,foo` returns false with HideIls already on;
// CheckChart then drops the whole result. Names must match exactly: a space, a capital or an empty
// part, as in `ils,,follow`, refuses the list. A repeated name does no harm.
bool ParseHide(const std::string& text, ChartImageOptions& options) {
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

// Whether the file's name (its last part) ends in an extension: a dot with
// something before and after it. A name without one gets a PNG image, as
// qmr chart always wrote.
bool HasExtension(const std::string& path) {
    // Cutting off the folders first keeps a dot in a folder's name from counting: charts.v2/KSYR
    // has no extension.
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // The last dot decides: a.b.png has an extension, while .png (dot at 0) and chart. (nothing
    // after the dot) have none.
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// The command's words as typed; the values are checked after the parse.
struct ChartTexts {
    std::string Item, Out, Zoom, Size, Aircraft, Hide, Style, Page;
    // CLI::App owns these options, so the pointers are good only while it lives. Their count()
    // tells an option left out from one given with an empty text, which the strings alone cannot.
    CLI::Option *ItemOption = nullptr, *OutOption = nullptr, *ZoomOption = nullptr, *SizeOption = nullptr,
                *AircraftOption = nullptr, *HideOption = nullptr, *StyleOption = nullptr, *PageOption = nullptr;
    bool Antialias = false;
    bool Fit = false;
};

// The app keeps references to the fields of `t` and fills them during the parse, so `t` must stay
// alive and in place until then. Nothing is marked required here; CheckChart reports a missing
// airport or file in its own words.
void DeclareChart(CLI::App& app, ChartTexts& t) {
    t.ItemOption = app.add_option("ITEM", t.Item, "the list item, such as \"KSYR (SYRACUSE HANCOCK INTL)\", or "
                                                   "the identifier, the name or a word of it when that finds one airport");
    t.OutOption = app.add_option("--out", t.Out,
                                 "the file to write, a PNG image, an SVG drawing or a PDF page by its extension "
                                 "(.png, .svg, .pdf; a PNG image without one), replaced whole or left as it was; "
                                 "- writes a PNG image to standard output")
                      ->type_name("FILE");
    t.ZoomOption = app.add_option("--zoom", t.Zoom, "the zoom level, 1 to 20 (default 9)")->type_name("N");
    t.SizeOption =
        app.add_option("--size", t.Size, "the window's outer size and the image's, each 100 to 8000 (default 800x600)")
            ->type_name("WxH");
    t.AircraftOption = app.add_option("--aircraft", t.Aircraft,
                                      "the aircraft at LAT,LON (degrees) heading HEADING (whole degrees true); "
                                      "without it the link counts as closed")
                           ->type_name("LAT,LON,HEADING");
    t.HideOption = app.add_option("--hide", t.Hide, "layers and modes turned off after the load: a list of "
                                                    "airspace,parkings,taxiways,taxiwayids,ils,follow")
                       ->type_name("LIST");
    app.add_flag("--antialias", t.Antialias, "smooth the classic chart's lines and text (the window draws without)");
    t.StyleOption = app.add_option("--style", t.Style,
                                   "classic (the default), diagram or diagram-dark: the airport diagram, light or dark, "
                                   "always smooth; beyond 800x600 its text and lines grow with the picture")
                        ->type_name("STYLE");
    t.PageOption = app.add_option("--page", t.Page,
                                  "a4 or letter: the PDF is a printed page of that paper, the chart fitted on it "
                                  "within 10 mm margins")
                       ->type_name("PAPER");
    app.add_flag("--fit", t.Fit,
                 "the Diagram styles: the airport (its runways, taxiways and parking) fitted to the picture, or to "
                 "the page with --page, with its title block, in place of the window's view");
}

// Checks run in a fixed order and the first mistake found is the one reported. Options not typed
// keep the defaults of ChartArguments, and a result is returned only when every check has passed,
// so half-filled values never get out.
std::optional<ChartArguments> CheckChart(const ChartTexts& t, std::string& error) {
    ChartArguments out;
    if (t.ZoomOption->count()) {
        long zoom = 0;
        // The bounds come from the chart's constants, but the message and the help text in
        // DeclareChart spell them out and must be changed with them.
        if (!ParseWhole(t.Zoom, chart::kMinZoom, chart::kMaxZoom, zoom)) {
            error = "the zoom level '" + t.Zoom + "' is not a whole number from 1 to 20";
            return std::nullopt;
        }
        out.Options.ZoomLevel = int16_t(zoom);
    }
    if (t.SizeOption->count() && !ParseSize(t.Size, out.Options.WidthPx, out.Options.HeightPx)) {
        error = "the size '" + t.Size + "' is not WxH with each from 100 to 8000";
        return std::nullopt;
    }
    if (t.AircraftOption->count()) {
        AircraftAt at;
        if (!ParseAircraft(t.Aircraft, at)) {
            error = "the aircraft '" + t.Aircraft + "' is not LAT,LON,HEADING (degrees, a whole heading)";
            return std::nullopt;
        }
        out.Options.Aircraft = at;
    }
    if (t.HideOption->count() && !ParseHide(t.Hide, out.Options)) {
        error = "--hide takes a list of airspace,parkings,taxiways,taxiwayids,ils,follow, not '" + t.Hide + "'";
        return std::nullopt;
    }
    out.Options.Antialias = t.Antialias;
    if (t.StyleOption->count()) {
        const auto style = chart::StyleFromName(t.Style);
        if (!style) {
            error = "the style '" + t.Style + "' is not classic, diagram or diagram-dark";
            return std::nullopt;
        }
        out.Options.Style = *style;
    }
    if (t.Fit && out.Options.Style == chart::ChartStyle::Classic) {
        error = "--fit draws the airport diagram: add --style diagram or diagram-dark";
        return std::nullopt;
    }
    out.Options.FitAirport = t.Fit;
    if (!t.ItemOption->count()) {
        error = "which airport? give its item text, such as \"KSYR (SYRACUSE HANCOCK INTL)\"";
        return std::nullopt;
    }
    out.Item = t.Item;
    if (t.Out.empty()) {
        error = "--out FILE is needed (a .png, .svg or .pdf file, or - for a PNG image on standard output)";
        return std::nullopt;
    }
    out.OutFile = t.Out;
    // Format stays at PNG for - and for a name such as KSYR; KSYR.gif has an extension and is
    // refused instead of being written as a PNG under a wrong name.
    if (t.Out != "-" && HasExtension(t.Out)) {
        const auto format = chart::ExportFormatOf(t.Out);
        if (!format) {
            error = "the file '" + t.Out + "' does not end in .png, .svg or .pdf";
            return std::nullopt;
        }
        out.Format = *format;
    }
    if (t.PageOption->count()) {
        out.Page = chart::PaperFromName(t.Page);
        if (!out.Page) {
            error = "the paper '" + t.Page + "' is not a4 or letter";
            return std::nullopt;
        }
        // Format is known by now, which this test needs: chart.pdf with a4 passes, while chart
        // with a4 is still PNG and is refused.
        if (out.Format != chart::ExportFormat::Pdf || t.Out == "-") {
            error = "--page makes a PDF page: --out needs a .pdf file";
            return std::nullopt;
        }
    }
    // It comes last because it needs both the final format and whether a page was asked for. An
    // empty text means the system can draw them.
    if (std::string refused = ChartFormatRefusal(out.Format, out.Page.has_value()); !refused.empty()) {
        error = std::move(refused);
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<ChartArguments> ParseChartArguments(const std::vector<std::string>& args, std::string& error) {
    CLI::App app("", "chart");
    ChartTexts texts;
    DeclareChart(app, texts);
    const ParseOutcome parsed = ParseArguments(app, args);
    if (parsed.End != ParseEnd::Go) {
        error = parsed.End == ParseEnd::Mistake ? parsed.Text : "help asked for";
        return std::nullopt;
    }
    return CheckChart(texts, error);
}

namespace {

// The whole of the bytes on standard output, checked.
bool WriteStandardOutput(const std::vector<uint8_t>& bytes, std::string& reason) {
    // Text still held by std::cout goes out first; the bytes go through stdio, and the two could
    // otherwise come out in the wrong order.
    std::cout.flush();
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // fwrite may only have filled stdio's buffer, so the flush is checked too: a full disk can
    // show up only there.
    if (written != bytes.size() || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// Nothing is written to the output until the airport is current and the picture is complete in
// memory, so a failed load or drawing leaves an earlier file as it was. `command` must be a
// subcommand, since the error line asks its parent for a name.
int RunChart(const CLI::App& command, const ChartArguments& args) {
    auto state = std::make_unique<AppState>();
    int scanCode = 0;
    if (const int code = MakeAirportCurrent(args.Item, *state, scanCode)) return code;
    const bool toOutput = args.OutFile == "-";
    // What an earlier run that was ended mid-write left beside the file.
    if (!toOutput) platform::RemoveStaleHostStagingFiles(args.OutFile);
    std::vector<uint8_t> bytes;
    std::string reason;
    const bool made = DrawChartFile(*state, args.Options, args.Format, args.Page, bytes, reason);
    if (!made || !(toOutput ? WriteStandardOutput(bytes, reason)
                            : platform::WriteHostFileAtomically(args.OutFile, bytes, reason))) {
        std::cerr << command.get_parent()->get_name() << ' ' << command.get_name() << ": "
                  << (toOutput ? std::string("standard output") : args.OutFile) << " could not be written: " << reason
                  << '\n';
        return 1;
    }
    // Not plainly 0: a scan that could not write its database or settings still lets the chart be
    // made, and its code 1 is passed on here.
    return scanCode;
}

Command AddChartCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("chart", "Draw an airport's chart exactly as the chart window shows it after "
                                                "its load and first tick, into a PNG, SVG or PDF file (needs no "
                                                "display)");
    // The parse and the action run after this function has returned, so the texts live on the heap
    // and the action shares them.
    auto texts = std::make_shared<ChartTexts>();
    DeclareChart(*app, *texts);
    return {app, [app, texts] {
                std::string error;
                const auto args = CheckChart(*texts, error);
                return args ? RunChart(*app, *args) : TellMistake(*app, error, std::cerr);
            }};
}

}  // namespace qmr::cli
