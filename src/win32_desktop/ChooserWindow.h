// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport chooser: the start-up scan's progress, then the sorted list of
// every airport of the database, "GET AIRPORT" and "CLOSE_PROGRAM". It is
// the scan's user interface: each status and progress change is repainted
// at once, since the scan runs inside one message.
//
// Finding an airport: as the user types into the list's field, the list
// holds only the items that contain the typed text anywhere (the
// identifier, a word of the name), without regard to case, in the list's
// order, and drops down to show them; an empty field gives the whole list
// back. Choosing one of them selects that item. Only the first rows are
// put in the list at the keystroke; the rest follow in steps while no input
// waits (a world holds 200,000 airports, and a letter can match them all),
// up to the first kMostRows: more are of no use to scroll through, and a
// list that held them all would take longer to empty than a keystroke may.
// Enter takes the row the chooser's controller chooses (the highlighted
// one, the item named, the only match) and presses GET AIRPORT with it.
#include <optional>
#include <string>
#include <vector>

#include "session/AirportFind.h"
#include "session/ChooserController.h"
#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

class Program;

class ChooserWindow : public Window, public ChooserView {
public:
    enum : int { kFrame1 = 101, kLabel1, kCombo1, kCommand3, kCommand2, kLabel2, kText1, kProgressBar1, kAirptChVw, kRebuildDb };
    static constexpr UINT_PTR kReadSceneriesPaths = 1;
    // Puts the next rows of the matches in the list, until it holds them all.
    static constexpr UINT_PTR kFillRest = 2;
    // The rows put in the list at once, and at each step after.
    static constexpr size_t kFirstRows = 200, kRowsPerStep = 2000, kMostRows = 20000;

    ChooserWindow(Program& program, UINT scanDelayMs);

    // ScanUi
    void SetStatus(const std::string& text) override;
    void SetProgressRange(int32_t minimum, int32_t maximum) override;
    void SetProgressValue(int32_t value) override;
    void ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) override;
    void SetControlsEnabled(bool enabled) override;
    void SetAirportList(std::vector<std::string> items) override;
    void ReportDamage(const DamageReport& report) override;
    // ChooserView
    void FocusField() override;
    void OfferItem(const std::string& item1252) override;
    ChooserController& Controller() { return controller_; }
    // Enter in the field or its drop-down takes the controller's choice
    // (the drop-down's highlighted row, the item named, the only match)
    // before the drop-down or the default button see it.
    bool TakeKey(const MSG& message) override;
    // What Enter takes now: a position in Items().
    std::optional<size_t> EnterChoice() const;

    // The scan timer's tick: the timer off, then the start-up scan.
    void Read_Sceneries_Paths_Tick();
    // "GET AIRPORT".
    void Command3Click();
    // "CLOSE_PROGRAM", and the window closed by the user.
    void Command2Click();
    // The field's text changed by the user: the list holds the matches.
    void FieldEdited();

    // The item the user has chosen, in its Windows-1252 bytes: the
    // selected item while the field shows its text, else the item whose
    // text the field holds exactly; nothing otherwise.
    std::optional<std::string> SelectedItem() const;

    // Every item in the list's order (Windows-1252), and those that match
    // the field now (the list holds the first kMostRows of them).
    const std::vector<std::string>& Items() const { return items_; }
    std::vector<std::string> ShownItems() const;
    // How many of those the list holds so far; one more step of filling.
    size_t FilledRows() const { return filled_; }
    void FillRest();
    bool ScanTimerOn() const { return scanTimerOn_; }
    const std::vector<std::string>& DamageTexts() const { return damage_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DefaultButton() const override { return kCommand3; }

private:
    void ShowItems(const std::vector<size_t>& positions);

    Program& program_;
    ChooserController controller_;
    std::vector<std::string> items_;
    void AddRows(size_t count);

    AirportFindIndex index_;     // items_ made ready for searching
    std::string searched_;       // the key (FindKey) of the text shown_ holds the matches of
    std::vector<size_t> shown_;  // the list's rows: positions in items_
    size_t filled_ = 0;          // the first rows of shown_ the list holds
    std::vector<std::string> damage_;
    bool scanTimerOn_ = false;
};

}  // namespace qmr::win32_desktop
