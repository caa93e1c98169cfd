// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The aircraft's path over the last half hour, as the map draws it behind
// the aircraft. It is thinned as it grows: when it holds its most points,
// every other one goes and new ones are taken half as often, so drawing it
// costs the same after an hour as after a minute.
#include <cstddef>
#include <deque>
#include <vector>

#include "geo/GreatCircle.h"

namespace qmr {

class FlightTrack {
public:
    static constexpr size_t kMostPoints = 512;
    static constexpr double kSpanSeconds = 30 * 60;

    // The aircraft at a time (seconds, from any start, never going back).
    void Add(double seconds, GeoPoint place);
    void Clear();

    size_t Size() const { return fixes_.size(); }
    // Oldest first.
    std::vector<GeoPoint> Points() const;
    // The time between the points it now keeps, at the least.
    double StepSeconds() const { return step_; }

private:
    struct Fix {
        double Seconds;
        GeoPoint Place;
    };
    std::deque<Fix> fixes_;
    double step_ = 1;
};

}  // namespace qmr
