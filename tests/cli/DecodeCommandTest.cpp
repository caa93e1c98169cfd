// SPDX-License-Identifier: GPL-3.0-or-later
// qmr decode, run as the user runs it, on writer-made facility files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../TempFolder.h"
#include "RunQmr.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr {
namespace {

using test::Outcome;
using test::Qmr;

// True when the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t more = 0;
        uint32_t code = 0, least = 0;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { more = 1; code = c & 0x1F; least = 0x80; }
        else if ((c & 0xF0) == 0xE0) { more = 2; code = c & 0x0F; least = 0x800; }
        else if ((c & 0xF8) == 0xF0) { more = 3; code = c & 0x07; least = 0x10000; }
        else return false;
        if (i + more >= text.size()) return false;
        for (size_t k = 1; k <= more; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            code = (code << 6) | (n & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

// Names and idents are Windows-1252 in the file; the output is UTF-8, as
// every other command writes it.
TEST(DecodeCommand, WritesNamesAsUtf8) {
    test::TempFolder folder(/*enter=*/true);
    mk::Airport airport;
    airport.Ident = "K\xc5X";  // Å
    airport.Records.push_back(mk::ReferencePointRecord(10, 20));
    airport.Records.push_back(mk::NameRecord("Z\xfcrich \x80"));  // ü and the euro sign
    mk::RunwaySpec runway;
    runway.Latitude = 10;
    runway.Longitude = 20;
    runway.LengthFt = 6000;
    runway.Number = 9;
    airport.Records.push_back(mk::RunwayRecord(runway));
    mk::IlsSpec ils;
    ils.Latitude = 10;
    ils.Longitude = 20;
    ils.TrueCourse = 90;
    ils.FrequencyWord = mk::FrequencyWord(110.3);
    ils.Name = "ILS \xe9st";  // é
    airport.Records.push_back(mk::IlsRecord(ils));
    mk::Facility facility;
    facility.Blocks.push_back({});
    facility.Blocks[0].Airports = {airport};
    test::WriteBytes("ap.bgl", mk::WriteFacility(facility));

    const Outcome run = Qmr("decode ap.bgl");
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(IsUtf8(run.Out)) << run.Out;
    EXPECT_NE(run.Out.find("K\xc3\x85X (Z\xc3\x9cRICH \xe2\x82\xac)"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("ILS ILS \xc3\xa9st 110.3 MHz"), std::string::npos) << run.Out;
}

// A file that cannot be read is named with the reason, and the others are
// decoded all the same; the exit code is 1.
TEST(DecodeCommand, AFileThatCannotBeReadIsNamedWithTheReason) {
    test::TempFolder folder(/*enter=*/true);
    mk::Facility facility;
    facility.Blocks.push_back({});
    mk::Airport airport;
    airport.Ident = "KAAA";
    airport.Records.push_back(mk::ReferencePointRecord(10, 20));
    facility.Blocks[0].Airports = {airport};
    test::WriteBytes("ap.bgl", mk::WriteFacility(facility));
    std::filesystem::create_directory("folder.bgl");

    const Outcome run = Qmr("decode missing.bgl folder.bgl ap.bgl");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("missing.bgl: cannot be opened: No such file or directory\n"), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("folder.bgl: cannot be opened: Is a directory\n"), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find("ap.bgl: 1 airports\nKAAA"), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace qmr
