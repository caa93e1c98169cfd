// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A named Windows section made over a Linux memory file under Wine, so
// that a Windows process maps the file's own pages: the Windows half of
// qmr-bridge-shared-pages.exe. No Windows type is seen here.
#include <cstdint>
#include <string>

namespace qmr::bench {

// 0 when the file cannot be handed to Wine or the section made (or a
// section of that name already exists).
uint64_t SectionOverFile(int fd, const std::string& name, uint32_t size);
void CloseSectionOverFile(uint64_t section);

}  // namespace qmr::bench
