// SPDX-License-Identifier: GPL-3.0-or-later
// Practice audio: the groups a drill with the same seed sends, each
// sounding as its trial's image, pauses between them, in blocks with
// progress, and a stop or a failing sink ending it early; spoken answers
// after each group, through a voice that makes blocks of known length.
#include "drill/practice_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "drill/trial_controller.h"
#include "fakes/call_log.h"
#include "fakes/fake_window.h"
#include "fakes/recording_sound.h"
#include "material/random_groups.h"
#include "morse/timing.h"
#include "tone/sound_random.h"
#include "tone/tone_synthesis.h"
#include "support/report_to.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::CallLog;
using testing::FakeWindow;
using testing::RecordingSound;
using testing::ReportTo;
using testing::TempWorkingDir;
using Samples = std::vector<std::int16_t>;

// Keeps every block; refuses the block numbered `failAt` (from 0).
class RecordingSink : public SampleSink {
public:
    bool Write(std::span<const std::int16_t> block) override {
        if (blocks == failAt) return false;
        ++blocks;
        blockSizes.push_back(block.size());
        samples.insert(samples.end(), block.begin(), block.end());
        return true;
    }
    Samples samples;
    std::vector<std::size_t> blockSizes;
    int blocks = 0;
    int failAt = -1;
};

Samples ImageSamples(const WaveStream& image) {
    Samples samples;
    for (std::size_t at = kWaveHeaderBytes; at + 1 < image.size(); at += 2) {
        samples.push_back(static_cast<std::int16_t>(image[at] | image[at + 1] << 8));
    }
    return samples;
}

// Default settings but for the number and length of the groups.
PracticeAudioSettings GroupsOf(std::int32_t count, std::int32_t length) {
    PracticeAudioSettings settings;
    settings.GroupCount = count;
    settings.GroupLength = length;
    return settings;
}

// The audio of a plan built slowly: each group's image from the trial
// image builder, silence of P samples between them.
Samples ExpectedAudio(const PracticePlan& plan) {
    CodeTable table;
    ResetCodeTable(table);
    SetNumeralMode(table, plan.Settings.AbbreviatedNumerals);
    Samples audio;
    for (std::size_t i = 0; i < plan.Groups.size(); ++i) {
        if (i > 0) audio.insert(audio.end(), static_cast<std::size_t>(plan.PauseSamples), std::int16_t{0});
        TimingList timing;
        BuildTiming(timing, table, plan.Groups[i]);
        WaveStream image;
        BuildWave(image, timing.Durations(), plan.Settings.FrequencyHz, plan.Settings.SpeedParis, plan.Settings.Tone);
        const Samples group = ImageSamples(image);
        audio.insert(audio.end(), group.begin(), group.end());
    }
    return audio;
}

// The plan streams whole, sample for sample the slow assembly, and its
// total says so beforehand.
void ExpectStreamedAsAssembled(const PracticePlan& plan) {
    const Samples expected = ExpectedAudio(plan);
    EXPECT_EQ(plan.TotalSamples, static_cast<std::int64_t>(expected.size()));
    RecordingSink sink;
    EXPECT_EQ(StreamPracticeAudio(plan, sink), PracticeAudioOutcome::Done);
    EXPECT_TRUE(sink.samples == expected);
}

