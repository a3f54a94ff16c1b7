// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ladder_road.h"

#include <string>
#include <vector>

#include "contest/call_lists.h"
#include "contest/ladder.h"
#include "tools/tool_common.h"

namespace rivek::tool {

// Only the kind is compared, so a step after a colon does not change the answer;
// PlanLadderForTheRoad reads that step from the raw material text.
bool IsLadderMaterial(const MaterialId& material) { return material.Kind == "ladder"; }

std::variant<PracticePlan, int> PlanLadderForTheRoad(std::string_view material, PracticeAudioSettings settings,
                                                     std::optional<std::int32_t> calls, std::uint32_t seed) {
    // The --speed setting becomes the first call's speed, and the same seed both draws the calls
    // here and seeds the sound below.
    LadderSettings ladder;
    ladder.Seed = seed;
    ladder.StartSpeedCpm = settings.SpeedParis;
    // Only the text after the first colon is the step: "ladder:15" gives 15, while "ladder:0" or
    // "ladder:x" is refused. Without a colon, StepCpm keeps LadderSettings' own value.
    if (const std::size_t colon = material.find(':'); colon != std::string_view::npos) {
        const auto step = NumberInRange(material.substr(colon + 1), 1, kMaxLadderStepCpm);
        if (!step) {
            PrintError("drill", "the ladder's step must be a whole number from 1 to " +
                                    std::to_string(kMaxLadderStepCpm) + ": ladder:STEP, not '" +
                                    std::string(material) + "'");
            return kExitUsage;
        }
        ladder.StepCpm = static_cast<std::int32_t>(*step);
    }
    // Without --groups, ladder.Calls keeps its default; only an upper bound is checked here.
    if (calls) {
        if (*calls > kMaxLadderCalls) {
            PrintError("drill", "a ladder has at most " + std::to_string(kMaxLadderCalls) + " calls, not " +
                                    std::to_string(*calls) + " (--groups)");
            return kExitUsage;
        }
        ladder.Calls = *calls;
    }
    const LadderRun run(ladder, ContestCalls());
    const std::vector<std::int32_t> speeds = LadderRoadSpeeds(run.Settings());
    // The road's speeds are cut to the number of calls the run drew, so LadderRoadSpeeds must give
    // at least that many.
    std::vector<std::int32_t> used(speeds.begin(), speeds.begin() + static_cast<std::ptrdiff_t>(run.Calls().size()));
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < run.Calls().size(); ++i) {
        const auto length = static_cast<std::int32_t>(run.Calls()[i].size());
        notes.push_back("(speed " + std::to_string(used[i]) + ", " +
                        std::to_string(LadderPoints(used[i], length, false)) + " points)");
    }
    // `settings` is a copy, so setting its seed here leaves the caller's settings as they were.
    settings.SoundSeed = seed;
    return PlanPracticeTexts(run.Calls(), std::move(used), true, settings, std::move(notes));
}

}  // namespace rivek::tool
