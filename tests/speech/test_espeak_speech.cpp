// SPDX-License-Identifier: GPL-3.0-or-later
// espeak-ng through the speech port, with Debian's voices: English and
// Japanese speech at the images' rate that begins and ends on sound, much
// the same for the same text; a missing voice or missing data told as
// such, not a crash.
#include "speech/espeak_speech.h"

#include "speech/espeak_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "morse/signs.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

using testing::RunWithin;
using testing::TempDir;
using Samples = std::vector<std::int16_t>;

double Seconds(const Samples& samples) { return static_cast<double>(samples.size()) / kSampleRateHz; }

Samples Spoken(PracticeSpeech& speech, std::string_view text, SpeechForm form = SpeechForm::Spelled) {
    Samples samples;
    speech.Speak(text, form, samples);
    return samples;
}

// The system's espeak-ng data with the English voice alone, copied into
// `folder`/espeak-ng-data.
void CopyEnglishVoice(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path system = RIVEK_ESPEAK_DATA;
    const fs::path data = folder / "espeak-ng-data";
    fs::create_directories(data / "lang" / "gmw");
    for (const char* file : {"phondata", "phonindex", "phontab", "intonations", "en_dict"}) {
        fs::copy_file(system / file, data / file);
    }
    fs::copy_file(system / "lang" / "gmw" / "en", data / "lang" / "gmw" / "en");
}

// espeak-ng starts once a process, on the first data asked for: each case
// runs in a child of its own, before this process has started it.
// Data copied to a temporary folder with the English voice only: kana
// fail as a missing Japanese voice and Latin is still spoken. An empty
// folder: espeak-ng does not start, and the process goes on.
TEST(EspeakSpeechTest, AMissingVoiceOrMissingDataIsToldNotACrash) {
    namespace fs = std::filesystem;
    TempDir english("rivek-espeak");
    CopyEnglishVoice(english.Path());
    // 0: as expected; 1 to 4: where it went wrong.
    const int noJapanese = RunWithin(std::chrono::seconds(30), [&] {
        EspeakSpeech speech(english.Path().string());
        try {
            Spoken(speech, "\xB1\xB2");
            return 1;
        } catch (const SpeechError& error) {
            if (error.problem() != SpeechProblem::NoVoice) return 2;
            if (error.voice() != "ja") return 3;
        }
        return Spoken(speech, "K").empty() ? 4 : 0;
    });
    EXPECT_EQ(noJapanese, 0);

    TempDir nothing("rivek-espeak");
    fs::create_directories(nothing / "espeak-ng-data");
    const int noData = RunWithin(std::chrono::seconds(30), [&] {
        try {
            EspeakSpeech speech(nothing.Path().string());
            return 1;
        } catch (const SpeechError& error) {
            if (error.problem() != SpeechProblem::NoSynthesizer) return 2;
        }
        // Not started, and not tried again: the system's data is refused too.
        try {
            EspeakSpeech speech;
            return 3;
        } catch (const SpeechError&) {
            return 0;
        }
    });
    EXPECT_EQ(noData, 0);
}

