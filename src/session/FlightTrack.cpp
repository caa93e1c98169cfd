// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/FlightTrack.h"

#include <cmath>

namespace qmr {

void FlightTrack::Add(double seconds, GeoPoint place) {
    if (!std::isfinite(seconds) || !std::isfinite(place.Latitude) || !std::isfinite(place.Longitude)) return;
    if (!fixes_.empty() && seconds < fixes_.back().Seconds) Clear();  // a clock gone back starts again
    while (!fixes_.empty() && fixes_.front().Seconds < seconds - kSpanSeconds) fixes_.pop_front();
    // Points gone with time leave room: they are taken more often again.
    while (step_ > 1 && fixes_.size() < kMostPoints / 4) step_ /= 2;
    if (!fixes_.empty() && seconds - fixes_.back().Seconds < step_) return;
    fixes_.push_back({seconds, place});
    if (fixes_.size() <= kMostPoints) return;
    // Every other point goes, the newest kept.
    std::deque<Fix> kept;
    for (size_t i = fixes_.size() % 2 == 0 ? 1 : 0; i < fixes_.size(); i += 2) kept.push_back(fixes_[i]);
    fixes_ = std::move(kept);
    step_ *= 2;
}

void FlightTrack::Clear() {
    fixes_.clear();
    step_ = 1;
}

std::vector<GeoPoint> FlightTrack::Points() const {
    std::vector<GeoPoint> points;
    points.reserve(fixes_.size());
    for (const Fix& f : fixes_) points.push_back(f.Place);
    return points;
}

}  // namespace qmr
