// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill --speak and --speak-repeat, run as a program: in the
// file, each group's key, then after the pause its speech (as long as
// espeak-ng speaks that group), then with the repeat the same key again;
// the key file and the groups as without speech; a missing voice or
// missing data told, with no file left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "speech/espeak_speech.h"
#include "support/temp_dir.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

using rivek::testing::ReadFile;
using rivek::testing::ShellQuoted;
using rivek::testing::TempDir;
using rivek::testing::ToolResult;
using Samples = std::vector<std::int16_t>;

constexpr std::int64_t kRateHz = 11025;
constexpr std::int64_t kPause = kRateHz;         // --pause 1
constexpr std::int64_t kRepeatGap = 5512;        // half a second, a tie to even

// The samples of a 16-bit mono WAV file: its "data" chunk.
Samples WavSamples(const std::string& bytes) {
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            Samples samples(std::min<std::size_t>(size, bytes.size() - at - 8) / 2);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// The spans of sound: samples that are not silent, split wherever 0.4 s
// of silence or more lies between (more than any gap inside a group, or
// between two spoken letters).
std::vector<std::pair<std::int64_t, std::int64_t>> Spans(const Samples& samples) {
    constexpr std::int64_t kGap = kRateHz * 4 / 10;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    std::int64_t silent = kGap;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const auto at = static_cast<std::int64_t>(k);
        if (samples[k] == 0) {
            ++silent;
        } else {
            if (silent >= kGap) spans.emplace_back(at, at + 1);
            spans.back().second = at + 1;
            silent = 0;
        }
    }
    return spans;
}

Samples Part(const Samples& samples, std::pair<std::int64_t, std::int64_t> span) {
    return {samples.begin() + span.first, samples.begin() + span.second};
}

// The groups of a key file, "1 KMURE" lines, in order.
std::vector<std::string> KeyGroups(const std::string& key) {
    std::vector<std::string> groups;
    std::size_t at = 0;
    while (at < key.size()) {
        const std::size_t end = key.find('\n', at);
        const std::string line = key.substr(at, end - at);
        groups.push_back(line.substr(line.find(' ') + 1));
        at = end == std::string::npos ? key.size() : end + 1;
    }
    return groups;
}

