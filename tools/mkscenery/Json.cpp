// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkscenery/Json.h"

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <set>
#include <system_error>

namespace qmr::mk {

// Turns text into a tree of JsonValue nodes by recursive descent, in one pass. ParseJson makes a
// Parser for a single run; its methods share one read position and move it past what they accept.
// A method that fails records a message and returns false, which its callers pass straight up to
// Run. Run then converts the stored byte offset to a line and column, and hands out a value only
// if the whole text was consumed. A lookup in the finished tree returns a pointer into it, valid
// only while that tree stays unchanged.
const JsonValue* JsonValue::Find(std::string_view key) const {
    if (Type != Kind::Object) return nullptr;
    // A linear scan is enough to find the one match, because the parser refuses an object that
    // repeats a key.
    for (const auto& [name, value] : Members) {
        if (name == key) return &value;
    }
    return nullptr;
}

// The switch has no default, so a compiler can warn when a new kind is not named here. The return
// after it covers a number outside the enumeration.
const char* JsonKindName(JsonValue::Kind kind) {
    switch (kind) {
        case JsonValue::Kind::Null: return "null";
        case JsonValue::Kind::Boolean: return "a boolean";
        case JsonValue::Kind::Number: return "a number";
        case JsonValue::Kind::String: return "a string";
        case JsonValue::Kind::Array: return "an array";
        case JsonValue::Kind::Object: return "an object";
    }
    return "a value";
}

namespace {

// Appends one code point as one to four bytes: the lead byte holds the length mark and the top
// bits, and each later byte holds six more bits under 0x80. U+20AC takes the third branch and
// becomes E2 82 AC. Nothing here rejects surrogates or values above U+10FFFF; ParseUnicodeEscape
// cannot produce them.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 if it is
// not one (overlong forms, surrogates and values above U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s) {
    // Reading byte 0 needs a non-empty view, which ParseString ensures by testing for the end of
    // the text first. The later bytes are bounds-checked in cont, so a sequence cut off by the end
    // of the text gives 0.
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const uint8_t lead = b(0);
    if (lead < 0x80) return 1;
    // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which fit
    // in one byte. They fall through to the final return, as do stray continuation bytes and leads
    // above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) return cont(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (lead == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && b(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (lead == 0xF0 && b(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && b(1) >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

// Names what stands at a position for an error message. Printable ASCII is shown in quotes and
// other bytes in hexadecimal, so 0xE9 becomes "byte 0xE9" and a message never carries half a UTF-8
// sequence.
std::string Describe(std::string_view text, size_t pos) {
    if (pos >= text.size()) return "the end of the text";
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    char hex[16];
    std::snprintf(hex, sizeof hex, "byte 0x%02X", c);
    return hex;
}

// Holds the state of one parse. It keeps a view of the text, not a copy, so the text must outlive
// the parser. Throughout, pos_ stays at or below the text's length, which the substr calls and the
// subtraction in ParseHex4 depend on.
class Parser {
public:
    Parser(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    JsonResult Run() {
        JsonResult result;
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        JsonValue value;
        if (ParseValue(value, 0)) {
            SkipSpace();
            // A value followed by anything but white space is an error, so "1 2" fails at the 2.
            // This also catches words that run on, such as "trueX", since ParseWord looks only at
            // the letters it expects.
            if (pos_ == text_.size()) {
                result.Value = std::move(value);
                return result;
            }
            Fail(pos_, "unexpected " + Describe(text_, pos_) + " after the value");
        }
        FillError(result);
        return result;
    }

private:
    // Records a failure and returns false, so a caller can report and leave in one statement. Only
    // the first message is kept, and an empty error_ means that nothing has failed yet; a message
    // must therefore not be empty.
    bool Fail(size_t at, std::string message) {
        if (error_.empty()) {
            errorPos_ = at;
            error_ = std::move(message);
        }
        return false;
    }

    void FillError(JsonResult& result) const {
        int line = 1, column = 1;
        for (size_t i = 0; i < errorPos_ && i < text_.size(); ++i) {
            const auto c = static_cast<unsigned char>(text_[i]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column;
            }
        }
        result.Line = line;
        result.Column = column;
        result.Error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + error_;
    }

    void SkipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Chooses the parser for a value by its first character. The depth is the number of containers
    // already open around the value; a container adds one for itself, so with a bound of 1 "[1]"
    // is accepted and "[[1]]" fails at the second bracket. The caller must pass a fresh JsonValue,
    // as fields of other kinds are not cleared.
    bool ParseValue(JsonValue& out, int depth) {
        SkipSpace();
        if (pos_ >= text_.size()) return Fail(pos_, "expected a value, found the end of the text");
        switch (text_[pos_]) {
            case '{': return ParseObject(out, depth + 1);
            case '[': return ParseArray(out, depth + 1);
            case '"':
                out.Type = JsonValue::Kind::String;
                return ParseString(out.Text);
            case 't': return ParseWord("true", out, JsonValue::Kind::Boolean, true);
            case 'f': return ParseWord("false", out, JsonValue::Kind::Boolean, false);
            case 'n': return ParseWord("null", out, JsonValue::Kind::Null, false);
            default: break;
        }
        const char c = text_[pos_];
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
        return Fail(pos_, "expected a value, found " + Describe(text_, pos_));
    }

    bool ParseWord(std::string_view word, JsonValue& out, JsonValue::Kind kind, bool flag) {
        // Near the end of the text substr returns a shorter view, so a cut word such as "tru"
        // compares unequal without reading past the end.
        if (text_.substr(pos_, word.size()) != word) return Fail(pos_, "expected a value, found " + Describe(text_, pos_));
        pos_ += word.size();
        out.Type = kind;
        out.Flag = flag;
        return true;
    }

    // Moves past a run of digits and tells whether there was at least one, which the integer part,
    // the fraction and the exponent each require.
    bool ScanDigits() {
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        return pos_ > start;
    }

    // The JSON number grammar, then conversion of the scanned text.
    bool ParseNumber(JsonValue& out) {
        const size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        // A leading 0 must be the whole integer part: "0.5" and "-0" pass, while "01" is refused
        // at its first character.
        if (pos_ < text_.size() && text_[pos_] == '0') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                return Fail(start, "a number must not have a leading zero");
        } else if (!ScanDigits()) {
            return Fail(pos_, "expected a digit, found " + Describe(text_, pos_));
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!ScanDigits()) return Fail(pos_, "expected a digit after '.', found " + Describe(text_, pos_));
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!ScanDigits()) return Fail(pos_, "expected a digit in the exponent, found " + Describe(text_, pos_));
        }
        double value = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        // The text was scanned first because from_chars also takes forms that JSON does not allow,
        // such as "inf" and "nan". It ignores the locale, so the decimal sign is always a point.
        // Requiring end == last makes sure that the conversion used exactly the scanned
        // characters.
        const auto [end, ec] = std::from_chars(first, last, value);
        if (ec == std::errc::result_out_of_range) return Fail(start, "number out of range");
        if (ec != std::errc() || end != last) return Fail(start, "malformed number");
        out.Type = JsonValue::Kind::Number;
        out.Number = value;
        return true;
    }

