// SPDX-License-Identifier: GPL-3.0-or-later
// The score of one trial, as a value: the alignment of the answer with the
// sent group, the correction line it gives, the trial's counts and the
// outcome of each character. The window draws it (prn), rivek-tool prints
// it and the history keeps it; none of them walks the alignment again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checking/alignment.h"
#include "checking/char_outcome.h"

namespace rivek {

// What a segment of the correction line shows, and so its colour.
enum class SegmentKind : std::uint8_t {
    Right,    // a pair of equal folded bytes, shown as sent (black)
    Wrong,    // a differing pair or a run of extra bytes, shown as typed (red)
    Missing,  // a run of sent bytes not typed, shown as sent (blue)
};

struct CorrectionSegment {
    // Code page 932, as shown: a byte of a double-byte character whose
    // other byte falls outside the segment is the geta mark 〓 (81 AC).
    std::string Text;
    SegmentKind Kind = SegmentKind::Right;

    friend bool operator==(const CorrectionSegment&, const CorrectionSegment&) = default;
};

struct TrialScore {
    AnswerAlignment Alignment;

    // Line 2 of the result box, in order: each pair a segment of its own,
    // each run of missing or extra bytes one segment. Usually it begins
    // with the Right space that pairs the two leading spaces. Line 1 is
    // Alignment.SentDisplay.
    std::vector<CorrectionSegment> Correction;

    // Extra typed bytes plus differing pairs, and sent bytes not typed. The
    // penalty, 3 × WrongCount + MissingCount, is Alignment.EndCost.
    std::int32_t WrongCount = 0;
    std::int32_t MissingCount = 0;

    // The characters' outcomes as char_outcome.h describes them, in the
    // order of the correction line: sent characters in sending order, each
    // extra character where it was typed. Their counts add up to the two
    // above. The space that the check puts before both texts is no sent
    // character: its outcome is left out when it was answered by the
    // answer's leading space (always, for groups without spaces), and
    // otherwise kept with Sent " " so that the counts still add up.
    std::vector<CharOutcome> Outcomes;

    // For each entry of Outcomes, the bytes of the answer that answered it:
    // the positions (from 0, in the answer as typed) of every byte of the
    // typed characters its Typed names, in order, so that Typed is those
    // bytes of the answer, upper-cased. The space the check puts before
    // the answer is no byte of it: an outcome it answered names it in
    // Typed but lists no position for it. Empty for Missing.
    std::vector<std::vector<std::int32_t>> TypedBytes;
};

// Aligns the answer `typed` with the group `sent` (AlignAnswer) and reads
// everything off the alignment in one walk of its path. Pure: no state, no
// side effects. Any bytes, any lengths within AlignmentFits; throws
// std::length_error beyond.
TrialScore Score(std::string_view sent, std::string_view typed);

}  // namespace rivek
