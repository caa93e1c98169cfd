// SPDX-License-Identifier: GPL-3.0-or-later
// What the scan's terminal face prints where: the transcript on standard
// output, failures on standard error whether the command is quiet or not.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ScanCommand.h"

namespace qmr::cli {
namespace {

TEST(ConsoleScanUi, FailuresGoToStandardErrorQuietOrNot) {
    struct Case {
        MessageIcon Icon;
        bool Quiet;
        const char* Out;
        const char* Err;
    };
    for (const Case& c : {
             Case{MessageIcon::Information, false, "It went well \xc3\xa9\n", ""},
             Case{MessageIcon::Information, true, "", ""},
             Case{MessageIcon::Exclamation, false, "It went well \xc3\xa9\n", "qmr: It went well \xc3\xa9\n"},
             Case{MessageIcon::Exclamation, true, "", "qmr: It went well \xc3\xa9\n"},
         }) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Icon)) + (c.Quiet ? " quiet" : ""));
        std::ostringstream out, err;
        ConsoleScanUi ui(out, err, c.Quiet, /*progressBar=*/false);
        ui.ShowMessage(kMessageTitle, c.Icon, "It went well \xe9");
        EXPECT_EQ(out.str(), c.Out);
        EXPECT_EQ(err.str(), c.Err);
    }
}

TEST(ConsoleScanUi, DamageIsReportedInTheWordsOfWhatWasRead) {
    std::ostringstream out, err;
    ConsoleScanUi ui(out, err, /*quiet=*/false, /*progressBar=*/false);
    ui.ReportDamage({"/fs/Afd/scenery/Caf\xc3\xa9.BGL", 0x178, DamagedPart::Airspace});
    EXPECT_EQ(err.str(), "/fs/Afd/scenery/Caf\xc3\xa9.BGL: damaged at 0x178; its airspace outside the damaged part was collected\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace qmr::cli