    // Reads four hexadecimal digits into a number, most significant first: "00e9" gives 14 * 16 +
    // 9 = 233. The position moves only after all four are accepted, and an error points at the
    // first wrong character.
    bool ParseHex4(uint32_t& out) {
        if (text_.size() - pos_ < 4) return Fail(pos_, "expected four hexadecimal digits after \\u");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_ + i];
            uint32_t d = 0;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return Fail(pos_ + i, "expected four hexadecimal digits after \\u");
            out = out * 16 + d;
        }
        pos_ += 4;
        return true;
    }

    // After "\u": one code point, a surrogate pair taking two escapes.
    bool ParseUnicodeEscape(std::string& out) {
        // Steps back over the backslash and the u, so that surrogate errors point at the start of
        // the escape.
        const size_t start = pos_ - 2;
        uint32_t cp = 0;
        if (!ParseHex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail(start, "a low surrogate without a high surrogate before it");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") return Fail(start, "a high surrogate without a low surrogate after it");
            pos_ += 2;
            uint32_t low = 0;
            if (!ParseHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail(start, "a high surrogate without a low surrogate after it");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, cp);
        return true;
    }

    // Expects the position on the backslash and appends the decoded character. Errors found here
    // are reported at that backslash.
    bool ParseEscape(std::string& out) {
        const size_t start = pos_;
        ++pos_;  // the backslash
        if (pos_ >= text_.size()) return Fail(start, "unterminated string");
        const char c = text_[pos_++];
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': return ParseUnicodeEscape(out);
            default: return Fail(start, "unknown escape \\" + std::string(1, c));
        }
    }

    // Expects the position on the opening quote and leaves it after the closing one. Object keys
    // and string values both come through here, so they share the same decoding and checks.
    bool ParseString(std::string& out) {
        const size_t start = pos_;
        ++pos_;  // the opening quote
        out.clear();
        while (true) {
            // Reported at the opening quote, since the end of the text would not show which string
            // was left open.
            if (pos_ >= text_.size()) return Fail(start, "unterminated string");
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                if (!ParseEscape(out)) return false;
                continue;
            }
            // This test must come before the UTF-8 check, which accepts each byte below 0x80 as a
            // sequence of one.
            if (c < 0x20) return Fail(pos_, "a control character in a string (write it as an escape)");
            const size_t n = Utf8SequenceLength(text_.substr(pos_));
            if (n == 0) return Fail(pos_, "invalid UTF-8 in a string");
            out.append(text_.substr(pos_, n));
            pos_ += n;
        }
    }

    bool EnterContainer(int depth) {
        // Checked before the bracket is consumed, so the error points at the bracket that goes too
        // deep. It also bounds the recursion between ParseValue and the container parsers, and
        // with it the use of the stack.
        if (depth > maxDepth_) return Fail(pos_, "nesting deeper than " + std::to_string(maxDepth_) + " levels");
        ++pos_;  // the opening bracket
        return true;
    }

    bool ParseArray(JsonValue& out, int depth) {
        if (!EnterContainer(depth)) return false;
        out.Type = JsonValue::Kind::Array;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            // A new item for each turn, because ParseValue adds to what it is given and the
            // previous one has been moved from.
            JsonValue item;
            if (!ParseValue(item, depth)) return false;
            out.Items.push_back(std::move(item));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                SkipSpace();
                // Without this check ParseValue would still refuse the bracket, but with a message
                // that does not mention the comma.
                if (pos_ < text_.size() && text_[pos_] == ']') return Fail(pos_, "a trailing comma in an array");
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail(pos_, "expected ',' or ']' in an array, found " + Describe(text_, pos_));
        }
    }

    bool ParseMember(JsonValue& out, int depth, std::set<std::string>& seen) {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '"')
            return Fail(pos_, "expected a quoted key in an object, found " + Describe(text_, pos_));
        const size_t keyAt = pos_;
        std::string key;
        if (!ParseString(key)) return false;
        if (!seen.insert(key).second) return Fail(keyAt, "duplicate key \"" + key + "\"");
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] != ':')
            return Fail(pos_, "expected ':' after an object key, found " + Describe(text_, pos_));
        ++pos_;
        JsonValue value;
        if (!ParseValue(value, depth)) return false;
        out.Members.push_back({std::move(key), std::move(value)});
        return true;
    }

    bool ParseObject(JsonValue& out, int depth) {
        if (!EnterContainer(depth)) return false;
        out.Type = JsonValue::Kind::Object;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        // One set for each object, so a nested object may reuse a key of the object around it. The
        // set keeps the duplicate check fast when there are many members.
        std::set<std::string> seen;
        while (true) {
            if (!ParseMember(out, depth, seen)) return false;
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                SkipSpace();
                if (pos_ < text_.size() && text_[pos_] == '}') return Fail(pos_, "a trailing comma in an object");
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail(pos_, "expected ',' or '}' in an object, found " + Describe(text_, pos_));
        }
    }

    std::string_view text_;
    int maxDepth_;
    size_t pos_ = 0;
    std::string error_;
    // Byte offset of the first failure; meaningful only once error_ is set.
    size_t errorPos_ = 0;
};

}  // namespace

JsonResult ParseJson(std::string_view text, int maxDepth) { return Parser(text, maxDepth).Run(); }

}  // namespace qmr::mk
