// SPDX-License-Identifier: GPL-3.0-or-later
// A kind made for the tests (reading_kind.h), registered here and nowhere
// else, goes through the trial controller, practice audio and the history
// as random groups do: the seam takes a new kind without a change of its
// own.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "drill/drill_files.h"
#include "drill/practice_audio.h"
#include "drill/trial_controller.h"
#include "fakes/call_log.h"
#include "fakes/fake_window.h"
#include "fakes/recording_sound.h"
#include "history/memory_history_store.h"
#include "material/material_kinds.h"
#include "material/random_groups.h"
#include "material/reading_kind.h"
#include "morse/timing.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::ReadingMaterial;
using testing::TempWorkingDir;

constexpr std::string_view kText = "reading:CQ CQ DE JA1ABC K TNX FER CALL";

// The kinds of a program, and the kind of the tests after them.
MaterialKinds Kinds() {
    MaterialKinds kinds = RivekMaterialKinds();
    EXPECT_TRUE(kinds.Add(testing::ReadingKind()));
    return kinds;
}

std::unique_ptr<Material> Made(std::string_view identity, std::string_view position = {}) {
    MaterialMade made = Kinds().Make(MaterialId::FromText(identity), position);
    EXPECT_EQ(made.Problem, MaterialProblem::None);
    return std::move(made.Made);
}

class ReadingKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        TempWorkingDir::WriteFile(kCharSetFileName, "KMURES\r\n");
        controller_.FormCreate();
    }
    std::string Enter() {
        char key = kEnterKey;
        controller_.Edit1Keypress(key);
        return controller_.SentText();
    }
    const ReadingMaterial& Reading() const {
        return dynamic_cast<const ReadingMaterial&>(controller_.CurrentMaterial());
    }

    TempWorkingDir dir_;
    testing::CallLog log_;
    testing::FakeWindow window_{log_};
    testing::RecordingSound sound_{log_};
    MemoryHistoryStore history_;
    TrialController controller_{window_, sound_, history_, [] { return 7u; }};
};

TEST_F(ReadingKindTest, TheControllerSendsItsTextsWithTheFieldsCount) {
    window_.SpinText(Setting::GroupLength) = "3";
    controller_.SetMaterial(Made(kText));
    EXPECT_EQ(Enter(), "CQ CQ DE");
    EXPECT_EQ(Enter(), "JA1ABC K TNX");
    window_.SpinText(Setting::GroupLength) = "2";
    EXPECT_EQ(Enter(), "FER CALL");
    EXPECT_EQ(Reading().asked.count, 2);
    EXPECT_FALSE(Reading().asked.weak);
    EXPECT_EQ(Reading().asked.lesson, "");

    Preferences preferences;
    preferences.WeakCharacters = true;
    controller_.SetPreferences(preferences);
    EXPECT_EQ(Enter(), "CQ CQ");
    EXPECT_TRUE(Reading().asked.weak);
    EXPECT_EQ(Reading().asked.times, 4);
}

// Its words are sent with the 7-unit word gap; random groups never are.
TEST_F(ReadingKindTest, SendsItsWordsWithTheWordGap) {
    const auto image = [&](std::string_view text, bool wordGaps) {
        TimingList timing;
        BuildTiming(timing, controller_.Codes(), text, TimingOptions{wordGaps});
        WaveStream wave;
        BuildWave(wave, timing.Durations(), 800, 100, {});
        return wave;
    };
    ASSERT_FALSE(image("CQ CQ", true) == image("CQ CQ", false));
    window_.SpinText(Setting::GroupLength) = "2";
    controller_.SetMaterial(Made(kText));
    EXPECT_EQ(Enter(), "CQ CQ");
    EXPECT_TRUE(sound_.LastImage() == image("CQ CQ", true));

    // A group with a space in its pool is still one run of characters.
    window_.SpinText(Setting::GroupLength) = "8";
    controller_.SetMaterial(std::make_unique<RandomGroups>("E "));
    const std::string group = Enter();
    ASSERT_FALSE(image(group, true) == image(group, false)) << group;
    EXPECT_TRUE(sound_.LastImage() == image(group, false));
}

// A text whose sound would pass what an image holds is not sent: no
// exception leaves the Enter, the controller says why, nothing is
// scored against it, and the next Enter sends the next text.
TEST_F(ReadingKindTest, PassesOverATextTooLongToSound) {
    window_.SpinText(Setting::GroupLength) = "1";
    window_.SpinText(Setting::Speed) = "30";
    controller_.SetMaterial(Made("reading:CQ " + std::string(300000, '.') + " DE"));
    EXPECT_EQ(Enter(), "CQ");
    EXPECT_EQ(controller_.LastSendProblem(), SendProblem::None);
    const int plays = sound_.Plays();
    window_.SetAnswerText("CQ");
    EXPECT_NO_THROW(Enter());
    EXPECT_EQ(controller_.LastSendProblem(), SendProblem::TooLongToSound);
    EXPECT_EQ(controller_.SentText(), "");
    EXPECT_EQ(sound_.Plays(), plays);
    EXPECT_TRUE(controller_.Paused());
    EXPECT_FALSE(controller_.CanHearAgain());
    EXPECT_EQ(Enter(), "DE");
    EXPECT_EQ(controller_.LastSendProblem(), SendProblem::None);
    EXPECT_FALSE(controller_.LastOutcomes().has_value());
    EXPECT_EQ(history_.Trials().size(), 1u);
}

