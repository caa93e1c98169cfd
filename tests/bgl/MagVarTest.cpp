// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/MagVar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "../HostileFiles.h"
#include "../TempFolder.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr {
namespace {

// Cells run south to north within one longitude, then on to the next: la is -90..90 and lo 0..359,
// so Cell(0, 0) is 90, Cell(-90, 1) is 181 and the last cell, Cell(90, 359), is 65159.
size_t Cell(int la, int lo) { return static_cast<size_t>((la + 90) + lo * 181); }

// One cell gets the value and the others stay 0, since make_unique value-initialises the grid. A
// heading that changes therefore proves that exactly this cell was read.
std::unique_ptr<MagVarGrid> GridWith(int16_t value, int la = 0, int lo = 0) {
    auto grid = std::make_unique<MagVarGrid>();
    (*grid)[Cell(la, lo)] = value;
    return grid;
}

// A grid value whose truncated variation is `degrees`.
int16_t ValueOfDegrees(int degrees) { return static_cast<int16_t>(degrees * 65536 / 360 + (degrees >= 0 ? 10 : -10)); }

// A single turn is added below 0 or taken off above 360, so far inputs stay outside the circle:
// 725 becomes 365 and -400 becomes -40. 360 itself is kept and not turned into 0.
TEST(MagVar, NormalizesOneStepEachWay) {
    const int16_t cases[][2] = {{360, 360}, {361, 1}, {-5, 355}, {725, 365}, {0, 0}, {-360, 0}, {-400, -40}};
    for (const auto& c : cases) EXPECT_EQ(NormalizeAngle360(c[0]), c[1]) << c[0];
}

// The value 1000 is 1000 * 360 / 65536 = 5.49 degrees, cut to 5, so a true heading of 100 reads
// 95. Cutting goes towards zero: -1000 gives -5 and 105, not 106.
TEST(MagVar, TruncatesTheVariationToWholeDegrees) {
    struct Case { int16_t value; int16_t magneticOf100; };
    const Case cases[] = {{1000, 95}, {-1000, 105}, {32767, NormalizeAngle360(100 - 179)}, {-32768, 280}, {0, 100}};
    for (const Case& c : cases) EXPECT_EQ(Magnetic_From_True(*GridWith(c.value), 100, 0, 0), c.magneticOf100) << c.value;
}

// Magnetic is heading minus variation, true is heading plus variation, each followed by the single
// normalizing step. With variation 5 and heading -360 that leaves -365 + 360 = -5. Halves round to
// even, so 89.5 and 90.5 both give 90.
TEST(MagVar, ConvertsBothWays) {
    struct Case { int variation; double heading; int16_t magnetic; int16_t trueFromMagnetic; };
    const Case cases[] = {
        {3, 0, 357, 3},     {3, 360, 357, 3},  {3, 359, 356, 2},   {0, 360, 360, 360},
        {0, -90, 270, 270}, {5, -270, 85, 95}, {5, -360, -5, 5},   {0, 89.5, 90, 90},
        {0, 90.5, 90, 90},  {0, -0.5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variation << " " << c.heading);
        // ValueOfDegrees adds 10 units away from zero because the plain quotient falls short: 3
        // degrees is 546, which truncates back to 2, while 556 gives 3.
        const auto grid = GridWith(ValueOfDegrees(c.variation));
        EXPECT_EQ(Magnetic_From_True(*grid, c.heading, 0, 0), c.magnetic);
        EXPECT_EQ(True_From_Magnetic(*grid, c.heading, 0, 0), c.trueFromMagnetic);
    }
}

// Longitude is rounded before it is wrapped: -0.6 becomes -1 and then 359, while -0.4 becomes 0.
// Reading a cell other than the expected one would leave the heading at 100.
TEST(MagVar, PicksTheGridCellByRoundingHalvesToEven) {
    struct Case { double latitude, longitude; int la, lo; };
    const Case cases[] = {
        {47.5, 0, 48, 0},    {46.5, 0, 46, 0},     {0, -0.4, 0, 0},     {0, -0.6, 0, 359},
        {0, 179.5, 0, 180},  {0, -179.5, 0, 180},  {-90, 359.4, -90, 359}, {90, 0, 90, 0},
        // Outside the grid: latitude clamped, longitude wrapped.
        {95, 0, 90, 0},      {-1000, 0, -90, 0},   {0, 360, 0, 0},      {0, 725, 0, 5},
        {0, -725, 0, 355},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude);
        EXPECT_EQ(Magnetic_From_True(*GridWith(1000, c.la, c.lo), 100, c.latitude, c.longitude), 95);
    }
}

