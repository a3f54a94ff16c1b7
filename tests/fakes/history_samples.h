// SPDX-License-Identifier: GPL-3.0-or-later
// Trials for the history's tests: made from real scorings of a sent group
// and an answer, and random histories of many drills, pools and days.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "checking/trial_score.h"
#include "history/material_id.h"
#include "history/trial_record.h"

namespace rivek::testing {

// A trial scored as the drill scores it, of random groups from `pool`.
inline TrialRecord ScoredRecord(std::string sent, std::string answer, std::int64_t drill = 1,
                                std::int32_t day = 20'000, std::int32_t speed = 100,
                                std::string pool = "KMURES") {
    TrialRecord record;
    record.WhenMs = std::int64_t{day} * 86'400'000 + 12 * 3'600'000;
    record.Day = day;
    record.DrillId = drill;
    record.WorkingFolder = "/home/learner";
    record.Material = RandomGroupsId(pool).Text();
    record.PitchHz = 800;
    record.SpeedCpm = speed;
    record.GroupLength = static_cast<std::int32_t>(sent.size());
    SetScoring(record, Score(sent, answer));
    record.Sent = std::move(sent);
    record.Answer = std::move(answer);
    return record;
}

// A random history: groups from a few pools (a space in one of them, kana
// and digits in others), answers with the usual slips (a wrong character,
// a missing one, an extra one, lower case, a kana key, a kanji), over a
// few days, speeds and drills, with replays now and then.
// A trial of sending: `sent` keyed back and read as `read`, with a fist
// whose every figure is exact in the history's text forms (tenths of a ms,
// a few decimals), so that a trial read back equals the one recorded.
inline TrialRecord SendingRecord(std::string sent, std::string read, std::int64_t drill = 1,
                                 std::int32_t day = 20'000, SendingDrillMode mode = SendingDrillMode::Echo, double spread = 0.25) {
    TrialRecord record = ScoredRecord(std::move(sent), std::move(read), drill, day);
    record.Material = "words:500";
    SendingFacts facts;
    facts.Mode = mode;
    facts.SpeedReadParis = 96.5;
    facts.DashDotRatio = 3.25;
    facts.Dots = {12, 0.125, spread};
    facts.Dashes = {8, 0.5, 2 * spread};
    facts.ElementGaps = {15, -0.0625, spread};
    facts.LetterGaps = {4, -0.5, 1};
    facts.WordGaps = {};
    for (const char c : record.Answer) {
        if (c != ' ') facts.Characters.push_back({std::string(1, c), 1, spread, 0, 0});
    }
    facts.DurationsMs = {500, 60, 60, 180, 180, 60.5};
    record.Sending = std::move(facts);
    return record;
}

// A run against the clock as the window records it: a ladder of three
// calls (one wrong, one heard again) or a pile-up of three contacts, a
// busted call among them; fields with a tab, a line end and a backslash
// so that their escapes are read back.
inline TrialRecord ContestRunRecord(ContestDrill drill, std::int64_t whenMs, std::int32_t day = 20'000,
                                    std::int64_t points = 120, std::int32_t startSpeed = 100) {
    TrialRecord record;
    record.WhenMs = whenMs;
    record.Day = day;
    record.DrillId = 7;
    ContestRunFacts run;
    run.Drill = drill;
    run.StartSpeedCpm = startSpeed;
    run.Points = points;
    run.DurationMs = 95'000;
    if (drill == ContestDrill::Ladder) {
        run.TopSpeedCpm = startSpeed + 10;
        run.Calls = 3;
        run.Right = 2;
        run.Items = {{.Call = "JA1ABC", .Copied = "ja1abc", .SpeedCpm = startSpeed, .Points = 60, .Mark = 1},
                     {.Call = "DL2XYZ", .Copied = "DL2X\tZ\n", .SpeedCpm = startSpeed + 10, .Mark = 0},
                     {.Call = "K1AB", .Copied = "K1AB", .SpeedCpm = startSpeed, .Replays = 1, .Points = 20,
                      .Mark = 1}};
    } else {
        run.Style = "wpx";
        run.TopSpeedCpm = startSpeed;
        run.Calls = 3;
        run.Right = 1;
        run.BustedCalls = 1;
        run.Duplicates = 1;
        run.RatePerHour = 18;
        run.Items = {{.Call = "JA1ABC", .Copied = "JA1ABC", .Points = 1, .TimeMs = whenMs - 60'000,
                      .ExchangeSent = "599 001", .ExchangeReceived = "599 012", .TrueExchange = "599 012"},
                     {.Call = "DL2XYC", .Copied = "DL2XYZ", .Points = -1, .TimeMs = whenMs - 30'000,
                      .ExchangeSent = "599 002", .ExchangeReceived = "5NN\t7", .TrueExchange = "599 007", .Mark = 1},
                     {.Call = "JA1ABC", .TimeMs = whenMs, .ExchangeSent = "599 003", .ExchangeReceived = "599 012",
                      .Mark = 4}};
    }
    record.ContestRun = std::move(run);
    return record;
}

class HistoryMaker {
public:
    // With `band`, every third trial was sent on the air: conditions and a
    // signal for each character, drawn apart from the rest, so that the
    // trials are otherwise those of the seed without it.
    explicit HistoryMaker(std::uint32_t seed, bool band = false)
        : random_(seed), timing_(seed ^ 0x5eedu), air_(seed), band_(band) {}

