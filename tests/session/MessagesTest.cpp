// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Messages.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

// Checks DamageText against whole sentences: the file comes first, then the position in
// hexadecimal, where 0 is a real position shown as 0x0 and -1 leaves it out, and then the damaged
// part decides whether airports were read or airspace was collected.
TEST(DamageText, NamesTheFileWhereItBrokeAndWhatWasKept) {
    struct Case {
        DamageReport Report;
        const char* Text;
    };
    for (const Case& c : {
             Case{{"/fs/Scenery/NAmerica/scenery/AP.BGL", 0x178, DamagedPart::Airports},
                  "/fs/Scenery/NAmerica/scenery/AP.BGL: damaged at 0x178; its airports outside the damaged part were read"},
             Case{{"C:\\FS\\Afd\\scenery\\ATC.BGL", 0, DamagedPart::Airspace},
                  "C:\\FS\\Afd\\scenery\\ATC.BGL: damaged at 0x0; its airspace outside the damaged part was collected"},
             // Damage that was not a read outside the file has no position.
             Case{{"a.bgl", -1, DamagedPart::Airspace}, "a.bgl: damaged; its airspace outside the damaged part was collected"},
         }) {
        EXPECT_EQ(DamageText(c.Report), c.Text);
    }
}

}  // namespace
}  // namespace qmr
