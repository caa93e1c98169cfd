// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The facility header of a BGL file: the marker that tells a file with
// facility data, and the positions of its airport and airspace sections.
#include <cstdint>
#include <functional>

#include "bgl/BglBuffer.h"

namespace qmr {

// The start of a section: its position and its first block's type and size
// (0 where they lie outside the file; the walker then reports the section).
struct SectionStart {
    int32_t Position = 0;
    int32_t Type = 0;
    int32_t Size = 0;
};

// The walkers the header step hands the sections to. Either may be empty.
struct SectionWalkers {
    std::function<void(BglBuffer&, const SectionStart&)> Airport;
    std::function<void(BglBuffer&, const SectionStart&)> Airspace;
};

// True when the 32-bit word at 0x76 is 0x87654321.
bool Is_Facility_Bgl(BglBuffer& buffer);

// Reads the header and calls the airport walker, then the airspace walker,
// for the sections the file has. The airspace section is walked whatever
// became of the airport section.
void Read_Bgl_Header(BglBuffer& buffer, const SectionWalkers& walkers);

}  // namespace qmr
