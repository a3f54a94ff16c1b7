// SPDX-License-Identifier: GPL-3.0-or-later
// The Callsign Ladder: its points against the formula its header gives,
// the speed's steps and limits, the replay, the summary, the draw of its
// calls, and its score against a recomputation of the test's own on 100
// random runs.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "contest/contest_test_support.h"
#include "contest/ladder.h"
#include "material/callsign_generator.h"
#include "platform/random_source.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

using testing::TestCalls;

// P(S, L) = floor((S * L + 5) / 10); half of it after a replay; worked out
// by hand for each row.
TEST(LadderTest, PointsFollowTheFormula) {
    struct Row {
        std::int32_t speed;
        std::int32_t length;
        bool heardAgain;
        std::int32_t points;
    };
    // Worked: speed 125 and length 5 give 125*5+5 = 630, so 63 points, and after a replay 63/2
    // truncates to 31. The speed is clamped first: 10 counts as 30 (155/10 = 15), 400 as 300
    // (1505/10 = 150); a length of 0 leaves 5/10 = 0.
    const Row rows[] = {
        {100, 6, false, 60},   // 605 / 10
        {100, 6, true, 30},
        {200, 6, false, 120},
        {125, 5, false, 63},   // 630 / 10: the half rounds up
        {125, 5, true, 31},    // 63 / 2
        {30, 3, false, 9},     // 95 / 10
        {33, 3, false, 10},    // 104 / 10
        {300, 15, false, 450},
        {300, 15, true, 225},
        {57, 4, false, 23},    // 233 / 10
        {57, 4, true, 11},
        {10, 5, false, 15},    // a speed below the range counts as 30
        {400, 5, false, 150},  // and one above it as 300
        {100, 0, false, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LadderPoints(row.speed, row.length, row.heardAgain), row.points)
            << row.speed << " " << row.length << " " << row.heardAgain;
    }
}

// With a start of 50 and a step of 15 the run climbs 50, 65, 80 on two rights, falls to 65, 50, 35
// on three wrongs, then goes 50, 35 and 50; the last right leaves 50 set for a call that never
// comes.
TEST(LadderTest, TheSpeedStepsUpWhenRightAndDownWhenWrong) {
    LadderSettings settings;
    settings.Calls = 8;
    settings.StartSpeedCpm = 50;
    settings.StepCpm = 15;
    LadderRun run(settings, TestCalls());
    ASSERT_EQ(run.Calls().size(), 8u);
    // right, right, wrong, wrong, wrong, right (40 + 15), wrong, right
    const bool answers[] = {true, true, false, false, false, true, false, true};
    const std::int32_t speeds[] = {50, 65, 80, 65, 50, 35, 50, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(run.SpeedCpm(), speeds[i]) << i;
        // Typing "X" makes these answers wrong, and each recorded answer keeps the speed its call
        // was sent at, not the one after the step.
        const LadderAnswer& answer = run.Answer(answers[i] ? run.Current() : "X");
        EXPECT_EQ(answer.Right, answers[i]);
        EXPECT_EQ(answer.SpeedCpm, speeds[i]);
    }
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.SpeedCpm(), 50);
}

// The settings object is reused, so the slow run keeps the step of 50: 40 - 50 stops at the floor
// of 30, while 290 + 50 is held at the ceiling of 300 on each right answer.
TEST(LadderTest, TheSpeedStaysInTheFieldsRange) {
    LadderSettings settings;
    settings.Calls = 6;
    settings.StartSpeedCpm = 290;
    settings.StepCpm = 50;
    LadderRun fast(settings, TestCalls());
    fast.Answer(fast.Current());
    EXPECT_EQ(fast.SpeedCpm(), 300);
    fast.Answer(fast.Current());
    EXPECT_EQ(fast.SpeedCpm(), 300);
    settings.StartSpeedCpm = 40;
    LadderRun slow(settings, TestCalls());
    slow.Answer("");
    EXPECT_EQ(slow.SpeedCpm(), 30);
    // Settings outside their ranges come into them.
    const LadderSettings limited = LimitedToRanges(LadderSettings{0, 1000, 0, 3});
    EXPECT_EQ(limited, (LadderSettings{1, 300, 1, 3}));
    EXPECT_EQ(LimitedToRanges(LadderSettings{9999, 5, 99, 0}), (LadderSettings{kMaxLadderCalls, 30, kMaxLadderStepCpm, 0}));
}

