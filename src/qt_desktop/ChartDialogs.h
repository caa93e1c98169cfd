// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart's "Export…" and "Print…" ask the user: the file and the
// picture's size, and the printer through Qt's print dialog. A seam, so
// that tests answer them; the program shows the real dialogs.
#include <QSize>
#include <QString>
#include <optional>

class QPrinter;
class QWidget;

namespace qmr::qt_desktop {

// The export's answers: the file (its extension says PNG, SVG or PDF),
// the picture's size in the chart's pixels, and whether the airport is
// fitted to it in place of the window's view.
struct ExportRequest {
    QString FileName;
    QSize Size;
    bool FitAirport = false;
};

class ChartDialogs {
public:
    virtual ~ChartDialogs() = default;
    // Nothing when the user cancels. `viewSize` is the window's view, the
    // size offered first; `offerFit` offers fitting the airport to the
    // picture (the Diagram styles).
    virtual std::optional<ExportRequest> AskExport(QWidget* parent, QSize viewSize, bool offerFit) = 0;
    // The printer set up by the user; false when cancelled. With `offerFit`
    // the dialog also asks whether the airport is fitted to the page.
    virtual bool AskPrint(QWidget* parent, QPrinter& printer, bool offerFit, bool& fitAirport) = 0;
};

// The real dialogs: a file and size dialog, and QPrintDialog.
class QtChartDialogs : public ChartDialogs {
public:
    std::optional<ExportRequest> AskExport(QWidget* parent, QSize viewSize, bool offerFit) override;
    bool AskPrint(QWidget* parent, QPrinter& printer, bool offerFit, bool& fitAirport) override;
};

// The file types the export offers, as a file dialog's filter list.
QString ExportFilters();
// A file name with the extension of the chosen filter added when it has
// none of the three ("chart" with the PDF filter gives "chart.pdf").
QString WithExportExtension(const QString& fileName, const QString& chosenFilter);

}  // namespace qmr::qt_desktop
