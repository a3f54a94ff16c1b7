// SPDX-License-Identifier: GPL-3.0-or-later
// The drills in sending mode: items sent back by a key are decoded and
// scored as an answer typed is, the session ends and adds up, free sending
// runs on. The key is a list of elements keyed from a text at a speed,
// each length spread by a seeded hand.
#include "drill/sending_drill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "checking/trial_score.h"
#include "fakes/recording_view.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "tone/keying_plan.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

using testing::RecordingLabels;
using testing::RecordingView;

// A sound fake that counts the plays, keeps the byte size of the last image and tracks whether a
// sound is playing. Stop clears only that flag.
class Speaker final : public SoundService {
public:
    void Play(const WaveStream& image) override {
        ++Plays;
        LastBytes = image.size();
        Playing = true;
    }
    void Stop() override { Playing = false; }
    int Plays = 0;
    std::size_t LastBytes = 0;
    bool Playing = false;
};

// Items given in turn, again from the first after the last.
class Items final : public Material {
public:
    explicit Items(std::vector<std::string> items, bool words = false) : items_(std::move(items)), words_(words) {}
    const MaterialId& Id() const override { return id_; }
    // Ignores the random source and the request and cycles by index modulo the count, so {"A",
    // "B"} gives A, B, A, ...
    std::string Next(RandomSource&, const DrawRequest&) override { return items_[next_++ % items_.size()]; }
    bool SendsWords() const override { return words_; }

private:
    MaterialId id_{"test", ""};
    std::vector<std::string> items_;
    bool words_;
    std::size_t next_ = 0;
};

// Extended signs are switched on after the reset so prosigns and extended characters can be both
// keyed and decoded.
CodeTable FullTable() {
    CodeTable table;
    ResetCodeTable(table);
    SetExtendedSigns(table, true);
    return table;
}

// `text` keyed from `fromUs` at `speedParis`: the elements, each key-down
// and gap spread by up to `spread` of itself (seeded).
std::vector<KeyedElement> Key(std::string_view text, std::int32_t speedParis, std::int64_t fromUs,
                              double spread = 0.1, std::uint32_t seed = 1) {
    TimingList list;
    BuildTiming(list, FullTable(), text, TimingOptions{true});
    // The planned durations alternate gap and key-down, starting with the lead-in gap before the
    // first element.
    const std::vector<double> durations = PlanDurationsMs(PlanKeying(list, 800, speedParis, WaveOptions{}));
    // A fixed seed gives the same hand on every call, so two calls with equal arguments give equal
    // elements.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> hand(1 - spread, 1 + spread);
    std::vector<KeyedElement> elements;
    double atMs = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        // The lead-in is not spread, so the first element starts exactly at fromUs plus the
        // planned lead-in, whatever the spread or seed.
        const double lengthMs = i == 0 ? durations[i] : durations[i] * hand(random);
        // Odd indices are key-downs and become elements. Even ones are gaps and only move the
        // clock on.
        if (i % 2 == 1) {
            KeyedElement element;
            element.KeyedStartUs = fromUs + static_cast<std::int64_t>(atMs * 1000);
            element.KeyedLengthUs = static_cast<std::int64_t>(lengthMs * 1000);
            elements.push_back(element);
        }
        atMs += lengthMs;
    }
    return elements;
}

std::int64_t EndOf(const std::vector<KeyedElement>& elements) {
    // The time the last key-down ends, or 0 when nothing was keyed.
    return elements.empty() ? 0 : elements.back().KeyedStartUs + elements.back().KeyedLengthUs;
}

// Wires the fakes into a drill and collects every trial reported through OnTrial. The constructor
// gives the drill its code table, material and setup before it is begun.
struct Rig {
    Speaker sound;
    RecordingView view;
    RecordingLabels labels;
    SendingDrill drill{sound, view, labels};
    std::vector<SendingTrial> trials;

