// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ChooserController.h"

#include <iostream>

#include "session/AirportFind.h"
#include "session/GetAirport.h"
#include "session/StartupScan.h"

namespace qmr {

// Carries the airport chooser from scan to chart: ScanTick runs the start-up scan and sets ready_,
// and until then Enter, match counts and rebuild requests are ignored. Enter takes two steps,
// EnterPressed finding a row and TakeEnterChoice passing it to GetAirport, so that the view can
// show the row in between. GetAirport then either tells flow_ that an airport was chosen or goes
// back to ScanTick.
std::optional<size_t> EnterChoice(const std::vector<std::string>& items, const std::string& typed1252,
                                  std::optional<size_t> highlighted) {
    // A highlighted row past the end of the list is ignored, and the typed text decides instead.
    if (highlighted && *highlighted < items.size()) return highlighted;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == typed1252) return i;
    if (typed1252.empty()) return std::nullopt;
    const std::vector<size_t> matches = FindAirportItems(items, typed1252);
    if (matches.size() == 1) return matches.front();
    return std::nullopt;
}

void ChooserView::ReportDamage(const DamageReport& report) {
    std::cerr << "quillmere: " << DamageText(report) << '\n';
}

void ChooserController::ScanTick() {
    Run_Startup_Scan(state_, view_);
    // Every scan ends with the list filled and enabled.
    ready_ = true;
    saidNoMatch_ = false;
    view_.FocusField();
    // The airport opened last is offered again, so that Enter opens it.
    if (const std::string last = flow_.Remembered().LastAirport; !last.empty()) view_.OfferItem(last);
}

void ChooserController::MatchesShown(const std::string& typed1252, size_t matches) {
    if (!ready_) return;
    // A text that gives no search key doesn't count as a failed search, even with no matches.
    const bool none = matches == 0 && !FindKey(typed1252).empty();
    // The status is written only when the answer changes, so further typing with the same result
    // leaves it alone.
    if (none == saidNoMatch_) return;
    saidNoMatch_ = none;
    view_.SetStatus(none ? kNoAirportMatches : kDoneStatus);
}

void ChooserController::RebuildAsked() {
    if (!ready_) return;  // no second scan inside the first
    flow_.RebuildDatabase();
}

void ChooserController::Shown() {
    if (ready_) view_.FocusField();
}

void ChooserController::GetAirport(const std::optional<std::string>& item) {
    if (flow_.Ended()) return;
    const GetAirportOutcome outcome = Get_Airport(state_, view_, item);
    // A database that changed since the scan read it is read again; the
    // chart never opens on it.
    if (outcome.DatabaseChanged) {
        ScanTick();
        return;
    }
    // Get_Airport sets Ran only when an item was given, so *item holds a value here.
    if (outcome.Ran && outcome.Found) flow_.Remember([&](Preferences& kept) { kept.LastAirport = *item; });
    if (outcome.Ran) flow_.AirportChosen();
}

std::optional<size_t> ChooserController::EnterPressed(const std::vector<std::string>& items,
                                                      const std::string& typed1252,
                                                      std::optional<size_t> highlighted) const {
    if (!ready_) return std::nullopt;
    return EnterChoice(items, typed1252, highlighted);
}

void ChooserController::TakeEnterChoice(const std::vector<std::string>& items, size_t row) {
    if (row < items.size()) GetAirport(items[row]);
}

void ChooserController::CloseProgram() {
    if (flow_.Ended()) return;
    view_.SetStatus(kPleaseWait);
    // Swapping with a fresh one-entry vector frees the old storage, which clear() would keep
    // allocated.
    std::vector<AirportEntry>(1).swap(state_.AirportDb);
    state_.AirportDbHeads.release();
    flow_.End();
}

}  // namespace qmr
