// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/DiagramStyle.h"

namespace qmr::chart {

namespace {

// Holds the diagram's two fixed colour sets and picks the one that belongs to a chart style.
constexpr DiagramPalette kLight{
    .Paper = 0xFFFFFF,
    .Runway = 0x1E1E1E,
    .RunwayText = 0x000000,
    .Text = 0x303030,
    .Taxiway = 0xCBCBCB,
    .TaxiwayEdge = 0x9C9C9C,
    .Parking = 0x707070,
    .Ils = 0x5A5A5A,
    .ClassB = 0x46546E,
    .ClassC = 0x6E4A68,
    .Frame = 0x202020,
};

constexpr DiagramPalette kDark{
    .Paper = 0x14181C,
    .Runway = 0xE4E4E4,
    .RunwayText = 0xFFFFFF,
    .Text = 0xCDD1D5,
    .Taxiway = 0x3E444A,
    .TaxiwayEdge = 0x5C636A,
    .Parking = 0x8C9298,
    .Ils = 0x9EA2A6,
    .ClassB = 0x8090B0,
    .ClassC = 0xAC88A6,
    .Frame = 0xA8ADB2,
};

}  // namespace

// Every style but DiagramDark gets the light set, Classic included. The reference is to a
// constant, so it stays valid while the program runs.
const DiagramPalette& PaletteOf(ChartStyle style) { return style == ChartStyle::DiagramDark ? kDark : kLight; }

// Classic is tested first, since PaletteOf would answer it with the light palette.
Rgb BackgroundOf(ChartStyle style) { return style == ChartStyle::Classic ? kWhite : PaletteOf(style).Paper; }

}  // namespace qmr::chart