    explicit Rig(SendingSetup setup, std::vector<std::string> items = {"PARIS"}, bool words = false) {
        drill.SetCodes(FullTable());
        drill.SetMaterial(std::make_unique<Items>(std::move(items), words));
        drill.SetSetup(setup);
        drill.OnTrial([this](const SendingTrial& trial) { trials.push_back(trial); });
    }
    // Keys `text` from `atUs`, then lets the silence pass in steps of 10 ms
    // until the trial ends or `quietMs` has passed; returns the end.
    std::int64_t SendBack(std::string_view text, std::int64_t atUs, double quietMs = 5000, double spread = 0.1) {
        // Keys at the speed the drill's own setup holds, with the default seed.
        const std::vector<KeyedElement> elements = Key(text, drill.Setup().SpeedParis, atUs, spread);
        const std::size_t before = trials.size();
        drill.Keyed(elements);
        std::int64_t now = EndOf(elements);
        // Stops at the first Idle that ends a trial, or after quietMs of 10 ms steps. If neither
        // comes, the end of the keying plus quietMs is returned.
        for (double waited = 0; waited < quietMs && trials.size() == before; waited += 10) {
            now += 10'000;
            drill.Idle(now);
        }
        return now;
    }
};

// Leaves every other setup field at its default. Other tests show that this means Echo mode and a
// session with no end.
SendingSetup Echo(std::int32_t speedParis = 100) {
    SendingSetup setup;
    setup.SpeedParis = speedParis;
    return setup;
}

TEST(SendingDrillTest, AnEchoIsScoredAsTheSameAnswerTypedWouldBe) {
    struct Case {
        const char* name;
        std::string item;
        std::string keyed;  // what the learner sends back
    };
    const Case cases[] = {
        {"sent back right", "PARIS", "PARIS"},
        {"a character mis-sent", "PARIS", "PARTS"},
        {"a character left out", "KMURE", "KMUE"},
        {"a character more", "KMURE", "KMURRE"},
        {"words, a word gap missed", "CQ DE JA1", "CQ DEJA1"},
        {"a prosign", "TU \x01", "TU \x01"},
    };
    // Every case uses word material, so word gaps in what is keyed come through as spaces in the
    // decoded text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(Echo(), {c.item}, true);
        // Begin plays the first item at once. The answer is keyed from 3 s, well after that start.
        rig.drill.Begin(1'000'000);
        EXPECT_EQ(rig.drill.Item(), c.item);
        EXPECT_FALSE(rig.drill.ItemShown());
        EXPECT_EQ(rig.sound.Plays, 1) << "Rivek sends the item";
        rig.SendBack(c.keyed, 3'000'000);
        ASSERT_EQ(rig.trials.size(), 1u);
        const SendingTrial& trial = rig.trials[0];
        EXPECT_EQ(trial.Decoded, c.keyed);
        ASSERT_TRUE(trial.Score.has_value());
        const TrialScore typed = Score(c.item, c.keyed);
        EXPECT_EQ(trial.Score->Correction, typed.Correction);
        EXPECT_EQ(trial.Score->WrongCount, typed.WrongCount);
        EXPECT_EQ(trial.Score->MissingCount, typed.MissingCount);
        EXPECT_EQ(rig.drill.Counters().WrongTotal, typed.WrongCount);
        EXPECT_EQ(rig.drill.Counters().MissingTotal, typed.MissingCount);
        // TrialNo counts the trial to come, so one finished trial leaves it at 2.
        EXPECT_EQ(rig.drill.Counters().TrialNo, 2);
        // Line 1 the item, line 2 the correction of what was decoded.
        ASSERT_FALSE(rig.view.segments.empty());
        EXPECT_EQ(rig.view.segments[0].text, " " + c.item + "\r\n");
        EXPECT_EQ(rig.view.segments.size(), 1 + typed.Correction.size());
        // Fist.Sent counts the item's characters without spaces: "CQ DE JA1" gives 7.
        EXPECT_EQ(trial.Fist.Sent, std::count_if(c.item.begin(), c.item.end(), [](char b) { return b != ' '; }));
        EXPECT_EQ(rig.sound.Plays, 2) << "the next item follows";
    }
}

