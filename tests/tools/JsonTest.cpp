// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkscenery/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace qmr::mk {
namespace {

// A compact text of a parsed value, to compare whole structures.
std::string Dump(const JsonValue& v) {
    switch (v.Type) {
        case JsonValue::Kind::Null: return "null";
        case JsonValue::Kind::Boolean: return v.Flag ? "true" : "false";
        case JsonValue::Kind::Number: {
            char text[32];
            // Seventeen significant digits tell any two different doubles apart, while short
            // values still print short, such as 0.01. The longest result, like
            // -1.7976931348623157e+308, has 24 characters and fits the buffer.
            std::snprintf(text, sizeof text, "%.17g", v.Number);
            return text;
        }
        // Strings are not escaped again, so the dump is for comparing and not for parsing.
        case JsonValue::Kind::String: return "\"" + v.Text + "\"";
        case JsonValue::Kind::Array: {
            std::string out = "[";
            for (size_t i = 0; i < v.Items.size(); ++i) out += (i ? "," : "") + Dump(v.Items[i]);
            return out + "]";
        }
        case JsonValue::Kind::Object: {
            std::string out = "{";
            // Members come out in their stored order, so the tests also see that the parser keeps
            // the order of the text: "b" stays before "a".
            for (size_t i = 0; i < v.Members.size(); ++i)
                out += (i ? "," : "") + ("\"" + v.Members[i].Name + "\":") + Dump(v.Members[i].Value);
            return out + "}";
        }
    }
    // Reached only if Type holds a value outside the enumeration; the cases above all return.
    return "?";
}

TEST(Json, ParsesValuesOfEveryKind) {
    const struct {
        const char* Text;
        const char* Dumped;
    } cases[] = {
        {"null", "null"},
        {" true ", "true"},
        {"false", "false"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"\r\n\t[1, -0.5e2, 1E-2, 0, 123456789012]", "[1,-50,0.01,0,123456789012]"},
        {R"({"b": {"c": [null, true]}, "a": "x"})", R"({"b":{"c":[null,true]},"a":"x"})"},
        {"\xEF\xBB\xBF[1]", "[1]"},  // byte order mark
    };
    for (const auto& c : cases) {
        const JsonResult r = ParseJson(c.Text);
        // Has to stop the test on failure, because the next line dereferences the value.
        ASSERT_TRUE(r.Value) << c.Text << ": " << r.Error;
        EXPECT_EQ(Dump(*r.Value), c.Dumped);
        EXPECT_TRUE(r.Error.empty());
    }
}

TEST(Json, DecodesStringEscapesToUtf8) {
    const struct {
        const char* Text;
        // A std::string and not a C string, because one case holds a zero byte in the middle and
        // needs its length of 3.
        std::string Value;
    } cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9t\u00C9")", "\xC3\xA9t\xC3\x89"},
        {R"("\u20AC")", "\xE2\x82\xAC"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
        {"\"Z\xC3\xBCrich \xE2\x82\xAC\"", "Z\xC3\xBCrich \xE2\x82\xAC"},  // raw UTF-8 stays
    };
    for (const auto& c : cases) {
        const JsonResult r = ParseJson(c.Text);
        ASSERT_TRUE(r.Value) << c.Text << ": " << r.Error;
        EXPECT_EQ(r.Value->Text, c.Value) << c.Text;
    }
}

TEST(Json, NegativeZeroKeepsItsSign) {
    const JsonResult r = ParseJson("-0");
    ASSERT_TRUE(r.Value);
    // -0.0 == 0.0 is true, so only the sign bit can show the difference.
    EXPECT_TRUE(std::signbit(r.Value->Number));
}

