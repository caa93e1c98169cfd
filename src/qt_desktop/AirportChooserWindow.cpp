// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/AirportChooserWindow.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <algorithm>

#include "airportdb/AirportList.h"
#include "qt_desktop/Program.h"
#include "platform/FileSystem.h"
#include "session/MenuCaptions.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"

namespace qmr::qt_desktop {

// Runs the chooser from the delayed start-up scan to the chosen airport. The scan reports back
// through the ScanUi methods and delivers the list, which a button or Enter then passes on to
// Get_Airport. The items exist twice in the same sorted order, as Windows-1252 bytes in items_ and
// as display text in the model, so one row number fits both. A completer over that model finds
// typed text; EnterChoice turns its state into a row, and SelectedItem turns the row back into
// bytes.
std::vector<std::string> FillAirportCombo(QComboBox& combo, QStringListModel& model, std::vector<std::string> items,
                                          const QString& fieldText) {
    SortAirportItems(items);
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items) shown.push_back(QString::fromUtf8(Display1252(item)));
    // One model reset, not one sorted insert per item.
    model.setStringList(shown);
    // Clearing the index also rewrites the field of an editable box, so the field's text has to be
    // set after it. With no current row, the prompt is not taken for a choice.
    combo.setCurrentIndex(-1);
    combo.setEditText(fieldText);
    return items;
}

