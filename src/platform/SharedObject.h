// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A look at a shared object's file before the system maps it (Linux, ELF).
// The loader maps the file's segments as its program headers give them; a
// segment that reaches past the end of a cut file is mapped all the same,
// and the first touch of its missing pages ends the program (SIGBUS). So the
// file is checked whole first: an ELF shared object of this program's own
// kind (class, byte order, machine) whose headers and segments all lie
// inside it.
#include <cstdint>
#include <span>
#include <string>

namespace qmr::platform {

// What keeps `file` (the whole file's bytes) from being loaded as a shared
// object by this program, as a short text; empty when nothing does.
std::string SharedObjectProblem(std::span<const uint8_t> file);

}  // namespace qmr::platform
