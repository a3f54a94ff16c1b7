// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/confusion_pairs.h"

#include <algorithm>
#include <map>
#include <utility>

namespace rivek {

std::vector<ConfusionPair> MostConfusedPairs(const std::vector<Confusion>& confusions, std::size_t count) {
    // Each unordered pair is keyed by its two characters in byte order, so R sent and K typed (2
    // times) plus K sent and R typed (3 times) both add to the key K/R, giving 5.
    std::map<std::pair<std::string, std::string>, std::int64_t> both;
    for (const Confusion& c : confusions) {
        // A character confused with itself, or a count of zero or less, is skipped.
        if (c.Sent == c.Typed || c.Times <= 0) continue;
        auto key = c.Sent < c.Typed ? std::make_pair(c.Sent, c.Typed) : std::make_pair(c.Typed, c.Sent);
        // operator[] starts a pair not seen before at 0, so its first confusion is added to zero.
        std::int64_t& times = both[std::move(key)];
        times = AddCounts(times, c.Times);
    }
    std::vector<ConfusionPair> pairs;
    pairs.reserve(both.size());
    for (const auto& [key, times] : both) pairs.push_back({key.first, key.second, times});
    // The map's order breaks ties by the characters' bytes.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const ConfusionPair& a, const ConfusionPair& b) { return a.Times > b.Times; });
    // The cut comes after sorting so the most frequent stay; a count of 0 gives no pairs, and
    // fewer pairs than `count` are all returned.
    if (pairs.size() > count) pairs.resize(count);
    return pairs;
}

}  // namespace rivek
