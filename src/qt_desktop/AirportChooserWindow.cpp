// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/AirportChooserWindow.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <iostream>

#include "airportdb/AirportList.h"
#include "qt_desktop/Program.h"
#include "session/GetAirport.h"
#include "session/Messages.h"
#include "session/StartupScan.h"

namespace qmr::qt_desktop {

std::vector<std::string> FillAirportCombo(QComboBox& combo, QStringListModel& model, std::vector<std::string> items,
                                          const QString& fieldText) {
    SortAirportItems(items);
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items) shown.push_back(QString::fromUtf8(Display1252(item)));
    // One model reset, not one sorted insert per item.
    model.setStringList(shown);
    combo.setCurrentIndex(-1);
    combo.setEditText(fieldText);
    return items;
}

AirportChooserWindow::AirportChooserWindow(Program& program, int scanDelayMs) : QMainWindow(nullptr), program_(program) {
    setObjectName("AirportChooserWindow");
    setWindowTitle("Choosing an airport");
    setAttribute(Qt::WA_DeleteOnClose);

    auto* central = new QWidget(this);
    auto* frame1 = new QGroupBox("Airports list", central);
    frame1->setObjectName("Frame1");
    auto* label1 = new QLabel("Airport:", frame1);
    label1->setObjectName("Label1");

    model_ = new QStringListModel(this);
    combo1_ = new QComboBox(frame1);
    combo1_->setObjectName("Combo1");
    combo1_->setEditable(true);
    combo1_->setInsertPolicy(QComboBox::NoInsert);
    combo1_->setModel(model_);
    // Measuring every item for the box's width would cost more than the fill.
    combo1_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo1_->setMinimumContentsLength(40);
    combo1_->setMaxVisibleItems(20);
    if (auto* view = qobject_cast<QListView*>(combo1_->view())) view->setUniformItemSizes(true);
    // Typing finds items by any part of their text (the identifier's start
    // or a word of the name), without regard to case; choosing a match
    // selects that item.
    completer_ = new QCompleter(model_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setFilterMode(Qt::MatchContains);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setMaxVisibleItems(15);
    combo1_->setCompleter(completer_);
    combo1_->setEditText(QString::fromUtf8(kChooserPlaceholder));

    command3_ = new QPushButton("GET AIRPORT", frame1);
    command3_->setObjectName("Command3");
    command2_ = new QPushButton("CLOSE_PROGRAM", frame1);
    command2_->setObjectName("Command2");
    auto* frameLayout = new QGridLayout(frame1);
    frameLayout->addWidget(label1, 0, 0);
    frameLayout->addWidget(combo1_, 0, 1, 1, 2);
    frameLayout->addWidget(command3_, 1, 1);
    frameLayout->addWidget(command2_, 1, 2);

    auto* label2 = new QLabel("Scanning:", central);
    label2->setObjectName("Label2");
    text1_ = new QLineEdit("-None-", central);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    text1_->setAlignment(Qt::AlignCenter);
    text1_->setFocusPolicy(Qt::NoFocus);
    QPalette grey = text1_->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    text1_->setPalette(grey);
    progressBar1_ = new QProgressBar(central);
    progressBar1_->setObjectName("ProgressBar1");
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setTextVisible(false);

    auto* layout = new QGridLayout(central);
    layout->addWidget(frame1, 0, 0, 1, 2);
    layout->addWidget(label2, 1, 0);
    layout->addWidget(text1_, 1, 1);
    layout->addWidget(progressBar1_, 2, 0, 1, 2);
    setCentralWidget(central);
    setTabOrder(combo1_, command3_);
    setTabOrder(command3_, command2_);

    QMenu* abot1 = menuBar()->addMenu("About");
    abot1->setObjectName("abot1");
    airptChVw_ = abot1->addAction("Quillmere v1.1");
    airptChVw_->setObjectName("airpt_ch_vw");
    connect(airptChVw_, &QAction::triggered, this, [this] { program_.ShowAbout(); });
    connect(command3_, &QPushButton::clicked, this, [this] { Command3Click(); });
    connect(command2_, &QPushButton::clicked, this, [this] { Command2Click(); });
    resize(520, 200);

    // Load: the scan runs at the timer's first tick.
    scanTimer_.setParent(this);  // found and stopped when the program ends
    scanTimer_.setObjectName("Read_Sceneries_Paths");
    scanTimer_.setInterval(scanDelayMs);
    connect(&scanTimer_, &QTimer::timeout, this, [this] { Read_Sceneries_Paths_Tick(); });
    scanTimer_.start();
}

void AirportChooserWindow::Read_Sceneries_Paths_Tick() {
    scanTimer_.stop();
    Run_Startup_Scan(program_.State(), *this);
    // The scan leaves the list enabled: the typing cursor goes there, with
    // the field's text selected so that typing replaces the prompt.
    if (combo1_->isEnabled()) {
        combo1_->setFocus();
        combo1_->lineEdit()->selectAll();
    }
}

void AirportChooserWindow::SetStatus(const std::string& text) {
    text1_->setText(QString::fromUtf8(Display1252(text)));
    text1_->repaint();
}

void AirportChooserWindow::SetProgressRange(int32_t minimum, int32_t maximum) {
    progressBar1_->setRange(minimum, maximum);
    progressBar1_->repaint();
}

void AirportChooserWindow::SetProgressValue(int32_t value) {
    progressBar1_->setValue(value);
    progressBar1_->repaint();
}

void AirportChooserWindow::ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) {
    program_.Messages().Show(this, Display1252(title), icon, Display1252(text));
}

void AirportChooserWindow::SetControlsEnabled(bool enabled) {
    combo1_->setEnabled(enabled);
    command3_->setEnabled(enabled);
    command2_->setEnabled(enabled);
}

void AirportChooserWindow::SetAirportList(std::vector<std::string> items) {
    items_ = FillAirportCombo(*combo1_, *model_, std::move(items), QString::fromUtf8(kChooserPlaceholder));
}

void AirportChooserWindow::ReportDamage(const DamageReport& report) {
    // No message box: what came before the damage is kept, as the scan and
    // GET AIRPORT intend; the file is named for whoever looks at the
    // program's output.
    std::cerr << "quillmere: " << DamageText(report) << '\n';
}

std::optional<std::string> AirportChooserWindow::SelectedItem() const {
    const QString field = combo1_->currentText();
    int row = combo1_->currentIndex();
    if (row < 0 || combo1_->itemText(row) != field) row = combo1_->findText(field, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0 || static_cast<size_t>(row) >= items_.size()) return std::nullopt;
    return items_[static_cast<size_t>(row)];
}

void AirportChooserWindow::Command3Click() {
    const GetAirportOutcome outcome = Get_Airport(program_.State(), *this, SelectedItem());
    if (outcome.Ran) program_.ChooserToChart();
}

void AirportChooserWindow::Command2Click() {
    SetStatus(kPleaseWait);
    std::vector<AirportEntry>(1).swap(program_.State().AirportDb);
    program_.End();
}

void AirportChooserWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (program_.ClosingForHandOver(this) || program_.Ended()) return;
    Command2Click();
}

}  // namespace qmr::qt_desktop