// A drill started with seed 4242 in a folder whose "Rivek.dat" holds the
// pool: its trials' groups and images are what the audio must hold.
TEST(PracticeAudioTest, SendsTheDrillsGroupsAndImagesForTheSameSeed) {
    TempWorkingDir dir;
    TempWorkingDir::WriteFile(kCharSetFileName, "kmuresnap0\xb1\xb2\r\n");
    CallLog log;
    FakeWindow window(log);
    RecordingSound sound(log);
    TrialController controller(window, sound, [] { return 4242u; });
    controller.FormCreate();
    window.SpinText(Setting::GroupLength) = "6";
    window.SpinText(Setting::Frequency) = "650";
    window.SpinText(Setting::Speed) = "120";
    std::vector<std::string> trialGroups;
    Samples trialAudio;
    const PracticeAudioSettings settings{.GroupCount = 12, .GroupLength = 6, .FrequencyHz = 650, .SpeedParis = 120,
                                         .Tone = {}, .PauseMs = 1500, .AbbreviatedNumerals = false,
                                         .ExtendedSigns = false, .InternationalBrackets = false, .Lesson = {}};
    const std::int64_t pause = 16538;  // 11025 * 1.5 = 16537.5, a tie: to even
    for (int trial = 0; trial < settings.GroupCount; ++trial) {
        char key = kEnterKey;
        controller.Edit1Keypress(key);
        trialGroups.push_back(controller.SentText());
        if (trial > 0) trialAudio.insert(trialAudio.end(), pause, std::int16_t{0});
        const Samples image = ImageSamples(sound.LastImage());
        trialAudio.insert(trialAudio.end(), image.begin(), image.end());
    }

    RandomSource random(4242);
    RandomGroups groups(controller.PoolText());
    const PracticePlan plan = PlanPracticeAudio(groups, random, settings);
    EXPECT_EQ(plan.Groups, trialGroups);
    EXPECT_EQ(plan.PauseSamples, pause);
    EXPECT_EQ(plan.TotalSamples, static_cast<std::int64_t>(trialAudio.size()));
    RecordingSink sink;
    EXPECT_EQ(StreamPracticeAudio(plan, sink), PracticeAudioOutcome::Done);
    EXPECT_TRUE(sink.samples == trialAudio);
}

// With the options, numeral forms and pauses at their edges, against the
// slow assembly.
TEST(PracticeAudioTest, SettingsReachEveryGroup) {
    struct Case {
        const char* name;
        PracticeAudioSettings settings;
        std::int64_t pauseSamples;
    };
    const Case cases[] = {
        {"Farnsworth and shaped", {.GroupCount = 7, .GroupLength = 4, .FrequencyHz = 700, .SpeedParis = 150,
                                   .Tone = {60, 5}, .PauseMs = 20, .AbbreviatedNumerals = false,
                                   .ExtendedSigns = false, .InternationalBrackets = false, .Lesson = {}}, 220},  // 220.5
        {"abbreviated numerals", {.GroupCount = 5, .GroupLength = 15, .FrequencyHz = 800, .SpeedParis = 100,
                                  .Tone = {}, .PauseMs = 0, .AbbreviatedNumerals = true,
                                  .ExtendedSigns = false, .InternationalBrackets = false, .Lesson = {}}, 0},
        {"the longest pause", {.GroupCount = 3, .GroupLength = 1, .FrequencyHz = 5000, .SpeedParis = 300,
                               .Tone = {0, 10}, .PauseMs = 60000, .AbbreviatedNumerals = false,
                               .ExtendedSigns = false, .InternationalBrackets = false, .Lesson = {}}, 661500},
        {"a pause beyond the range", {.GroupCount = 2, .GroupLength = 1, .FrequencyHz = 800, .SpeedParis = 100,
                                      .Tone = {}, .PauseMs = 90000, .AbbreviatedNumerals = false,
                                      .ExtendedSigns = false, .InternationalBrackets = false, .Lesson = {}}, 661500},
        {"one group: no pause", {.GroupCount = 1, .GroupLength = 3, .FrequencyHz = 800, .SpeedParis = 100,
                                 .Tone = {}, .PauseMs = 5000, .AbbreviatedNumerals = false,
                                 .ExtendedSigns = false, .InternationalBrackets = false, .Lesson = {}}, 55125},
    };
    RandomGroups groups("0123789AEIOU?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomSource random(7);
        const PracticePlan plan = PlanPracticeAudio(groups, random, c.settings);
        ASSERT_EQ(plan.Groups.size(), static_cast<std::size_t>(c.settings.GroupCount));
        EXPECT_EQ(plan.PauseSamples, c.pauseSamples);
        ExpectStreamedAsAssembled(plan);
    }
}

// Blocks are full but for the last, and progress follows every one of them
// up to the total.
TEST(PracticeAudioTest, BlocksAndProgress) {
    RandomSource random(1);
    RandomGroups groups("ABC");
    const PracticePlan plan = PlanPracticeAudio(groups, random, GroupsOf(40, 5));
    ASSERT_GT(plan.TotalSamples, static_cast<std::int64_t>(3 * kPracticeBlockSamples));
    RecordingSink sink;
    std::vector<std::int64_t> reported;
    ReportTo progress([&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, plan.TotalSamples);
        reported.push_back(done);
    });
    const auto outcome = StreamPracticeAudio(plan, sink, progress.Job());
    EXPECT_EQ(outcome, PracticeAudioOutcome::Done);
    ASSERT_EQ(reported.size(), sink.blockSizes.size());
    std::int64_t done = 0;
    for (std::size_t i = 0; i < sink.blockSizes.size(); ++i) {
        if (i + 1 < sink.blockSizes.size()) {
            EXPECT_EQ(sink.blockSizes[i], kPracticeBlockSamples);
        }
        EXPECT_GT(sink.blockSizes[i], 0u);
        done += static_cast<std::int64_t>(sink.blockSizes[i]);
        EXPECT_EQ(reported[i], done);
    }
    EXPECT_EQ(done, plan.TotalSamples);
}

