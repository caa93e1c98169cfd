// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/ChartWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QToolTip>
#include <QWheelEvent>
#include <optional>
#include <exception>
#include <stdexcept>

#include "chart/PictureView.h"
#include "chart/qt/ChartExport.h"
#include "qt_desktop/AirportInformationWindow.h"
#include "qt_desktop/Program.h"
#include "session/ChartSnapshot.h"
#include "session/MenuCaptions.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"

namespace qmr::qt_desktop {

namespace {

// A control's rectangle from the design's twips (15 to a pixel).
QRect FromTwips(const TwipsRect& r) {
    return QRect(r.Left / kTwipsPerPixel, r.Top / kTwipsPerPixel, r.Width / kTwipsPerPixel, r.Height / kTwipsPerPixel);
}

MouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return MouseButton::Left;
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        default: return MouseButton::Other;
    }
}

// The chart's keys: + (also = and the keypad's) and - zoom, the arrows pan,
// Home centres on the airport, F switches follow mode. Keys held with
// Ctrl, Alt or Meta are left to the menus.
std::optional<ChartKey> ChartKeyOf(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    switch (event.key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: return ChartKey::ZoomIn;
        case Qt::Key_Minus: return ChartKey::ZoomOut;
        case Qt::Key_Left: return ChartKey::PanLeft;
        case Qt::Key_Right: return ChartKey::PanRight;
        case Qt::Key_Up: return ChartKey::PanUp;
        case Qt::Key_Down: return ChartKey::PanDown;
        case Qt::Key_Home: return ChartKey::Home;
        case Qt::Key_F: return ChartKey::ToggleFollow;
        default: return std::nullopt;
    }
}

// The altimeter label: a click on it is the label's, not the chart's.
class AltimeterLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace

// The client area: shows the chart's image and takes the mouse.
class ChartCanvas : public QWidget {
public:
    explicit ChartCanvas(ChartWindow& window) : QWidget(&window), window_(window) {
        setObjectName("ChartCanvas");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // On a screen of another pixel density (the window moved, or the
        // screen's scale changed) the chart is drawn anew at that density.
        if (devicePixelRatioF() != ratio_) {
            NewImage();
            if (window_.controller_.Loaded()) window_.Redraw();
        }
        QPainter painter(this);
        painter.drawImage(0, 0, window_.surface_.Image());
    }
    void resizeEvent(QResizeEvent*) override {
        // A new white image of the new size; the next tick draws on it.
        NewImage();
    }
    // A left press starts a gesture the controller tells apart: a drag
    // pans, a click centres on release. The drawing's pixels are this
    // widget's, so its positions go over unchanged.
    void mousePressEvent(QMouseEvent* event) override {
        window_.controller_.PointerPressed(ButtonOf(event->button()), event->position().x(), event->position().y(),
                                           width(), height());
        window_.Shown();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        window_.controller_.PointerMoved(event->position().x(), event->position().y());
        window_.Shown();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        window_.controller_.PointerReleased(ButtonOf(event->button()), event->position().x(), event->position().y());
        window_.Shown();
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QWidget::event(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString details = window_.DetailsAt(help->pos());
        if (details.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), details, this);
        }
        return true;
    }
    void wheelEvent(QWheelEvent* event) override {
        window_.controller_.WheelTurned(event->angleDelta().y());
        window_.Shown();
        event->accept();
    }

private:
    // The image in device pixels of the screen the canvas is on; the chart
    // is still drawn in the canvas's own pixels.
    void NewImage() {
        ratio_ = devicePixelRatioF();
        window_.surface_.Resize(width(), height(), ratio_);
    }

    ChartWindow& window_;
    double ratio_ = 1.0;  // the density the image was made for
};

