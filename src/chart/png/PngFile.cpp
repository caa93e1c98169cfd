// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/png/PngFile.h"

#include <zlib.h>

#include "platform/FileSystem.h"

#include <algorithm>

namespace qmr::chart {

namespace {

constexpr uint32_t kLargestSide = 0x7FFFFFFF;  // PNG's limit for the width and the height
// The deflated stream is cut into data chunks of at most this size. Readers join the chunks' data
// again, so a cut may fall anywhere: 2.5 MiB becomes chunks of 1, 1 and 0.5 MiB.
constexpr size_t kLargestDataChunk = size_t(1) << 20;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Writes the highest byte first, whatever the machine's own byte order: 800 (0x320) goes out as 00
// 00 03 20.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// Length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    PutBigEndian(out, uint32_t(size));
    const auto* typeBytes = reinterpret_cast<const uint8_t*>(type);
    out.insert(out.end(), typeBytes, typeBytes + 4);
    uLong crc = crc32(0L, typeBytes, 4);
    // The end chunk passes a null pointer with size 0. zlib's crc32 returns its starting value for
    // a null buffer, which would throw away the CRC of the type, so the call is skipped.
    if (size > 0) {
        out.insert(out.end(), data, data + size);
        crc = crc32(crc, data, uInt(size));
    }
    PutBigEndian(out, uint32_t(crc));
}

bool Deflate(z_stream& stream, const uint8_t* data, size_t size, int flush, std::vector<uint8_t>& out) {
    uint8_t buffer[1 << 14];
    do {
        // zlib counts its input in 32 bits: a long row goes in in parts.
        const size_t part = std::min<size_t>(size, 1u << 30);
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = uInt(part);
        const int end = part == size ? flush : Z_NO_FLUSH;
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            const int result = deflate(&stream, end);
            if (result == Z_STREAM_ERROR) return false;
            out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        data += part;
        size -= part;
    } while (size > 0);
    return true;
}

}  // namespace

PngImage PngFromRgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    PngImage image;
    image.Width = width;
    image.Height = height;
    image.Channels = PngChannels::Rgb;
    image.Pixels.reserve(pixels.size() * 3);
    // The top byte of each value is dropped: 0x123456 gives the bytes 12, 34, 56. The count is not
    // compared with width x height here; EncodePng does that.
    for (const uint32_t p : pixels) {
        image.Pixels.push_back(uint8_t(p >> 16));
        image.Pixels.push_back(uint8_t(p >> 8));
        image.Pixels.push_back(uint8_t(p));
    }
    return image;
}

std::vector<uint8_t> EncodePng(const PngImage& image, std::string& error) {
    const uint64_t channels = uint64_t(image.Channels);
    // Both sides are below 2^31, so the product and the row size fit 64 bits.
    const uint64_t rowBytes = uint64_t(image.Width) * channels;
    if (image.Width > 0 && image.Height > 0 && image.Width <= kLargestSide && image.Height <= kLargestSide &&
        (channels == 3 || channels == 4) && rowBytes * image.Height != image.Pixels.size()) {
        error = "the image has " + std::to_string(image.Pixels.size()) + " bytes of pixels, not " +
                std::to_string(rowBytes * image.Height);
        return {};
    }
    return EncodePngRows(
        image.Width, image.Height, image.Channels, [&](uint32_t y) { return image.Pixels.data() + y * rowBytes; },
        error);
}

std::vector<uint8_t> EncodePngRows(uint32_t width, uint32_t height, PngChannels channelCount, const PngRowSource& row,
                                   std::string& error) {
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
        error = "a PNG image's width and height are from 1 to 2147483647, not " + std::to_string(width) + " x " +
                std::to_string(height);
        return {};
    }
    const uint64_t channels = uint64_t(channelCount);
    if (channels != 3 && channels != 4) {
        error = "only RGB and RGBA images are written";
        return {};
    }
    const uint64_t rowBytes = uint64_t(width) * channels;

    std::vector<uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.push_back(8);                                   // bits per channel
    header.push_back(channels == 3 ? 2 : 6);               // colour type: truecolour, with alpha
    header.insert(header.end(), {0, 0, 0});                // deflate, adaptive filtering, no interlace

    // Runs only (Z_RLE): the matches a chart's rows of one colour make, at a
    // fraction of the cost of zlib's full search. The smaller hash tables
    // (memory level 4) cost less to slide along the image and keep blocks
    // long enough that the files are about as small.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 4, Z_RLE) != Z_OK) {
        error = "zlib could not start";
        return {};
    }
    // Each row with filter 1 (each byte less the one a pixel before): a run
    // of one colour becomes a run of zeros, which run matching finds whatever
    // the colour. The row is filtered a part at a time into one buffer.
    constexpr size_t kPart = size_t(1) << 14;
    std::vector<uint8_t> filtered(1 + size_t(std::min<uint64_t>(rowBytes, kPart)));
    std::vector<uint8_t> deflated;
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y) {
        const uint8_t* pixels = row(y);
        uint64_t done = 0;
        filtered[0] = 1;
        size_t lead = 1;
        while (ok && done < rowBytes) {
            const size_t n = size_t(std::min<uint64_t>(rowBytes - done, filtered.size() - lead));
            // The first pixel's bytes are kept as they are.
            size_t i = 0;
            for (; i < n && done + i < channels; ++i) filtered[lead + i] = pixels[done + i];
            for (; i < n; ++i) filtered[lead + i] = uint8_t(pixels[done + i] - pixels[done + i - channels]);
            done += n;
            const bool last = y + 1 == height && done == rowBytes;
            ok = Deflate(stream, filtered.data(), lead + n, last ? Z_FINISH : Z_NO_FLUSH, deflated);
            lead = 0;
        }
    }
    deflateEnd(&stream);
    if (!ok) {
        error = "zlib could not compress the pixels";
        return {};
    }

    std::vector<uint8_t> file(std::begin(kSignature), std::end(kSignature));
    file.reserve(deflated.size() + deflated.size() / kLargestDataChunk * 12 + 64);
    PutChunk(file, "IHDR", header.data(), header.size());
    for (size_t at = 0; at < deflated.size(); at += kLargestDataChunk)
        PutChunk(file, "IDAT", deflated.data() + at, std::min(kLargestDataChunk, deflated.size() - at));
    PutChunk(file, "IEND", nullptr, 0);
    return file;
}

bool WritePngFile(const std::filesystem::path& path, const PngImage& image, std::string& reason) {
    const std::vector<uint8_t> bytes = EncodePng(image, reason);
    // A finished file holds at least its signature, so an empty result can only mean failure, and
    // EncodePng has then set the reason.
    if (bytes.empty()) return false;
    const std::u8string utf8 = path.u8string();
    return platform::WriteHostFileAtomically(std::string(utf8.begin(), utf8.end()), bytes, reason);
}

}  // namespace qmr::chart
