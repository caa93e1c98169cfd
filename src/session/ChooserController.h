// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the airport chooser does on its events, without the window: the
// scan at the timer's tick, the field's focus, Enter's choice, GET AIRPORT
// and CLOSE_PROGRAM. The window shows the list and forwards its events.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "session/AppState.h"
#include "session/ProgramFlow.h"
#include "session/ScanUi.h"

namespace qmr {

class ChooserView : public ScanUi {
public:
    // The list's field takes the keyboard focus (the window activated with
    // it), its text selected so that typing replaces it.
    virtual void FocusField() = 0;
    // The list's item (Windows-1252) shown selected, as if the user had
    // chosen it (Enter opens it); nothing when the list has no such item.
    virtual void OfferItem(const std::string& item1252) = 0;
    // No message box for a damaged file: what came before the damage is
    // kept, as the scan and GET AIRPORT intend; the file is named on the
    // standard error for whoever looks at the program's output.
    void ReportDamage(const DamageReport& report) override;
};

// The item Enter takes, a position in `items` (Windows-1252, the list's
// order): the match highlighted in the list of matches; else the item the
// field holds exactly; else the only item holding the typed text (as the
// list finds them); nothing while several or none match, and Enter then
// leaves the text as it is.
std::optional<size_t> EnterChoice(const std::vector<std::string>& items, const std::string& typed1252,
                                  std::optional<size_t> highlighted);

class ChooserController {
public:
    ChooserController(AppState& state, ChooserView& view, ProgramFlow& flow)
        : state_(state), view_(view), flow_(flow) {}

    // Read_Sceneries_Paths's tick (once per load, the window's timer
    // off): the start-up scan; the field focused once the list is ready.
    void ScanTick();
    // The window shown or raised: the field takes the focus while the list takes keys.
    void Shown();
    // GET AIRPORT with the item chosen (Windows-1252); nothing without one.
    // The chart opens after it, unless the database changed since the scan
    // read it: then (its message shown) the start-up scan runs again.
    void GetAirport(const std::optional<std::string>& item);
    // Enter in the field or the list of matches: the row EnterChoice takes,
    // which the window shows before GET AIRPORT runs on it; nothing else
    // happens without one.
    std::optional<size_t> EnterPressed(const std::vector<std::string>& items, const std::string& typed1252,
                                       std::optional<size_t> highlighted) const;
    // The field's text changed and the list of matches shows `matches`
    // items for it: "No airport matches" in the status while a text with a
    // letter or digit finds none, the status back to "Done" once it finds some.
    void MatchesShown(const std::string& typed1252, size_t matches);
    // The chooser's "Build the database again".
    void RebuildAsked();
    // After EnterPressed gave a row and the window shows it.
    void TakeEnterChoice(const std::vector<std::string>& items, size_t row);
    // "CLOSE_PROGRAM" and the window closed by the user: "Please wait...",
    // the database released, the end.
    void CloseProgram();

    bool Ready() const { return ready_; }

private:
    AppState& state_;
    ChooserView& view_;
    ProgramFlow& flow_;
    bool ready_ = false;  // the scan ended with the list enabled
    bool saidNoMatch_ = false;
};

}  // namespace qmr
