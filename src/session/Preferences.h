// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program remembers of a pilot's choices from one run to the next,
// kept per user apart from the settings file and the database (whose bytes
// never change for it): the chart's style, the chart window's place and
// size, the options window's place, and the airport last opened. A small
// text file, "preferences", in the per-user folder
// (platform::UserConfigFolder), written whole through a staging file:
//
//   # Quillmere preferences
//   chart-style=diagram
//   chart-window=120,80,900,700
//   options-window=300,200
//   last-airport=KSYR (SYRACUSE HANCOCK INTL)
//
// A place is the window's client area in screen pixels: its left and top,
// and for the chart window its width and height. Texts are UTF-8. Lines
// with another name are passed over (a later version's); a line that is not
// NAME=VALUE, or a value that does not read, makes the file damaged.
//
// Preferences never stop the program: a file that is damaged or cannot be
// read gives the defaults, one that cannot be written keeps them for the
// run, and each is said once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartStyle.h"

namespace qmr {

struct ScreenRect {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct Preferences {
    std::optional<chart::ChartStyle> ChartStyle;
    std::optional<ScreenRect> ChartWindow;
    std::optional<ScreenRect> OptionsWindow;  // its width and height are not kept
    std::string LastAirport;                  // the list item, Windows-1252; empty for none
    bool operator==(const Preferences&) const = default;
};

inline constexpr const char* kPreferencesFileName = "preferences";

std::string EncodePreferences(const Preferences& preferences);
// Nothing when the text is damaged.
std::optional<Preferences> DecodePreferences(const std::string& text);

// The place to open a window at: `kept` when some screen still shows enough
// of it to take hold of (a strip of its top, 40 × 20 pixels, on one screen's
// area), else nothing (the window's own default place).
std::optional<ScreenRect> PlaceOnScreens(const std::optional<ScreenRect>& kept, const std::vector<ScreenRect>& screens);

// The preferences of one run: read once at the start, written whole at each
// change. Its messages are for the user, each said once per run.
class PreferencesStore {
public:
    // The per-user folder's preferences (platform::UserConfigFolder).
    PreferencesStore();
    // Those in `folder` (a host path; empty: no folder is known).
    explicit PreferencesStore(std::string folder);

    // Reads the file; a missing one is the defaults, said nothing of. Returns
    // the message that says why the defaults are used, or empty.
    std::string Load();
    const Preferences& Get() const { return current_; }
    // Changes them and writes the file when they differ from what it
    // holds. Returns the message when it cannot be written and nothing was
    // said of that yet, else empty.
    std::string Set(const Preferences& preferences);

private:
    std::string folder_;
    Preferences current_;
    std::optional<Preferences> written_;  // what the file is known to hold
    bool toldWrite_ = false;
};

}  // namespace qmr