TEST(PracticeAudioTest, StopAndSinkFailureEndItWithinABlock) {
    RandomSource random(1);
    RandomGroups groups("ABC");
    const PracticePlan plan = PlanPracticeAudio(groups, random, GroupsOf(40, 5));

    // A stop requested while the second block is written: nothing after it.
    std::stop_source stop;
    RecordingSink stopped;
    ReportTo stopAfterTwo([&](std::int64_t done, std::int64_t) {
        if (done >= static_cast<std::int64_t>(2 * kPracticeBlockSamples)) stop.request_stop();
    });
    const auto outcome = StreamPracticeAudio(plan, stopped, stopAfterTwo.Job(stop.get_token()));
    EXPECT_EQ(outcome, PracticeAudioOutcome::Cancelled);
    EXPECT_EQ(stopped.blocks, 2);

    // Stopped before it starts: the sink sees nothing.
    std::stop_source early;
    early.request_stop();
    RecordingSink untouched;
    EXPECT_EQ(StreamPracticeAudio(plan, untouched, JobControl(nullptr, early.get_token())),
              PracticeAudioOutcome::Cancelled);
    EXPECT_EQ(untouched.blocks, 0);

    RecordingSink failing;
    failing.failAt = 1;
    int progressCalls = 0;
    ReportTo counted([&](std::int64_t, std::int64_t) { ++progressCalls; });
    EXPECT_EQ(StreamPracticeAudio(plan, failing, counted.Job()), PracticeAudioOutcome::SinkFailed);
    EXPECT_EQ(failing.blocks, 1);
    EXPECT_EQ(progressCalls, 1);
}

