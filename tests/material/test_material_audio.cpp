// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind in practice audio and in a trial: the same texts for a seed,
// the key listing each item as sent, and, measured from the samples, the
// word gap of 7 units between words (7 units of spacing with Farnsworth)
// where the text has a space, and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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
#include "material/callsigns.h"
#include "material/qso.h"
#include "material/single_characters.h"
#include "material/text_file.h"
#include "material/wabun.h"
#include "material/list_kinds.h"
#include "material_test_support.h"
#include "morse/signs.h"
#include "support/temp_dir.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

using testing::MaterialData;
using testing::TempDir;

struct KindRow {
    const char* name;
    MaterialKind kind;
    std::string choice;
};

std::vector<KindRow> Kinds(const TempDir& dir) {
    TempDir::WriteFile(dir / "book.txt", "It was a dark night. The rain fell. <BT> QRT now.");
    return {
        {"words", ListKind("words", MaterialData()), "500"},
        {"abbreviations", ListKind("words", MaterialData()), "abbreviations"},
        {"callsigns, generated", CallsignsKind(""), "portable"},
        {"QSO", QsoKind(MaterialData()), "ragchew"},
        {"contest, cut", QsoKind(MaterialData()), "contest,cut"},
        {"text", TextFileKind(), (dir / "book.txt").string()},
        {"wabun", WabunKind(MaterialData()), "phrases"},
    };
}

// The lengths of the silences between the tones of `samples` [samples]: a
// run of zeros between two non-zero samples. A tone's first sample is 0
// (it starts at phase 0), so a silence reads one longer than it is.
std::vector<std::int64_t> Silences(std::span<const std::int16_t> samples) {
    std::vector<std::int64_t> silences;
    std::int64_t lastSound = -1;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        const auto at = static_cast<std::int64_t>(i);
        // Zeros inside a tone (its zero crossings) are single samples.
        if (lastSound >= 0 && at - lastSound - 1 > 2) silences.push_back(at - lastSound - 1);
        lastSound = at;
    }
    return silences;
}

// Checks the silences of one text's image: each is an element gap (U), a
// character gap (3 units of spacing) or a word gap (7 units of spacing),
// and there are as many word gaps as spaces in the text.
void ExpectGaps(std::span<const std::int16_t> samples, const std::string& text, std::int64_t unit,
                std::int64_t spacing) {
    std::map<int, int> kinds;
    for (const std::int64_t silence : Silences(samples)) {
        int kind = 0;
        for (const auto& [units, length] : {std::pair{1, unit}, {3, 3 * spacing}, {7, 7 * spacing}}) {
            if (silence >= length && silence <= length + 1) kind = units;
        }
        EXPECT_NE(kind, 0) << "a silence of " << silence << " samples in " << ShowProsigns(text);
        ++kinds[kind];
    }
    EXPECT_EQ(kinds[7], std::count(text.begin(), text.end(), ' ')) << ShowProsigns(text);
}

TEST(MaterialAudioTest, EachKindIsKeyedAsSentWithWordGapsInTheSamples) {
    TempDir dir;
    for (const KindRow& row : Kinds(dir)) {
        for (const std::int32_t effective : {0, 60}) {
            SCOPED_TRACE(std::string(row.name) + (effective ? ", Farnsworth 60 at 120" : ""));
            PracticeAudioSettings settings;
            settings.GroupCount = 6;
            settings.GroupLength = 3;
            settings.SpeedParis = 120;
            settings.Tone.EffectiveSpeedParis = effective;
            settings.ExtendedSigns = true;
            settings.PauseMs = 500;
            const std::unique_ptr<Material> first = testing::MadeBy(row.kind, row.choice);
            const std::unique_ptr<Material> second = testing::MadeBy(row.kind, row.choice);
            RandomSource a(77);
            RandomSource b(77);
            const PracticePlan plan = PlanPracticeAudio(*first, a, settings);
            EXPECT_EQ(PlanPracticeAudio(*second, b, settings).Groups, plan.Groups);
            EXPECT_TRUE(plan.Timing.WordGaps);

            // The key: one line a trial, each item as sent, prosigns by name.
            std::string key;
            for (std::size_t i = 0; i < plan.Groups.size(); ++i) {
                ASSERT_FALSE(plan.Groups[i].empty());
                key += std::to_string(i + 1) + " " + ShowProsigns(plan.Groups[i]) + "\n";
            }
            EXPECT_EQ(PracticeAnswerKey(plan.Groups), key);

            class Keep final : public SampleSink {
            public:
                bool Write(std::span<const std::int16_t> block) override {
                    samples.insert(samples.end(), block.begin(), block.end());
                    return true;
                }
                std::vector<std::int16_t> samples;
            } sink;
            ASSERT_EQ(StreamPracticeAudio(plan, sink), PracticeAudioOutcome::Done);
            const std::int64_t unit = ComputeUnitLength(settings.FrequencyHz, settings.SpeedParis).SamplesPerUnit;
            const std::int64_t spacing = unit + ComputeSpacingExtra(settings.SpeedParis, effective);
            std::size_t at = 0;
            for (std::size_t i = 0; i < plan.Groups.size(); ++i) {
                const auto samples = std::span<const std::int16_t>(sink.samples).subspan(
                    at, static_cast<std::size_t>(plan.GroupSamples[i]));
                ExpectGaps(samples, plan.Groups[i], unit, spacing);
                at += static_cast<std::size_t>(plan.GroupSamples[i] + plan.PauseSamples);
            }
        }
    }
}