AirportChooserWindow::AirportChooserWindow(Program& program, int scanDelayMs)
    : QMainWindow(nullptr), program_(program), controller_(program.State(), *this, program.Flow()) {
    setObjectName("AirportChooserWindow");
    setWindowTitle(kChooserCaption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* central = new QWidget(this);
    auto* frame1 = new QGroupBox(kChooserFrame1, central);
    frame1->setObjectName("Frame1");
    auto* label1 = new QLabel(kChooserLabel1, frame1);
    label1->setObjectName("Label1");

    model_ = new QStringListModel(this);
    airportList_ = new QComboBox(frame1);
    airportList_->setObjectName("Combo1");
    airportList_->setEditable(true);
    airportList_->setInsertPolicy(QComboBox::NoInsert);
    airportList_->setModel(model_);
    // Measuring every item for the box's width would cost more than the fill.
    airportList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    airportList_->setMinimumContentsLength(40);
    airportList_->setMaxVisibleItems(20);
    if (auto* view = qobject_cast<QListView*>(airportList_->view())) view->setUniformItemSizes(true);
    // Typing lists the items the session's find gives (the identifier, the
    // name or a word of it; case, punctuation and spaces ignored), in its
    // order; choosing a match selects that item.
    matches_ = new QStringListModel(this);
    completer_ = new QCompleter(matches_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setMaxVisibleItems(15);
    // The matches' list lays out only the rows it shows: rows of one size
    // need no measuring of every match at every keystroke (200,000 of them
    // in a large world).
    if (auto* popup = qobject_cast<QListView*>(completer_->popup())) {
        popup->setUniformItemSizes(true);
        popup->setLayoutMode(QListView::SinglePass);
    }
    // Not the field's own completer (it would filter by Qt's rule): Typed
    // fills and shows the list of matches, and a match chosen selects its item.
    completer_->setWidget(airportList_->lineEdit());
    connect(airportList_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { Typed(text); });
    connect(completer_, QOverload<const QModelIndex&>::of(&QCompleter::activated), this,
            [this](const QModelIndex& match) {
                const int row = airportList_->findText(match.data().toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (row >= 0) airportList_->setCurrentIndex(row);
            });
    // Enter in the field or in the list of matches takes a match and presses
    // GET AIRPORT; ours runs before the completer's own filter on its popup.
    airportList_->lineEdit()->installEventFilter(this);
    completer_->popup()->installEventFilter(this);
    airportList_->setEditText(QString::fromUtf8(kChooserPlaceholder));

    getAirportButton_ = new QPushButton(kGetAirportButton, frame1);
    getAirportButton_->setObjectName("Command3");
    closeProgramButton_ = new QPushButton(kCloseProgramButton, frame1);
    closeProgramButton_->setObjectName("Command2");
    auto* frameLayout = new QGridLayout(frame1);
    frameLayout->addWidget(label1, 0, 0);
    frameLayout->addWidget(airportList_, 0, 1, 1, 2);
    frameLayout->addWidget(getAirportButton_, 1, 1);
    frameLayout->addWidget(closeProgramButton_, 1, 2);

    auto* label2 = new QLabel(kChooserLabel2, central);
    label2->setObjectName("Label2");
    statusBox_ = new QLineEdit(kChooserStatusStart, central);
    statusBox_->setObjectName("Text1");
    statusBox_->setReadOnly(true);
    statusBox_->setAlignment(Qt::AlignCenter);
    statusBox_->setFocusPolicy(Qt::NoFocus);
    QPalette grey = statusBox_->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    statusBox_->setPalette(grey);
    progressBar_ = new QProgressBar(central);
    progressBar_->setObjectName("ProgressBar1");
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);

    auto* layout = new QGridLayout(central);
    layout->addWidget(frame1, 0, 0, 1, 2);
    layout->addWidget(label2, 1, 0);
    layout->addWidget(statusBox_, 1, 1);
    layout->addWidget(progressBar_, 2, 0, 1, 2);
    setCentralWidget(central);
    setTabOrder(airportList_, getAirportButton_);
    setTabOrder(getAirportButton_, closeProgramButton_);

    QMenu* database = menuBar()->addMenu(QString::fromUtf8(WithAccessKey(kDatabaseMenu)));
    database->setObjectName("database");
    rebuildItem_ = database->addAction(QString::fromUtf8(WithAccessKey(kRebuildMenuItem)));
    rebuildItem_->setObjectName("rebuild_db");
    connect(rebuildItem_, &QAction::triggered, this, [this] { controller_.RebuildAsked(); });
    QMenu* abot1 = menuBar()->addMenu(QString::fromUtf8(WithAccessKey(kAboutMenu)));
    abot1->setObjectName("abot1");
    airptChVw_ = abot1->addAction(QString::fromUtf8(WithAccessKey(kAboutMenuItem)));
    airptChVw_->setObjectName("airpt_ch_vw");
    connect(airptChVw_, &QAction::triggered, this, [this] { program_.Flow().ShowAbout(); });
    connect(getAirportButton_, &QPushButton::clicked, this, [this] { Command3Click(); });
    connect(closeProgramButton_, &QPushButton::clicked, this, [this] { Command2Click(); });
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
    controller_.ScanTick();
}

void AirportChooserWindow::FocusField() {
    // The window itself is made active: a chooser shown as the chart
    // closes would otherwise wait for a click.
    activateWindow();
    airportList_->setFocus();
    airportList_->lineEdit()->selectAll();
}

void AirportChooserWindow::SetStatus(const std::string& text) {
    statusBox_->setText(QString::fromUtf8(Display1252(text)));
    // repaint() paints before it returns, while update() would wait for the event loop.
    statusBox_->repaint();
}

// A range of 0 to 0 makes the bar a busy indicator.
void AirportChooserWindow::SetProgressRange(int32_t minimum, int32_t maximum) {
    progressBar_->setRange(minimum, maximum);
    progressBar_->repaint();
}

// The bar ignores a value outside its range, so the range has to be set first.
void AirportChooserWindow::SetProgressValue(int32_t value) {
    progressBar_->setValue(value);
    progressBar_->repaint();
}

void AirportChooserWindow::ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) {
    program_.Messages().Show(this, Display1252(title), icon, Display1252(text));
}

// Disabling the list also turns off Enter, since eventFilter tests the list's state. The About
// menu stays usable.
void AirportChooserWindow::SetControlsEnabled(bool enabled) {
    airportList_->setEnabled(enabled);
    getAirportButton_->setEnabled(enabled);
    closeProgramButton_->setEnabled(enabled);
}

void AirportChooserWindow::SetAirportList(std::vector<std::string> items) {
    items_ = FillAirportCombo(*airportList_, *model_, std::move(items), QString::fromUtf8(kChooserPlaceholder));
    findIndex_ = IndexAirportItems(items_);
    searched_.clear();
    found_.clear();
    foundFor_.clear();
    matches_->setStringList({});
}

void AirportChooserWindow::OfferItem(const std::string& item1252) {
    const int row = airportList_->findText(QString::fromUtf8(Display1252(item1252)), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0) return;
    airportList_->setCurrentIndex(row);
    airportList_->lineEdit()->selectAll();
}

// The matches shown at most: the popup lays out only the rows it shows, but
// its model is filled at every keystroke.
constexpr size_t kMatchesShown = 20000;

void AirportChooserWindow::Typed(const QString& text) {
    const auto typed = platform::Windows1252FromUtf8(text.toStdString());
    // A text with a character no item can hold finds nothing; a letter added
    // to the text searched last narrows its matches down.
    const std::string key = typed ? FindKey(*typed) : std::string();
    if (!typed) {
        found_.clear();
    } else {
        const bool narrower = !searched_.empty() && key.compare(0, searched_.size(), searched_) == 0;
        found_ = FindAirportItems(findIndex_, *typed, narrower ? &found_ : nullptr);
    }
    searched_ = typed ? key : std::string();
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(std::min(found_.size(), kMatchesShown)));
    for (size_t n = 0; n < found_.size() && n < kMatchesShown; ++n)
        shown.push_back(QString::fromUtf8(Display1252(items_[found_[n]])));
    matches_->setStringList(shown);
    foundFor_ = text;
    // No prefix: the completer shows every match as the find gave it.
    completer_->setCompletionPrefix(QString());
    if (text.isEmpty() || found_.empty()) {
        completer_->popup()->hide();
    } else {
        completer_->complete();
        // Shown with no match highlighted: Enter waits for a choice among several.
        completer_->popup()->setCurrentIndex(QModelIndex());
    }
    controller_.MatchesShown(typed.value_or(text.toStdString()), found_.size());
}

