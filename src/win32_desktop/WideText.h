// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts at the Windows face's edge: every window text goes through the wide
// calls, never the ANSI code page. The program's texts are UTF-8; those of
// the 8-bit files (airport names, the settings file's folder) are
// Windows-1252 and are converted from that code page explicitly.
#include <string>

namespace qmr::win32_desktop {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// A Windows-1252 text for display.
std::wstring Wide1252(const std::string& text1252);

}  // namespace qmr::win32_desktop
