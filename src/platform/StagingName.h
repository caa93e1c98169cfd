// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of the staging files a whole-file write goes through, shared by
// every platform: "<file's name>.<16 hexadecimal digits>.tmp", a fresh
// random number for each write, so two programs writing the same file never
// share one. "<file's name>.tmp" is what older versions used.
#include <cstdint>
#include <string>

namespace qmr::platform {

// The staging name of `name` (a file name, no folder) for `number`.
std::string StagingName(const std::string& name, uint64_t number);

// A random number for StagingName.
uint64_t RandomStagingNumber();

// Whether `entry` (a name in the folder of `name`) is a staging name of
// `name`, new or old; the file's name matched without regard to ASCII case.
bool IsStagingName(const std::string& entry, const std::string& name);

}  // namespace qmr::platform
