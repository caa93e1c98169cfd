// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/BglHeader.h"

namespace qmr {

namespace {

// Tests the marker word and, as a separate step that does not repeat that test, finds the two
// sections and passes each to its walker with its first two words.
constexpr int32_t kFacilityMarker = static_cast<int32_t>(0x87654321u);

void WalkSection(BglBuffer& buffer, int32_t position,
                 const std::function<void(BglBuffer&, const SectionStart&)>& walker) {
    if (position <= 0 || !walker) return;
    // The walker checks that the section lies inside the file.
    SectionStart start;
    start.Position = position;
    start.Type = Peek_Int32(buffer, position);
    // Widened before the addition, which could overflow int32_t for a position near its maximum.
    start.Size = Peek_Int32(buffer, int64_t{position} + 4);
    walker(buffer, start);
}

}  // namespace

bool Is_Facility_Bgl(BglBuffer& buffer) {
    return Read_Int32(buffer, 0x76) == kFacilityMarker;
}

void Read_Bgl_Header(BglBuffer& buffer, const SectionWalkers& walkers) {
    // A read outside the buffer gives 0, so a file too short ends here.
    if (Read_Int32(buffer, 0x90) != 1) return;
    const int32_t airport = Read_Int32(buffer, 0x9C);
    const int32_t airspace = Read_Int32(buffer, 0xA4);
    WalkSection(buffer, airport, walkers.Airport);
    WalkSection(buffer, airspace, walkers.Airspace);
}

}  // namespace qmr