ChartWindow::ChartWindow(Program& program)
    : QMainWindow(nullptr),
      program_(program),
      surface_(kChartClientWidth, kChartClientHeight),
      controller_(program.State(), view_, surface_, program.Aircraft(), *this) {
    controller_.OptionsChanged = [&program] { program.DisplayOptionsChanged(); };
    setObjectName("ChartWindow");
    setWindowTitle(kChartDesignCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    // Sizable, with a minimise box and no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    canvas_ = new ChartCanvas(*this);
    QPalette look = canvas_->palette();
    look.setColor(QPalette::Window, Qt::white);
    look.setColor(QPalette::WindowText, QColor(0, 192, 0));
    canvas_->setPalette(look);
    setCentralWidget(canvas_);

    altimeter_ = new AltimeterLabel(kAltimeterStart, canvas_);
    altimeter_->setObjectName("Label1");
    altimeter_->setAutoFillBackground(true);
    altimeter_->setPalette(look);
    altimeter_->setGeometry(FromTwips(kAltimeterLabelTwips));
    zoomInButton_ = new QPushButton(kZoomInButton, canvas_);
    zoomInButton_->setObjectName("Command2");
    zoomInButton_->setGeometry(FromTwips(kZoomInTwips));
    centerButton_ = new QPushButton(kCenterButton, canvas_);
    centerButton_->setObjectName("Command3");
    centerButton_->setGeometry(FromTwips(kCenterTwips));
    zoomOutButton_ = new QPushButton(kZoomOutButton, canvas_);
    zoomOutButton_->setObjectName("Command4");
    zoomOutButton_->setGeometry(FromTwips(kZoomOutTwips));
    for (QPushButton* button : {zoomInButton_, centerButton_, zoomOutButton_}) button->installEventFilter(this);
    setTabOrder(zoomInButton_, centerButton_);
    setTabOrder(centerButton_, zoomOutButton_);

    QMenu* goTo1 = menuBar()->addMenu(QString::fromUtf8(WithAccessKey(kChangeMenu)));
    goTo1->setObjectName("go_to1");
    airportItem_ = goTo1->addAction(QString::fromUtf8(WithAccessKey(kAirportMenuItem)));
    airportItem_->setObjectName("airpt_place");
    QMenu* chartMenu = menuBar()->addMenu(QString::fromUtf8(WithAccessKey(kChartMenu)));
    chartMenu->setObjectName("chart_menu");
    informationItem_ = chartMenu->addAction(QString::fromUtf8(WithAccessKey(kAirportInformationTitle)));
    informationItem_->setObjectName("airport_information");
    chartMenu->addSeparator();
    exportItem_ = chartMenu->addAction(QString::fromUtf8(WithAccessKey(kExportMenuItem)));
    exportItem_->setObjectName("chart_export");
    printItem_ = chartMenu->addAction(QString::fromUtf8(WithAccessKey(kPrintMenuItem)));
    printItem_->setObjectName("chart_print");
    chartMenu->addSeparator();
    rebuildItem_ = chartMenu->addAction(QString::fromUtf8(WithAccessKey(kRebuildMenuItem)));
    rebuildItem_->setObjectName("rebuild_db");
    QMenu* op1 = menuBar()->addMenu(QString::fromUtf8(WithAccessKey(kOptionsMenu)));
    op1->setObjectName("op1");
    preferencesItem_ = op1->addAction(QString::fromUtf8(WithAccessKey(kPreferencesMenuItem)));
    preferencesItem_->setObjectName("pref1");
    QMenu* abot2 = menuBar()->addMenu(QString::fromUtf8(WithAccessKey(kAboutMenu)));
    abot2->setObjectName("abot2");
    aboutItem_ = abot2->addAction(QString::fromUtf8(WithAccessKey(kAboutMenuItem)));
    aboutItem_->setObjectName("qmr_abot2");

    connect(zoomInButton_, &QPushButton::clicked, this, [this] {
        controller_.ZoomInPressed();
        Shown();
    });
    connect(centerButton_, &QPushButton::clicked, this, [this] {
        controller_.CenterPressed();
        Shown();
    });
    connect(zoomOutButton_, &QPushButton::clicked, this, [this] {
        controller_.ZoomOutPressed();
        Shown();
    });
    connect(airportItem_, &QAction::triggered, this, [this] { program_.Flow().ChangeAirport(); });
    connect(informationItem_, &QAction::triggered, this, [this] { ShowInformation(); });
    connect(exportItem_, &QAction::triggered, this, [this] { ExportChart(); });
    connect(printItem_, &QAction::triggered, this, [this] { PrintChart(); });
    connect(rebuildItem_, &QAction::triggered, this, [this] { program_.Flow().RebuildDatabase(); });
    connect(preferencesItem_, &QAction::triggered, this, [this] { program_.Flow().ShowOptions(); });
    connect(aboutItem_, &QAction::triggered, this, [this] { program_.Flow().ShowAbout(); });

    tickTimer_.setParent(this);  // found and stopped when the program ends
    tickTimer_.setObjectName("Timer1");
    tickTimer_.setInterval(program.Timings().ChartTickMs);
    connect(&tickTimer_, &QTimer::timeout, this, [this] { Tick(); });

    resize(kChartClientWidth, kChartClientHeight + menuBar()->sizeHint().height());
}

ChartWindow::~ChartWindow() { Unload(); }

QWidget* ChartWindow::Canvas() const { return canvas_; }

QSize ChartWindow::OuterSize() const { return frameGeometry().size(); }

bool ChartWindow::Load() {
    try {
        PlaceTopmostTopLeft(this);
        // Where and how large the pilot left it while a screen still shows
        // that; a new pilot's first window opens at its design size.
        if (const auto kept = program_.Flow().ChartWindowPlace(Program::Screens()))
            setGeometry(kept->X, kept->Y, kept->Width, kept->Height);
        if (!controller_.OpenLink(program_.MakeIpc(), program_.LinkTimings, *this))
            throw std::runtime_error("no simulator link calls");
        setWindowTitle(QString::fromUtf8(Display1252(program_.State().CurrentAirport.Name)) + kChartCaptionSuffix);
        show();
        const QSize outer = OuterSize();
        controller_.Load(outer.width(), outer.height());
        Shown();
        return true;
    } catch (...) {
    }
    tickTimer_.stop();
    program_.Flow().ChartLoadFailed();
    return false;
}

void ChartWindow::Tick() {
    controller_.Tick(*this);
    Shown();
}

void ChartWindow::Unload() { controller_.CloseLink(); }

void ChartWindow::ShowAltimeter(const std::string& caption) {
    altimeter_->setText(QString::fromStdString(caption));
    altimeter_->repaint();
}

std::string ChartWindow::DecimalSeparator() const { return QLocale::system().decimalPoint().toStdString(); }

void ChartWindow::ExportChart() {
    const QSize client = canvas_->size();
    const std::optional<ExportRequest> request = program_.Dialogs->AskExport(this, client, controller_.CanFit());
    if (!request) return;
    const std::string file = request->FileName.toStdString();
    const std::optional<chart::ExportFormat> format = chart::ExportFormatOf(file);
    if (!format) {
        program_.Messages().Show(this, ChartExportFailure(file, kExportTypesReason));
        return;
    }
    const ChartPicture picture = controller_.ExportPicture(client.width(), client.height(), request->Size.width(),
                                                           request->Size.height(), request->FitAirport);
    const chart::DrawChartOn draw = [&](chart::ChartSurface& surface) { controller_.DrawOn(surface, picture.View); };
    QByteArray bytes;
    std::string reason;
    if (chart::ExportChart(*format, {picture.Width, picture.Height, picture.Ratio, false}, draw,
                           windowTitle().toStdString(), bytes, reason)) {
        // Written whole or not at all: a chart already there stays until the new one is complete.
        QSaveFile out(request->FileName);
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()) return;
        reason = out.errorString().toStdString();
    }
    program_.Messages().Show(this, ChartExportFailure(file, reason));
}