TEST(MagVar, NeverIndexesOutsideTheGrid) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto grid = GridWith(1000);
    // The results are dropped here; the calls matter for running through the index computation
    // with values that no integer conversion can hold.
    for (double v : {inf, -inf, nan, 1e300, -1e300}) {
        Magnetic_From_True(*grid, v, v, v);
        True_From_Magnetic(*grid, 0, v, -v);
    }
    EXPECT_EQ(Magnetic_From_True(*grid, 100, nan, nan), 95);  // not-a-number counts as 0
}

// Each test writes its file under one path and loads it through one buffer, so a later load within
// a test starts from a buffer already used.
class MagdecFile : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path_); }
    std::string Write(const mk::Bytes& bytes) {
        // The stream is a temporary, closed and flushed at the end of this statement, so the whole
        // file is on disk before the path is returned.
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path_.string();
    }
    // The process id keeps test processes running side by side from overwriting each other's file.
    std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                  ("qmr_magdec_" + std::to_string(::getpid()) + ".bgl");
    BglBuffer buffer_;
};

TEST_F(MagdecFile, LoadsTheTable) {
    std::vector<int16_t> table(65160);
    // The cast wraps at 16 bits, yet all 65160 values differ because 7 is odd, so a shifted or
    // reordered copy cannot pass.
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int16_t>(i * 7 - 30000);
    auto grid = std::make_unique<MagVarGrid>();
    Load_Magdec(buffer_, Write(mk::WriteMagdec(table, 0x200)), *grid);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), grid->begin()));
    // The grid is longer than the 181 * 360 table, and the element after the table must stay
    // untouched.
    EXPECT_EQ((*grid)[65160], 0);
}

// The table is filled with 500, so even a partly copied table would show up as a value other than
// 0.
TEST_F(MagdecFile, LeavesTheGridAtZeroWithoutAUsableTable) {
    const std::vector<int16_t> table(65160, 500);
    mk::Bytes noTable = mk::WriteMagdec(table);
    mk::Patch32(noTable, 0x6E, 0);
    mk::Bytes negative = mk::WriteMagdec(table);
    mk::Patch32(negative, 0x6E, 0xFFFFFFF0);
    mk::Bytes cut = mk::WriteMagdec(table);
    cut.resize(cut.size() - 100);
    mk::Bytes tooFar = mk::WriteMagdec(table);
    mk::Patch32(tooFar, 0x6E, 0x7FFFFFFF);
    for (const mk::Bytes& file : {noTable, negative, cut, tooFar, mk::Bytes(0x40, 0)}) {
        auto grid = std::make_unique<MagVarGrid>();
        Load_Magdec(buffer_, Write(file), *grid);
        EXPECT_TRUE(std::all_of(grid->begin(), grid->end(), [](int16_t v) { return v == 0; }));
    }
    auto grid = std::make_unique<MagVarGrid>();
    Load_Magdec(buffer_, (path_.string() + ".missing"), *grid);
    EXPECT_TRUE(std::all_of(grid->begin(), grid->end(), [](int16_t v) { return v == 0; }));
}

// What is no regular file, or longer than any BGL position reaches, is
// passed over at once and the grid keeps its values.
TEST(MagdecLoad, PassesOverWhatIsNoMagdecFile) {
    test::TempFolder folder;
    std::vector<std::filesystem::path> paths = {folder.Path()};
    const std::filesystem::path huge = folder.Path() / "magdec.bgl";
    // 64 GiB is far beyond a 32-bit position, and as a sparse file it need not occupy that much
    // disk.
    ASSERT_TRUE(test::MakeSparseFile(huge, uint64_t{64} << 30));
    paths.push_back(huge);
    const std::filesystem::path fifo = folder.Path() / "fifo.bgl";
#ifndef _WIN32
    ASSERT_TRUE(test::MakeFifo(fifo));
    paths.push_back(fifo);
#endif
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        BglBuffer buffer;
        // A non-zero cell makes the difference between a grid left alone and one cleared to zero
        // visible.
        auto grid = GridWith(1000, 10, 20);
        bool loaded = true;
#ifdef _WIN32
        loaded = Load_Magdec(buffer, path.string(), *grid);
#else
        // Opening a FIFO for reading normally blocks until a writer comes, so the load runs under
        // a helper that is given the FIFO.
        EXPECT_TRUE(test::ReturnsWithoutAWriter(fifo, [&] { loaded = Load_Magdec(buffer, path.string(), *grid); }));
#endif
        EXPECT_FALSE(loaded);
        EXPECT_EQ(*grid, *GridWith(1000, 10, 20));
    }
}

}  // namespace
}  // namespace qmr