TEST(Json, ReportsWhatIsWrongAndWhere) {
    const struct {
        const char* Text;
        int Line, Column;
        const char* Says;
    } cases[] = {
        {"", 1, 1, "expected a value, found the end of the text"},
        {"  ", 1, 3, "expected a value"},
        {"[1,]", 1, 4, "trailing comma in an array"},
        {R"({"a":1,})", 1, 8, "trailing comma in an object"},
        {"01", 1, 1, "leading zero"},
        {"-", 1, 2, "expected a digit"},
        {"1.", 1, 3, "expected a digit after '.'"},
        {"1e+", 1, 4, "exponent"},
        {"1e400", 1, 1, "number out of range"},
        {"[1 2]", 1, 4, "expected ',' or ']'"},
        {R"({"a" 1})", 1, 6, "expected ':'"},
        {R"({a:1})", 1, 2, "expected a quoted key"},
        {R"({"a":1,"a":2})", 1, 8, "duplicate key \"a\""},
        {R"("abc)", 1, 1, "unterminated string"},
        {"\"a\tb\"", 1, 3, "control character"},
        {R"("\x")", 1, 2, "unknown escape \\x"},
        {R"("\u12G4")", 1, 6, "four hexadecimal digits"},
        {R"("\uD800")", 1, 2, "high surrogate without a low surrogate"},
        {R"("\uD800\u0041")", 1, 2, "high surrogate without a low surrogate"},
        {R"("\uDC00")", 1, 2, "low surrogate"},
        {"\"\xFF\"", 1, 2, "invalid UTF-8"},
        {"\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},       // overlong
        {"\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"},   // encoded surrogate
        {"\"\xE2\x82\"", 1, 2, "invalid UTF-8"},       // cut short
        {"tru", 1, 1, "expected a value, found 't'"},
        {"NaN", 1, 1, "expected a value, found 'N'"},
        {"// note\n1", 1, 1, "found '/'"},
        {"[1] x", 1, 5, "unexpected 'x' after the value"},
        {"{\n  \"a\": [1,\n   2,,]\n}", 3, 6, "expected a value, found ','"},
        {"\"\xC3\xA9\" x", 1, 5, "after the value"},  // columns count characters
        {"[\x01]", 1, 2, "found byte 0x01"},
    };
    for (const auto& c : cases) {
        const JsonResult r = ParseJson(c.Text);
        EXPECT_FALSE(r.Value) << c.Text;
        EXPECT_EQ(r.Line, c.Line) << c.Text << " -> " << r.Error;
        EXPECT_EQ(r.Column, c.Column) << c.Text << " -> " << r.Error;
        EXPECT_NE(r.Error.find(c.Says), std::string::npos) << c.Text << " -> " << r.Error;
        const std::string where = "line " + std::to_string(c.Line) + ", column " + std::to_string(c.Column) + ": ";
        // The message itself must open with the same position as the Line and Column fields.
        EXPECT_EQ(r.Error.rfind(where, 0), 0u) << r.Error;
    }
}

TEST(Json, NestingIsBounded) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Exactly the limit is allowed, one more is not.
    EXPECT_TRUE(ParseJson(nested(kJsonMaxDepth)).Value);
    const JsonResult tooDeep = ParseJson(nested(kJsonMaxDepth + 1));
    EXPECT_FALSE(tooDeep.Value);
    EXPECT_NE(tooDeep.Error.find("nesting deeper than 64 levels"), std::string::npos);
    EXPECT_FALSE(ParseJson(std::string(1000000, '[')).Value);  // ends with an error, not a crash
    // The object counts as a level too: with its two arrays this is three levels against a limit
    // of 2.
    EXPECT_FALSE(ParseJson(R"({"a":[[1]]})", 2).Value);
}

TEST(Json, EveryCutOfADocumentIsAnError) {
    // The document is an object because only its last brace completes it; a bare number such as 12
    // would still be valid after a cut. The cuts also fall inside an escape, a number and the
    // literals.
    const std::string doc = R"({"k": [1.5e3, "s\u00e9\n", true, null, {"x": -2}], "z": false})";
    ASSERT_TRUE(ParseJson(doc).Value);
    for (size_t n = 0; n < doc.size(); ++n) {
        const JsonResult r = ParseJson(doc.substr(0, n));
        EXPECT_FALSE(r.Value) << n;
        EXPECT_GE(r.Line, 1) << n;
        EXPECT_FALSE(r.Error.empty()) << n;
    }
}

TEST(Json, FindLooksUpObjectMembersOnly) {
    const JsonResult r = ParseJson(R"({"a": 1, "b": [2]})");
    ASSERT_TRUE(r.Value);
    ASSERT_NE(r.Value->Find("b"), nullptr);
    EXPECT_TRUE(r.Value->Find("b")->Is(JsonValue::Kind::Array));
    EXPECT_EQ(r.Value->Find("c"), nullptr);
    // Called on an array, Find returns null just as for a missing key.
    EXPECT_EQ(r.Value->Find("b")->Find("a"), nullptr);
}

}  // namespace
}  // namespace qmr::mk