    TrialRecord Next() {
        static const std::string kPools[] = {"KM", "KMURES", "ABCDEFGHIJ", "0123456789", "\xB1\xB2\xB3\xB4", "KMR5?"};
        static const std::int32_t kSpeeds[] = {60, 80, 100, 120};
        if (Pick(40) == 0) ++drill_;
        if (Pick(200) == 0) ++day_;
        const std::string& pool = kPools[Pick(std::size(kPools))];
        std::string sent;
        const std::size_t length = 1 + Pick(8);
        for (std::size_t k = 0; k < length; ++k) sent.push_back(pool[Pick(pool.size())]);
        std::string answer;
        for (const char c : sent) {
            switch (Pick(12)) {
                case 0: answer.push_back(pool[Pick(pool.size())]); break;
                case 1: break;
                case 2: answer.push_back(c); answer.push_back(pool[Pick(pool.size())]); break;
                case 3: answer.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c)); break;
                case 4: answer.push_back(c == '1' ? '\xC7' : c); break;
                case 5: answer += Pick(4) == 0 ? "\x8A\xBF" : std::string(1, c); break;
                default: answer.push_back(c); break;
            }
        }
        TrialRecord record = ScoredRecord(sent, answer, drill_, day_, kSpeeds[Pick(std::size(kSpeeds))], pool);
        record.WhenMs += static_cast<std::int64_t>(++count_) * 1000;
        record.Numerals = Pick(5) == 0 ? NumeralForm::Abbreviated : NumeralForm::Standard;
        record.Replays = Pick(6) == 0 ? static_cast<std::int32_t>(1 + Pick(3)) : 0;
        record.PitchHz = 600 + static_cast<std::int32_t>(Pick(5)) * 50;
        // Most characters typed right are timed, as the drill times them
        // (a group heard again is not); the times come from a generator of
        // their own, so the trials are otherwise those of the seed.
        if (record.Replays == 0) {
            for (std::size_t k = 0; k < record.Outcomes.size(); ++k) {
                if (record.Outcomes[k].Result != CharResult::Right || Timing(5) == 0) continue;
                record.Recognition.push_back({static_cast<std::int32_t>(k),
                                              static_cast<std::int32_t>(Timing(1500)) - 50,
                                              static_cast<std::int32_t>(Timing(4))});
            }
        }
        if (band_ && count_ % 3 == 0) {
            record.Band = "snr=3 bandwidth=250 qsb=0.2 depth=20 flutter=0 qrn=0 qrm=0 jitter=0 weight=3 bug=0";
            record.BandwidthHz = 250;
            record.SnrReferenceHz = 500;
            for (const CharOutcome& outcome : record.Outcomes) {
                CharacterSignal signal;
                if (outcome.Result != CharResult::Extra) {
                    // In tenths of a dB, as the history keeps them.
                    const auto fading = -static_cast<std::int32_t>(air_() % 200);
                    signal.FadingDb = fading / 10.0;
                    if (air_() % 4 != 0) signal.SnrDb = (30 + fading + static_cast<std::int32_t>(air_() % 300)) / 10.0;
                }
                record.Signals.push_back(signal);
            }
        }
        return record;
    }
    std::int64_t Drill() const { return drill_; }

private:
    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }
    std::size_t Timing(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(timing_);
    }
    std::mt19937 random_;
    std::mt19937 timing_;
    std::mt19937 air_;
    bool band_ = false;
    std::int64_t drill_ = 1;
    std::int32_t day_ = 20'400;
    std::int64_t count_ = 0;
};

}  // namespace rivek::testing