// The English voice's data copied with one file damaged: the layout
// checks refuse it before espeak-ng reads it. Unchecked, an empty phontab
// took the process down, and without its dictionary the voice spelled
// every word out with espeak-ng's own message on standard error. Each
// speaks in a child of its own, where a crash would show.
TEST(EspeakSpeechTest, DamagedDataIsRefusedBeforeEspeakReadsIt) {
    namespace fs = std::filesystem;
    enum class Damage { None, Empty, Halved, ByteAdded, Removed, HeaderOnly, OtherLayout };
    const struct {
        const char* name;
        const char* file;
        Damage damage;
        bool phonemesWhole;
        bool dictionaryWhole;
    } rows[] = {
        {"whole", "phontab", Damage::None, true, true},
        {"an empty phontab", "phontab", Damage::Empty, false, true},
        {"a phontab cut short", "phontab", Damage::Halved, false, true},
        {"a phontab with a byte more", "phontab", Damage::ByteAdded, false, true},
        {"no phonindex", "phonindex", Damage::Removed, false, true},
        {"an empty phondata", "phondata", Damage::Empty, false, true},
        {"no intonations", "intonations", Damage::Removed, false, true},
        {"no English dictionary", "en_dict", Damage::Removed, true, false},
        {"an English dictionary cut to its header", "en_dict", Damage::HeaderOnly, true, false},
        {"a dictionary of another layout", "en_dict", Damage::OtherLayout, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir copy("rivek-espeak");
        CopyEnglishVoice(copy.Path());
        const fs::path data = copy / "espeak-ng-data";
        const fs::path damaged = data / row.file;
        const std::string bytes = TempDir::ReadFile(damaged);
        switch (row.damage) {
        case Damage::None: break;
        case Damage::Empty: TempDir::WriteFile(damaged, ""); break;
        case Damage::Halved: TempDir::WriteFile(damaged, bytes.substr(0, bytes.size() / 2)); break;
        case Damage::ByteAdded: TempDir::WriteFile(damaged, bytes + "x"); break;
        case Damage::Removed: fs::remove(damaged); break;
        case Damage::HeaderOnly: TempDir::WriteFile(damaged, bytes.substr(0, 8)); break;
        case Damage::OtherLayout: TempDir::WriteFile(damaged, "\x01" + bytes.substr(1)); break;
        }
        EXPECT_EQ(PhonemeDataLooksWhole(data.string()), row.phonemesWhole);
        EXPECT_EQ(DictionaryLooksWhole(data.string(), "en"), row.dictionaryWhole);
        // 0: spoken; 1: no synthesizer; 2: no English voice; 3: anything else.
        const int spoken = RunWithin(std::chrono::seconds(30), [&] {
            try {
                EspeakSpeech speech(copy.Path().string());
                return Spoken(speech, "K").empty() ? 3 : 0;
            } catch (const SpeechError& error) {
                if (error.problem() == SpeechProblem::NoSynthesizer) return 1;
                if (error.problem() == SpeechProblem::NoVoice && error.voice() == "en") return 2;
            }
            return 3;
        });
        EXPECT_EQ(spoken, !row.phonemesWhole ? 1 : !row.dictionaryWhole ? 2 : 0);
    }
}

TEST(EspeakSpeechTest, SpeaksLatinAndKanaFromSoundToSound) {
    EspeakSpeech speech;
    const struct {
        const char* name;
        std::string text;
        double shortest;  // [s]
        double longest;   // [s]
    } cases[] = {
        {"a letter", "K", 0.15, 1.0},
        {"a group spelled", "KW7AQ", 1.0, 4.0},
        {"signs by name", "/?", 0.4, 2.5},
        {"a prosign", std::string(1, static_cast<char>(kProsignAR)), 0.3, 2.0},
        {"half-width kana", "\xB1\xB2\xB3", 0.3, 2.5},
        {"voiced kana", "\xB6\xDE\xB7\xDE", 0.2, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Samples samples = Spoken(speech, c.text);
        EXPECT_GE(Seconds(samples), c.shortest);
        EXPECT_LE(Seconds(samples), c.longest);
        ASSERT_FALSE(samples.empty());
        EXPECT_GE(std::abs(samples.front()), 100);
        EXPECT_GE(std::abs(samples.back()), 100);
        // Much the same every time: espeak-ng's voice carries a little of
        // one text's state into the next.
        const double again = Seconds(Spoken(speech, c.text));
        EXPECT_NEAR(again, Seconds(samples), 0.02 * Seconds(samples));
    }
    // Five letters spelled last longer than one; appended, not replaced.
    Samples both = Spoken(speech, "K");
    const std::size_t one = both.size();
    speech.Speak("\xB1", SpeechForm::Spelled, both);
    EXPECT_GT(both.size(), one);
    EXPECT_TRUE(Spoken(speech, "").empty());
}

}  // namespace
}  // namespace rivek