void ChartWindow::PrintChart() {
    const QSize client = canvas_->size();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    printer.setPageOrientation(PrintsLandscape(client.width(), client.height()) ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
    bool fit = false;
    if (!program_.Dialogs->AskPrint(this, printer, controller_.CanFit(), fit)) return;
    // The painter's origin is the paint rectangle's corner.
    const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
    // Fitted, the picture is the whole page at 96 logical pixels to the
    // inch, so the text prints at its size on the screen.
    const double toLogical = 96.0 / std::max(printer.resolution(), 1);
    const int32_t pageW = std::max(1, int32_t(paper.width() * toLogical)), pageH = std::max(1, int32_t(paper.height() * toLogical));
    const std::optional<chart::ChartView> fitted = fit ? controller_.FittedView(pageW, pageH) : std::nullopt;
    const chart::ChartView picture =
        fitted ? *fitted
               : chart::PictureView(view_, program_.State().ChartStyle, client.width(), client.height(), client.width(),
                                    client.height());
    const chart::DrawChartOn draw = [&](chart::ChartSurface& surface) { controller_.DrawOn(surface, picture); };
    QPainter painter;
    if (!painter.begin(&printer)) {
        program_.Messages().Show(this, ChartPrintFailure());
        return;
    }
    chart::PrintChart(painter, QRectF(0, 0, paper.width(), paper.height()), fitted ? pageW : client.width(),
                      fitted ? pageH : client.height(), draw);
    painter.end();
}

AirportInformationWindow* ChartWindow::Information() const { return information_.data(); }

void ChartWindow::ShowInformation() {
    if (!information_) {
        information_ = new AirportInformationWindow(this);
        information_->setAttribute(Qt::WA_DeleteOnClose);
    }
    information_->Show(AirportInformation(program_.State().CurrentAirport));
    information_->setWindowTitle(QString::fromUtf8(Display1252(program_.State().CurrentAirport.Ident + " - ")) +
                                 kAirportInformationTitle);
    information_->show();
    information_->raise();
}

QString ChartWindow::DetailsAt(QPoint canvasPixel) const {
    return QString::fromUtf8(Display1252(controller_.DetailsAt(canvasPixel.x(), canvasPixel.y())));
}

bool ChartWindow::ChartKeyPressed(const QKeyEvent& event) {
    const std::optional<ChartKey> key = ChartKeyOf(event);
    if (!key || !controller_.Loaded()) return false;
    controller_.KeyPressed(*key);
    Shown();
    return true;
}

void ChartWindow::keyPressEvent(QKeyEvent* event) {
    if (ChartKeyPressed(*event)) event->accept();
    else QMainWindow::keyPressEvent(event);
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    // A focused button would take the arrows to move the focus: the chart's keys are the chart's.
    if (event->type() == QEvent::KeyPress && ChartKeyPressed(*static_cast<QKeyEvent*>(event))) return true;
    return QMainWindow::eventFilter(watched, event);
}

void ChartWindow::ShowMessage(const UserMessage& message) { program_.Messages().Show(this, message); }

void ChartWindow::SetTimerEnabled(bool enabled) {
    if (!enabled) {
        tickTimer_.stop();
    } else if (!tickTimer_.isActive() && !program_.Ended()) {
        tickTimer_.start();
    }
}

void ChartWindow::Shown() { canvas_->update(); }

void ChartWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // The client area kept for the next chart window (a normal window's only).
    if (controller_.Loaded() && !isMinimized() && !isMaximized() && !isFullScreen() && !program_.Ended()) {
        const QRect client = geometry();
        program_.Flow().ChartWindowLeft({client.x(), client.y(), client.width(), client.height()});
    }
    tickTimer_.stop();
    Unload();
    if (program_.ClosingForHandOver(this) || program_.Ended()) return;
    program_.UserClosed(this);
}

void ChartWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!controller_.Loaded()) return;
    // A window manager may maximise the window although it has no maximise
    // box: its size is taken as a normal one, so the chart keeps ticking.
    const WindowShowState state = isMinimized() ? WindowShowState::Minimised : WindowShowState::Normal;
    const QSize outer = OuterSize();
    controller_.Resized(state, outer.width(), outer.height());
}

void ChartWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // A window manager frames the window after it is shown, which moves the
    // client area: the outer size the load took had no frame yet.
    if (!controller_.Loaded() || isMinimized()) return;
    const QSize outer = OuterSize();
    if (outer.width() != view_.WindowWidthPx || outer.height() != view_.WindowHeightPx)
        controller_.Resized(WindowShowState::Normal, outer.width(), outer.height());
}

void ChartWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !controller_.Loaded()) return;
    const WindowShowState state = isMinimized() ? WindowShowState::Minimised : WindowShowState::Normal;
    const QSize outer = OuterSize();
    controller_.Resized(state, outer.width(), outer.height());
}

ChartWindow* Program::Chart() const { return chart_; }

}  // namespace qmr::qt_desktop