class ToolSpeechTest : public testing::Test {
protected:
    ToolResult Drill(const std::vector<std::string>& args, const std::string& environment = {}) const {
        std::vector<std::string> all{"drill"};
        all.insert(all.end(), args.begin(), args.end());
        return rivek::testing::RunCommand(environment + rivek::testing::ToolCommandLine(all), dir_ / "stderr.txt");
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    TempDir dir_{"rivek-tool-speech"};
};

TEST_F(ToolSpeechTest, EachGroupThenItsSpeechThenTheGroupAgain) {
    const std::vector<std::string> common{"--groups", "4", "--length", "4", "--seed", "11", "--pause", "1",
                                          "--pool", "koch-12"};
    const auto drill = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(Path(name));
        const ToolResult run = Drill(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return WavSamples(ReadFile(Path(name)));
    };
    const Samples plain = drill("plain.wav", {});
    const Samples spoken = drill("spoken.wav", {"--speak"});
    const Samples repeated = drill("repeated.wav", {"--speak-repeat"});
    // The same groups, and the same key, with speech or without.
    const std::string answers = ReadFile(Path("plain.txt"));
    EXPECT_EQ(ReadFile(Path("spoken.txt")), answers);
    EXPECT_EQ(ReadFile(Path("repeated.txt")), answers);
    const std::vector<std::string> groups = KeyGroups(answers);
    ASSERT_EQ(groups.size(), 4u);

    // Without speech: the four keys. Each image begins with the same
    // lead-in; the silence after a key is the image's tail, the pause and
    // the next lead-in.
    const auto keys = Spans(plain);
    ASSERT_EQ(keys.size(), 4u);
    const std::int64_t leadIn = keys[0].first;

    rivek::EspeakSpeech voice;
    for (const auto& [name, samples, each] : {std::tuple{"spoken", &spoken, 2u}, std::tuple{"repeated", &repeated, 3u}}) {
        SCOPED_TRACE(name);
        const auto spans = Spans(*samples);
        ASSERT_EQ(spans.size(), 4 * each);
        for (std::size_t g = 0; g + 1 < 4; ++g) {
            SCOPED_TRACE(groups[g]);
            const auto& key = spans[g * each];
            const auto& speech = spans[g * each + 1];
            EXPECT_TRUE(Part(*samples, key) == Part(plain, keys[g]));
            const std::int64_t tail = keys[g + 1].first - keys[g].second - kPause - leadIn;
            EXPECT_EQ(speech.first, key.second + tail + kPause);
            // As long as espeak-ng speaks the group, spelled, within the
            // little it differs from one time to the next.
            Samples alone;
            voice.Speak(groups[g], rivek::SpeechForm::Spelled, alone);
            // (The file holds the speech as planned, spoken once more when
            // written: its end may fall a little apart from the plan's.)
            const double little = 0.03 * static_cast<double>(alone.size());
            const auto length = static_cast<double>(speech.second - speech.first);
            EXPECT_NEAR(length, static_cast<double>(alone.size()), little);
            if (each == 2) {
                // The pause, and the next group's lead-in.
                EXPECT_NEAR(static_cast<double>(spans[(g + 1) * each].first - speech.second),
                            static_cast<double>(kPause + leadIn), little);
                continue;
            }
            const auto& again = spans[g * each + 2];
            EXPECT_TRUE(Part(*samples, again) == Part(plain, keys[g]));
            EXPECT_NEAR(static_cast<double>(again.first - speech.second), static_cast<double>(kRepeatGap + leadIn),
                        little);
            // The pause to the next group as without speech.
            EXPECT_EQ(spans[(g + 1) * each].first - again.second, keys[g + 1].first - keys[g].second);
        }
    }
}

// Data for espeak-ng (ESPEAK_DATA_PATH) with the English voice only, or
// none, or damaged (an empty phoneme table once ended the tool with a
// segmentation fault; without a dictionary espeak-ng spelled the words
// out, saying so only in its own words): told, and nothing is written.
TEST_F(ToolSpeechTest, AMissingVoiceOrMissingDataIsToldAndNothingWritten) {
    const fs::path system = RIVEK_ESPEAK_DATA;
    const fs::path english = dir_ / "english" / "espeak-ng-data";
    fs::create_directories(english / "lang" / "gmw");
    for (const char* file : {"phondata", "phonindex", "phontab", "intonations", "en_dict"}) {
        fs::copy_file(system / file, english / file);
    }
    fs::copy_file(system / "lang" / "gmw" / "en", english / "lang" / "gmw" / "en");
    fs::create_directories(dir_ / "nothing" / "espeak-ng-data");
    // The same with an empty phoneme table, and without the dictionary.
    fs::copy(dir_ / "english", dir_ / "empty-phontab", fs::copy_options::recursive);
    TempDir::WriteFile(dir_ / "empty-phontab" / "espeak-ng-data" / "phontab", "");
    fs::copy(dir_ / "english", dir_ / "no-dictionary", fs::copy_options::recursive);
    fs::remove(dir_ / "no-dictionary" / "espeak-ng-data" / "en_dict");
    const struct {
        const char* name;
        std::string data;
        std::string chars;
        std::string message;
    } cases[] = {
        {"no Japanese voice", (dir_ / "english").string(), "\xEF\xBD\xB1\xEF\xBD\xB2",  // ｱｲ
         "rivek-tool drill: cannot speak the groups: espeak-ng has no Japanese voice; Debian's espeak-ng-data "
         "holds it\n"},
        {"no data", (dir_ / "nothing").string(), "KM",
         "rivek-tool drill: cannot speak the groups: espeak-ng does not start: its data (Debian's "
         "espeak-ng-data) is missing or damaged\n"},
        {"an empty phoneme table", (dir_ / "empty-phontab").string(), "KM",
         "rivek-tool drill: cannot speak the groups: espeak-ng does not start: its data (Debian's "
         "espeak-ng-data) is missing or damaged\n"},
        {"no English dictionary", (dir_ / "no-dictionary").string(), "KM",
         "rivek-tool drill: cannot speak the groups: espeak-ng has no English voice; Debian's espeak-ng-data "
         "holds it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = Drill({"--chars", c.chars, "--groups", "2", "--speak", Path("out.wav")},
                                     "ESPEAK_DATA_PATH=" + ShellQuoted(c.data) + " ");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(fs::exists(Path("out.wav")));
        EXPECT_FALSE(fs::exists(Path("out.txt")));
    }
    // The English voice alone speaks Latin groups.
    EXPECT_EQ(Drill({"--chars", "KM", "--groups", "2", "--speak", Path("out.wav")},
                    "ESPEAK_DATA_PATH=" + ShellQuoted((dir_ / "english").string()) + " ")
                  .exitCode,
              0);
}

}  // namespace
