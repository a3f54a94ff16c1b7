// SPDX-License-Identifier: GPL-3.0-or-later
// The characters a material leaves out of what it sends, counted by
// character and reason, so that a summary can name them ("$ 3 times, no
// Morse sign"). Facts only: the programs phrase them.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace rivek {

// Why a character of a text is not sent.
enum class LeftOutReason {
    NoSign,    // no Morse sign in Rivek's table, the extended signs included ($, &, a kanji, an emoji)
    SignsOff,  // a sign of the extended set (morse/signs.h), which is off
    NotText,   // a byte that is not UTF-8, counted as U+FFFD
};

struct LeftOutCount {
    char32_t Character = 0;  // the character as the text has it (Unicode)
    LeftOutReason Reason = LeftOutReason::NoSign;
    std::int64_t Count = 0;

    friend bool operator==(const LeftOutCount&, const LeftOutCount&) = default;
};

// Counts left-out characters. Counts stop at the largest 64-bit number.
class LeftOutTally {
public:
    void Add(char32_t character, LeftOutReason reason, std::int64_t times = 1);
    void Add(const LeftOutTally& other);
    // Adds what `now` counts beyond `before`, two readings of a material's
    // LeftOut(): what it left out in between (a trial's group, say).
    void AddSince(const std::vector<LeftOutCount>& before, const std::vector<LeftOutCount>& now);
    bool Empty() const { return counts_.empty(); }
    // Every character with its reason and count, most often first (in
    // the order of the characters among equal counts).
    std::vector<LeftOutCount> Counts() const;

private:
    std::map<std::pair<char32_t, LeftOutReason>, std::int64_t> counts_;
};

}  // namespace rivek