TEST(PracticeAudioTest, DurationInWholeHoursMinutesAndSeconds) {
    struct Case {
        const char* name;
        std::int64_t seconds;
        std::int64_t extraSamples;  // less than a second more
        AudioDuration duration;
    };
    const Case cases[] = {
        {"nothing", 0, 0, {0, 0, 0}},
        {"under a second", 0, kSampleRateHz - 1, {0, 0, 0}},
        {"seconds", 14, 5, {0, 0, 14}},
        {"a minute", 60, 0, {0, 1, 0}},
        {"minutes and seconds", 12 * 60 + 30, 0, {0, 12, 30}},
        {"an hour", 3600, 0, {1, 0, 0}},
        {"hours, minutes and seconds", 3600 + 2 * 60 + 59, 0, {1, 2, 59}},
        {"a WAV file's most", 27 * 3600 + 3 * 60 + 5, 0, {27, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioDurationOf(c.seconds * kSampleRateHz + c.extraSamples), c.duration);
    }
    EXPECT_EQ(AudioDurationOf(-1), (AudioDuration{0, 0, 0}));
}

TEST(PracticeAudioTest, AnswerKeyNumbersTheGroups) {
    EXPECT_EQ(PracticeAnswerKey({"KMURE", "\xb1\xb2", "0?"}), "1 KMURE\n2 \xb1\xb2\n3 0?\n");
    EXPECT_EQ(PracticeAnswerKey({}), "");
    // With notes, one for each group, an empty one adding nothing.
    EXPECT_EQ(PracticeAnswerKey({"K3LR", "DL1ABC", "G4BUO"}, {"(speed 100, 40 points)", "", "x"}),
              "1 K3LR (speed 100, 40 points)\n2 DL1ABC\n3 G4BUO x\n");
}

// Texts given at speeds of their own: each group's image at its speed,
// measured and sounded alike, the pauses between them as ever.
TEST(PracticeAudioTest, TextsGivenSoundEachAtItsSpeed) {
    PracticeAudioSettings settings;
    settings.PauseMs = 500;
    settings.SoundSeed = 3;
    settings.Tone.Band.QsbRateHz = 0.5;
    const PracticePlan plan = PlanPracticeTexts({"K3LR", "DL1ABC"}, {60, 250}, true, settings, {"a", "b"});
    EXPECT_EQ(plan.Settings.GroupCount, 2);
    EXPECT_EQ(GroupSpeed(plan, 0), 60);
    EXPECT_EQ(GroupSpeed(plan, 1), 250);
    EXPECT_EQ(plan.KeyNotes, (std::vector<std::string>{"a", "b"}));
    RecordingSink sink;
    ASSERT_EQ(StreamPracticeAudio(plan, sink), PracticeAudioOutcome::Done);
    Samples expected;
    CodeTable table;
    ResetCodeTable(table);
    for (std::uint32_t i = 0; i < 2; ++i) {
        TimingList timing;
        BuildTiming(timing, table, plan.Groups[i], TimingOptions{.WordGaps = true});
        WaveStream image;
        BuildWave(image, timing.Durations(), 800, GroupSpeed(plan, i), settings.Tone, GroupSoundSeed(3, i));
        EXPECT_EQ(plan.GroupSamples[i], static_cast<std::int64_t>(image.Samples().size()));
        if (i > 0) {
            // The band goes on in the pause.
            KeyingPlan pause;
            pause.TotalSamples = plan.PauseSamples;
            pause.SamplesPerUnit = ComputeWaveTiming(800, 100, settings.Tone).Unit.SamplesPerUnit;
            WaveStream between;
            BuildWave(between, pause, 800, settings.Tone, StepSeed(GroupSoundSeed(3, i), "pause"));
            expected.insert(expected.end(), between.Samples().begin(), between.Samples().end());
        }
        expected.insert(expected.end(), image.Samples().begin(), image.Samples().end());
    }
    EXPECT_EQ(sink.samples, expected);
    EXPECT_EQ(plan.TotalSamples, static_cast<std::int64_t>(expected.size()));
    // Without speeds, every text at the settings' speed.
    EXPECT_EQ(GroupSpeed(PlanPracticeTexts({"K3LR"}, {}, true, settings), 0), settings.SpeedParis);
}

TEST(PracticeAudioTest, EmptyPoolAndNoGroups) {
    RandomSource random(1);
    RandomGroups nothing("");
    const PracticePlan empty = PlanPracticeAudio(nothing, random, GroupsOf(2, 5));
    EXPECT_EQ(empty.Groups, (std::vector<std::string>{"", ""}));
    RandomGroups a("A");
    const PracticePlan none = PlanPracticeAudio(a, random, GroupsOf(0, 5));
    EXPECT_TRUE(none.Groups.empty());
    EXPECT_EQ(none.TotalSamples, 0);
    RecordingSink sink;
    EXPECT_EQ(StreamPracticeAudio(none, sink), PracticeAudioOutcome::Done);
    EXPECT_EQ(sink.blocks, 0);
}

// Speaks a text as a block of its own: 400 samples and 100 a byte, a
// square wave of ±`level`, so that each speech can be told apart and its
// length checked. Kana (a byte from 0xA1) fail as a missing voice, when
// asked to. Counts the calls and keeps the forms asked for.
class FakeSpeech : public PracticeSpeech {
public:
    void Speak(std::string_view text, SpeechForm form, std::vector<std::int16_t>& samples) override {
        ++calls;
        forms.push_back(form);
        if (noJapanese && std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xA1; })) {
            throw SpeechError(SpeechProblem::NoVoice, "ja");
        }
        const std::size_t count = 400 + 100 * text.size();
        for (std::size_t k = 0; k < count; ++k) samples.push_back(static_cast<std::int16_t>(k % 2 == 0 ? level : -level));
    }
    static std::int64_t Length(const std::string& text) { return static_cast<std::int64_t>(400 + 100 * text.size()); }

    std::int16_t level = 6000;
    bool noJapanese = false;
    int calls = 0;
    std::vector<SpeechForm> forms;
};