TEST_F(ReadingKindTest, StaysUntilTheDefaultIsAskedForAgain) {
    window_.SpinText(Setting::GroupLength) = "1";
    controller_.SetMaterial(Made(kText));
    // A new character set changes the pool, not the material in use.
    TempWorkingDir::WriteFile(kCharSetFileName, "E\r\n");
    controller_.ReloadCharPool();
    EXPECT_EQ(Enter(), "CQ");
    EXPECT_EQ(controller_.CurrentMaterial().Id(), MaterialId::FromText(kText));

    controller_.SetMaterial(nullptr);
    EXPECT_EQ(controller_.CurrentMaterial().Id(), RandomGroupsId("E"));
    EXPECT_EQ(Enter(), "E");
}

TEST_F(ReadingKindTest, GoesOnFromWhereTheLastSessionStopped) {
    window_.SpinText(Setting::GroupLength) = "2";
    controller_.SetMaterial(Made(kText));
    Enter();
    Enter();
    const std::string position = controller_.CurrentMaterial().Position();
    EXPECT_EQ(position, "4");

    // The next session makes the material again, from that place on.
    controller_.SetMaterial(Made(kText, position));
    EXPECT_EQ(Enter(), "K TNX");
}

// Each trial is recorded with the identity of the material its text came
// from, which the statistics filter goes by.
TEST_F(ReadingKindTest, TheHistoryKeepsItsIdentity) {
    window_.SpinText(Setting::GroupLength) = "2";
    controller_.SetMaterial(Made(kText));
    EXPECT_EQ(Enter(), "CQ CQ");
    window_.TypeAnswer("CQ CQ");
    EXPECT_EQ(Enter(), "DE JA1ABC");
    // Back to random groups while "DE JA1ABC" sounds: its answer is still
    // the reading's; the group sent now is the pool's.
    controller_.SetMaterial(nullptr);
    window_.TypeAnswer("DE JA1ABX");
    Enter();
    Enter();

    const std::vector<TrialRecord> trials = history_.Trials();
    ASSERT_EQ(trials.size(), 3u);
    EXPECT_EQ(trials[0].Material, kText);
    EXPECT_EQ(trials[0].Sent, "CQ CQ");
    EXPECT_EQ(trials[1].Material, kText);
    EXPECT_EQ(trials[1].WrongCount, 1);
    EXPECT_EQ(trials[2].Material, "groups:KMURES");

    StatisticsFilter filter;
    filter.Material = std::string(kText);
    EXPECT_EQ(history_.CountTrials(filter), 2);
    EXPECT_EQ(history_.Summary(filter, controller_.DrillId()).AllTime.Sent, 14);
    EXPECT_EQ(history_.Choices().Materials.size(), 2u);
}

TEST(ReadingKindAudioTest, PracticeAudioSendsAndKeysItsTexts) {
    const std::unique_ptr<Material> reading = Made(kText);
    RandomSource random(1);
    PracticeAudioSettings settings;
    settings.GroupCount = 3;
    settings.GroupLength = 4;
    const PracticePlan plan = PlanPracticeAudio(*reading, random, settings);
    EXPECT_EQ(plan.Groups, (std::vector<std::string>{"CQ CQ DE JA1ABC", "K TNX FER CALL", "CQ CQ DE JA1ABC"}));
    // Sounded with the word gap, each text as a trial sounds it.
    EXPECT_TRUE(plan.Timing.WordGaps);
    CodeTable table;
    ResetCodeTable(table);
    std::vector<std::int16_t> expected;
    for (const std::string& text : plan.Groups) {
        if (!expected.empty()) expected.insert(expected.end(), static_cast<std::size_t>(plan.PauseSamples), 0);
        TimingList timing;
        BuildTiming(timing, table, text, TimingOptions{true});
        WaveStream wave;
        BuildWave(wave, timing.Durations(), settings.FrequencyHz, settings.SpeedParis, settings.Tone);
        expected.insert(expected.end(), wave.Samples().begin(), wave.Samples().end());
    }
    EXPECT_EQ(plan.TotalSamples, static_cast<std::int64_t>(expected.size()));
    class Keep final : public SampleSink {
    public:
        bool Write(std::span<const std::int16_t> block) override {
            samples.insert(samples.end(), block.begin(), block.end());
            return true;
        }
        std::vector<std::int16_t> samples;
    } sink;
    EXPECT_EQ(StreamPracticeAudio(plan, sink), PracticeAudioOutcome::Done);
    EXPECT_TRUE(sink.samples == expected);
    EXPECT_EQ(PracticeAnswerKey(plan.Groups), "1 CQ CQ DE JA1ABC\n2 K TNX FER CALL\n3 CQ CQ DE JA1ABC\n");
}

TEST(ReadingKindAudioTest, KeepsToTheLessonsCharactersWhenItHasThem) {
    const std::unique_ptr<Material> reading = Made(kText);
    RandomSource random(1);
    DrawRequest request;
    request.Count = 3;
    request.Lesson = "CQDEK";
    EXPECT_EQ(reading->Next(random, request), "CQ CQ DE");
    EXPECT_EQ(reading->Next(random, request), "K CQ CQ");
    request.Lesson = "XYZ";  // no word is made of these: the lesson is passed over
    EXPECT_EQ(reading->Next(random, request), "DE JA1ABC K");
}

}  // namespace
}  // namespace rivek
