// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows' captions, control texts and menus, the chart window's
// design geometry and the options window's boxes, as every face shows them
// (the message boxes' texts are in session/Messages.h).
#include <cstdint>
#include <string>

#include "chart/ChartControls.h"
#include "chart/ChartStyle.h"
#include "session/AppState.h"
#include "session/Messages.h"

namespace qmr {

// ---- Splash.
inline constexpr const char* kSplashCaption = "Quillmere";

// ---- Setup.
inline constexpr const char* kSetupCaption = "Settings";
inline constexpr const char* kSetupFrame1 = "Flight Simulator Information";
inline constexpr const char* kSetupLabel1 = "Select the version of your Microsoft Flight Simulator:";
inline constexpr const char* kSetupOption1 = "Microsoft Flight Simulator 2002";
inline constexpr const char* kSetupFrame2 = "Flight Simulator's Path";
inline constexpr const char* kSetupLabel2 = "Enter your Flight Simulator's main path:";
inline constexpr const char* kSetupLabel4 = "Current Directory:";
inline constexpr const char* kSetupLabel3 = "Example: C:\\Program Files\\Microsoft Games\\Fs2002";
inline constexpr const char* kSetupNextStep = "NEXT STEP --->";

// ---- Airport chooser.
inline constexpr const char* kChooserCaption = "Choosing an airport";
inline constexpr const char* kChooserFrame1 = "Airports list";
inline constexpr const char* kChooserLabel1 = "Airport:";
inline constexpr const char* kGetAirportButton = "GET AIRPORT";
inline constexpr const char* kCloseProgramButton = "CLOSE_PROGRAM";
inline constexpr const char* kChooserLabel2 = "Scanning:";
inline constexpr const char* kChooserStatusStart = "-None-";

// ---- Menus: "About" / "Quillmere v1.1" on the chooser and the chart.
inline constexpr const char* kAboutMenu = "About";
inline constexpr const char* kAboutMenuItem = kProgramTitle;
inline constexpr const char* kChangeMenu = "Change";
inline constexpr const char* kAirportMenuItem = "Airport";
inline constexpr const char* kOptionsMenu = "Options";
inline constexpr const char* kPreferencesMenuItem = "Preferences";
// The chooser's menu beside "About", and the item it and the chart's
// "Chart" menu have: the database built again from the scenery.
inline constexpr const char* kDatabaseMenu = "Database";
inline constexpr const char* kRebuildMenuItem = "Build the airport database again";
// The chart's own menu, between "Change" and "Options" ("Airport information"
// is kAirportInformationTitle).
inline constexpr const char* kChartMenu = "Chart";
// Its items after the information panel's (UTF-8: an ellipsis character).
inline constexpr const char* kExportMenuItem = "Export\u2026";
inline constexpr const char* kPrintMenuItem = "Print\u2026";

// ---- Chart.
inline constexpr const char* kChartDesignCaption = "Current Airport's Chart";
// The caption once loaded: the airport's name (Windows-1252) and this.
inline constexpr const char* kChartCaptionSuffix = " Chart";
inline constexpr const char* kAltimeterStart = "Altimeter: 0";
inline constexpr const char* kZoomInButton = "Zoom in";
inline constexpr const char* kCenterButton = "Center";
inline constexpr const char* kZoomOutButton = "Zoom out";

// The controls' places, which the Diagram style keeps clear too.
using chart::TwipsRect;
using chart::kTwipsPerPixel;
using chart::kChartClientWidthTwips;
using chart::kChartClientHeightTwips;
using chart::kAltimeterLabelTwips;
using chart::kZoomInTwips;
using chart::kCenterTwips;
using chart::kZoomOutTwips;
// The chart's colours: the background and the foreground (its label's text).
inline constexpr uint32_t kChartBackgroundRgb = 0xFFFFFF;
inline constexpr uint32_t kChartForegroundRgb = 0x00C000;

// ---- Options.
inline constexpr const char* kOptionsCaption = "Options";
inline constexpr const char* kOptionsFrame1 = "Options";
inline constexpr const char* kOptionsFrame2 = "Altimeter Setting Units";
inline constexpr const char* kInchesOption = "Inches of Mercury";   // Option2, AltimeterUnits 1
inline constexpr const char* kMillibarsOption = "Millibars";        // Option1, AltimeterUnits 0
inline constexpr const char* kOkButton = "Ok";
// The chart's style for the run, below the two designed frames.
inline constexpr const char* kChartStyleFrame = "Chart style";
inline constexpr chart::ChartStyle kChartStylesShown[3] = {chart::ChartStyle::Classic, chart::ChartStyle::Diagram,
                                                           chart::ChartStyle::DiagramDark};
inline const char* ChartStyleCaption(chart::ChartStyle style) {
    switch (style) {
        case chart::ChartStyle::Diagram: return "Diagram";
        case chart::ChartStyle::DiagramDark: return "Diagram, dark";
        default: return "Classic";
    }
}

// The check boxes Check1 .. Check6: their captions and the flags they set.
// They are shown Check6 first, then Check1 to Check5.
inline constexpr int kOptionChecksShown[6] = {6, 1, 2, 3, 4, 5};
inline const char* OptionCheckCaption(int number) {
    switch (number) {
        case 1: return "Display Taxiways IDs";
        case 2: return "Display Taxiways";
        case 3: return "Display ILS";
        case 4: return "Display Airspace";
        case 5: return "Display Gates\\Parkings";
        default: return "Follow Aircraft";
    }
}
inline int16_t& OptionCheckFlag(DisplayOptions& options, int number) {
    switch (number) {
        case 1: return options.ShowTaxiwayIds;
        case 2: return options.ShowTaxiways;
        case 3: return options.ShowIls;
        case 4: return options.ShowAirspace;
        case 5: return options.ShowParkings;
        default: return options.FollowAircraft;
    }
}

// ---- The chart's "Airport information" panel (its title is
// kAirportInformationTitle, after the airport's identifier and " - ").
inline constexpr const char* kInformationTitleJoin = " - ";
inline constexpr const char* kInformationCloseButton = "Close";

// ---- The chart's Export and Print dialogs (UTF-8).
inline constexpr const char* kExportDialogTitle = "Export chart";
inline constexpr const char* kPrintDialogTitle = "Print chart";
inline constexpr const char* kExportFileLabel = "File:";
inline constexpr const char* kExportBrowseButton = "Browse\u2026";
inline constexpr const char* kExportSizeLabel = "Size:";
inline constexpr const char* kExportChosenSizeOption = "This size:";
inline constexpr const char* kExportSideSuffix = " px";
inline constexpr const char* kExportTimesSign = "\u00D7";
inline constexpr const char* kExportButton = "Export";
inline constexpr const char* kCancelButton = "Cancel";
// "Printed to fit", offered in the Diagram styles: the airport in place of the window's view.
inline constexpr const char* kExportFitOption = "Fit the airport to the picture";
inline constexpr const char* kPrintFitOption = "Fit the airport to the page";
inline constexpr const char* kPrintViewOption = "The window's view";
inline constexpr const char* kPrintFitTab = "Chart";
inline constexpr const char* kPrintWhatLabel = "Print:";
inline constexpr const char* kPrintButton = "Print\u2026";
// The Windows program's export writes PNG images only.
inline constexpr const char* kExportPngOnlyReason = "the file's type is not .png (the Windows program writes PNG images only)";
inline constexpr const char* kExportPngFilter = "PNG image (*.png)";
inline constexpr const char* kExportSvgFilter = "SVG drawing (*.svg)";
inline constexpr const char* kExportPdfFilter = "PDF document (*.pdf)";
// The first size offered: what the window shows.
inline std::string ExportViewSizeOption(int width, int height) {
    return "The window's view (" + std::to_string(width) + " \u00D7 " + std::to_string(height) + ")";
}
// The sides a chosen size may have, as qmr chart --size takes them.
inline constexpr int kExportSmallestSide = 100;
inline constexpr int kExportLargestSide = 8000;

// ---- About.
inline constexpr const char* kAboutCaption = "About Quillmere v1.1";
inline constexpr const char* kAboutAuthor = "Author: The Quillmere developers";
inline constexpr const char* kAboutContact = "Contact: see the project's README";
inline constexpr const char* kAboutCreditsFrame = "Credits";
inline constexpr const char* kAboutCreditsHeading = "Quillmere is built with these open-source libraries and data:";
// The credits of the Qt desktop program's toolkit, then those every face shares.
inline constexpr const char* kAboutCreditsQt =
    "Qt 6 (Qt Widgets and Qt GUI): the windows and the chart's drawing. The Qt Company Ltd and other "
    "contributors; GNU LGPL version 3.\n\n";
inline constexpr const char* kAboutCreditsShared =
    "GoogleTest and GoogleMock: the tests. Google LLC; BSD 3-Clause licence.\n\n"
    "Google Benchmark: the benchmarks. Google LLC; Apache License 2.0.\n\n"
    "The demo world's facts: OurAirports (public domain); X-Plane navigation data (GPL v3) and the "
    "XSyracuse/KSYR scenery (GPL v2 or later); FAA-derived airspace data (public domain); the World "
    "Magnetic Model 2000.";

}  // namespace qmr
