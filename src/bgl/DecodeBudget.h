// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the walk of one airport section may decode. Nothing in the file
// stops several airport entries from pointing at the same records, and each
// entry decodes them in full: a small file could make thousands of copies of
// one large ground layout, or of a long name, or walk one long chain of
// records thousands of times. So every part the walk decodes is paid for
// with the fewest file bytes it can be stored in, and the walk may pay a few
// times the file's length in all. A file whose parts each have bytes of
// their own never pays more than its length; the room above that is for
// files that list some airports more than once (in two index blocks, say).
// A file that hands the same records to many airports runs out, and the
// airport that would overspend is not applied.
#include <cstdint>

namespace qmr {

// What a decoded part costs, in file bytes.
inline constexpr int64_t kRecordHeaderCost = 8;  // an airport record (type and size words)
inline constexpr int64_t kListHeaderCost = 8;    // a ground layout list (count and size words)
// A list element costs its element size; a text, the bytes it is read from.

// What a section may pay for each byte of its file.
inline constexpr int64_t kBudgetPerFileByte = 4;

struct DecodeBudget {
    int64_t Left = 0;
    bool Overspent = false;
};

// Takes `bytes` from the budget; false, with Overspent set and nothing taken,
// when fewer are left.
inline bool Spend(DecodeBudget& budget, int64_t bytes) {
    if (budget.Overspent || bytes > budget.Left) {
        budget.Overspent = true;
        return false;
    }
    budget.Left -= bytes;
    return true;
}

}  // namespace qmr
