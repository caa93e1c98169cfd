// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Diagram style's tests read from a recording: the drawn texts
// with the boxes the recording's metric gives them, and checks on those
// boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/LabelPlacer.h"
#include "chart/RecordingSurface.h"

namespace qmr::chart::test {

struct DrawnText {
    std::string Text;
    Quad Box;
    double AngleDeg;
    PointF Centre;
    Rgb Colour;
    TextStyle Font;
};

inline std::vector<DrawnText> DrawnTexts(const RecordingSurface& s) {
    std::vector<DrawnText> out;
    for (const Primitive& p : s.OfKind(PrimitiveKind::TurnedText))
        out.push_back({p.Text, BoxQuad(p.Points[0], p.Extent.Width, p.Extent.Height, p.AngleDeg), p.AngleDeg,
                       p.Points[0], p.Colour, p.Font});
    return out;
}

inline std::vector<std::string> TextsOf(const RecordingSurface& s) {
    std::vector<std::string> out;
    for (const DrawnText& t : DrawnTexts(s)) out.push_back(t.Text);
    return out;
}

// The texts drawn in one style of type.
inline std::vector<std::string> TextsIn(const RecordingSurface& s, const TextStyle& font) {
    std::vector<std::string> out;
    for (const DrawnText& t : DrawnTexts(s))
        if (t.Font == font) out.push_back(t.Text);
    return out;
}

inline int CountOf(const std::vector<std::string>& texts, const std::string& text) {
    return int(std::count(texts.begin(), texts.end(), text));
}

// No two drawn texts' boxes overlap, each lies inside the picture, and none
// reads upside down.
inline void ExpectTextsApartUprightAndInside(const RecordingSurface& s, double width, double height,
                                              const std::string& where) {
    const std::vector<DrawnText> texts = DrawnTexts(s);
    for (size_t i = 0; i < texts.size(); ++i) {
        const DrawnText& t = texts[i];
        EXPECT_TRUE(t.AngleDeg >= -90 && t.AngleDeg < 90) << where << ": " << t.Text << " at " << t.AngleDeg;
        for (const PointF c : t.Box.Corners)
            EXPECT_TRUE(c.X >= -1e-9 && c.Y >= -1e-9 && c.X <= width + 1e-9 && c.Y <= height + 1e-9)
                << where << ": " << t.Text << " leaves the picture";
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(Overlap(t.Box, texts[j].Box)) << where << ": " << t.Text << " over " << texts[j].Text;
    }
}

}  // namespace qmr::chart::test
