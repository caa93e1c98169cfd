// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AirportFind.h"

#include "common/Text1252.h"

namespace qmr {

// Upper-cases the typed text once and each item as it is compared; the results index into `items`,
// so they hold only for that ordering.
std::vector<size_t> FindAirportItems(const std::vector<std::string>& items, const std::string& typed) {
    std::vector<size_t> found;
    const std::string wanted = UpperCase1252(typed);
    for (size_t i = 0; i < items.size(); ++i)
        if (wanted.empty() || UpperCase1252(items[i]).find(wanted) != std::string::npos) found.push_back(i);
    return found;
}

}  // namespace qmr
