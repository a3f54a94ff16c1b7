// SPDX-License-Identifier: GPL-3.0-or-later
// What a trial of sending keeps beside a copied trial's record: the drill
// it was, the fist's score (decoding/fist_score.h) and the keying itself,
// so that a later Rivek can decode it again. A TrialRecord carrying these
// (TrialRecord::Sending) is a trial of sending: its Sent is the item (empty
// in free sending), its Answer what Rivek decoded, its outcomes and counts
// the check of the one against the other. The history keeps such trials
// apart from the copied ones, whose statistics they never enter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/fist_score.h"

namespace rivek {

enum class SendingDrillMode : std::uint8_t {
    Echo = 0,            // hear the item, send it back
    SendWhatYouSee = 1,  // read the item, send it
    Free = 2,            // send anything
};

struct SendingFacts {
    SendingDrillMode Mode = SendingDrillMode::Echo;
    // [PARIS chars/min] The speed read, and the dash/dot ratio
    // (FistScore::SpeedParis, ::DashDotRatio).
    double SpeedReadParis = 0;
    double DashDotRatio = 0;
    TimingSpread Dots;
    TimingSpread Dashes;
    TimingSpread ElementGaps;
    TimingSpread LetterGaps;
    TimingSpread WordGaps;
    // Each character keyed: how often, and the spread of its elements
    // (CharacterFist's Character, Keyed and RmsUnits; code page 932).
    std::vector<CharacterFist> Characters;
    // The keying as a decoder reads it [ms]: the lead-in gap, each
    // key-down and the gap after it, the last key-down (rivek-tool
    // decode's input).
    std::vector<double> DurationsMs;

    friend bool operator==(const SendingFacts&, const SendingFacts&) = default;
};

// The facts of a fist's score.
SendingFacts FactsOf(SendingDrillMode mode, const FistScore& fist, std::vector<double> durationsMs);

// The durations as text: milliseconds with one decimal, one space between
// ("40.5 60 60.2 ..."), as rivek-tool decode reads them; and back. A text
// that is not such a list reads as nothing.
std::string DurationsText(const std::vector<double>& durationsMs);
std::vector<double> DurationsFromText(std::string_view text);

// The five spreads (dots, dashes, gaps inside characters, letter gaps,
// word gaps) as text, "count mean rms" each, one space between; and back
// into `facts`, leaving them at 0 when the text does not read.
std::string SpreadsText(const SendingFacts& facts);
void SpreadsFromText(std::string_view text, SendingFacts& facts);

// Each character's timing as text ("41 3 0.215;82a0 1 0.5;": its bytes in
// hex, how often keyed, its spread), and back; an entry that does not read
// is passed over.
std::string CharacterTimingText(const std::vector<CharacterFist>& characters);
std::vector<CharacterFist> CharacterTimingFromText(std::string_view text);

}  // namespace rivek