// The audio of a spoken plan built slowly: each group's image, then the
// pause, its speech at the tone's loudness, and with the repeat the gap and
// the image again; the pause between groups.
Samples ExpectedSpokenAudio(const PracticePlan& plan) {
    CodeTable table;
    ResetCodeTable(table);
    Samples audio;
    const auto silence = [&audio](std::int64_t count) {
        audio.insert(audio.end(), static_cast<std::size_t>(count), std::int16_t{0});
    };
    for (std::size_t i = 0; i < plan.Groups.size(); ++i) {
        if (i > 0) silence(plan.PauseSamples);
        TimingList timing;
        BuildTiming(timing, table, plan.Groups[i]);
        WaveStream image;
        BuildWave(image, timing.Durations(), plan.Settings.FrequencyHz, plan.Settings.SpeedParis, plan.Settings.Tone);
        const Samples group = ImageSamples(image);
        audio.insert(audio.end(), group.begin(), group.end());
        silence(plan.PauseSamples);
        for (std::int64_t k = 0; k < FakeSpeech::Length(plan.Groups[i]); ++k) {
            audio.push_back(static_cast<std::int16_t>(k % 2 == 0 ? kToneAmplitude : -kToneAmplitude));
        }
        if (plan.Settings.Spoken == SpokenAnswers::SpokenThenRepeated) {
            silence(5512);  // 11025 * 0.5 = 5512.5, a tie: to even
            audio.insert(audio.end(), group.begin(), group.end());
        }
    }
    return audio;
}

// Two kana words, each time: sent as words, so read as written.
class KanaWords final : public Material {
public:
    const MaterialId& Id() const override { return id_; }
    std::string Next(RandomSource&, const DrawRequest&) override { return "\xB1\xB2 \xB3"; }  // ｱｲ ｳ
    bool SendsWords() const override { return true; }

private:
    MaterialId id_{"kana words", ""};
};

// Where the sound lies in `samples`: the spans of samples that are not
// silent, split wherever `gap` silent samples or more lie between.
std::vector<std::pair<std::size_t, std::size_t>> Spans(const Samples& samples, std::size_t gap) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t silent = gap;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        if (samples[k] == 0) {
            ++silent;
            continue;
        }
        if (silent >= gap) {
            spans.emplace_back(k, k + 1);
        } else {
            spans.back().second = k + 1;
        }
        silent = 0;
    }
    return spans;
}

// Each group's key, then its speech at the tone's loudness after the pause,
// and with the repeat the group again after half a second; the pauses
// between groups as before. Measured on the samples and against the slow
// assembly.
TEST(PracticeAudioSpeechTest, EachGroupThenItsSpeechThenTheRepeat) {
    struct Case {
        const char* name;
        SpokenAnswers spoken;
        std::int32_t pauseMs;
    };
    const Case cases[] = {
        {"spoken", SpokenAnswers::Spoken, 1000},
        {"spoken and repeated", SpokenAnswers::SpokenThenRepeated, 1000},
        {"no pause", SpokenAnswers::SpokenThenRepeated, 0},
    };
    RandomGroups groups("KMURESNAP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PracticeAudioSettings settings = GroupsOf(3, 4);
        settings.PauseMs = c.pauseMs;
        settings.Spoken = c.spoken;
        RandomSource random(9);
        PracticePlan plan = PlanPracticeAudio(groups, random, settings);
        auto speech = std::make_shared<FakeSpeech>();
        ASSERT_EQ(SpeakPracticePlan(plan, speech), SpeakOutcome::Done);
        EXPECT_EQ(speech->calls, 3);
        EXPECT_EQ(speech->forms, std::vector<SpeechForm>(3, SpeechForm::Spelled));
        const Samples expected = ExpectedSpokenAudio(plan);
        EXPECT_EQ(plan.TotalSamples, static_cast<std::int64_t>(expected.size()));
        RecordingSink sink;
        EXPECT_EQ(StreamPracticeAudio(plan, sink), PracticeAudioOutcome::Done);
        EXPECT_TRUE(sink.samples == expected);
        EXPECT_EQ(speech->calls, 6);  // once to plan, once to sound

        if (c.pauseMs == 0) continue;
        // The spans as one hears them: key, speech(, key) for each group,
        // apart by more than a character's gap; the speech begins right
        // after the pause that follows the key's image.
        const auto spans = Spans(sink.samples, static_cast<std::size_t>(SamplesOfMilliseconds(400)));
        const std::size_t each = c.spoken == SpokenAnswers::Spoken ? 2 : 3;
        ASSERT_EQ(spans.size(), 3 * each);
        std::int64_t groupStart = 0;
        for (std::size_t g = 0; g < 3; ++g) {
            SCOPED_TRACE(plan.Groups[g]);
            const auto& key = spans[g * each];
            const auto& spoken = spans[g * each + 1];
            const std::int64_t imageEnd = groupStart + plan.GroupSamples[g];
            EXPECT_LT(static_cast<std::int64_t>(key.second), imageEnd);
            EXPECT_EQ(static_cast<std::int64_t>(spoken.first), imageEnd + plan.PauseSamples);
            EXPECT_EQ(static_cast<std::int64_t>(spoken.second - spoken.first), FakeSpeech::Length(plan.Groups[g]));
            EXPECT_EQ(*std::max_element(sink.samples.begin() + static_cast<std::ptrdiff_t>(spoken.first),
                                        sink.samples.begin() + static_cast<std::ptrdiff_t>(spoken.second)),
                      kToneAmplitude);
            std::int64_t groupEnd = static_cast<std::int64_t>(spoken.second);
            if (each == 3) {
                const auto& again = spans[g * each + 2];
                EXPECT_EQ(again.second - again.first, key.second - key.first);
                EXPECT_EQ(static_cast<std::int64_t>(again.first - spoken.second),
                          5512 + static_cast<std::int64_t>(key.first) - groupStart);
                groupEnd += 5512 + plan.GroupSamples[g];
            }
            groupStart = groupEnd + plan.PauseSamples;
        }
    }
}

