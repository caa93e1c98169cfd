// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Preferences.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/ConfigFolder.h"
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"
#include "session/Messages.h"

namespace qmr {

namespace {

// Turns the preferences into NAME=VALUE text and back, checks that a kept window place can still
// be reached, and keeps one run's copy in step with its file. Load fills current_, and sets
// written_ only when it knows what the file holds or that there is none. Set compares against
// written_ to skip needless writes. Load must come first: before it written_ is empty, so Set
// would write over whatever is there.
constexpr const char* kFirstLine = "# Quillmere preferences";
// No preferences file is more than a few lines; a long one is not ours.
constexpr uint64_t kMaxPreferencesBytes = 64 * 1024;

std::string Place(const ScreenRect& r, bool withSize) {
    std::string text = std::to_string(r.X) + "," + std::to_string(r.Y);
    if (withSize) text += "," + std::to_string(r.Width) + "," + std::to_string(r.Height);
    return text;
}

// "X,Y" or "X,Y,W,H" (sizes above 0), whole numbers within ±100000.
std::optional<ScreenRect> ReadPlace(const std::string& text, bool withSize) {
    std::vector<int32_t> numbers;
    const char* at = text.data();
    const char* end = at + text.size();
    // Each turn must read a number, so empty text, a trailing comma ("12,") and a space before a
    // digit are all refused; from_chars skips no blanks.
    while (true) {
        int32_t value = 0;
        const auto [ptr, ec] = std::from_chars(at, end, value);
        if (ec != std::errc() || value < -100000 || value > 100000) return std::nullopt;
        numbers.push_back(value);
        // The end is tested before the separator, because ptr may not be read once it equals end.
        if (ptr == end) break;
        if (*ptr != ',') return std::nullopt;
        at = ptr + 1;
    }
    if (numbers.size() != (withSize ? 4u : 2u)) return std::nullopt;
    ScreenRect r{numbers[0], numbers[1], 0, 0};
    if (withSize) {
        r.Width = numbers[2];
        r.Height = numbers[3];
        if (r.Width <= 0 || r.Height <= 0) return std::nullopt;
    }
    return r;
}

}  // namespace

std::string EncodePreferences(const Preferences& p) {
    std::string text = std::string(kFirstLine) + "\n";
    // An unset choice writes no line, so decoding leaves it unset rather than giving it a default
    // value.
    if (p.ChartStyle) text += "chart-style=" + std::string(chart::StyleName(*p.ChartStyle)) + "\n";
    if (p.ChartWindow) text += "chart-window=" + Place(*p.ChartWindow, true) + "\n";
    if (p.OptionsWindow) text += "options-window=" + Place(*p.OptionsWindow, false) + "\n";
    // A line break cannot be in a list item; one would end the line here.
    if (!p.LastAirport.empty() && p.LastAirport.find_first_of("\r\n") == std::string::npos)
        text += "last-airport=" + platform::Utf8FromWindows1252(p.LastAirport) + "\n";
    return text;
}

// One bad line rejects the whole text, so no half-read preferences come back. When a name appears
// twice, the later line wins.
std::optional<Preferences> DecodePreferences(const std::string& text) {
    Preferences p;
    std::istringstream lines(text);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first && line != kFirstLine) return std::nullopt;
        first = false;
        if (line.empty() || line[0] == '#') continue;
        // Only the first equals sign splits the line, so "last-airport=A=B" gives the value "A=B".
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
        if (name == "chart-style") {
            p.ChartStyle = chart::StyleFromName(value);
            if (!p.ChartStyle) return std::nullopt;
        } else if (name == "chart-window") {
            p.ChartWindow = ReadPlace(value, true);
            if (!p.ChartWindow) return std::nullopt;
        } else if (name == "options-window") {
            p.OptionsWindow = ReadPlace(value, false);
            if (!p.OptionsWindow) return std::nullopt;
        } else if (name == "last-airport") {
            auto item = platform::Windows1252FromUtf8(value);
            if (!item) return std::nullopt;
            p.LastAirport = std::move(*item);
        }
    }
    if (first) return std::nullopt;  // empty: not even the first line
    return p;
}

