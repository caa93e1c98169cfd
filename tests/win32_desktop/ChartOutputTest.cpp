// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere.exe's "Export..." and "Print..." under Wine, with their dialogs
// answered through the program's seam; the export window driven by its
// messages; the chart fitted to a page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "WindowTestSupport.h"
#include "chart/png/PngRead.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"
#include "win32_desktop/ChartDialogs.h"
#include "win32_desktop/ChartPrint.h"
#include "win32_desktop/ChartWindow.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop::testing {
namespace {

namespace fs = std::filesystem;

// Answers the dialogs as a user would have.
struct AnsweredDialogs : ChartDialogs {
    std::optional<ExportRequest> Export;
    std::function<HDC()> Print = [] { return HDC(nullptr); };
    SIZE OfferedSize{};
    bool AskedLandscape = false;
    bool FitOffered = false, FitPage = false;
    std::optional<ExportRequest> AskExport(HWND, SIZE viewSize, bool offerFit) override {
        OfferedSize = viewSize;
        FitOffered = offerFit;
        return Export;
    }
    HDC AskPrint(HWND, bool landscape, bool offerFit, bool& fitAirport) override {
        AskedLandscape = landscape;
        FitOffered = offerFit;
        fitAirport = offerFit && FitPage;
        return Print();
    }
};

chart::test::ReadPng ReadPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return chart::test::ReadPngBytes(bytes);
}

class ChartOutput : public ::testing::Test, public ProgramFixture {
protected:
    void SetUp() override { WriteDemoSettings(); }
    AnsweredDialogs Dialogs;
    ChartWindow& Open() {
        ChartWindow& chart = OpenChart("KSYR");
        Shell->Dialogs = &Dialogs;
        return chart;
    }
};

TEST_F(ChartOutput, ExportWritesThePngOfTheWindowsViewOrOfAChosenSize) {
    ChartWindow& chart = Open();
    SendMessageW(chart.Handle(), WM_TIMER, ChartWindow::kTimer1, 0);
    const size_t messages = Messages.Shown.size();
    Dialogs.Export = ExportRequest{"view.png", chart.ClientSize()};
    MenuCommand(chart.Handle(), ChartWindow::kChartExport);
    EXPECT_EQ(Dialogs.OfferedSize.cx, chart.ClientSize().cx);
    EXPECT_EQ(Dialogs.OfferedSize.cy, chart.ClientSize().cy);
    EXPECT_EQ(Messages.Shown.size(), messages);
    const chart::test::ReadPng view = ReadPngFile("view.png");
    ASSERT_EQ(view.Error, "");
    EXPECT_EQ(view.Width, uint32_t(chart.Surface().Width()));
    EXPECT_EQ(view.Height, uint32_t(chart.Surface().Height()));
    // At the window's view the file holds what the window shows.
    EXPECT_TRUE(chart::test::RgbPixels(view) == chart.Surface().Pixels());

    // A chosen size: the same view drawn finer.
    Dialogs.Export = ExportRequest{"large.png", {2 * chart.ClientSize().cx, 2 * chart.ClientSize().cy}};
    MenuCommand(chart.Handle(), ChartWindow::kChartExport);
    EXPECT_EQ(Messages.Shown.size(), messages);
    const chart::test::ReadPng large = ReadPngFile("large.png");
    ASSERT_EQ(large.Error, "");
    EXPECT_EQ(large.Width, 2 * view.Width);
    EXPECT_EQ(large.Height, 2 * view.Height);
    const auto ink = [](const std::vector<uint32_t>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xFFFFFF; });
    };
    const auto inkView = ink(chart::test::RgbPixels(view)), inkLarge = ink(chart::test::RgbPixels(large));
    EXPECT_GT(inkView, 50);
    EXPECT_GT(inkLarge, 3 * inkView);
    EXPECT_LT(inkLarge, 5 * inkView);

    // The name is the user's, in any script: written through the wide calls.
    Dialogs.Export = ExportRequest{"\u00E9t\u00E9 \u041A\u0430\u0440\u0442\u0430.png", {300, 200}};
    MenuCommand(chart.Handle(), ChartWindow::kChartExport);
    EXPECT_EQ(Messages.Shown.size(), messages);
    EXPECT_TRUE(fs::is_regular_file(fs::path(u8"\u00E9t\u00E9 \u041A\u0430\u0440\u0442\u0430.png")));
}

