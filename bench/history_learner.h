// SPDX-License-Identifier: GPL-3.0-or-later
// A learner's history for the benchmarks: years of drills through the
// Koch lessons, generated the same way for every benchmark that needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "checking/trial_score.h"
#include "history/material_id.h"
#include "history/trial_record.h"
#include "storage/sqlite_history_store.h"

namespace rivek {

// The Koch order; lesson n draws from its first n + 1 characters.
inline constexpr std::string_view kKochOrder = "KMURESNAPTLWI.JZFOY,VG5Q9H38B?47C1D60X";

// A learner's years: drills of 50 groups of 5 to 8 characters, a few
// hundred groups a day, climbing the Koch lessons at a few speeds, about
// one character in ten missed, mistaken or typed in excess; each
// character typed right timed.
class Learner {
public:
    TrialRecord Next() {
        if (count_ % 50 == 0) ++drill_;
        if (count_ % 400 == 0) ++day_;
        if (count_ % 25'000 == 0 && lesson_ < kKochOrder.size() - 1) ++lesson_;
        ++count_;
        const std::string pool(kKochOrder.substr(0, lesson_ + 1));
        std::string sent;
        const std::size_t length = 5 + Pick(4);
        for (std::size_t k = 0; k < length; ++k) sent.push_back(pool[Pick(pool.size())]);
        std::string answer;
        for (const char c : sent) {
            switch (Pick(30)) {
                case 0: answer.push_back(pool[Pick(pool.size())]); break;
                case 1: break;
                case 2: answer.push_back(c); answer.push_back(pool[Pick(pool.size())]); break;
                default: answer.push_back(c); break;
            }
        }
        TrialRecord trial;
        trial.WhenMs = 1'700'000'000'000 + count_ * 6'000;
        trial.Day = day_;
        trial.DrillId = drill_;
        trial.WorkingFolder = "/home/learner/morse";
        trial.Material = RandomGroupsId(pool).Text();
        trial.PitchHz = 700;
        trial.SpeedCpm = static_cast<std::int32_t>(60 + 20 * Pick(4));
        trial.GroupLength = static_cast<std::int32_t>(length);
        SetScoring(trial, Score(sent, answer));
        trial.Sent = std::move(sent);
        trial.Answer = std::move(answer);
        trial.Replays = Pick(10) == 0 ? 1 : 0;
        // Each character typed right is timed, as the drill times it (not
        // a group heard again): 100 ms to 1.5 s, a few copied behind. From
        // a generator of its own, so that the trials are otherwise the same.
        if (trial.Replays == 0) {
            for (std::size_t k = 0; k < trial.Outcomes.size(); ++k) {
                if (trial.Outcomes[k].Result != CharResult::Right) continue;
                trial.Recognition.push_back({static_cast<std::int32_t>(k), static_cast<std::int32_t>(100 + Timing(1400)),
                                             static_cast<std::int32_t>(Timing(4) == 0 ? 1 : 0)});
            }
        }
        return trial;
    }
    std::int64_t Drill() const { return drill_; }
    // The material of the lesson now: random groups from its pool.
    std::string Lesson() const { return RandomGroupsId(kKochOrder.substr(0, lesson_ + 1)).Text(); }

private:
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    std::size_t Timing(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(timing_);
    }
    std::mt19937 random_{2026};
    std::mt19937 timing_{2027};
    std::int64_t count_ = 0;
    std::int64_t drill_ = 0;
    std::int32_t day_ = 19'000;
    std::size_t lesson_ = 1;
};

// Records `trials` of the learner's trials into `file` through the store,
// unless the file exists already: then the learner only steps through them,
// so that its drill and lesson are those of the file's newest trial.
inline void FillHistory(const std::filesystem::path& file, std::int64_t trials, Learner& learner) {
    const bool exists = std::filesystem::exists(file);
    SqliteHistoryStore store(file);
    for (std::int64_t k = 0; k < trials; ++k) {
        TrialRecord trial = learner.Next();
        if (exists) continue;
        store.Record(std::move(trial));
        if (k % 50'000 == 49'999) store.Flush();  // keep the queue short
    }
}

}  // namespace rivek
