// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/scoring.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace rivek {
namespace {

// Label prefixes in code page 932: 誤字：, 脱字：, 減点：.
constexpr std::string_view kWrongPrefix = "\x8C\xEB\x8E\x9A\x81\x46";
constexpr std::string_view kMissingPrefix = "\x92\x45\x8E\x9A\x81\x46";
constexpr std::string_view kPenaltyPrefix = "\x8C\xB8\x93\x5F\x81\x46";
constexpr std::string_view kTrialPrefix = "No.";

// The counters only grow; at the top of their range they stay there instead
// of wrapping round to negative numbers.
std::int32_t SaturatingAdd(std::int32_t total, std::int64_t amount) {
    const std::int64_t sum = std::int64_t{total} + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The penalty is computed in 64 bits, where 3 × WrongTotal + MissingTotal
// always fits, so the label shows exactly what the other two labels add to.
std::int64_t Penalty(const DrillCounters& counters) {
    return 3 * std::int64_t{counters.WrongTotal} + std::int64_t{counters.MissingTotal};
}

}  // namespace

std::string LabelText(ScoreLabel label, const DrillCounters& counters) {
    std::string text;
    switch (label) {
        case ScoreLabel::Wrong:
            text = kWrongPrefix;
            text += std::to_string(counters.WrongTotal);
            break;
        case ScoreLabel::Missing:
            text = kMissingPrefix;
            text += std::to_string(counters.MissingTotal);
            break;
        case ScoreLabel::Penalty:
            text = kPenaltyPrefix;
            text += std::to_string(Penalty(counters));
            break;
        case ScoreLabel::TrialNo:
            text = kTrialPrefix;
            text += std::to_string(counters.TrialNo);
            break;
    }
    return text;
}

Rgb ColourOf(SegmentKind kind) {
    switch (kind) {
        case SegmentKind::Right: return kBlack;
        case SegmentKind::Wrong: return kRed;
        case SegmentKind::Missing: return kBlue;
    }
    return kBlack;
}

std::optional<TrialScore> prn(DrillCounters& counters, ResultView& view, ScoreLabels& labels, std::string_view sent,
                              std::string_view typed) {
    // The first Enter of a drill answers no group: it only starts counting.
    if (counters.TrialNo == 0) {
        counters.TrialNo = 1;
        return std::nullopt;
    }

    TrialScore score = Score(sent, typed);
    view.Clear();
    view.AppendBold(score.Alignment.SentDisplay + "\r\n", kBlack);
    for (const CorrectionSegment& segment : score.Correction) view.AppendBold(segment.Text, ColourOf(segment.Kind));

    counters.TrialNo = SaturatingAdd(counters.TrialNo, 1);
    counters.WrongTotal = SaturatingAdd(counters.WrongTotal, score.WrongCount);
    counters.MissingTotal = SaturatingAdd(counters.MissingTotal, score.MissingCount);
    for (const ScoreLabel label : {ScoreLabel::Wrong, ScoreLabel::Missing, ScoreLabel::Penalty, ScoreLabel::TrialNo}) {
        labels.SetLabelText(label, LabelText(label, counters));
    }
    return score;
}

}  // namespace rivek
