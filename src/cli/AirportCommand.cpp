// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AirportCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

#include "airportdb/AirportList.h"
#include "cli/JsonWriter.h"
#include "cli/ScanCommand.h"
#include "platform/FileSystem.h"
#include "session/AirportFind.h"
#include "session/GetAirport.h"
#include "session/Messages.h"

namespace qmr::cli {

namespace {

// The fields of a record as JSON members: texts (Windows-1252) as strings,
// doubles as numbers, integers as integers, and the first `count` elements
// of a list (no more than it holds) as an array of objects.
struct JsonFields {
    JsonWriter& Json;

    void Field(const char* key, const std::string& text) { Json.Text(key, text); }
    void Field(const char* key, double value) { Json.Number(key, value); }
    // Takes integers of any width exactly, where the overload above would turn them into doubles.
    // A bool is written as 0 or 1.
    template <typename T>
        requires std::is_integral_v<T>
    void Field(const char* key, T value) {
        Json.Integer(key, value);
    }

    template <typename T>
    void List(const char* key, const std::vector<T>& list, int32_t count) {
        Json.BeginArray(key);
        // Negative counts become 0 before the cast, which would make them huge: -1 gives no
        // elements, and 5 with a list of 3 gives 3.
        const size_t n = std::min(list.size(), static_cast<size_t>(std::max(count, 0)));
        for (size_t i = 0; i < n; ++i) {
            Json.BeginObject();
            VisitFields(list[i], *this);
            Json.EndObject();
        }
        Json.EndArray();
    }
};

// The list's items the find rule gives for `typed`, each item once
// (identical entries make one item), identifiers first.
std::vector<std::string> FoundItems(const AppState& state, const std::string& typed) {
    std::vector<std::string> items = Fill_Airport_List(state.AirportDbHeads, state.AirportCount);
    SortAirportItems(items);
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::vector<std::string> found;
    for (const size_t i : FindAirportItems(items, typed)) found.push_back(items[i]);
    return found;
}

}  // namespace

void WriteAirportJson(const AppState& state, std::ostream& out) {
    JsonWriter json(out);
    JsonFields fields{json};
    json.BeginObject();
    json.BeginObject("CurrentAirport");
    VisitFields(state.CurrentAirport, fields);
    json.EndObject();
    fields.List("Airspaces", state.Airspaces, state.AirspaceCount);
    json.Integer("AirspaceCount", state.AirspaceCount);
    json.EndObject();
    out << '\n';
}

int MakeAirportCurrent(const std::string& itemUtf8, AppState& state, int& scanCode) {
    const auto item = platform::Windows1252FromUtf8(itemUtf8);
    if (!item) {
        std::cerr << "qmr: no airport \"" << itemUtf8 << "\": the text has a character with no Windows-1252 form\n";
        return 2;
    }
    ConsoleScanUi ui(std::cout, std::cerr, /*quiet=*/true, false);
    ScanOutcome outcome = ScanOutcome::Done;
    if (const int code = LoadSettingsAndScan(state, ui, outcome)) return code;
    scanCode = ScanExitCode(outcome);
    if (outcome == ScanOutcome::SceneryUnreadable || outcome == ScanOutcome::OutOfMemory) return scanCode;
    return ChooseScannedAirport(itemUtf8, *item, state, ui, std::cerr);
}

int ChooseScannedAirport(const std::string& itemUtf8, const std::string& item1252, AppState& state, ScanUi& ui,
                         std::ostream& err) {
    // A list item names its airport; failing that, an identifier that only
    // one airport's item carries names that one; failing that, the text
    // the windows' lists find, when it finds one airport (one item).
    std::string chosen = item1252;
    if (!Find_Airport(state.AirportDbHeads, state.AirportCount, chosen)) {
        const auto tellSeveral = [&](const std::vector<std::string>& items, const std::string& what) {
            err << "qmr: \"" << itemUtf8 << "\" " << what << ' ' << items.size()
                << " airports; name one by its list item:\n";
            for (const std::string& each : items) err << "  " << platform::Utf8FromWindows1252(each) << '\n';
            return 2;
        };
        std::vector<std::string> items = ItemsWithIdent(state.AirportDbHeads, state.AirportCount, chosen);
        if (items.size() > 1) return tellSeveral(items, "is the identifier of");
        if (items.empty()) items = FoundItems(state, chosen);
        if (items.size() > 1) return tellSeveral(items, "matches");
        if (items.empty()) {
            err << "qmr: " << kNoAirportMatches << " \"" << itemUtf8 << "\" (give the identifier, the name or a "
                << "word of it, or the item as 'qmr list' prints it)\n";
            return 2;
        }
        chosen = items.front();
    }
    const GetAirportOutcome got = Get_Airport(state, ui, chosen);
    // The item is in the list the scan read, but the file changed before its
    // record was read again: the message said so (on standard error).
    if (got.DatabaseChanged) return kDatabaseChangedExit;
    if (!got.Found) {
        err << "qmr: " << kNoAirportMatches << " \"" << itemUtf8 << "\"\n";
        return 2;
    }
    // The airport is current all the same (the database was built in memory);
    // the message that said what could not be written is on standard error.
    return 0;
}

int RunAirport(const std::string& itemUtf8) {
    auto state = std::make_unique<AppState>();
    int scanCode = 0;
    if (const int code = MakeAirportCurrent(itemUtf8, *state, scanCode)) return code;
    WriteAirportJson(*state, std::cout);
    // A failed write to standard output gives 1, whatever the scan's code was.
    return std::cout.good() ? scanCode : 1;
}

Command AddAirportCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("airport", "Make an airport list item current as GET AIRPORT does and print "
                                                  "it and its airspace as JSON");
    auto item = std::make_shared<std::string>();
    app->add_option("ITEM", *item, "the list item, such as \"KSYR (SYRACUSE HANCOCK INTL)\", or the "
                                   "identifier, the name or a word of it when that finds one airport (case, "
                                   "punctuation and spaces ignored)")->required();
    return {app, [item] { return RunAirport(*item); }};
}

}  // namespace qmr::cli
