// SPDX-License-Identifier: GPL-3.0-or-later
// The characters a learner broke: of the texts copied wrong (a ladder's
// calls, a pile-up's busted calls), each sent character taken for another
// or left out, counted, as a summary names them and the confusion
// statistics take them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "checking/char_outcome.h"

namespace rivek {

struct BrokenCharacter {
    std::string Character;  // code page 932, as sent
    std::int32_t Times = 0;

    friend bool operator==(const BrokenCharacter&, const BrokenCharacter&) = default;
};

class BrokenCharacterCount {
public:
    // Counts the sent character of every Wrong or Missing outcome; Right
    // and Extra ones count nothing.
    void Add(const std::vector<CharOutcome>& outcomes);
    // The characters counted, most often first, equals in byte order.
    std::vector<BrokenCharacter> MostOftenFirst() const;

private:
    std::map<std::string, std::int32_t> times_;
};

}  // namespace rivek
