// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG writer's files read by another decoder: Qt's (libpng).
#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "chart/png/PngFile.h"

namespace qmr::chart {
namespace {

// A mistake that EncodePng shared with the tests' own reader would go unseen there; a decoder
// written independently shows it.
TEST(PngFile, QtReadsTheFilesPixelForPixel) {
    for (const PngChannels channels : {PngChannels::Rgb, PngChannels::Rgba}) {
        for (const auto& [width, height] : {std::pair{1u, 1u}, {7u, 3u}, {1024u, 512u}}) {
            PngImage image{width, height, channels, {}};
            // The seed comes from the size, 220 for 7 x 3, so a failure repeats with the same
            // noise.
            std::mt19937 random(width * 31 + height);
            image.Pixels.resize(size_t(width) * height * size_t(channels));
            for (uint8_t& byte : image.Pixels) byte = uint8_t(random());
            std::string error;
            const std::vector<uint8_t> file = EncodePng(image, error);
            QImage read;
            ASSERT_TRUE(read.loadFromData(file.data(), int(file.size()), "PNG")) << width << "x" << height;
            ASSERT_EQ(read.width(), int(width));
            ASSERT_EQ(read.height(), int(height));
            const int n = int(channels);
            int wrong = 0;
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    // Rows are packed without padding: in an RGBA image 7 wide, pixel (2, 1)
                    // starts at byte (1 * 7 + 2) * 4 = 36.
                    const uint8_t* p = &image.Pixels[(size_t(y) * width + x) * n];
                    const QRgb q = read.pixel(int(x), int(y));
                    // An RGB file has no alpha to compare, so Qt must report its pixels as opaque.
                    const bool same = qRed(q) == p[0] && qGreen(q) == p[1] && qBlue(q) == p[2] &&
                                      qAlpha(q) == (n == 4 ? p[3] : 255);
                    // Counted instead of asserted here, so a bad 1024 x 512 image gives one
                    // message and not half a million.
                    wrong += !same;
                }
            }
            EXPECT_EQ(wrong, 0) << width << "x" << height << " with " << n << " channels";
        }
    }
}

}  // namespace
}  // namespace qmr::chart