TEST_F(ChartOutput, ExportRefusalsAreShownAndWriteNothing) {
    ChartWindow& chart = Open();
    fs::create_directory("taken.png");  // a folder where the file would go
    const struct {
        const char* File;
        const char* Says;
    } cases[] = {
        {"chart.svg", kExportPngOnlyReason},
        {"chart.txt", kExportPngOnlyReason},
        {"no-such-folder/chart.png", "could not be written to no-such-folder/chart.png"},
        {"taken.png", "could not be written to taken.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Dialogs.Export = ExportRequest{c.File, {300, 200}};
        const size_t messages = Messages.Shown.size();
        MenuCommand(chart.Handle(), ChartWindow::kChartExport);
        ASSERT_EQ(Messages.Shown.size(), messages + 1);
        EXPECT_EQ(Messages.Shown.back().Title, kMessageTitle);
        EXPECT_EQ(Messages.Shown.back().Icon, MessageIcon::Exclamation);
        EXPECT_EQ(Messages.Shown.back().Text.rfind("The chart could not be written to " + std::string(c.File), 0), 0u);
        EXPECT_NE(Messages.Shown.back().Text.find(c.Says), std::string::npos) << Messages.Shown.back().Text;
        EXPECT_FALSE(fs::is_regular_file(c.File));
    }
    // Cancelled: nothing shown, nothing written.
    Dialogs.Export.reset();
    const size_t messages = Messages.Shown.size();
    MenuCommand(chart.Handle(), ChartWindow::kChartExport);
    EXPECT_EQ(Messages.Shown.size(), messages);
}

// "Printed to fit" in the Diagram styles only: a fitted export shows the
// whole airport whatever the window's zoom.
TEST_F(ChartOutput, TheDiagramExportsFittedToTheAirport) {
    ChartWindow& chart = Open();
    Dialogs.Export = ExportRequest{"classic.png", {800, 600}, true};
    MenuCommand(chart.Handle(), ChartWindow::kChartExport);
    EXPECT_FALSE(Dialogs.FitOffered) << "the classic chart has no fitted picture";
    State.ChartStyle = chart::ChartStyle::Diagram;
    SendMessageW(chart.Handle(), WM_TIMER, ChartWindow::kTimer1, 0);
    // The pixels of the runways' own grey (0x1E1E1E; text is black).
    const auto runway = [](const std::vector<uint32_t>& pixels) {
        return std::count(pixels.begin(), pixels.end(), 0x1E1E1Eu);
    };
    Dialogs.Export = ExportRequest{"view.png", {800, 600}, false};
    MenuCommand(chart.Handle(), ChartWindow::kChartExport);
    EXPECT_TRUE(Dialogs.FitOffered);
    Dialogs.Export = ExportRequest{"fitted.png", {800, 600}, true};
    MenuCommand(chart.Handle(), ChartWindow::kChartExport);
    const chart::test::ReadPng view = ReadPngFile("view.png"), fitted = ReadPngFile("fitted.png");
    ASSERT_EQ(fitted.Error, "");
    EXPECT_EQ(fitted.Width, 800u);
    EXPECT_LT(runway(chart::test::RgbPixels(view)), 500) << "zoom 9: the airport is small, if in view at all";
    EXPECT_GT(runway(chart::test::RgbPixels(fitted)), 3000) << "fitted: two runways of 150 feet across the picture";
}

// The choices: the export window's fit box where it is offered, the print
// window's view or airport.
TEST_F(ChartOutput, TheExportAndPrintWindowsOfferTheAirportFitted) {
    ChartWindow& chart = Open();
    ExportWindow plain(chart.Handle(), {271, 228});
    EXPECT_EQ(plain.Control(ExportWindow::kFit), nullptr);
    ExportWindow window(chart.Handle(), {271, 228}, true);
    EXPECT_EQ(window.ControlText(ExportWindow::kFit), kExportFitOption);
    EXPECT_FALSE(IsChecked(window.Control(ExportWindow::kFit)));
    SetWindowTextW(window.Control(ExportWindow::kFile), L"fit.png");
    SendMessageW(window.Control(ExportWindow::kFit), BM_CLICK, 0, 0);
    Click(window.Handle(), ExportWindow::kExport);
    ASSERT_TRUE(window.Result());
    EXPECT_TRUE(window.Result()->FitAirport);
    EXPECT_EQ(window.Result()->FileName, "fit.png");

    const struct {
        bool ChooseFit;
        int Button;
        std::optional<bool> Expected;
    } cases[] = {{false, PrintChoiceWindow::kPrint, false},
                 {true, PrintChoiceWindow::kPrint, true},
                 {true, PrintChoiceWindow::kCancel, std::nullopt}};
    for (const auto& c : cases) {
        PrintChoiceWindow choice(chart.Handle());
        ASSERT_TRUE(choice.IsOpen());
        EXPECT_EQ(choice.Text(), kPrintDialogTitle);
        EXPECT_TRUE(IsChecked(choice.Control(PrintChoiceWindow::kView)));
        if (c.ChooseFit) SendMessageW(choice.Control(PrintChoiceWindow::kFit), BM_CLICK, 0, 0);
        Click(choice.Handle(), c.Button);
        EXPECT_TRUE(choice.Finished());
        EXPECT_EQ(choice.Result(), c.Expected);
    }
}

TEST(ExportName, PngIsAddedOnlyToANameWithoutAnExtension) {
    const struct {
        const char* Name;
        const char* Expected;
    } cases[] = {{"chart", "chart.png"},
                 {"chart.PNG", "chart.PNG"},
                 {"my.chart", "my.chart"},
                 {"maps.v2\\chart", "maps.v2\\chart.png"},
                 {"C:chart", "C:chart.png"}};
    for (const auto& c : cases) EXPECT_EQ(WithPngExtension(c.Name), c.Expected) << c.Name;
}

// The export window: the view's size offered first, a chosen size held to
// qmr chart's limits, an empty file the same as cancelling.
TEST_F(ChartOutput, TheExportWindowGivesTheFileAndTheSize) {
    ChartWindow& chart = Open();
    const struct {
        const char* File;
        bool Chosen;
        const char* Width;
        const char* Height;
        std::optional<ExportRequest> Expected;
    } cases[] = {
        {"  out  ", false, "", "", ExportRequest{"out.png", {271, 228}}},
        {"big.png", true, "640", "480", ExportRequest{"big.png", {640, 480}}},
        {"held.png", true, "50", "99999", ExportRequest{"held.png", {100, 8000}}},
        {"   ", false, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        ExportWindow window(chart.Handle(), {271, 228});
        ASSERT_TRUE(window.IsOpen());
        EXPECT_EQ(window.Text(), "Export chart");
        EXPECT_EQ(window.ControlText(ExportWindow::kAtView), "The window's view (271 \u00D7 228)");
        EXPECT_EQ(window.ControlText(ExportWindow::kWidth), "542");  // twice the view, as the Qt face offers
        EXPECT_TRUE(IsChecked(window.Control(ExportWindow::kAtView)));
        EXPECT_FALSE(IsWindowEnabled(window.Control(ExportWindow::kWidth)));
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(window.Control(ExportWindow::kWidthArrows), UDM_GETBUDDY, 0, 0)),
                  window.Control(ExportWindow::kWidth));
        SetWindowTextW(window.Control(ExportWindow::kFile), Wide(c.File).c_str());
        if (c.Chosen) {
            SendMessageW(window.Control(ExportWindow::kChosen), BM_CLICK, 0, 0);
            EXPECT_TRUE(IsWindowEnabled(window.Control(ExportWindow::kWidth)));
            SetWindowTextW(window.Control(ExportWindow::kWidth), Wide(c.Width).c_str());
            SetWindowTextW(window.Control(ExportWindow::kHeight), Wide(c.Height).c_str());
        }
        EXPECT_FALSE(window.Finished());
        Click(window.Handle(), ExportWindow::kExport);
        EXPECT_TRUE(window.Finished());
        ASSERT_EQ(window.Result().has_value(), c.Expected.has_value());
        if (c.Expected) {
            EXPECT_EQ(window.Result()->FileName, c.Expected->FileName);
            EXPECT_EQ(window.Result()->Size.cx, c.Expected->Size.cx);
            EXPECT_EQ(window.Result()->Size.cy, c.Expected->Size.cy);
        }
    }
    // The arrows step a side and stop at the limit.
    ExportWindow stepped(chart.Handle(), {4000, 228});
    EXPECT_EQ(stepped.ControlText(ExportWindow::kWidth), "8000");
    HWND arrows = stepped.Control(ExportWindow::kHeightArrows);
    SendMessageW(arrows, UDM_SETPOS32, 0, 457);
    EXPECT_EQ(stepped.ControlText(ExportWindow::kHeight), "457");
    SendMessageW(arrows, UDM_SETPOS32, 0, 9000);
    EXPECT_EQ(SendMessageW(arrows, UDM_GETPOS32, 0, 0), 8000);

    ExportWindow cancelled(chart.Handle(), {271, 228});
    SetWindowTextW(cancelled.Control(ExportWindow::kFile), L"x.png");
    Click(cancelled.Handle(), ExportWindow::kCancel);
    EXPECT_TRUE(cancelled.Finished());
    EXPECT_FALSE(cancelled.Result().has_value());
}

