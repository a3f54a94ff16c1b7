// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/left_out.h"

#include <algorithm>
#include <limits>

namespace rivek {

void LeftOutTally::Add(char32_t character, LeftOutReason reason, std::int64_t times) {
    if (times <= 0) return;
    std::int64_t& count = counts_[{character, reason}];
    count = count > std::numeric_limits<std::int64_t>::max() - times ? std::numeric_limits<std::int64_t>::max()
                                                                     : count + times;
}

void LeftOutTally::Add(const LeftOutTally& other) {
    for (const auto& [key, count] : other.counts_) Add(key.first, key.second, count);
}

std::vector<LeftOutCount> LeftOutTally::Counts() const {
    std::vector<LeftOutCount> counts;
    counts.reserve(counts_.size());
    for (const auto& [key, count] : counts_) counts.push_back({key.first, key.second, count});
    std::stable_sort(counts.begin(), counts.end(),
                     [](const LeftOutCount& a, const LeftOutCount& b) { return a.Count > b.Count; });
    return counts;
}

}  // namespace rivek
