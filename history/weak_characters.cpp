// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/weak_characters.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace rivek {

// Each single-byte sent character keeps its last kWeakWindow results as bits, newest lowest; extra
// characters and longer characters are skipped.
void RecentErrors::Add(const std::vector<CharOutcome>& outcomes) {
    constexpr std::uint64_t kKept = (std::uint64_t{1} << kWeakWindow) - 1;
    for (const CharOutcome& outcome : outcomes) {
        if (outcome.Result == CharResult::Extra || outcome.Sent.size() != 1) continue;
        Ring& ring = history_[static_cast<unsigned char>(outcome.Sent[0])];
        const bool error = outcome.Result != CharResult::Right;
        // Shifting in the newest result and masking with kKept drops the oldest one.
        ring.ErrorBits = ((ring.ErrorBits << 1) | (error ? 1u : 0u)) & kKept;
        ring.Count = std::min(ring.Count + 1, kWeakWindow);
    }
}

std::int32_t RecentErrors::Errors(unsigned char character) const {
    // The set bits count the errors among the remembered results.
    return std::popcount(history_[character].ErrorBits);
}

std::vector<std::int32_t> WeakCharacterWeights(std::span<const unsigned char> pool, const RecentErrors& recent) {
    std::vector<std::int32_t> weights;
    weights.reserve(pool.size());
    for (const unsigned char character : pool) {
        // w = 1000 + 9000 (errors + 1) / (sent + 2), rounded down.
        const std::int32_t errors = recent.Errors(character);
        const std::int32_t sent = recent.Sent(character);
        // An unsent character weighs 1000 + 9000/2 = 5500; one sent 8 times without error weighs
        // 1000 + 9000/10 = 1900.
        weights.push_back(1000 + 9000 * (errors + 1) / (sent + 2));
    }
    return weights;
}

WeightedDraw::WeightedDraw(const std::vector<std::int32_t>& weights) {
    upTo_.reserve(weights.size());
    std::int64_t sum = 0;
    // Weights below 1 count as 1, so each entry keeps a share of the draw.
    for (const std::int32_t weight : weights) {
        sum += std::max(weight, 1);
        upTo_.push_back(sum);
    }
}

std::int32_t WeightedDraw::Draw(RandomSource& random) const {
    // An empty table gives index 0.
    if (upTo_.empty()) return 0;
    // A pool holds at most 2048 entries of at most 10,000 each, far below
    // the range of one draw.
    const auto total = static_cast<std::int32_t>(std::min<std::int64_t>(upTo_.back(), std::numeric_limits<std::int32_t>::max()));
    const std::int64_t r = random.Draw(total);
    // The first running sum above r picks the entry: sums 2, 5 give 0 for r = 0 to 1 and 1 for r =
    // 2 to 4.
    const auto at = std::upper_bound(upTo_.begin(), upTo_.end(), r);
    return static_cast<std::int32_t>(at - upTo_.begin());
}

}  // namespace rivek