// Off, or on but never spoken: the audio is the one without speech, sample
// for sample, and the speech is not asked.
TEST(PracticeAudioSpeechTest, WithoutSpeechTheAudioIsAsBefore) {
    RandomGroups groups("0123789AEIOU?");
    for (const SpokenAnswers spoken : {SpokenAnswers::Off, SpokenAnswers::SpokenThenRepeated}) {
        PracticeAudioSettings settings = GroupsOf(5, 5);
        settings.Spoken = spoken;
        RandomSource random(3);
        PracticePlan plan = PlanPracticeAudio(groups, random, settings);
        auto speech = std::make_shared<FakeSpeech>();
        if (spoken == SpokenAnswers::Off) {
            EXPECT_EQ(SpeakPracticePlan(plan, speech), SpeakOutcome::Done);
        }
        EXPECT_EQ(speech->calls, 0);
        ExpectStreamedAsAssembled(plan);
    }
}

// Words are read as written; the speaking reports each group and stops
// when asked; a missing voice or no synthesizer is the caller's to tell.
TEST(PracticeAudioSpeechTest, FormProgressStopAndFailure) {
    PracticeAudioSettings settings = GroupsOf(4, 2);
    settings.Spoken = SpokenAnswers::Spoken;
    {
        RandomSource random(1);
        KanaWords wabun;
        PracticePlan plan = PlanPracticeAudio(wabun, random, settings);
        auto speech = std::make_shared<FakeSpeech>();
        std::vector<std::int64_t> reported;
        ReportTo progress([&](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(total, 4);
            reported.push_back(done);
        });
        EXPECT_EQ(SpeakPracticePlan(plan, speech, progress.Job()), SpeakOutcome::Done);
        EXPECT_EQ(speech->forms, std::vector<SpeechForm>(4, SpeechForm::Written));
        EXPECT_EQ(reported, (std::vector<std::int64_t>{1, 2, 3, 4}));

        speech->noJapanese = true;
        PracticePlan again = PlanPracticeAudio(wabun, random, settings);
        try {
            SpeakPracticePlan(again, speech);
            ADD_FAILURE() << "kana spoken without a Japanese voice";
        } catch (const SpeechError& error) {
            EXPECT_EQ(error.problem(), SpeechProblem::NoVoice);
            EXPECT_EQ(error.voice(), "ja");
        }
    }
    RandomSource random(1);
    RandomGroups groups("ABC");
    PracticePlan plan = PlanPracticeAudio(groups, random, settings);
    const std::int64_t unspoken = plan.TotalSamples;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(SpeakPracticePlan(plan, std::make_shared<FakeSpeech>(), JobControl(nullptr, stop.get_token())),
              SpeakOutcome::Cancelled);
    EXPECT_EQ(plan.TotalSamples, unspoken);
    try {
        SpeakPracticePlan(plan, nullptr);
        ADD_FAILURE() << "spoken without a synthesizer";
    } catch (const SpeechError& error) {
        EXPECT_EQ(error.problem(), SpeechProblem::NoSynthesizer);
    }
}

}  // namespace
}  // namespace rivek
