// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two pictures compared as golden-image checks do: a pixel matches when no
// colour channel differs by more than a tolerance, and the pictures match
// when few enough pixels do not.
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qmr::chart::test {

struct ImageDifference {
    bool SameSize = false;
    int64_t Pixels = 0;
    int64_t Mismatched = 0;  // pixels off by more than the tolerance
    int LargestDelta = 0;    // the largest channel difference anywhere
    double Fraction() const { return Pixels ? double(Mismatched) / double(Pixels) : 1.0; }
};

inline int ChannelDelta(QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

inline ImageDifference CompareImages(const QImage& a, const QImage& b, int tolerance) {
    ImageDifference d;
    if (a.size() != b.size() || a.isNull()) return d;
    d.SameSize = true;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    d.Pixels = int64_t(x.width()) * x.height();
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int delta = ChannelDelta(p[col], q[col]);
            d.LargestDelta = std::max(d.LargestDelta, delta);
            d.Mismatched += delta > tolerance;
        }
    }
    return d;
}

// Where two differ: the differing pixels red over a faded copy of `a`.
inline QImage DifferenceImage(const QImage& a, const QImage& b, int tolerance) {
    QImage out = a.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size()) return out;
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < out.height(); ++row)
        for (int col = 0; col < out.width(); ++col) {
            const QRgb p = out.pixel(col, row);
            const int faded = 128 + qGray(p) / 2;
            out.setPixel(col, row, ChannelDelta(p, y.pixel(col, row)) > tolerance ? qRgb(255, 0, 0)
                                                                                   : qRgb(faded, faded, faded));
        }
    return out;
}

}  // namespace qmr::chart::test
