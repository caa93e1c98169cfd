// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport chooser: the start-up scan's progress, then the sorted list of
// every airport of the database, "GET AIRPORT" and "CLOSE_PROGRAM". It is
// the scan's user interface: each status and progress change is repainted
// at once, since the scan runs inside one event.
#include <QMainWindow>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "session/AirportFind.h"
#include "session/ChooserController.h"

class QAction;
class QComboBox;
class QCompleter;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStringListModel;

namespace qmr::qt_desktop {

class Program;

class AirportChooserWindow : public QMainWindow, public ChooserView {
public:
    AirportChooserWindow(Program& program, int scanDelayMs);

    // ScanUi
    void SetStatus(const std::string& text) override;
    void SetProgressRange(int32_t minimum, int32_t maximum) override;
    void SetProgressValue(int32_t value) override;
    void ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) override;
    void SetControlsEnabled(bool enabled) override;
    void SetAirportList(std::vector<std::string> items) override;
    // ChooserView
    void FocusField() override;
    void OfferItem(const std::string& item1252) override;
    ChooserController& Controller() { return controller_; }

    // The scan timer's tick: the timer off, then the start-up scan.
    void Read_Sceneries_Paths_Tick();
    // "GET AIRPORT".
    void Command3Click();
    // "CLOSE_PROGRAM", and the window closed by the user.
    void Command2Click();

    // The list item the user has chosen, in its Windows-1252 bytes: the
    // current item while the field shows its text, else the item whose text
    // the field holds exactly; nothing otherwise.
    std::optional<std::string> SelectedItem() const;

    QComboBox* AirportList() const { return airportList_; }
    QCompleter* Completer() const { return completer_; }
    QPushButton* GetAirportButton() const { return getAirportButton_; }
    QPushButton* CloseProgramButton() const { return closeProgramButton_; }
    QLineEdit* StatusBox() const { return statusBox_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    QTimer& Read_Sceneries_Paths() { return scanTimer_; }
    QAction* AboutItem() const { return airptChVw_; }
    QAction* RebuildItem() const { return rebuildItem_; }
    // The field's text edited: the list of matches shows the session's find.
    void Typed(const QString& text);
    // The list's items in its order, as Windows-1252 bytes.
    const std::vector<std::string>& Items() const { return items_; }

    // The row Enter takes (the controller's rule) with the match
    // highlighted in the completer's popup.
    std::optional<int> EnterChoice() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Program& program_;
    ChooserController controller_;
    std::vector<std::string> items_;
    QStringListModel* model_;
    QStringListModel* matches_;  // the completer's: the find's matches, in its order
    AirportFindIndex findIndex_;
    std::string searched_;       // the key the matches were found for
    std::vector<size_t> found_;  // positions in items_
    QString foundFor_;           // the field's text they were found for
    QComboBox* airportList_;
    QCompleter* completer_;
    QPushButton* getAirportButton_;
    QPushButton* closeProgramButton_;
    QLineEdit* statusBox_;
    QProgressBar* progressBar_;
    QAction* airptChVw_;
    QAction* rebuildItem_;
    QTimer scanTimer_;
};

// Fills an editable combo box's model in one go with the items (Windows-1252)
// in the list's sorted order, the field left showing `fieldText`. Returns the
// sorted items.
std::vector<std::string> FillAirportCombo(QComboBox& combo, QStringListModel& model, std::vector<std::string> items,
                                          const QString& fieldText);

}  // namespace qmr::qt_desktop
