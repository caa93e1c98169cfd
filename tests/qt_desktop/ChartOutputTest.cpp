// SPDX-License-Identifier: GPL-3.0-or-later
// The chart window's "Export..." and "Print..." with their dialogs answered
// through the program's seam, and the options' "Chart style" frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>
#include <QXmlStreamReader>
#include <filesystem>
#include <functional>

#include "../SvgDrawing.h"
#include "WindowTestSupport.h"
#include "qt_desktop/ChartDialogs.h"
#include "qt_desktop/ChartWindow.h"
#include "qt_desktop/OptionsWindow.h"
#include "session/Messages.h"

namespace qmr::qt_desktop::testing {
namespace {

namespace fs = std::filesystem;

// Answers the dialogs as a user would have.
struct AnsweredDialogs : ChartDialogs {
    // Returned by AskExport as it stands, so an empty value is a cancelled dialog. The value stays
    // for later exports until a test sets or resets it.
    std::optional<ExportRequest> Export;
    // Unless a test sets its own answer, the print dialog counts as cancelled.
    std::function<bool(QPrinter&)> Print = [](QPrinter&) { return false; };
    // What the window passed to the latest dialog. Both dialogs overwrite FitOffered, so read it
    // right after the trigger it belongs to.
    QSize OfferedSize;
    bool FitOffered = false, FitPage = false;
    std::optional<ExportRequest> AskExport(QWidget*, QSize viewSize, bool offerFit) override {
        OfferedSize = viewSize;
        FitOffered = offerFit;
        return Export;
    }
    // A fitted page is asked for only when the window offered one, whatever FitPage says. Print
    // gets the printer as the window prepared it, so a test can read its layout and send its
    // output to a file.
    bool AskPrint(QWidget*, QPrinter& printer, bool offerFit, bool& fitAirport) override {
        FitOffered = offerFit;
        fitAirport = offerFit && FitPage;
        return Print(printer);
    }
};

// A file that can't be opened reads as empty, so a missing export fails the caller's check on the
// bytes.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A well-formed XML document whose root element is <svg>.
bool IsSvg(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    QString root;
    // Only the first start element sets the root. Reading goes on to the end because a document
    // cut short or with unmatched tags shows its error only there; atEnd() is also true after an
    // error, which ends the loop.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && root.isEmpty()) root = xml.name().toString();
    return !xml.hasError() && root == "svg";
}

// A test sets the answers in Dialogs, triggers a menu item of the chart and then looks at the file
// written or at the messages shown.
class ChartOutput : public ::testing::Test, public ProgramFixture {
protected:
    void SetUp() override { WriteDemoSettings(); }
    AnsweredDialogs Dialogs;
    // The shell is given the address of the fixture's own Dialogs, so answers changed after this
    // call count from the next trigger on.
    ChartWindow& Open() {
        ChartWindow& chart = OpenChart("KSYR");
        Shell->Dialogs = &Dialogs;
        return chart;
    }
};

TEST_F(ChartOutput, ExportWritesTheFileTypeTheNameAsksForAtTheSizeChosen) {
    ChartWindow& chart = Open();
    chart.Tick();  // the window's first picture
    const QSize client = chart.Canvas()->size();
    // "big.PNG" checks that the extension's case doesn't matter. Its 813 by 684 is 542 by 456
    // enlarged one and a half times, while 1000 by 300 is a picture of quite another shape.
    const struct {
        const char* File;
        QSize Size;  // empty: the window's view
        const char* Kind;
    } cases[] = {
        {"view.png", QSize(), "png"},
        {"big.PNG", QSize(813, 684), "png"},
        {"wide.png", QSize(1000, 300), "png"},
        {"drawing.svg", QSize(), "svg"},
        {"page.pdf", QSize(542, 456), "pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        // A default QSize is empty, so those cases ask for the canvas's own size explicitly.
        const QSize size = c.Size.isEmpty() ? client : c.Size;
        Dialogs.Export = ExportRequest{c.File, size};
        // Loading the chart may already have shown messages, so only the growth of the list
        // counts.
        const size_t messages = Messages.Shown.size();
        chart.ExportItem()->trigger();
        // The dialog is offered the canvas's size each time, not the last size chosen: after the
        // 813 by 684 export, the next one still starts from the client area.
        EXPECT_EQ(Dialogs.OfferedSize, client);
        EXPECT_EQ(Messages.Shown.size(), messages);
        const QByteArray bytes = Contents(c.File);
        const std::string kind = c.Kind;
        if (kind == "png") {
            // Data that is not a PNG gives a null image of size 0 by 0, which fails here too.
            EXPECT_EQ(QImage::fromData(bytes, "PNG").size(), size);
        } else if (kind == "svg") {
            EXPECT_TRUE(IsSvg(bytes));
            // One drawing: one clear of the canvas and each text once.
            const test::SvgDrawing svg = test::ReadSvgDrawing(bytes);
            EXPECT_EQ(svg.CanvasClears, 1);
            for (const auto& [text, count] : svg.Texts) EXPECT_EQ(count, 1) << text;
        } else {
            EXPECT_TRUE(bytes.startsWith("%PDF-"));
        }
    }
    // The window's view at its own size is what the window shows.
    const QImage exported = QImage::fromData(Contents("view.png"), "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage shown = chart.Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(exported.size(), shown.size());
    // Two blank pictures would also be equal; the count of pixels that are not white rules that
    // out.
    int differ = 0, drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            differ += exported.pixel(x, y) != shown.pixel(x, y);
            drawn += shown.pixel(x, y) != qRgb(255, 255, 255);
        }
    EXPECT_GT(drawn, 50);
    EXPECT_EQ(differ, 0) << "of " << drawn << " drawn pixels";
}

TEST_F(ChartOutput, ExportRefusalsAreShownAndWriteNothing) {
    ChartWindow& chart = Open();
    fs::create_directory("taken.png");  // a folder where the file would go
    // The first two names are refused for their type, an unknown extension and none at all; the
    // last two have a good type but can't be written.
    const struct {
        const char* File;
        const char* Says;
    } cases[] = {
        {"chart.txt", kExportTypesReason},
        {"chart", kExportTypesReason},
        {"no-such-folder/chart.png", "could not be written to no-such-folder/chart.png"},
        {"taken.png", "could not be written to taken.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Dialogs.Export = ExportRequest{c.File, QSize(300, 200)};
        const size_t messages = Messages.Shown.size();
        chart.ExportItem()->trigger();
        // Stops the test here if no message came, since the next lines read the last one.
        ASSERT_EQ(Messages.Shown.size(), messages + 1);
        EXPECT_EQ(Messages.Shown.back().Icon, MessageIcon::Exclamation);
        EXPECT_NE(Messages.Shown.back().Text.find(c.Says), std::string::npos) << Messages.Shown.back().Text;
        // Not fs::exists, because the folder "taken.png" is there all along.
        EXPECT_FALSE(fs::is_regular_file(c.File));
    }
    // Cancelled: nothing shown, nothing written.
    Dialogs.Export.reset();
    const size_t messages = Messages.Shown.size();
    chart.ExportItem()->trigger();
    EXPECT_EQ(Messages.Shown.size(), messages);
}

TEST_F(ChartOutput, PrintPutsTheChartOnThePrintersPage) {
    ChartWindow& chart = Open();
    // Starts as the wrong answer, so the check below passes only if the dialog was asked and the
    // page had been turned before it was.
    QPageLayout::Orientation offered = QPageLayout::Portrait;
    Dialogs.Print = [&](QPrinter& printer) {
        offered = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName("printed.pdf");
        return true;
    };
    // The file is read as soon as trigger() returns, so the printing has to be complete by then.
    chart.PrintItem()->trigger();
    const QByteArray pdf = Contents("printed.pdf");
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GT(pdf.size(), 1000);
    // The window is wider than tall: the page is turned to match.
    EXPECT_EQ(offered, QPageLayout::Landscape);
    // Cancelled: nothing printed.
    Dialogs.Print = [](QPrinter& printer) {
        // The output is named even though the answer is no: a page printed in spite of it would
        // turn up as this file.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName("cancelled.pdf");
        return false;
    };
    chart.PrintItem()->trigger();
    EXPECT_FALSE(fs::exists("cancelled.pdf"));
}

// "Printed to fit": offered in the Diagram styles only; a fitted export
// shows the whole airport between the title block's and the scale bar's
// bands whatever the window's zoom, and a fitted page prints.
TEST_F(ChartOutput, TheDiagramExportsAndPrintsFittedToTheAirport) {
    ChartWindow& chart = Open();
    Dialogs.Export = ExportRequest{"classic.png", QSize(800, 600), true};
    chart.ExportItem()->trigger();
    EXPECT_FALSE(Dialogs.FitOffered) << "the classic chart has no fitted picture";
    State.ChartStyle = chart::ChartStyle::Diagram;
    chart.Tick();
    // The pixels of the runways' own grey (0x1E1E1E; text is black).
    const auto runwayPixels = [](const QImage& image) {
        // Counts exact matches only; a pixel blended with its surroundings is left out.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(0x1E, 0x1E, 0x1E);
        return count;
    };
    // The same size as the fitted export below, so the two pixel counts differ by the fit and not
    // by the scale of the picture.
    Dialogs.Export = ExportRequest{"view.png", QSize(800, 600), false};
    chart.ExportItem()->trigger();
    EXPECT_TRUE(Dialogs.FitOffered);
    Dialogs.Export = ExportRequest{"fitted.png", QSize(800, 600), true};
    chart.ExportItem()->trigger();
    const QImage view = QImage::fromData(Contents("view.png"), "PNG");
    const QImage fitted = QImage::fromData(Contents("fitted.png"), "PNG");
    ASSERT_EQ(fitted.size(), QSize(800, 600));
    EXPECT_LT(runwayPixels(view), 500) << "zoom 9: the airport is small, if in view at all";
    EXPECT_GT(runwayPixels(fitted), 3000) << "fitted: two runways of 150 feet across the picture";

    // AskPrint passes this on as the fitted page, since the Diagram style offers it. It also sets
    // FitOffered anew, so the check below speaks of the print dialog and not of the exports above.
    Dialogs.FitPage = true;
    Dialogs.Print = [](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName("fitted.pdf");
        return true;
    };
    chart.PrintItem()->trigger();
    EXPECT_TRUE(Dialogs.FitOffered);
    EXPECT_TRUE(Contents("fitted.pdf").startsWith("%PDF-"));
}

TEST(ExportDialog, TheChosenTypesExtensionIsAddedWhenTheNameHasNone) {
    // An export extension already typed wins over the chosen filter: "chart.PDF" with the PNG
    // filter stays as it is. Other dots don't count as one: "my.chart" becomes "my.chart.svg".
    const struct {
        const char* Name;
        const char* Filter;
        const char* Expected;
    } cases[] = {
        {"chart", "PNG image (*.png)", "chart.png"},  {"chart", "SVG drawing (*.svg)", "chart.svg"},
        {"chart", "PDF document (*.pdf)", "chart.pdf"}, {"chart.PDF", "PNG image (*.png)", "chart.PDF"},
        {"my.chart", "SVG drawing (*.svg)", "my.chart.svg"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithExportExtension(c.Name, c.Filter).toStdString(), c.Expected) << c.Name;
    // Qt separates a file dialog's filters by ";;", so two separators mean three types.
    EXPECT_EQ(ExportFilters().count(";;"), 2);
}

// "Chart style": the state's style, chosen here, kept by the next chart load.
TEST_F(ChartOutput, TheChartStyleFrameSetsTheStyleThatOutlastsTheLoad) {
    ChartWindow& chart = Open();
    chart.PreferencesItem()->trigger();
    OptionsWindow* options = Shell->Options();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->StyleOption(chart::ChartStyle::Classic)->isChecked());
    const QImage classic = chart.Image();
    chart.Tick();
    // Taken after a tick, as the image is blank before the first one and would differ from any
    // drawn chart. The copy keeps its pixels when the window redraws.
    const QImage classicTicked = chart.Image().copy();
    // The click is aimed at the button's mark, 8 pixels from the left at half height; the middle
    // of a wide radio button may lie beyond its caption, where a click does nothing.
    QTest::mouseClick(options->StyleOption(chart::ChartStyle::Diagram), Qt::LeftButton, {},
                      QPoint(8, options->StyleOption(chart::ChartStyle::Diagram)->height() / 2));
    EXPECT_EQ(State.ChartStyle, chart::ChartStyle::Diagram);
    EXPECT_FALSE(options->StyleOption(chart::ChartStyle::Classic)->isChecked());
    chart.Tick();  // seen at the next redraw
    EXPECT_NE(chart.Image(), classicTicked);
    QTest::mouseClick(options->StyleOption(chart::ChartStyle::DiagramDark), Qt::LeftButton, {},
                      QPoint(8, options->StyleOption(chart::ChartStyle::DiagramDark)->height() / 2));
    EXPECT_EQ(State.ChartStyle, chart::ChartStyle::DiagramDark);
    // Another airport's chart keeps the style; the options window shows it.
    chart.AirportItem()->trigger();
    ChartWindow& next = OpenChart("KMIA");
    // Unlike the display options and the altimeter's units, which a load sets back to their
    // defaults, the style is left alone.
    EXPECT_EQ(State.ChartStyle, chart::ChartStyle::DiagramDark);
    ASSERT_NE(Shell->Options(), nullptr);
    EXPECT_TRUE(Shell->Options()->StyleOption(chart::ChartStyle::DiagramDark)->isChecked());
    next.close();
}

}  // namespace
}  // namespace qmr::qt_desktop::testing