TEST_F(ChartOutput, PrintAsksForALandscapePageAndSaysWhenThePrinterDoesNotStart) {
    ChartWindow& chart = Open();
    // Cancelled: nothing printed, nothing shown.
    const size_t before = Messages.Shown.size();
    MenuCommand(chart.Handle(), ChartWindow::kChartPrint);
    EXPECT_TRUE(Dialogs.AskedLandscape);  // the window is wider than tall
    EXPECT_EQ(Messages.Shown.size(), before);
    // A device that takes no document: the failure, once.
    Dialogs.Print = [] { return CreateCompatibleDC(nullptr); };
    MenuCommand(chart.Handle(), ChartWindow::kChartPrint);
    ASSERT_EQ(Messages.Shown.size(), before + 1);
    EXPECT_EQ(Messages.Shown.back(), (ShownMessage{kMessageTitle, MessageIcon::Exclamation, ChartPrintFailure().Text}));
}

// The page: the picture fitted to it, centred, drawn finer than the window.
TEST(ChartPrint, ThePictureFillsThePageKeepingItsShape) {
    constexpr int kPage = 1000;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPage;
    info.bmiHeader.biHeight = -kPage;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ firstBitmap = SelectObject(dc, bitmap);
    const auto* pixels = static_cast<const uint32_t*>(bits);
    const auto at = [&](int x, int y) { return pixels[y * kPage + x] & 0xFFFFFF; };
    // A picture of 200 x 100: white, with a green frame one logical pixel
    // wide 10 pixels inside its edges.
    const chart::DrawChartOn draw = [](chart::ChartSurface& s) {
        s.Clear();
        s.SetLineColour(0x00C000);
        s.MoveTo({10, 10});
        s.LineTo({189, 10});
        s.LineTo({189, 89});
        s.LineTo({10, 89});
        s.LineTo({10, 10});
    };
    ASSERT_TRUE(PrintChartPage(dc, kPage, kPage, 200, 100, draw));
    GdiFlush();
    // 5 page pixels a logical one: 1000 x 500 from row 250; the page above
    // and below it is untouched.
    EXPECT_EQ(at(500, 249), 0u);
    EXPECT_EQ(at(0, 250), 0xFFFFFFu);
    EXPECT_EQ(at(999, 749), 0xFFFFFFu);
    EXPECT_EQ(at(500, 750), 0u);
    EXPECT_EQ(at(500, 500), 0xFFFFFFu);
    // The frame where its logical place falls, and finer than the window's
    // pixel stretched: drawn at the finest ratio, 4 bitmap pixels wide, so
    // 5 page pixels, in one run.
    const auto run = [&](int x0, int y0, int dx, int dy, int& first) {
        int n = 0;
        first = -1;
        for (int i = 0; i < 60; ++i) {
            const bool green = at(x0 + i * dx, y0 + i * dy) == 0x00C000;
            if (green && first < 0) first = i;
            n += green;
        }
        return n;
    };
    int start = 0;
    EXPECT_EQ(run(500, 270, 0, 1, start), 5);  // the top line, near row 250 + 50
    EXPECT_NEAR(270 + start, 298, 2);
    EXPECT_EQ(run(20, 500, 1, 0, start), 5);  // the left line, near column 50
    EXPECT_NEAR(20 + start, 48, 2);
    EXPECT_FALSE(PrintChartPage(dc, 0, kPage, 200, 100, draw));
    SelectObject(dc, firstBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
}  // namespace qmr::win32_desktop::testing
