// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG writer: images of every shape read back through zlib with their
// chunks checked, the images PNG cannot hold refused, and the file written
// without ever leaving a half-written one.
#include "chart/png/PngFile.h"

#include <gtest/gtest.h>

#include <random>

#include "../../TempFolder.h"
#include "PngRead.h"

namespace qmr::chart {
namespace {

namespace fs = std::filesystem;

PngImage Image(uint32_t width, uint32_t height, PngChannels channels, uint32_t seed) {
    PngImage image{width, height, channels, {}};
    std::mt19937 random(seed);
    image.Pixels.resize(size_t(width) * height * size_t(channels));
    for (uint8_t& byte : image.Pixels) byte = uint8_t(random());
    return image;
}

TEST(PngFile, ImagesReadBackWithTheirChunksInOrder) {
    const struct {
        const char* What;
        PngImage Image;
        size_t MinDataChunks;
    } cases[] = {
        {"one pixel", Image(1, 1, PngChannels::Rgb, 1), 1},
        {"odd sizes", Image(3, 5, PngChannels::Rgb, 2), 1},
        {"alpha", Image(5, 3, PngChannels::Rgba, 3), 1},
        {"one long row", Image(20000, 1, PngChannels::Rgba, 4), 1},
        // Noise does not deflate: 1.5 MiB of it needs two data chunks.
        {"noise over 1 MiB", Image(1024, 512, PngChannels::Rgb, 5), 2},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::vector<uint8_t> file = EncodePng(c.Image, error);
        ASSERT_FALSE(file.empty()) << c.What << ": " << error;
        const test::ReadPng png = test::ReadPngBytes(file);
        ASSERT_EQ(png.Error, "") << c.What;
        EXPECT_EQ(png.Width, c.Image.Width) << c.What;
        EXPECT_EQ(png.Height, c.Image.Height) << c.What;
        EXPECT_EQ(png.Channels, int(c.Image.Channels)) << c.What;
        EXPECT_TRUE(png.Pixels == c.Image.Pixels) << c.What;
        ASSERT_GE(png.Chunks.size(), 3u) << c.What;
        EXPECT_EQ(png.Chunks.front(), "IHDR");
        EXPECT_EQ(png.Chunks.back(), "IEND");
        EXPECT_EQ(png.Lengths.back(), 0u);
        size_t data = 0;
        for (size_t i = 1; i + 1 < png.Chunks.size(); ++i) {
            EXPECT_EQ(png.Chunks[i], "IDAT") << c.What;
            EXPECT_LE(png.Lengths[i], 1u << 20) << c.What;
            ++data;
        }
        EXPECT_GE(data, c.MinDataChunks) << c.What;
    }
}

// A chart is mostly one colour: whatever that colour is, its runs deflate
// to almost nothing (not only greys, whose bytes repeat one by one), and
// rows taken from a source read back as the same file.
TEST(PngFile, PicturesOfOneColourDeflateToLittle) {
    for (const uint32_t colour : {0xFFFFFFu, 0x1B2A49u, 0xE0C010u}) {
        std::vector<uint32_t> pixels(800 * 600, colour);
        for (size_t x = 100; x < 700; ++x) pixels[300 * 800 + x] = 0x000000;  // a line across
        const PngImage image = PngFromRgb(800, 600, pixels);
        std::string error;
        const std::vector<uint8_t> file = EncodePng(image, error);
        EXPECT_LT(file.size(), 8000u) << std::hex << colour;
        const test::ReadPng png = test::ReadPngBytes(file);
        EXPECT_TRUE(png.Pixels == image.Pixels) << std::hex << colour;
        const std::vector<uint8_t> rows = EncodePngRows(
            800, 600, PngChannels::Rgb, [&](uint32_t y) { return image.Pixels.data() + size_t(y) * 800 * 3; }, error);
        EXPECT_EQ(rows, file) << std::hex << colour;
    }
}

TEST(PngFile, RgbPixelsAreStoredRedFirst) {
    const PngImage image = PngFromRgb(2, 1, {0x123456, 0xFF0080});
    EXPECT_EQ(image.Channels, PngChannels::Rgb);
    EXPECT_EQ(image.Pixels, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0xFF, 0x00, 0x80}));
}

TEST(PngFile, ImagesPngCannotHoldAreRefused) {
    const struct {
        const char* What;
        PngImage Image;
    } cases[] = {
        {"no width", {0, 5, PngChannels::Rgb, {}}},
        {"no height", {5, 0, PngChannels::Rgb, {}}},
        {"wider than 2^31 - 1", {0x80000000u, 1, PngChannels::Rgb, {}}},
        {"taller than 2^31 - 1", {1, 0xFFFFFFFFu, PngChannels::Rgb, {}}},
        {"a byte short", {2, 2, PngChannels::Rgb, std::vector<uint8_t>(11)}},
        {"a byte over", {2, 2, PngChannels::Rgb, std::vector<uint8_t>(13)}},
        {"RGB bytes for RGBA", {2, 2, PngChannels::Rgba, std::vector<uint8_t>(12)}},
        {"two channels", {2, 2, PngChannels(2), std::vector<uint8_t>(8)}},
        {"sizes whose product wraps 32 bits", {0x10000, 0x10000, PngChannels::Rgb, std::vector<uint8_t>(0)}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(EncodePng(c.Image, error).empty()) << c.What;
        EXPECT_FALSE(error.empty()) << c.What;
    }
}

TEST(PngFile, WritesReplaceAFileOnlyWhenTheyCanFinish) {
    qmr::test::TempFolder folder;
    const fs::path path = folder.Path() / "chart.png";
    std::string reason;
    const PngImage first = Image(4, 4, PngChannels::Rgb, 6), second = Image(6, 2, PngChannels::Rgba, 7);
    ASSERT_TRUE(WritePngFile(path, first, reason)) << reason;
    ASSERT_TRUE(WritePngFile(path, second, reason)) << reason;  // over the earlier file
    std::string error;
    EXPECT_EQ(qmr::test::ReadBytes(path), EncodePng(second, error));

    // An image that cannot be written leaves the file as it was.
    EXPECT_FALSE(WritePngFile(path, {0, 0, PngChannels::Rgb, {}}, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(qmr::test::ReadBytes(path), EncodePng(second, error));

    // A folder that is not there: nothing is left behind.
    reason.clear();
    EXPECT_FALSE(WritePngFile(folder.Path() / "missing" / "chart.png", first, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
    // Nor in the folder beside the file: only chart.png is there.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path())) files += entry.path().filename() != "chart.png";
    EXPECT_EQ(files, 0u);
}

#ifndef _WIN32
// A link planted where a staging file could be, or at the file itself, is
// never written through: what it points to stays as it was.
TEST(PngFile, LinksPlantedBesideOrAtTheFileAreNotFollowed) {
    qmr::test::TempFolder folder;
    const fs::path path = folder.Path() / "chart.png", victim = folder.Path() / "victim";
    qmr::test::WriteText(victim, "keep");
    fs::create_symlink(victim, folder.Path() / "chart.png.tmp");  // older versions' staging name
    std::string reason, error;
    const PngImage image = Image(4, 4, PngChannels::Rgb, 6);
    ASSERT_TRUE(WritePngFile(path, image, reason)) << reason;
    fs::remove(path);
    fs::create_symlink(victim, path);
    ASSERT_TRUE(WritePngFile(path, image, reason)) << reason;
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(qmr::test::ReadBytes(path), EncodePng(image, error));
    const auto kept = qmr::test::ReadBytes(victim);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
}
#endif

}  // namespace
}  // namespace qmr::chart
