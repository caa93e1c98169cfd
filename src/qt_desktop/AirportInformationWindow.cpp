// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/AirportInformationWindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qt_desktop/MessageSink.h"

namespace qmr::qt_desktop {

// Shows label and value pairs in a read-only table of two columns. The constructor leaves the
// table empty, and each call of Show replaces its content, so one window can serve several
// airports in turn. The chart is the dialog's parent and deletes it along with itself.
AirportInformationWindow::AirportInformationWindow(QWidget* chart) : QDialog(chart) {
    setObjectName("AirportInformationWindow");
    setWindowTitle(kAirportInformationTitle);
    setModal(false);
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName("InformationTable");
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setShowGrid(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The standard Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(460, 420);
}

void AirportInformationWindow::Show(const std::vector<InformationRow>& rows) {
    // Spans belong to positions, not to items, and would outlast the refill: a heading once in row
    // 5 would still hide the value of an ordinary row 5.
    table_->clearSpans();
    table_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const InformationRow& row = rows[size_t(i)];
        auto* label = new QTableWidgetItem(QString::fromUtf8(Display1252(row.Label)));
        auto* value = new QTableWidgetItem(QString::fromUtf8(Display1252(row.Value)));
        // The table takes ownership of the item and deletes the one that was in the cell.
        table_->setItem(i, 0, label);
        table_->setItem(i, 1, value);
        // The first row is bold even when it is no heading, but only a heading spans both columns,
        // which hides its value cell.
        if (row.Heading || i == 0) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            value->setFont(bold);
        }
        if (row.Heading) table_->setSpan(i, 0, 1, 2);
    }
    table_->resizeRowsToContents();
}

}  // namespace qmr::qt_desktop
