// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/left_out.h"

#include <algorithm>
#include <limits>

namespace rivek {

// A count of zero or below changes nothing, so no key is made for it; a positive count adds to the
// pair's total.
void LeftOutTally::Add(char32_t character, LeftOutReason reason, std::int64_t times) {
    if (times <= 0) return;
    std::int64_t& count = counts_[{character, reason}];
    // Comparing against max minus times keeps the sum from overflowing, which works because times
    // is positive here: with count at max - 1 and times 5, the total stays at max.
    count = count > std::numeric_limits<std::int64_t>::max() - times ? std::numeric_limits<std::int64_t>::max()
                                                                     : count + times;
}

void LeftOutTally::Add(const LeftOutTally& other) {
    // Merging goes through the saturating Add, so a sum of two tallies also stops at the largest
    // 64-bit number.
    for (const auto& [key, count] : other.counts_) Add(key.first, key.second, count);
}

void LeftOutTally::AddSince(const std::vector<LeftOutCount>& before, const std::vector<LeftOutCount>& now) {
    std::map<std::pair<char32_t, LeftOutReason>, std::int64_t> earlier;
    for (const LeftOutCount& count : before) earlier[{count.Character, count.Reason}] = count.Count;
    for (const LeftOutCount& count : now) {
        const auto was = earlier.find({count.Character, count.Reason});
        // A pair that `before` lacks adds its whole count. A pair whose count has not grown adds
        // nothing, as Add passes over zero and negative counts.
        Add(count.Character, count.Reason, was == earlier.end() ? count.Count : count.Count - was->second);
    }
}

std::vector<LeftOutCount> LeftOutTally::Counts() const {
    std::vector<LeftOutCount> counts;
    counts.reserve(counts_.size());
    for (const auto& [key, count] : counts_) counts.push_back({key.first, key.second, count});
    // The map yields keys ordered by character, then reason, and stable_sort keeps that order
    // among equal counts while putting the highest count first.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const LeftOutCount& a, const LeftOutCount& b) { return a.Count > b.Count; });
    return counts;
}

}  // namespace rivek
