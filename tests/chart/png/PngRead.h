// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small PNG reader for the tests, on zlib: the signature, every chunk's
// length and CRC, the header, the data chunks inflated and unfiltered (all
// five filter types). 8-bit RGB and RGBA without interlacing only.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qmr::chart::test {

// Fields are filled as the file is read, so a failed read can leave some of them set; test Error
// before using the rest. Pixels holds the rows top down, Width * Channels bytes each, without
// filter bytes or padding.
struct ReadPng {
    std::string Error;  // empty when the file was read
    uint32_t Width = 0, Height = 0;
    int Channels = 0;
    std::vector<uint8_t> Pixels;
    std::vector<std::string> Chunks;  // the chunk types in file order
    std::vector<uint32_t> Lengths;    // and their lengths
};

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int.
inline uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. With a = 10, b = 20, c = 12
// the estimate is 18, the distances are 8, 2 and 6, and b is returned.
inline int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

inline ReadPng ReadPngBytes(const std::vector<uint8_t>& file) {
    ReadPng png;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        png.Error = "no PNG signature";
        return png;
    }
    std::vector<uint8_t> deflated;
    bool ended = false;
    for (size_t at = 8; at < file.size() && !ended;) {
        // Length, type and CRC take 4 bytes each, so 12 is the smallest chunk; this also keeps the
        // subtraction below from wrapping.
        if (file.size() - at < 12) {
            png.Error = "a chunk is cut off";
            return png;
        }
        const uint32_t length = BigEndian(&file[at]);
        if (length > file.size() - at - 12) {
            png.Error = "a chunk runs past the end";
            return png;
        }
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        const uint8_t* data = &file[at + 8];
        // The CRC covers the type and the data but not the length field.
        if (uint32_t(crc32(0, &file[at + 4], uInt(length + 4))) != BigEndian(data + length)) {
            png.Error = "bad CRC in " + type;
            return png;
        }
        png.Chunks.push_back(type);
        png.Lengths.push_back(length);
        if (type == "IHDR") {
            // The length is tested first, so the fields read after it lie within the header's
            // data.
            if (length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12]) {
                png.Error = "not an 8-bit RGB or RGBA header";
                return png;
            }
            png.Width = BigEndian(data);
            png.Height = BigEndian(data + 4);
            png.Channels = data[9] == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // All data chunks together form one zlib stream, which may be split at any byte.
            deflated.insert(deflated.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + size_t(length);
    }
    if (png.Chunks.empty() || png.Chunks.front() != "IHDR" || !ended) {
        png.Error = "the header or the end chunk is missing";
        return png;
    }
    const size_t row = size_t(png.Width) * size_t(png.Channels);
    // Each row is preceded by its filter byte: 3 x 5 RGB needs (9 + 1) * 5 = 50 bytes.
    std::vector<uint8_t> raw((row + 1) * png.Height);
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = deflated.data();
    stream.avail_in = uInt(deflated.size());
    stream.next_out = raw.data();
    stream.avail_out = uInt(raw.size());
    const int result = inflate(&stream, Z_FINISH);
    // Missing rows, surplus output and bytes left after the stream all fail here.
    const bool exact = result == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!exact) {
        png.Error = "the data does not inflate to exactly the rows";
        return png;
    }
    png.Pixels.resize(row * png.Height);
    const int bpp = png.Channels;
    // Rows go top down and bytes left to right, because prediction uses bytes already restored.
    for (size_t y = 0; y < png.Height; ++y) {
        const uint8_t filter = raw[y * (row + 1)];
        const uint8_t* in = &raw[y * (row + 1) + 1];
        uint8_t* out = &png.Pixels[y * row];
        const uint8_t* up = y > 0 ? out - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            // Neighbours are the same channel one pixel away; those outside the picture count as
            // 0.
            const int a = i >= size_t(bpp) ? out[i - bpp] : 0, b = up ? up[i] : 0;
            const int c = up && i >= size_t(bpp) ? up[i - bpp] : 0;
            int predicted;
            switch (filter) {
                case 0: predicted = 0; break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = Paeth(a, b, c); break;
                default: png.Error = "unknown filter type"; return png;
            }
            // The sum wraps at 256: 250 + 10 gives 4.
            out[i] = uint8_t(in[i] + predicted);
        }
    }
    return png;
}

// The pixels as 0xRRGGBB, row by row (alpha left out), as the surfaces give theirs.
inline std::vector<uint32_t> RgbPixels(const ReadPng& png) {
    std::vector<uint32_t> pixels;
    const size_t step = size_t(png.Channels);
    // An unread picture has 0 channels; without the step test the loop would never advance.
    for (size_t at = 0; step >= 3 && at + step <= png.Pixels.size(); at += step)
        pixels.push_back(uint32_t(png.Pixels[at]) << 16 | uint32_t(png.Pixels[at + 1]) << 8 | png.Pixels[at + 2]);
    return pixels;
}

}  // namespace qmr::chart::test