std::optional<ScreenRect> PlaceOnScreens(const std::optional<ScreenRect>& kept, const std::vector<ScreenRect>& screens) {
    if (!kept) return std::nullopt;
    // The strip along the window's top, where its title bar is.
    const int64_t left = kept->X, top = int64_t{kept->Y} - 20, right = left + std::max(kept->Width, 40), bottom = kept->Y;
    // The band tested runs from 20 pixels above the client area to 20 below its top. With a screen
    // starting at 0, a window at Y 0 shows exactly 20 rows and passes, while Y -1 shows 19 and
    // fails. A kept width of 0, as for the options window, counts as 40: at X 1900 on a 1920-wide
    // screen only 20 columns show, so the place is refused.
    for (const ScreenRect& s : screens) {
        const int64_t w = std::min<int64_t>(right, int64_t{s.X} + s.Width) - std::max<int64_t>(left, s.X);
        const int64_t h = std::min<int64_t>(bottom + 20, int64_t{s.Y} + s.Height) - std::max<int64_t>(top, s.Y);
        // Both limits must hold on a single screen; parts of the strip on two screens are not
        // added together.
        if (w >= 40 && h >= 20) return kept;
    }
    return std::nullopt;
}

PreferencesStore::PreferencesStore() : PreferencesStore(platform::UserConfigFolder()) {}

PreferencesStore::PreferencesStore(std::string folder) : folder_(std::move(folder)) {}

std::string PreferencesStore::Load() {
    // Both are reset first, so every early return below leaves the defaults in use and the file's
    // content unknown.
    current_ = {};
    written_.reset();
    if (folder_.empty()) return PreferencesNotRead("no per-user folder is known");
    const std::string path = platform::ConfigFilePath(folder_, kPreferencesFileName);
    std::vector<uint8_t> bytes;
    std::string reason;
    switch (platform::ReadRegularFile(path, kMaxPreferencesBytes, bytes, 0, &reason)) {
        case platform::FileRead::Read: break;
        case platform::FileRead::CannotOpen:
            if (!platform::ConfigEntryExists(path)) {
                // Recording the defaults as written means that setting unchanged defaults creates
                // no file. The failure returns leave written_ empty instead, so the next Set
                // writes even if the values are the defaults.
                written_ = Preferences{};  // nothing there: the defaults, as a new user's
                return {};
            }
            return PreferencesNotRead(reason);
        case platform::FileRead::TooLarge: return PreferencesNotRead("the file is too large to be the preferences");
        default: return PreferencesNotRead(reason.empty() ? "it could not be read" : reason);
    }
    auto decoded = DecodePreferences(std::string(bytes.begin(), bytes.end()));
    if (!decoded) return PreferencesNotRead("the file " + path + " is damaged");
    current_ = *decoded;
    written_ = current_;
    return {};
}

std::string PreferencesStore::Set(const Preferences& preferences) {
    // Taken over before any writing, so the new choices hold for this run even when the write
    // fails.
    current_ = preferences;
    if (written_ && *written_ == current_) return {};
    std::string reason;
    const std::string text = EncodePreferences(current_);
    // The file is tried only once the folder step succeeds, so reason comes from the step that
    // failed.
    const bool written = platform::MakeConfigFolder(folder_, reason) &&
                         platform::WriteConfigFile(platform::ConfigFilePath(folder_, kPreferencesFileName),
                                                   std::vector<uint8_t>(text.begin(), text.end()), reason);
    if (written) {
        written_ = current_;
        return {};
    }
    // A failed write leaves written_ as it was, so a later Set that differs from it tries again,
    // but without a second message.
    if (toldWrite_) return {};
    toldWrite_ = true;
    return PreferencesNotSaved(reason);
}

}  // namespace qmr
