// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Airport information": the current airport's frequencies, runways and
// ground counts, as the session lays them out, in a table beside the chart.
// It belongs to the chart window and closes with it.
#include <QDialog>
#include <vector>

#include "session/AirportInformation.h"

class QTableWidget;

namespace qmr::qt_desktop {

class AirportInformationWindow : public QDialog {
public:
    explicit AirportInformationWindow(QWidget* chart);

    // The table filled anew from the rows (Windows-1252 texts).
    void Show(const std::vector<InformationRow>& rows);

    QTableWidget* Table() const { return table_; }

private:
    QTableWidget* table_;
};

}  // namespace qmr::qt_desktop