// A fresh run per row, since HeardAgain counts add up within a run. Only case and surrounding
// spaces are forgiven; the default settings send this six-character call at 100, so 60 points,
// halved to 30 by any number of replays, and Answer keeps the text exactly as typed.
TEST(LadderTest, AnAnswerIsRightWhenItIsTheCall) {
    struct Row {
        const char* name;
        const char* typed;
        std::int32_t replays;
        bool right;
        std::int32_t points;  // of a call of 6 at 100
    };
    const Row rows[] = {
        {"the call", "DL1ABC", 0, true, 60},
        {"lower case, spaces around", "  dl1abc ", 0, true, 60},
        {"heard again once", "DL1ABC", 1, true, 30},
        {"heard again three times: still half", "DL1ABC", 3, true, 30},
        {"a character wrong", "DL1ABD", 0, false, 0},
        {"a character missing", "DL1AB", 0, false, 0},
        {"a space inside", "DL1 ABC", 0, false, 0},
        {"nothing", "", 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto calls = std::make_shared<ItemList>();
        calls->Add("DL1ABC");
        LadderSettings settings;
        settings.Calls = 1;
        LadderRun run(settings, calls);
        ASSERT_EQ(run.Current(), "DL1ABC");
        for (std::int32_t r = 0; r < row.replays; ++r) run.HeardAgain();
        const LadderAnswer& answer = run.Answer(row.typed);
        EXPECT_EQ(answer.Right, row.right);
        EXPECT_EQ(answer.Points, row.points);
        EXPECT_EQ(answer.Replays, row.replays);
        EXPECT_EQ(answer.Answer, row.typed);
    }
}

// The run draws the call order, so the test records it, and Missed must list the wrong calls in
// that order. With one right answer, top speed and points are those of that answer alone. Broken
// counts the characters the answers got wrong or dropped: R in K3LR typed K3LB, U in G4BUO typed
// G4BO.
TEST(LadderTest, TheSummaryNamesWhatWasMissedAndWhatBroke) {
    auto calls = std::make_shared<ItemList>();
    for (const char* call : {"DL1ABC", "K3LR", "G4BUO"}) calls->Add(call);
    LadderSettings settings;
    settings.Calls = 3;
    settings.StartSpeedCpm = 100;
    settings.StepCpm = 10;
    LadderRun run(settings, calls);
    std::map<std::string, std::string> typed = {{"DL1ABC", "DL1ABC"}, {"K3LR", "K3LB"}, {"G4BUO", "G4BO"}};
    std::vector<std::string> order;
    while (!run.Finished()) {
        order.push_back(run.Current());
        run.Answer(typed[run.Current()]);
    }
    const LadderSummary summary = run.Summary();
    EXPECT_EQ(summary.Answered, 3);
    EXPECT_EQ(summary.Right, 1);
    EXPECT_EQ(summary.StartSpeedCpm, 100);
    std::vector<std::string> missed;
    for (const std::string& call : order) {
        if (call != "DL1ABC") missed.push_back(call);
    }
    EXPECT_EQ(summary.Missed, missed);
    // DL1ABC was right at whatever speed its turn came.
    const auto right = std::find_if(run.Answers().begin(), run.Answers().end(),
                                    [](const LadderAnswer& a) { return a.Right; });
    EXPECT_EQ(summary.TopSpeedCpm, right->SpeedCpm);
    EXPECT_EQ(summary.Points, LadderPoints(right->SpeedCpm, 6, false));
    EXPECT_EQ(summary.Broken, (std::vector<BrokenCharacter>{{"R", 1}, {"U", 1}}));
}

// The default run draws 50 calls; the same seed gives the same list, all distinct, and another
// seed a different one. From a three-call list the run takes just the two without '/', fewer than
// it asks for.
TEST(LadderTest, ARunDrawsDifferentCallsForItsSeed) {
    const std::shared_ptr<const ItemList> calls = GeneratedCallList(2000);
    LadderSettings settings;
    settings.Seed = 42;
    const LadderRun a(settings, calls);
    const LadderRun b(settings, calls);
    ASSERT_EQ(a.Calls().size(), 50u);
    EXPECT_EQ(a.Calls(), b.Calls());
    EXPECT_EQ(std::set<std::string>(a.Calls().begin(), a.Calls().end()).size(), 50u);
    settings.Seed = 43;
    EXPECT_NE(LadderRun(settings, calls).Calls(), a.Calls());
    // A short list gives what it has; calls with '/' are not sent.
    auto few = std::make_shared<ItemList>();
    for (const char* call : {"DL1ABC", "F/DL1ABC", "K3LR"}) few->Add(call);
    const LadderRun short_(settings, few);
    EXPECT_EQ(std::set<std::string>(short_.Calls().begin(), short_.Calls().end()),
              (std::set<std::string>{"DL1ABC", "K3LR"}));
}

// 100 random runs, answered at random (right, wrong, heard again): the
// points, top speed and calls missed, recomputed here straight from the
// rules as the header states them.
TEST(LadderTest, ScoringEqualsARecomputationOnRandomRuns) {
    // Settings, replays and right or wrong are drawn per run and per call, and a wrong answer
    // overwrites one character with '?'. The reference keeps its own speed with the same clamps
    // and integer rounding, and the speed is compared before each answer, so a drift shows at the
    // call where it starts.
    const std::shared_ptr<const ItemList> calls = GeneratedCallList(5000);
    RandomSource random(2024);
    for (std::uint32_t run = 0; run < 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        LadderSettings settings;
        settings.Seed = run;
        settings.Calls = 1 + random.Draw(60);
        settings.StartSpeedCpm = 30 + random.Draw(271);
        settings.StepCpm = 1 + random.Draw(50);
        LadderRun ladder(settings, calls);
        std::int64_t points = 0;
        std::int32_t speed = settings.StartSpeedCpm;
        std::int32_t top = 0;
        std::vector<std::string> missed;
        while (!ladder.Finished()) {
            const std::string call = ladder.Current();
            ASSERT_EQ(ladder.SpeedCpm(), speed);
            const std::int32_t replays = random.Draw(4) == 0 ? 1 + random.Draw(3) : 0;
            for (std::int32_t r = 0; r < replays; ++r) ladder.HeardAgain();
            std::string typed = call;
            const bool right = random.Draw(3) != 0;
            if (!right) typed[static_cast<std::size_t>(random.Draw(static_cast<std::int32_t>(call.size())))] = '?';
            ladder.Answer(typed);
            if (right) {
                const std::int32_t full = (speed * static_cast<std::int32_t>(call.size()) + 5) / 10;
                points += replays > 0 ? full / 2 : full;
                top = std::max(top, speed);
                speed = std::min(300, speed + settings.StepCpm);
            } else {
                missed.push_back(call);
                speed = std::max(30, speed - settings.StepCpm);
            }
        }
        const LadderSummary summary = ladder.Summary();
        EXPECT_EQ(summary.Points, points);
        EXPECT_EQ(summary.TopSpeedCpm, top);
        EXPECT_EQ(summary.Missed, missed);
        // SummarizeLadder rebuilds the summary from the start speed and the answers alone, and
        // must agree with the run's own.
        EXPECT_EQ(summary, SummarizeLadder(settings.StartSpeedCpm, ladder.Answers()));
    }
}

// The road plans the speeds as if every answer were right: 250, 270, 290, then 310 held at 300 for
// the rest.
TEST(LadderTest, TheRoadGoesAStepFasterEachCall) {
    LadderSettings settings;
    settings.Calls = 6;
    settings.StartSpeedCpm = 250;
    settings.StepCpm = 20;
    EXPECT_EQ(LadderRoadSpeeds(settings), (std::vector<std::int32_t>{250, 270, 290, 300, 300, 300}));
}

// A ladder's call sounds as the drill sends a text at its speed: the image
// of the call's timing list.
TEST(LadderTest, ACallSoundsAtItsSpeed) {
    // The ladder's wave must equal the one built from a fresh code table, a timing list with word
    // gaps and BuildWave; the numbers 150 and 700 go in opposite orders to the two builders.
    WaveStream ladder;
    BuildLadderWave(ladder, "K3LR", 150, 700, WaveOptions{}, 0);
    CodeTable table;
    ResetCodeTable(table);
    TimingList timing;
    BuildTiming(timing, table, "K3LR", TimingOptions{.WordGaps = true});
    WaveStream expected;
    BuildWave(expected, timing.Durations(), 700, 150);
    EXPECT_EQ(ladder, expected);
}

}  // namespace
}  // namespace rivek