TEST(SendingDrillTest, TheTrialEndsAfterThreeWordGapsOfSilenceOrAtEnter) {
    // Three word gaps are 3 × 7 × 60 ms = 1260 ms, so idling 1200 ms past the end keeps the trial
    // open and 1300 ms ends it.
    Rig rig(Echo(100));  // a unit of 60 ms: three word gaps are 1260 ms
    rig.drill.Begin(0);
    const std::vector<KeyedElement> elements = Key("PARIS", 100, 2'000'000, 0);
    rig.drill.Keyed(elements);
    rig.drill.Idle(EndOf(elements) + 1'200'000);
    EXPECT_TRUE(rig.trials.empty()) << "a pause shorter than three word gaps";
    // After one word gap the decoder has already appended a space. The trial's Decoded text comes
    // without it.
    EXPECT_EQ(rig.drill.Decoding(), "PARIS ");
    rig.drill.Idle(EndOf(elements) + 1'300'000);
    ASSERT_EQ(rig.trials.size(), 1u);
    EXPECT_EQ(rig.trials[0].Decoded, "PARIS");

    rig.drill.Keyed(Key("PA", 100, EndOf(elements) + 2'000'000, 0));
    // EndTrial ends the trial at once, without waiting for the silence.
    rig.drill.EndTrial(EndOf(elements) + 2'800'000);
    ASSERT_EQ(rig.trials.size(), 2u);
    EXPECT_EQ(rig.trials[1].Decoded, "PA") << "Enter reads what was keyed so far";
    EXPECT_EQ(rig.trials[1].Score->MissingCount, 3);

    rig.drill.EndTrial(EndOf(elements) + 3'000'000);
    ASSERT_EQ(rig.trials.size(), 3u);
    EXPECT_EQ(rig.trials[2].Decoded, "") << "Enter with nothing keyed: nothing sent back";
    EXPECT_EQ(rig.trials[2].Score->MissingCount, 5);
}

TEST(SendingDrillTest, KeyingBeforeTheItemWasGivenIsPassedOver) {
    Rig rig(Echo());
    rig.drill.Begin(10'000'000);
    // This E ends before the item began at 10 s, so it is not decoded as part of the answer.
    rig.drill.Keyed(Key("E", 100, 9'000'000, 0));  // the last element of a trial before
    const std::int64_t firstUs = Key("PARIS", 100, 11'000'000).front().KeyedStartUs;
    rig.SendBack("PARIS", 11'000'000);
    ASSERT_EQ(rig.trials.size(), 1u);
    EXPECT_EQ(rig.trials[0].Decoded, "PARIS");
    // The keying kept for decoding again: the lead-in from the item's start.
    ASSERT_FALSE(rig.trials[0].DurationsMs.empty());
    // The first kept duration is the lead-in from the item's start at 10 s to the first key-down.
    // The durations come in gap/key-down pairs, so their count is even.
    EXPECT_NEAR(rig.trials[0].DurationsMs[0], static_cast<double>(firstUs - 10'000'000) / 1000, 0.01);
    EXPECT_EQ(rig.trials[0].DurationsMs.size() % 2, 0u);
}

