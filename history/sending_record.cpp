// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/sending_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rivek {
namespace {

// Reads one number of `text` from `at`, skipping what separates numbers.
template <typename Number>
bool ReadNumber(std::string_view text, std::size_t& at, Number& value) {
    while (at < text.size() && text[at] == ' ') ++at;
    // std::from_chars skips no whitespace and accepts no '+', hence the space skipping above.
    // Number decides whether an integer or a double is parsed.
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // On failure, `at` stays just past the skipped spaces, which lets callers check for trailing
    // text.
    if (error != std::errc() || end == text.data() + at) return false;
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

std::string Number(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

SendingFacts FactsOf(SendingDrillMode mode, const FistScore& fist, std::vector<double> durationsMs) {
    SendingFacts facts;
    facts.Mode = mode;
    facts.SpeedReadParis = fist.SpeedParis;
    facts.DashDotRatio = fist.DashDotRatio;
    facts.Dots = fist.Dots;
    facts.Dashes = fist.Dashes;
    facts.ElementGaps = fist.ElementGaps;
    facts.LetterGaps = fist.LetterGaps;
    facts.WordGaps = fist.WordGaps;
    for (const CharacterFist& character : fist.Characters) {
        // Characters never keyed are left out of the facts.
        if (character.Keyed > 0) facts.Characters.push_back({character.Character, character.Keyed, character.RmsUnits});
    }
    facts.DurationsMs = std::move(durationsMs);
    return facts;
}

std::string DurationsText(const std::vector<double>& durationsMs) {
    std::string text;
    for (const double duration : durationsMs) {
        if (!text.empty()) text += ' ';
        // One decimal, and none when it is 0: "60", "60.2".
        const double tenths = std::round(std::max(0.0, duration) * 10) / 10;
        text += Number(tenths, tenths == std::floor(tenths) ? "%.0f" : "%.1f");
    }
    return text;
}

std::vector<double> DurationsFromText(std::string_view text) {
    std::vector<double> durations;
    std::size_t at = 0;
    double value = 0;
    while (ReadNumber(text, at, value)) {
        // One negative or non-finite value, which from_chars reads from "inf" or "nan", voids the
        // whole list, not just that value.
        if (!std::isfinite(value) || value < 0) return {};
        durations.push_back(value);
    }
    while (at < text.size() && text[at] == ' ') ++at;
    // Anything left over that does not read as a number, as in "40 x", also yields an empty list
    // rather than [40].
    if (at != text.size()) return {};
    return durations;
}

std::string SpreadsText(const SendingFacts& facts) {
    std::string text;
    for (const TimingSpread* spread :
         {&facts.Dots, &facts.Dashes, &facts.ElementGaps, &facts.LetterGaps, &facts.WordGaps}) {
        if (!text.empty()) text += ' ';
        // The order is dots, dashes, element gaps, letter gaps, word gaps, fifteen numbers in all.
        // SpreadsFromText reads them back in the same order.
        text += std::to_string(spread->Count) + ' ' + Number(spread->MeanUnits, "%.4f") + ' ' +
                Number(spread->RmsUnits, "%.4f");
    }
    return text;
}

void SpreadsFromText(std::string_view text, SendingFacts& facts) {
    // The values are read into locals, so `facts` changes only when all fifteen numbers read and
    // pass the checks. Text after the fifteenth is ignored.
    TimingSpread spreads[5];
    std::size_t at = 0;
    for (TimingSpread& spread : spreads) {
        if (!ReadNumber(text, at, spread.Count) || !ReadNumber(text, at, spread.MeanUnits) ||
            !ReadNumber(text, at, spread.RmsUnits) || spread.Count < 0 || !std::isfinite(spread.MeanUnits) ||
            !std::isfinite(spread.RmsUnits)) {
            return;
        }
    }
    facts.Dots = spreads[0];
    facts.Dashes = spreads[1];
    facts.ElementGaps = spreads[2];
    facts.LetterGaps = spreads[3];
    facts.WordGaps = spreads[4];
}

std::string CharacterTimingText(const std::vector<CharacterFist>& characters) {
    std::string text;
    for (const CharacterFist& character : characters) {
        // An empty character is skipped, since an entry needs at least one hex byte before its
        // space to read back.
        if (character.Character.empty()) continue;
        for (const char byte : character.Character) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
            text += hex;
        }
        // Every entry, the last included, ends with ';'.
        text += ' ' + std::to_string(character.Keyed) + ' ' + Number(character.RmsUnits, "%.3f") + ';';
    }
    return text;
}

std::vector<CharacterFist> CharacterTimingFromText(std::string_view text) {
    std::vector<CharacterFist> characters;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view entry = text.substr(0, end);
        // A final entry without a ';' is still read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t space = entry.find(' ');
        // The space must stand at an even offset from 2 to 8, giving 1 to 4 bytes. In "82a0 1 0.5"
        // it stands at 4, giving two bytes.
        if (space == std::string_view::npos || space == 0 || space % 2 != 0 || space > 8) continue;
        CharacterFist character;
        bool bytesRead = true;
        for (std::size_t i = 0; i < space; i += 2) {
            unsigned value = 0;
            const auto [p, error] = std::from_chars(entry.data() + i, entry.data() + i + 2, value, 16);
            // A bad hex pair only marks the entry as unread and the loop goes on. The entry is
            // then dropped as a whole below.
            if (error != std::errc() || p != entry.data() + i + 2) bytesRead = false;
            character.Character.push_back(static_cast<char>(value));
        }
        // ReadNumber skips the space itself before the count.
        std::size_t at = space;
        if (!bytesRead || !ReadNumber(entry, at, character.Keyed) || !ReadNumber(entry, at, character.RmsUnits) ||
            character.Keyed < 0 || !std::isfinite(character.RmsUnits)) {
            continue;
        }
        characters.push_back(std::move(character));
    }
    return characters;
}

}  // namespace rivek
