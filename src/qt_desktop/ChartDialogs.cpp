// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/ChartDialogs.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "session/WindowTexts.h"

namespace qmr::qt_desktop {

namespace {

// Asks the user for an export's file and picture size, or for the printer, in modal dialogs that
// live on the stack while exec() runs. The filter texts link the steps of an export: the file
// dialog offers them, reports the one picked, and WithExportExtension compares against the same
// constants to choose the extension. Answers are handed back to the caller, and the chart itself
// is neither drawn nor written here.
constexpr const char* kPngFilter = kExportPngFilter;
constexpr const char* kSvgFilter = kExportSvgFilter;
constexpr const char* kPdfFilter = kExportPdfFilter;

// The size limits qmr chart --size takes.
constexpr int kMinSide = kExportSmallestSide;
constexpr int kMaxSide = kExportLargestSide;

}  // namespace

QString ExportFilters() { return QString("%1;;%2;;%3").arg(kPngFilter, kSvgFilter, kPdfFilter); }

// Only the part after the last dot counts, in either case: "chart.PNG" is kept, while "chart.v2"
// with the SVG filter becomes "chart.v2.svg". A filter that is neither SVG nor PDF gives ".png".
QString WithExportExtension(const QString& fileName, const QString& chosenFilter) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == "png" || suffix == "svg" || suffix == "pdf") return fileName;
    if (chosenFilter == kSvgFilter) return fileName + ".svg";
    if (chosenFilter == kPdfFilter) return fileName + ".pdf";
    return fileName + ".png";
}

std::optional<ExportRequest> QtChartDialogs::AskExport(QWidget* parent, QSize viewSize, bool offerFit) {
    QDialog dialog(parent);
    dialog.setWindowTitle(kExportDialogTitle);
    auto* file = new QLineEdit(&dialog);
    file->setObjectName("ExportFile");
    auto* browse = new QPushButton(QString::fromUtf8(kExportBrowseButton), &dialog);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file);
    fileRow->addWidget(browse);
    auto* atView = new QRadioButton(
        QString::fromStdString(ExportViewSizeOption(viewSize.width(), viewSize.height())), &dialog);
    // Both radio buttons have the dialog as parent, which makes them exclusive without a button
    // group.
    auto* chosen = new QRadioButton(kExportChosenSizeOption, &dialog);
    atView->setChecked(true);
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* side : {width, height}) {
        side->setRange(kMinSide, kMaxSide);
        side->setSuffix(kExportSideSuffix);
        side->setEnabled(false);
    }
    // The chosen size starts at twice the view, so a view 800 wide offers 1600, held within the
    // limits.
    width->setValue(std::clamp(viewSize.width() * 2, kMinSide, kMaxSide));
    height->setValue(std::clamp(viewSize.height() * 2, kMinSide, kMaxSide));
    // The button's toggled state goes straight to setEnabled, so the sides can be edited only
    // while the chosen size is selected.
    QObject::connect(chosen, &QRadioButton::toggled, width, &QWidget::setEnabled);
    QObject::connect(chosen, &QRadioButton::toggled, height, &QWidget::setEnabled);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(chosen);
    sizeRow->addWidget(width);
    sizeRow->addWidget(new QLabel(QString::fromUtf8(kExportTimesSign), &dialog));
    sizeRow->addWidget(height);
    auto* fit = new QCheckBox(kExportFitOption, &dialog);
    fit->setObjectName("ExportFit");
    // Created even when it is not offered, then hidden and left out of the layout, so the pointer
    // is valid in the return below.
    fit->setVisible(offerFit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(kExportButton);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A name typed without using Browse gets this type's extension. The file dialog opens on this
    // filter and writes the picked one back.
    QString filter = kPngFilter;
    // Capturing locals by reference works because clicks arrive only while exec() below is
    // running.
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString name =
            QFileDialog::getSaveFileName(&dialog, kExportDialogTitle, file->text(), ExportFilters(), &filter);
        // An empty name means the file dialog was cancelled, and the field keeps its text.
        if (!name.isEmpty()) file->setText(WithExportExtension(name, filter));
    });
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(kExportFileLabel, fileRow);
    layout->addRow(kExportSizeLabel, atView);
    layout->addRow("", sizeRow);
    if (offerFit) layout->addRow("", fit);
    layout->addRow(buttons);
    // A blank file name counts as a cancel, even after the export button.
    if (dialog.exec() != QDialog::Accepted || file->text().trimmed().isEmpty()) return std::nullopt;
    // The limits bind only the spin boxes; the view's size is returned as it was given.
    const QSize size = chosen->isChecked() ? QSize(width->value(), height->value()) : viewSize;
    // The extension is settled again here because the field may have been typed in or edited after
    // Browse. A name that already has one passes unchanged.
    return ExportRequest{WithExportExtension(file->text().trimmed(), filter), size, offerFit && fit->isChecked()};
}

bool QtChartDialogs::AskPrint(QWidget* parent, QPrinter& printer, bool offerFit, bool& fitAirport) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(kPrintDialogTitle);
    // The choice on a tab of the print dialog's own.
    QWidget* tab = nullptr;
    // Stays null when fitting is not offered, which the test after exec() relies on.
    QRadioButton* fit = nullptr;
    if (offerFit) {
        tab = new QWidget;
        // Qt shows the widget's window title as the tab's caption.
        tab->setWindowTitle(kPrintFitTab);
        auto* view = new QRadioButton(kPrintViewOption, tab);
        fit = new QRadioButton(kPrintFitOption, tab);
        fit->setObjectName("PrintFit");
        view->setChecked(true);
        auto* column = new QVBoxLayout(tab);
        column->addWidget(view);
        column->addWidget(fit);
        column->addStretch();
        dialog.setOptionTabs({tab});
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Written on a cancel too, as false, so the caller's earlier value never survives. The button
    // is read while the dialog still exists.
    fitAirport = accepted && fit && fit->isChecked();
    return accepted;
}

}  // namespace qmr::qt_desktop