TEST(SendingDrillTest, SendWhatYouSeeShowsTheItemAndSoundsNothing) {
    SendingSetup setup = Echo();
    setup.Mode = SendingDrillMode::SendWhatYouSee;
    Rig rig(setup, {"KMURE", "ABCDE"});
    rig.drill.Begin(0);
    // In this mode the item is shown and never played, and the next item comes right after the
    // trial.
    EXPECT_TRUE(rig.drill.ItemShown());
    EXPECT_EQ(rig.drill.Item(), "KMURE");
    EXPECT_EQ(rig.sound.Plays, 0);
    rig.SendBack("KMURE", 500'000);
    EXPECT_EQ(rig.drill.Item(), "ABCDE");
    ASSERT_EQ(rig.trials.size(), 1u);
    EXPECT_EQ(rig.trials[0].Score->WrongCount + rig.trials[0].Score->MissingCount, 0);
}

TEST(SendingDrillTest, FreeSendingRunsOnWithTheSpeedItReads) {
    SendingSetup setup = Echo(100);
    setup.Mode = SendingDrillMode::Free;
    Rig rig(setup);
    rig.drill.Begin(0);
    EXPECT_EQ(rig.drill.Item(), "");
    EXPECT_EQ(rig.sound.Plays, 0);
    // Sent at 150 while the speed field says 100: the speed read follows.
    const std::vector<KeyedElement> elements = Key("CQ CQ DE JA1ABC", 150, 1'000'000, 0.05);
    rig.drill.Keyed(elements);
    rig.drill.Idle(EndOf(elements) + 200'000);
    EXPECT_NEAR(rig.drill.SpeedRead(), 150, 10);
    EXPECT_EQ(rig.drill.Decoding(), "CQ CQ DE JA1ABC");
    rig.drill.Idle(EndOf(elements) + 2'000'000);
    // At 2 s of silence there is still no trial, past three word gaps at either speed. At 3.1 s
    // the trial ends.
    EXPECT_TRUE(rig.trials.empty()) << "free sending waits longer than three word gaps";
    rig.drill.Idle(EndOf(elements) + 3'100'000);
    ASSERT_EQ(rig.trials.size(), 1u);
    EXPECT_FALSE(rig.trials[0].Score.has_value());
    // With no score, TrialNo stays at 1 and the trial carries only the fist.
    EXPECT_EQ(rig.drill.Counters().TrialNo, 1) << "free sending scores nothing";
    EXPECT_NEAR(rig.trials[0].Fist.SpeedParis, 150, 10);

    rig.SendBack("TEST", EndOf(elements) + 5'000'000);
    // Each free trial's text is added to the running text, joined by a space.
    EXPECT_EQ(rig.drill.FreeText(), "CQ CQ DE JA1ABC TEST");
    rig.drill.EndTrial(EndOf(elements) + 9'000'000);
    // The second trial came from the Idle steps in SendBack. EndTrial with nothing keyed since
    // then adds none.
    EXPECT_EQ(rig.trials.size(), 2u) << "Enter after nothing keyed makes no trial";
}

TEST(SendingDrillTest, KanaItemsAreReadInTheKanaCode) {
    // ｲﾛﾊ: the kana code's .- .-.- -...; read as Latin that would be A.
    Rig rig(Echo(), {"\xB2\xDB\xCA"});
    rig.drill.Begin(0);
    rig.SendBack("\xB2\xDB\xCA", 3'000'000);
    ASSERT_EQ(rig.trials.size(), 1u);
    EXPECT_EQ(rig.trials[0].Decoded, "\xB2\xDB\xCA");
    EXPECT_EQ(ScriptOf("ABC"), CodeScript::Latin);
    // ScriptOf gives Latin for plain letters and for this two-byte sequence.
    EXPECT_EQ(ScriptOf("\x83\x41"), CodeScript::Latin) << "a double-byte character is no kana";
}

TEST(SendingDrillTest, ASessionOfGroupsEndsWithItsSummary) {
    SendingSetup setup = Echo();
    setup.Session = SessionLength{SessionKind::Groups, 3};
    Rig rig(setup, {"PARIS", "KMURE", "ABCDE"});
    int overs = 0;
    rig.drill.OnSessionOver([&] { ++overs; });
    rig.drill.Begin(0);
    std::int64_t at = rig.SendBack("PARIS", 1'000'000);
    // KMUPE has one wrong character (R sent as P). ABDE misses C. So the totals are 1 wrong and 1
    // missing.
    at = rig.SendBack("KMUPE", at + 500'000);
    EXPECT_TRUE(rig.drill.Running());
    at = rig.SendBack("ABDE", at + 500'000);
    EXPECT_EQ(overs, 1);
    EXPECT_FALSE(rig.drill.Running());
    EXPECT_TRUE(rig.drill.SessionOver());
    // Ending the third trial ends the session, so no fourth item is played.
    EXPECT_EQ(rig.sound.Plays, 3) << "no item after the last";

    const SendingSummary summary = rig.drill.Summary();
    EXPECT_EQ(summary.Trials, 3);
    EXPECT_EQ(summary.WrongTotal, 1);
    EXPECT_EQ(summary.MissingTotal, 1);
    EXPECT_EQ(summary.Sent, 15);
    // 15 characters are sent over three five-letter items. Minus the wrong and the missing one, 13
    // are right.
    EXPECT_EQ(summary.Right, 13);
    ASSERT_EQ(summary.Fist.MisSent.size(), 2u);
    EXPECT_NEAR(summary.Fist.SpeedParis, 100, 10);
    EXPECT_GT(summary.Fist.Dots.Count, 0);
    // Each character's counts over the session: R sent twice, right once.
    const auto r = std::find_if(summary.Fist.Characters.begin(), summary.Fist.Characters.end(),
                                [](const CharacterFist& character) { return character.Character == "R"; });
    ASSERT_NE(r, summary.Fist.Characters.end());
    EXPECT_EQ(r->Sent, 2);
    EXPECT_EQ(r->Right, 1);
    // The length runs from Begin at 0 to the time of the Idle that ended the last trial.
    EXPECT_EQ(summary.LengthMs, (at - 0) / 1000);
}

TEST(SendingDrillTest, ASessionOfMinutesEndsWithTheFirstTrialAfterThem) {
    SendingSetup setup = Echo();
    setup.Session = SessionLength{SessionKind::Minutes, 1};
    Rig rig(setup);
    rig.drill.Begin(0);
    std::int64_t at = rig.SendBack("PARIS", 1'000'000);
    EXPECT_TRUE(rig.drill.Running());
    // The second trial starts at 50 s and ends within the minute, so the session runs on.
    at = rig.SendBack("PARIS", 50'000'000);
    EXPECT_TRUE(rig.drill.Running()) << "ended at " << at << " us, within the minute";
    // Starting 10 s after the second trial ended puts this trial's end past 60 s, and it is the
    // one that ends the session.
    rig.SendBack("PARIS", at + 10'000'000);
    EXPECT_FALSE(rig.drill.Running()) << "the first trial ended after the minute ends the session";
    EXPECT_EQ(rig.drill.Summary().Trials, 3);
}

TEST(SendingDrillTest, AnEndlessSessionTalliesNothingAndStopQuiets) {
    Rig rig(Echo());
    rig.drill.Begin(0);
    rig.SendBack("PARIS", 1'000'000);
    // A session with no end keeps no list of its trials, but the last trial is still kept.
    EXPECT_TRUE(rig.drill.SessionTrials().empty());
    EXPECT_TRUE(rig.drill.LastTrial().has_value());
    // The next item was already playing when Stop came.
    EXPECT_TRUE(rig.sound.Playing);
    rig.drill.Stop();
    EXPECT_FALSE(rig.sound.Playing);
    EXPECT_FALSE(rig.drill.Running());
    rig.drill.Keyed(Key("E", 100, 20'000'000));
    rig.drill.EndTrial(21'000'000);
    // Once stopped, keying and EndTrial make no trials.
    EXPECT_EQ(rig.trials.size(), 1u) << "nothing is scored once stopped";
}

TEST(SendingDrillTest, ATrialsRecordKeepsItsCheckAndItsKeyingToBeReadAgain) {
    // BOB sent back as BOD: the record keeps the check and the keying,
    // which reads back to the same strips, so that the statistics show
    // what the panel showed.
    Rig rig(Echo(), {"BOB"});
    rig.drill.Begin(0);
    // A spread of only 2 % keeps the re-read timing close to what the panel measured.
    rig.SendBack("BOD", 1'000'000, 5000, 0.02);
    ASSERT_EQ(rig.trials.size(), 1u);
    const SendingTrial& trial = rig.trials[0];
    const TrialRecord record = RecordOf(trial);
    EXPECT_EQ(record.Sent, "BOB");
    EXPECT_EQ(record.Answer, "BOD");
    EXPECT_EQ(record.WrongCount, trial.Score->WrongCount);
    EXPECT_EQ(record.Outcomes, trial.Score->Outcomes);
    // The record's speed equals the setup's 100.
    EXPECT_EQ(record.SpeedCpm, 100);
    ASSERT_TRUE(record.Sending.has_value());
    EXPECT_EQ(record.Sending->Mode, SendingDrillMode::Echo);
    EXPECT_EQ(record.Sending->DurationsMs, trial.DurationsMs);
    EXPECT_DOUBLE_EQ(record.Sending->SpeedReadParis, trial.Fist.SpeedParis);

    const std::vector<TimingStrip> now = WorstStrips(trial.Characters, 3);
    // The strips are rebuilt from the record's kept durations and the code table, and they must
    // match the live strips in character and, within 0.02, in RMS.
    const std::vector<TimingStrip> again = WorstStripsOf(std::vector<TrialRecord>{record}, FullTable(), 3);
    ASSERT_EQ(again.size(), now.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(again[i].Character, now[i].Character) << i;
        EXPECT_NEAR(again[i].RmsUnits, now[i].RmsUnits, 0.02) << i;
    }
    TrialRecord copied = record;
    // Without its sending part, the record has no keying, so nothing can be re-read from it.
    copied.Sending.reset();
    EXPECT_TRUE(WorstStripsOf(std::vector<TrialRecord>{copied}, FullTable(), 3).empty())
        << "a copied trial has no keying";
}

}  // namespace
}  // namespace rivek
