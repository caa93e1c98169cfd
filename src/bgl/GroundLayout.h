// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ground layout block of an airport's records: taxi points, parking
// spots, taxi paths and taxiway names, stored as metre offsets from the
// airport's reference point.
#include <cstdint>

#include "bgl/AirportDecoder.h"
#include "bgl/TaxiPathNames.h"
#include "geo/GreatCircle.h"

namespace qmr {

// Decodes the block at `blockPosition` into the entry's TaxiPoints, Parkings
// and TaxiPaths (each list present replaces the entry's list of that kind).
// The paths' names are kept in `naming`, the airport's for all its blocks,
// until FinishPathNames writes them. Runway paths are named from the
// entry's Runways, decoded before the block.
// Each list is paid for from `budget` before it is decoded (its header and
// its elements' bytes); a list the budget cannot pay for is not decoded and
// the result is Damaged, with the budget's Overspent set.
WalkEnd Decode_Ground_Layout(BglBuffer& buffer, int64_t blockPosition, AirportEntry& entry,
                             const GeoPoint& referencePoint, DecodeBudget& budget, TaxiPathNaming& naming);

// The IEEE-754 single of a word, with infinities and not-a-number read as 0
// and the zero exponent read as if the leading 1 were present.
double Single_From_Bits(uint32_t word);

// The name of a parking spot: the name code's text, upper-cased, a space and
// the number. Codes without a text (0, 38..127) are called "PARKING".
std::string ParkingName(int32_t nameCode, int32_t number);

}  // namespace qmr