// Practice audio made beside the drill draws from a copy of its material:
// each kind's copy is of the same identity, stands where the drill's stands
// (the contact or the sentence under way) and draws as it would, and the
// drill's own goes on untouched. A text's copy reads nothing again.
TEST(MaterialAudioTest, EachKindCopiesItsMaterialWhereItStands) {
    TempDir dir;
    std::vector<KindRow> rows = Kinds(dir);
    rows.push_back({"single characters", SingleCharactersKind(), "KMRSU"});
    const CodeTable table = testing::Table(true);
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Material> drill = testing::MadeBy(row.kind, row.choice);
        RandomSource random(5);
        DrawRequest request;
        request.Count = 2;
        request.Codes = &table;
        for (int trial = 0; trial < 3; ++trial) drill->Next(random, request);
        if (row.kind.Key == kTextKind) std::filesystem::remove(row.choice);
        const std::unique_ptr<Material> copy = drill->Copy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Id(), drill->Id());
        EXPECT_EQ(copy->Position(), drill->Position());
        EXPECT_EQ(copy->SendsWords(), drill->SendsWords());
        RandomSource a(9);
        RandomSource b(9);
        for (int trial = 0; trial < 5; ++trial) EXPECT_EQ(copy->Next(a, request), drill->Next(b, request));
    }
}

// In the drill, the trial controller draws with its table (the extended
// signs once chosen) and its lesson, and sends the words with word gaps.
TEST(MaterialAudioTest, ATrialSendsTheItemsWithWordGaps) {
    testing::TempWorkingDir dir;
    TempDir::WriteFile(kCharSetFileName, "KMURES\r\n");
    testing::CallLog log;
    testing::FakeWindow window(log);
    testing::RecordingSound sound(log);
    TrialController controller(window, sound, [] { return 5u; });
    controller.FormCreate();
    window.SpinText(Setting::GroupLength) = "4";
    window.SpinText(Setting::Speed) = "150";
    Preferences preferences;
    preferences.Wave.EffectiveSpeedParis = 75;
    preferences.ExtendedSigns = true;
    controller.SetPreferences(preferences);
    controller.SetMaterial(testing::MadeBy(CallsignsKind(""), "portable"));
    const std::int64_t unit = ComputeUnitLength(800, 150).SamplesPerUnit;
    const std::int64_t spacing = unit + ComputeSpacingExtra(150, 75);
    bool slash = false;
    for (int trial = 0; trial < 10; ++trial) {
        char enter = kEnterKey;
        controller.Edit1Keypress(enter);
        const std::string sent = controller.SentText();
        EXPECT_EQ(testing::SpaceSplit(sent).size(), 4u) << sent;
        slash = slash || sent.find('/') != std::string::npos;
        ExpectGaps(sound.LastImage().Samples(), sent, unit, spacing);
    }
    EXPECT_TRUE(slash);

    // A Koch lesson set on the controller reaches the draw.
    controller.SetMaterial(testing::MadeBy(ListKind("words", MaterialData()), "1000"));
    controller.SetLesson("KMURESNAPTLW");
    for (int trial = 0; trial < 10; ++trial) {
        char enter = kEnterKey;
        controller.Edit1Keypress(enter);
        EXPECT_EQ(controller.SentText().find_first_not_of("KMURESNAPTLW "), std::string::npos) << controller.SentText();
    }
}

// With the extended signs, a prosign sent is answered by its name, in
// either case, and scores as one character.
TEST(MaterialAudioTest, AProsignIsAnsweredByItsName) {
    testing::TempWorkingDir dir;
    testing::CallLog log;
    testing::FakeWindow window(log);
    testing::RecordingSound sound(log);
    TrialController controller(window, sound, [] { return 5u; });
    controller.FormCreate();
    Preferences preferences;
    preferences.ExtendedSigns = true;
    controller.SetPreferences(preferences);
    controller.SetMaterial(testing::MadeBy(QsoKind(MaterialData()), "ragchew"));
    window.SpinText(Setting::GroupLength) = "1";
    char enter = kEnterKey;
    controller.Edit1Keypress(enter);
    // The first two phrases of a ragchew, the second ending with <KN>.
    window.TypeAnswer(ShowProsigns(controller.SentText()));
    controller.Edit1Keypress(enter = kEnterKey);
    const std::string sent = controller.SentText();
    ASSERT_EQ(sent.back(), static_cast<char>(kProsignKN)) << ShowProsigns(sent);
    std::string typed = ShowProsigns(sent);
    typed.replace(typed.size() - 4, 4, "<kn>");
    window.TypeAnswer(typed);
    controller.Edit1Keypress(enter = kEnterKey);
    EXPECT_EQ(window.Label(ScoreLabel::Penalty), "\x8c\xb8\x93\x5f\x81\x46" "0");
    EXPECT_EQ(window.Label(ScoreLabel::Wrong), "\x8c\xeb\x8e\x9a\x81\x46" "0");
}

}  // namespace
}  // namespace rivek