std::optional<std::string> AirportChooserWindow::SelectedItem() const {
    const QString field = airportList_->currentText();
    int row = airportList_->currentIndex();
    // Editing the field can leave the old row current, so the row counts only while its text is
    // still shown. It is tried before the search because findText gives the first of several equal
    // texts, which need not be the one picked.
    if (row < 0 || airportList_->itemText(row) != field) row = airportList_->findText(field, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0 || static_cast<size_t>(row) >= items_.size()) return std::nullopt;
    return items_[static_cast<size_t>(row)];
}

std::optional<int> AirportChooserWindow::EnterChoice() const {
    const QAbstractItemView* popup = completer_->popup();
    std::optional<size_t> highlighted;
    if (popup->isVisible() && popup->currentIndex().isValid()) {
        const int row = airportList_->findText(popup->currentIndex().data().toString(),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (row >= 0) highlighted = static_cast<size_t>(row);
    } else if (const auto item = SelectedItem()) {
        const int row = airportList_->findText(QString::fromUtf8(Display1252(*item)), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (row >= 0) highlighted = static_cast<size_t>(row);
    }
    // A text with a character no item can hold finds nothing.
    const std::string typed = airportList_->currentText().toStdString();
    const auto typed1252 = platform::Windows1252FromUtf8(typed);
    const std::optional<size_t> row =
        controller_.EnterPressed(items_, typed1252.value_or(std::string()), highlighted);
    return row ? std::optional<int>(static_cast<int>(*row)) : std::nullopt;
}

bool AirportChooserWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && airportList_->isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const std::optional<int> row = EnterChoice();
            // Several matches and none highlighted: Enter waits for a choice.
            if (!row) return true;
            completer_->popup()->hide();
            airportList_->setCurrentIndex(*row);
            controller_.TakeEnterChoice(items_, static_cast<size_t>(*row));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void AirportChooserWindow::Command3Click() { controller_.GetAirport(SelectedItem()); }

void AirportChooserWindow::Command2Click() { controller_.CloseProgram(); }

void AirportChooserWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Once the program has ended, or is handing over to another window, a close must not run
    // Command2Click, which would end the program.
    if (program_.ClosingForHandOver(this) || program_.Ended()) return;
    Command2Click();
}

AirportChooserWindow* Program::Chooser() const { return chooser_; }

}  // namespace qmr::qt_desktop
