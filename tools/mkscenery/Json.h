// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small, strict JSON parser for the writer's input files: objects, arrays,
// strings (UTF-8, escapes including \uXXXX and surrogate pairs), numbers as
// double, true, false and null. Anything outside the JSON grammar is an
// error with its line and column: comments, trailing commas, leading zeros,
// control characters in strings, invalid UTF-8, duplicate object keys,
// numbers out of the double range and nesting deeper than the bound. A
// leading UTF-8 byte order mark is skipped.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmr::mk {

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind Type = Kind::Null;
    bool Flag = false;                                       // Boolean
    double Number = 0;                                       // Number
    std::string Text;                                        // String, UTF-8
    std::vector<JsonValue> Items;                            // Array
    std::vector<JsonMember> Members;                         // Object, in text order

    bool Is(Kind kind) const { return Type == kind; }
    // The member named `key` of an object; nullptr when absent or not an object.
    const JsonValue* Find(std::string_view key) const;
};

struct JsonMember {
    std::string Name;
    JsonValue Value;
};

struct JsonResult {
    std::optional<JsonValue> Value;  // set on success
    std::string Error;               // "line L, column C: what is wrong"
    int Line = 0, Column = 0;        // of the error, from 1; columns count characters
};

constexpr int kJsonMaxDepth = 64;

// Parses the whole text as one JSON value. Arrays and objects nest at most
// `maxDepth` deep.
JsonResult ParseJson(std::string_view text, int maxDepth = kJsonMaxDepth);

// A short name of a value's kind for messages: "an object", "a number", ...
const char* JsonKindName(JsonValue::Kind kind);

}  // namespace qmr::mk
