// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG files of 8-bit RGB or RGBA pixels: the signature, the header chunk,
// the rows (each with filter 1, "Sub") deflated by zlib into data chunks of
// at most 1 MiB, and the end chunk, each chunk with its CRC-32. Deflate looks
// for runs only: a chart is mostly runs of one colour, found so at a fraction
// of the cost of its full search, for files about as small.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qmr::chart {

enum class PngChannels : uint8_t { Rgb = 3, Rgba = 4 };

struct PngImage {
    uint32_t Width = 0;
    uint32_t Height = 0;
    PngChannels Channels = PngChannels::Rgb;
    std::vector<uint8_t> Pixels;  // rows top to bottom, each pixel R, G, B (and A)
};

// An opaque RGB image of 0xRRGGBB pixels given row by row from the top.
PngImage PngFromRgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);

// The file's bytes. Empty, with the reason in `error`, for an image PNG
// cannot hold or whose pixels do not fill it exactly: a width or height of
// 0 or above 2^31 - 1, or too many or too few pixel bytes.
std::vector<uint8_t> EncodePng(const PngImage& image, std::string& error);

// The same file for pixels held elsewhere: `row` is asked for rows 0 ..
// height - 1 in turn and returns row y's width x channels bytes, valid
// until it is asked for the next one. No copy of the whole image is made.
using PngRowSource = std::function<const uint8_t*(uint32_t y)>;
std::vector<uint8_t> EncodePngRows(uint32_t width, uint32_t height, PngChannels channels, const PngRowSource& row,
                                   std::string& error);

// Writes the file at a host path through a staging file of its own beside
// it (platform::WriteHostFileAtomically), which then replaces it, so a
// failed write leaves any earlier file as it was and a link planted there is
// replaced, not followed. False with the reason when the image is not valid
// or the file cannot be written.
bool WritePngFile(const std::filesystem::path& path, const PngImage& image, std::string& reason);

}  // namespace qmr::chart
