// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JSON the commands print: texts (Windows-1252) in UTF-8, numbers that
// read back exactly (null when not finite).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "platform/FileSystem.h"

namespace qmr::cli {

// A JSON document written member by member; commas are placed as needed.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void BeginObject(const char* key = nullptr) { Open(key, '{'); }
    void EndObject() { Close('}'); }
    void BeginArray(const char* key = nullptr) { Open(key, '['); }
    void EndArray() { Close(']'); }

    void Text(const char* key, const std::string& text1252) {
        Key(key);
        out_ << '"';
        for (const char c : platform::Utf8FromWindows1252(text1252)) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out_ << '\\' << c;
            } else if (u < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                out_ << escaped;
            } else {
                out_ << c;
            }
        }
        out_ << '"';
    }

    void Number(const char* key, double value) {
        Key(key);
        if (!std::isfinite(value)) {
            out_ << "null";
            return;
        }
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);  // shortest form that reads back
        out_.write(text, result.ptr - text);
    }

    void Integer(const char* key, int64_t value) {
        Key(key);
        out_ << value;
    }

private:
    void Key(const char* key) {
        if (needComma_) out_ << ',';
        needComma_ = true;
        if (key) out_ << '"' << key << "\":";
    }
    void Open(const char* key, char bracket) {
        Key(key);
        out_ << bracket;
        needComma_ = false;
    }
    void Close(char bracket) {
        out_ << bracket;
        needComma_ = true;
    }
    std::ostream& out_;
    bool needComma_ = false;
};

}  // namespace qmr::cli
