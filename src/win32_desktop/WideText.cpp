// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/WideText.h"

#include <windows.h>

#include "session/DisplayText.h"

namespace qmr::win32_desktop {

// Converts texts between UTF-8, UTF-16 and Windows-1252 by asking the system twice: once without a
// buffer for the length, then again to fill a string of exactly that length. A failed length query
// yields an empty string, and Windows-1252 text passes through UTF-8 on its way to wide.
std::wstring Wide(const std::string& utf8) {
    // The system call treats a source length of zero as an error, so empty text returns before it.
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Wide1252(const std::string& text1252) { return Wide(Display1252(text1252)); }

}  // namespace qmr::win32_desktop
