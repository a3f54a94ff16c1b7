// SPDX-License-Identifier: GPL-3.0-or-later
// A result view and score labels that record what the scoring writes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checking/scoring.h"

namespace rivek::testing {

// Defaulted equality compares text and colour, so tests can compare whole segment vectors.
struct Segment {
    std::string text;
    Rgb colour;
    friend bool operator==(const Segment&, const Segment&) = default;
};

class RecordingView : public ResultView {
public:
    // Counts the clear and drops the segments, so segments hold only what followed the last clear.
    void Clear() override {
        ++clears;
        segments.clear();
    }
    // Copies the text, since its view need not outlive the call.
    void AppendBold(std::string_view text, Rgb colour) override { segments.push_back({std::string(text), colour}); }

    int clears = 0;
    std::vector<Segment> segments;
};

class RecordingLabels : public ScoreLabels {
public:
    // Keeps every write in order, repeated writes to one label included.
    void SetLabelText(ScoreLabel label, std::string_view text) override { writes.emplace_back(label, std::string(text)); }

    std::vector<std::pair<ScoreLabel, std::string>> writes;
};

}  // namespace rivek::testing
