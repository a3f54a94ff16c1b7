// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill, run as a program: the files it writes as players (sox)
// and an independent decoder (morse2ascii) hear them, the key beside them,
// repeatable seeds, and every kind of bad input or failed write leaving no
// file behind and older files exactly as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drill/practice_audio.h"
#include "drill/spin_range.h"
#include "material/material_kinds.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

using rivek::testing::ReadFile;
using rivek::testing::ShellQuoted;
using rivek::testing::TempDir;
using rivek::testing::ToolResult;

bool HaveProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The groups of a key file, "1 KMURE" lines, in order.
std::vector<std::string> KeyGroups(const std::string& key) {
    std::vector<std::string> groups;
    std::istringstream lines(key);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string prefix = std::to_string(number) + " ";
        if (line.rfind(prefix, 0) != 0) return {};  // not numbered as it should be
        groups.push_back(line.substr(prefix.size()));
    }
    return groups;
}

// Letters and digits, lower case: what morse2ascii prints and what a key
// holds, compared without spacing and signs.
std::string LettersAndDigits(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) kept.push_back(static_cast<char>(std::tolower(c)));
    }
    return kept;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& groups) {
    std::string all;
    for (const std::string& group : groups) all += group;
    return all;
}

// Every test in a folder of its own, readable by all, so that a child
// dropped to another user can reach it.
class ToolDrillTest : public testing::Test {
protected:
    void SetUp() override { fs::permissions(dir_.Path(), fs::perms::all, fs::perm_options::replace); }

    ToolResult Drill(const std::vector<std::string>& args) const {
        std::vector<std::string> all{"drill"};
        all.insert(all.end(), args.begin(), args.end());
        return rivek::testing::RunCommand(rivek::testing::ToolCommandLine(all), dir_ / "stderr.txt");
    }
    ToolResult Shell(const std::string& line) const {
        return rivek::testing::RunCommand(line, dir_ / "stderr.txt");
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The files in the folder but for the tests' own stderr capture.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            const std::string name = entry.path().filename().string();
            if (name != "stderr.txt") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // What morse2ascii copies from a sound file, through sox to 16-bit
    // WAV for the compressed formats.
    std::string Decoded(const std::string& path) const {
        std::string wav = path;
        if (!path.ends_with(".wav")) {
            wav = Path("decoded.wav");
            if (Shell("sox " + ShellQuoted(path) + " -b 16 " + ShellQuoted(wav)).exitCode != 0) return "(sox failed)";
        }
        const std::string copied = LettersAndDigits(Shell("morse2ascii " + ShellQuoted(wav)).out);
        if (wav != path) fs::remove(wav);
        return copied;
    }

    std::int64_t SoxSamples(const std::string& path) const {
        const ToolResult run = Shell("soxi -s " + ShellQuoted(path));
        return run.exitCode == 0 ? std::stoll(run.out) : -1;
    }

    TempDir dir_{"rivek-tool-drill"};
};

// Each format, read by sox and copied by morse2ascii: the key beside the
// file holds the groups that sound, from the pool, of the length asked for.
TEST_F(ToolDrillTest, EachFormatSoundsTheGroupsOfItsKey) {
    if (!HaveProgram("sox") || !HaveProgram("morse2ascii")) GTEST_SKIP() << "sox or morse2ascii is missing";
    for (const char* extension : {"wav", "flac", "ogg", "mp3", "WAV", "oga"}) {
        SCOPED_TRACE(extension);
        const std::string out = Path(std::string("drill.") + extension);
        const ToolResult run = Drill({"--groups", "10", "--length", "4", "--pool", "koch-12", "--seed", "1", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out.empty());

        const std::vector<std::string> groups = KeyGroups(ReadFile(Path("drill.txt")));
        ASSERT_EQ(groups.size(), 10u);
        for (const std::string& group : groups) {
            EXPECT_EQ(group.size(), 4u);
            EXPECT_EQ(group.find_first_not_of("KMURESNAPTLWI"), std::string::npos) << group;
        }
        EXPECT_EQ(Shell("soxi -r " + ShellQuoted(out)).out, "11025\n");
        EXPECT_EQ(Shell("soxi -c " + ShellQuoted(out)).out, "1\n");
        EXPECT_EQ(Decoded(out), LettersAndDigits(Joined(groups)));
        EXPECT_EQ(Files(), Sorted({std::string("drill.") + extension, "drill.txt"}));
        fs::remove(out);
        fs::remove(Path("drill.txt"));
    }
}

// Each kind of material beyond groups, as a decoder hears it: the letters
// and digits of the key's items in order (morse2ascii prints no space
// between words), a trial holding --length items, the same seed the same
// key; words and calls keep to a Koch lesson given as --pool, and the
// Farnsworth file decodes alike.
TEST_F(ToolDrillTest, EachMaterialIsHeardItemByItem) {
    if (!HaveProgram("morse2ascii")) GTEST_SKIP() << "morse2ascii is missing";
    std::ofstream(Path("book.txt"), std::ios::binary)
        << "\xEF\xBB\xBF" "Call me Ishmael. Some years ago, never mind how long, I went to sea.\n\n"
           "It is a way I have of driving off the spleen!\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::size_t items;          // in each trial
        std::string onlyFrom;       // the characters of every item, when it keeps to them
    };
    const Case cases[] = {
        {"words", {"--material", "words:500"}, 4, ""},
        {"words of a Koch lesson", {"--material", "words:1000", "--pool", "koch-15"}, 3, "KMURESNAPTLWI.JZ"},
        {"abbreviations", {"--material", "words:abbreviations"}, 5, ""},
        {"callsigns", {"--material", "callsigns"}, 3, ""},
        {"callsigns, Farnsworth", {"--material", "callsigns", "--speed", "150", "--effective", "75"}, 2, ""},
        {"contest", {"--material", "qso:contest,cut"}, 2, ""},
        {"ragchew", {"--material", "qso"}, 1, ""},
        {"text", {"--material", "text:" + Path("book.txt")}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--groups", "4", "--length", std::to_string(c.items), "--seed", "73"});
        std::vector<std::string> again = args;
        args.push_back(Path("drill.wav"));
        again.push_back(Path("again.wav"));
        const ToolResult run = Drill(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(Drill(again).exitCode, 0);
        EXPECT_EQ(ReadFile(Path("drill.txt")), ReadFile(Path("again.txt")));

        const std::vector<std::string> trials = KeyGroups(ReadFile(Path("drill.txt")));
        ASSERT_EQ(trials.size(), 4u);
        for (const std::string& trial : trials) {
            // A phrase or a sentence holds spaces of its own.
            if (c.items > 1 && !c.args[1].starts_with("qso") && !c.args[1].starts_with("text")) {
                EXPECT_EQ(static_cast<std::size_t>(std::count(trial.begin(), trial.end(), ' ')), c.items - 1) << trial;
            }
            if (!c.onlyFrom.empty()) {
                EXPECT_EQ(trial.find_first_not_of(c.onlyFrom + " "), std::string::npos) << trial;
            }
        }
        EXPECT_EQ(Decoded(Path("drill.wav")), LettersAndDigits(Joined(trials)));
    }
    // A book is read from its start, sentence by sentence, in upper case,
    // with what the code cannot send left out ('!' without the extended
    // signs), a sentence longer than the window's result box shows on a
    // row in parts cut between words, and round again after its end.
    ASSERT_EQ(Drill({"--material", "text:" + Path("book.txt"), "--groups", "6", "--length", "1", Path("book.wav"),
                     "--key", Path("sentences.txt")})
                  .exitCode,
              0);
    EXPECT_EQ(KeyGroups(ReadFile(Path("sentences.txt"))),
              (std::vector<std::string>{"CALL ME ISHMAEL.", "SOME YEARS AGO, NEVER MIND", "HOW LONG, I WENT TO SEA.",
                                        "IT IS A WAY I HAVE OF", "DRIVING OFF THE SPLEEN", "CALL ME ISHMAEL."}));
    // Its key never takes the book's place.
    const std::string book = ReadFile(Path("book.txt"));
    const ToolResult onto = Drill({"--material", "text:" + Path("book.txt"), Path("book.wav")});
    EXPECT_EQ(onto.exitCode, 2);
    EXPECT_NE(onto.err.find("is the text"), std::string::npos) << onto.err;
    EXPECT_EQ(ReadFile(Path("book.txt")), book);
}

// Texts that once aborted the tool, wrote gigabytes or sent kana as
// Latin letters: every item within the sentence limit and sent in parts of
// at most 26 characters (kMaxItemCharacters), a Shift_JIS text
// read as kana, accents folded, and what cannot be read refused with the
// file and the reason.
TEST_F(ToolDrillTest, TextsAreCutReadInTheirEncodingOrRefusedWithTheReason) {
    std::ofstream(Path("dots.txt"), std::ios::binary) << std::string(260000, '.');
    std::ofstream(Path("stop.txt"), std::ios::binary) << "Stop" << std::string(230000, '.') << "\n\nGo on.\n";
    std::ofstream(Path("asks.txt"), std::ios::binary) << "Why" << std::string(260000, '?');
    // アイウエオ。カキクケコ。 as code page 932 writes it.
    std::ofstream(Path("kana.txt"), std::ios::binary)
        << "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x81\x42\x83\x4a\x83\x4c\x83\x4e\x83\x50\x83\x52\x81\x42";
    std::ofstream(Path("cafe.txt"), std::ios::binary) << "Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e. $5 & more!";
    std::ofstream(Path("large.txt"), std::ios::binary) << "A.";
    fs::resize_file(Path("large.txt"), 32 * 1024 * 1024 + 1);
    struct Case {
        const char* name;
        std::string file;
        int exitCode;
        std::vector<std::string> key;  // the first groups; empty: refused
        std::string message;
    };
    const Case cases[] = {
        {"260,000 dots", "dots.txt", 2, {}, "the text '" + Path("dots.txt") + "' has no sentence to send"},
        {"a word and 230,000 dots", "stop.txt", 0, {"STOP" + std::string(22, '.'), std::string(26, '.')}, ""},
        {"a word and 260,000 question marks", "asks.txt", 0, {"WHY" + std::string(23, '?'), std::string(26, '?')}, ""},
        // The kana code has no full stop.
        {"Shift_JIS", "kana.txt", 0, {"\uff71\uff72\uff73\uff74\uff75", "\uff76\uff77\uff78\uff79\uff7a"},
         "rivek-tool drill: left out: '\u3002' (3) has no Morse code\n"},
        {"accents, and signs left out", "cafe.txt", 0, {"CAFE CREME BRULEE.", "5 MORE"},
         "rivek-tool drill: left out: '$' (1), '&' (1) have no Morse code; '!' (1) needs --extended-signs\n"},
        {"larger than Rivek reads", "large.txt", 2, {}, "is larger than 32 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = Drill({"--material", "text:" + Path(c.file), "--groups", "3", "--length", "1",
                                      "--speed", "300", Path("text.wav")});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode != 0) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            continue;
        }
        EXPECT_EQ(run.err, c.message);
        const std::vector<std::string> groups = KeyGroups(ReadFile(Path("text.txt")));
        ASSERT_EQ(groups.size(), 3u);
        for (std::size_t i = 0; i < c.key.size(); ++i) EXPECT_EQ(groups[i], c.key[i]);
        for (const std::string& group : groups) EXPECT_LE(group.size(), 26u);
        // Three groups of a sentence (or a part of one) each, in seconds,
        // not gigabytes.
        EXPECT_LT(fs::file_size(Path("text.wav")), 16u * 1024 * 1024);
    }
}

// Single Characters as a file: one character of the pool a group, the same
// characters for a seed as groups of one, each followed by the pause in
// which to type it (the file grows by the pauses alone).
TEST_F(ToolDrillTest, SingleCharactersSendOneCharacterOfThePoolAndThePauseAfterIt) {
    if (!HaveProgram("sox") || !HaveProgram("morse2ascii")) GTEST_SKIP() << "sox or morse2ascii is missing";
    const auto drill = [this](const std::string& name, std::vector<std::string> args) {
        args.insert(args.end(), {"--pool", "koch-05", "--groups", "8", "--seed", "29", Path(name + ".wav")});
        const ToolResult run = Drill(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return KeyGroups(ReadFile(Path(name + ".txt")));
    };
    const std::vector<std::string> single = drill("single", {"--material", "single"});
    ASSERT_EQ(single.size(), 8u);
    for (const std::string& character : single) {
        EXPECT_EQ(character.size(), 1u);
        EXPECT_EQ(character.find_first_not_of("KMURES"), std::string::npos) << character;
    }
    EXPECT_EQ(drill("groups", {"--length", "1"}), single);
    EXPECT_EQ(Decoded(Path("single.wav")), LettersAndDigits(Joined(single)));
    // 7 pauses between 8 characters, each a second longer.
    EXPECT_EQ(drill("paced", {"--material", "single", "--pause", "3"}), single);
    EXPECT_EQ(SoxSamples(Path("paced.wav")) - SoxSamples(Path("single.wav")), 7 * 11'025);
}

// The signs beyond the table: a prosign is written by name in --chars and
// in the key, '/' reaches the calls; without the option neither is sent,
// and the international brackets change the sound of '(' alone.
TEST_F(ToolDrillTest, ExtendedSignsAndBracketsOnRequest) {
    const auto key = [this](std::vector<std::string> args) {
        args.insert(args.end(), {"--seed", "5", Path("signs.wav")});
        const ToolResult run = Drill(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadFile(Path("signs.txt"));
    };
    const std::string prosigns = key({"--extended-signs", "--chars", "<AR><sk>/", "--groups", "20", "--length", "3"});
    EXPECT_NE(prosigns.find("<AR>"), std::string::npos) << prosigns;
    EXPECT_NE(prosigns.find("<SK>"), std::string::npos) << prosigns;
    EXPECT_NE(prosigns.find('/'), std::string::npos) << prosigns;
    EXPECT_EQ(prosigns.find_first_not_of("0123456789 \n<>ARSK/"), std::string::npos) << prosigns;
    // Without the option the same characters have no code.
    EXPECT_EQ(Drill({"--chars", "/+=", Path("signs.wav")}).exitCode, 2);

    // Portable calls bring the signs along, as the window's option does:
    // about one call in four is portable, with or without the option.
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "with --extended-signs" : "without");
        std::vector<std::string> args{"--material", "callsigns:portable", "--groups", "200", "--length", "1"};
        if (asked) args.push_back("--extended-signs");
        const std::vector<std::string> calls = KeyGroups(key(args));
        ASSERT_EQ(calls.size(), 200u);
        const auto portable = std::count_if(calls.begin(), calls.end(),
                                            [](const std::string& call) { return call.find('/') != std::string::npos; });
        EXPECT_GT(portable, 25) << portable << " portable calls in 200";
    }
    EXPECT_NE(key({"--extended-signs", "--material", "qso", "--groups", "6", "--length", "2"}).find("<BT>"),
              std::string::npos);

    const auto audio = [this](std::vector<std::string> args) {
        args.insert(args.end(), {"--chars", "(", "--groups", "1", "--length", "1", Path("bracket.wav")});
        EXPECT_EQ(Drill(args).exitCode, 0);
        return ReadFile(Path("bracket.wav"));
    };
    const std::string kana = audio({});
    EXPECT_EQ(audio({"--extended-signs"}), kana);
    // -.--. is a unit and a gap shorter than the kana code's -.--.-.
    EXPECT_LT(audio({"--international-brackets"}).size(), kana.size());
}

// Farnsworth spacing at several speed pairs, with and without edges: the
// decoder copies every group, and each of the 3 (L + 1) units of spacing of
// a group has gained Round(11025 (300/E - 300/S) / 19) samples.
TEST_F(ToolDrillTest, FarnsworthAndShapedFilesDecodeAndLastAsLongAsTheyShould) {
    if (!HaveProgram("sox") || !HaveProgram("morse2ascii")) GTEST_SKIP() << "sox or morse2ascii is missing";
    struct Case {
        std::int32_t speed;
        std::int32_t effective;  // 0: none
        std::int32_t riseMs;
    };
    const Case cases[] = {{100, 50, 0}, {150, 60, 5}, {200, 100, 0}, {300, 120, 10}, {60, 30, 5}, {100, 0, 5}};
    constexpr int kGroups = 8;
    constexpr int kLength = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "S " << c.speed << ", E " << c.effective << ", rise " << c.riseMs);
        const std::vector<std::string> common{"--groups", std::to_string(kGroups), "--length", std::to_string(kLength),
                                              "--pool", "mixed", "--seed", "99", "--speed", std::to_string(c.speed),
                                              "--pause", "1"};
        std::vector<std::string> plainArgs = common;
        plainArgs.push_back(Path("plain.wav"));
        ASSERT_EQ(Drill(plainArgs).exitCode, 0);
        std::vector<std::string> args = common;
        if (c.effective != 0) args.insert(args.end(), {"--effective", std::to_string(c.effective)});
        args.insert(args.end(), {"--rise", std::to_string(c.riseMs), Path("drill.wav")});
        const ToolResult run = Drill(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const std::vector<std::string> groups = KeyGroups(ReadFile(Path("drill.txt")));
        EXPECT_EQ(groups, KeyGroups(ReadFile(Path("plain.txt"))));
        EXPECT_EQ(Decoded(Path("drill.wav")), LettersAndDigits(Joined(groups)));

        double extra = 0;
        if (c.effective != 0) extra = std::nearbyint(11025.0 * (300.0 / c.effective - 300.0 / c.speed) / 19.0);
        const auto spacingUnits = static_cast<std::int64_t>(kGroups * 3 * (kLength + 1));
        EXPECT_EQ(SoxSamples(Path("drill.wav")), SoxSamples(Path("plain.wav")) + spacingUnits * static_cast<std::int64_t>(extra));
    }
}

// The seed makes the file: the same seed, the same bytes and key; the
// groups are those a drill started with that seed sends (the core's tests
// hold the drawing to the drill's), so the tool only has to pass it on.
TEST_F(ToolDrillTest, SameSeedSameFileAndKey) {
    const auto write = [this](const std::string& name, const std::string& seed) {
        return Drill({"--groups", "20", "--seed", seed, "--pool", "kana", Path(name)}).exitCode;
    };
    ASSERT_EQ(write("a.flac", "12345"), 0);
    ASSERT_EQ(write("b.flac", "12345"), 0);
    ASSERT_EQ(write("c.flac", "12346"), 0);
    EXPECT_TRUE(ReadFile(Path("a.flac")) == ReadFile(Path("b.flac")));
    EXPECT_EQ(ReadFile(Path("a.txt")), ReadFile(Path("b.txt")));
    EXPECT_NE(ReadFile(Path("a.txt")), ReadFile(Path("c.txt")));

    // The kana set's key is UTF-8: half-width katakana, three bytes each.
    const std::vector<std::string> groups = KeyGroups(ReadFile(Path("a.txt")));
    ASSERT_EQ(groups.size(), 20u);
    for (const std::string& group : groups) EXPECT_EQ(group.size(), 5u * 3u) << group;
}

// On the air: the same seed gives the same sound, another seed another,
// and the groups are those of the clean file; an independent decoder still
// copies the groups in noise at +10 dB in each receiver filter, and
// through a hand's fist at +15 dB. The decoder, morse2ascii, has no filter
// of its own and copies nothing from the noisy file as written: it hears
// it through two 40 Hz band-passes of sox at the pitch, the narrow filter
// a listener would switch in on a receiver to copy a weak signal.
TEST_F(ToolDrillTest, TheBandSoundsAsSetAndStillDecodes) {
    if (!HaveProgram("morse2ascii") || !HaveProgram("sox")) GTEST_SKIP() << "sox or morse2ascii is missing";
    struct Case {
        const char* name;
        std::vector<std::string> band;
        bool decodes;
    };
    const Case cases[] = {
        {"noise at +10 dB", {"--snr", "10"}, true},
        {"noise at +10 dB in 2400 Hz", {"--snr", "10", "--bandwidth", "2400"}, true},
        {"noise at +10 dB in 250 Hz", {"--snr", "10", "--bandwidth", "250"}, true},
        {"a hand key in noise", {"--snr", "15", "--jitter", "8", "--weight", "3.3"}, true},
        {"a quiet band", {"--band", "quiet"}, false},
        {"a bug, slow fading", {"--snr", "20", "--qsb", "0.1", "--qsb-depth", "6", "--bug", "--weight", "3.5"}, false},
        {"everything", {"--snr", "0", "--bandwidth", "250", "--qsb", "2", "--flutter", "30", "--qrn", "10", "--qrm", "3",
                        "--jitter", "30", "--weight", "4.5", "--bug"}, false},
    };
    // Groups of four- and five-element characters, at a speed at which
    // morse2ascii tells the gaps apart.
    const std::vector<std::string> common{"--groups", "6", "--chars", "BCFHJLPQVXYZ0123456789", "--speed", "80",
                                          "--rise", "5", "--seed", "2026"};
    std::vector<std::string> clean = common;
    clean.push_back(Path("clean.wav"));
    ASSERT_EQ(Drill(clean).exitCode, 0);
    const std::string groups = ReadFile(Path("clean.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = common;
        args.insert(args.end(), c.band.begin(), c.band.end());
        args.push_back(Path("band.wav"));
        const ToolResult run = Drill(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(Path("band.txt")), groups);
        EXPECT_FALSE(ReadFile(Path("band.wav")) == ReadFile(Path("clean.wav")));
        if (c.decodes) {
            ASSERT_EQ(Shell("sox " + ShellQuoted(Path("band.wav")) + " " + ShellQuoted(Path("heard.wav")) +
                            " bandpass 800 40h bandpass 800 40h")
                          .exitCode,
                      0);
            EXPECT_EQ(Decoded(Path("heard.wav")), LettersAndDigits(Joined(KeyGroups(groups))));
        }
        // The same seed, the same sound.
        args.back() = Path("again.wav");
        ASSERT_EQ(Drill(args).exitCode, 0);
        EXPECT_TRUE(ReadFile(Path("again.wav")) == ReadFile(Path("band.wav")));
    }
    std::vector<std::string> other{"--groups", "6", "--chars", "BCFHJLPQVXYZ0123456789", "--speed", "80",
                                   "--rise", "5", "--seed", "2027", "--snr", "10", Path("other.wav")};
    ASSERT_EQ(Drill(other).exitCode, 0);
    EXPECT_FALSE(ReadFile(Path("other.wav")) == ReadFile(Path("band.wav")));
    // --clean after a preset is the plain file again.
    std::vector<std::string> undone = common;
    undone.insert(undone.end(), {"--band", "busy-contest", "--clean", Path("undone.wav")});
    ASSERT_EQ(Drill(undone).exitCode, 0);
    EXPECT_TRUE(ReadFile(Path("undone.wav")) == ReadFile(Path("clean.wav")));
}

// Where the characters come from: a file read as Rivek.dat, a set by name,
// the command line, and by default Rivek.dat in the current folder or A
// to Z without it.
TEST_F(ToolDrillTest, PoolFromFileSetCharactersOrTheCurrentFolder) {
    std::ofstream(Path("own.dat"), std::ios::binary) << "eeeet\r\nthe note line is not read\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string pool;              // the characters, UTF-8
        std::size_t bytesPerCharacter;  // in the UTF-8 key
    };
    const Case cases[] = {
        {"file", {"--pool", Path("own.dat")}, "ET", 1},
        {"set", {"--pool", "digits"}, "0123456789", 1},
        {"characters", {"--chars", "ab?"}, "AB?", 1},
        {"characters in hex", {"--hex", "--chars", "b1b2"}, "\xEF\xBD\xB1\xEF\xBD\xB2", 3},  // ｱｲ
        {"no file here: A to Z", {}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--groups", "50", "--seed", "5", Path("drill.wav")});
        const ToolResult run = Drill(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string all = Joined(KeyGroups(ReadFile(Path("drill.txt"))));
        ASSERT_EQ(all.size(), 50u * 5u * c.bytesPerCharacter);
        for (std::size_t i = 0; i < all.size(); i += c.bytesPerCharacter) {
            const std::string character = all.substr(i, c.bytesPerCharacter);
            EXPECT_NE(c.pool.find(character), std::string::npos) << character;
        }
    }

    // Rivek.dat in the current folder, as Rivek itself reads it.
    std::ofstream(Path("Rivek.dat"), std::ios::binary) << "mm\r\n";
    const ToolResult run = Shell("cd " + ShellQuoted(dir_.Path().string()) + " && " +
                                 rivek::testing::ToolCommandLine({"drill", "--groups", "3", "here.wav"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(Path("here.txt")), "1 MMMMM\n2 MMMMM\n3 MMMMM\n");
}

// Characters typed with an input method give the pool of their half-width
// twins, as the window's answer field takes them: with one seed, the same
// key and the same audio.
TEST_F(ToolDrillTest, FullWidthCharactersDrawFromTheirHalfWidthTwins) {
    struct Case {
        const char* name;
        std::string chars;
        std::string twin;
    };
    const Case cases[] = {
        {"full-width katakana", "アカサ", "ｱｶｻ"},
        {"hiragana", "あかさ", "ｱｶｻ"},
        {"voiced kana", "がぱ", "ｶﾞﾊﾟ"},
        {"full-width letters and digits", "ＣＱｄｅ１", "CQDE1"},
        {"full-width signs", "（？）", "(?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolResult run = Drill({"--chars", c.chars, "--groups", "20", "--seed", "3", Path("wide.wav")});
        const ToolResult twin = Drill({"--chars", c.twin, "--groups", "20", "--seed", "3", Path("twin.wav")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(twin.exitCode, 0) << twin.err;
        EXPECT_EQ(ReadFile(Path("wide.txt")), ReadFile(Path("twin.txt")));
        EXPECT_FALSE(KeyGroups(ReadFile(Path("wide.txt"))).empty());
        EXPECT_TRUE(ReadFile(Path("wide.wav")) == ReadFile(Path("twin.wav")));
    }
}

TEST_F(ToolDrillTest, KeyPathsAndStandardOutput) {
    // --key elsewhere; the default key replaces only the last extension.
    ASSERT_EQ(Drill({"--groups", "2", "--seed", "1", "--key", Path("answers.txt"), Path("a.b.wav")}).exitCode, 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.b.wav", "answers.txt"}));
    ASSERT_EQ(Drill({"--groups", "2", "--seed", "1", Path("a.b.mp3")}).exitCode, 0);
    EXPECT_TRUE(fs::exists(Path("a.b.txt")));

    // Standard output carries the same WAV as a file, through a pipe too;
    // no key unless asked for.
    const std::string tool = rivek::testing::ToolCommandLine({"drill", "--groups", "2", "--seed", "1", "--format", "wav", "-"});
    ASSERT_EQ(Shell(tool + " | cat > " + ShellQuoted(Path("piped.wav"))).exitCode, 0);
    EXPECT_TRUE(ReadFile(Path("piped.wav")) == ReadFile(Path("a.b.wav")));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.b.mp3", "a.b.txt", "a.b.wav", "answers.txt", "piped.wav"}));

    // The key to standard output, the audio to a file.
    const ToolResult keyOut = Drill({"--groups", "2", "--seed", "1", "--key", "-", Path("k.flac")});
    EXPECT_EQ(keyOut.exitCode, 0);
    EXPECT_EQ(keyOut.out, ReadFile(Path("answers.txt")));
}

// Bad input: a clear message, exit status 2, and no file at all; a file
// already at the output path stays exactly as it was.
TEST_F(ToolDrillTest, BadInputExitsTwoAndWritesNothing) {
    fs::create_directory(Path("folder"));
    std::ofstream(Path("signs.dat"), std::ios::binary) << "/=- +\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;  // "OUT" stands for the output path
        std::string message;            // part of stderr
    };
    const Case cases[] = {
        {"unknown extension", {"--seed", "1", Path("drill.aiff")}, "cannot tell the format"},
        {"no extension", {"--seed", "1", Path("drill")}, "cannot tell the format"},
        {"unknown format", {"--format", "aiff", "OUT"}, "unknown format 'aiff'"},
        {"standard output without a format", {"-"}, "give --format"},
        {"folder that does not exist", {Path("nowhere/drill.wav")}, "folder does not exist"},
        {"key in a folder that does not exist", {"--key", Path("nowhere/key.txt"), "OUT"}, "folder does not exist"},
        {"output is a folder", {"--format", "wav", Path("folder")}, "is a folder"},
        {"key and audio the same", {"--key", "OUT", "OUT"}, "cannot both go"},
        {"characters without codes", {"--chars", "/=-", "OUT"}, "no character with a Morse code"},
        {"set without codes", {"--pool", Path("signs.dat"), "OUT"}, "has no character with a Morse code"},
        {"set that is not there", {"--pool", "koch-99", "OUT"}, "no character set named 'koch-99'"},
        {"file that is not there", {"--pool", Path("none.dat"), "OUT"}, "cannot read the character set"},
        {"pool and characters", {"--pool", "kana", "--chars", "AB", "OUT"}, "either --pool or --chars"},
        {"too long for WAV", {"--groups", "100000", "--length", "15", "--speed", "30", "OUT"}, "more than a WAV file holds"},
        {"too long for FLAC",
         {"--groups", "100000", "--length", "15", "--speed", "30", "--pause", "60", Path("drill.flac")},
         "more than a FLAC file holds"},
        {"effective above speed", {"--speed", "100", "--effective", "120", "OUT"}, "must not be above --speed"},
        {"effective below range", {"--effective", "29", "OUT"}, "--effective must be a whole number from 30 to 300"},
        {"rise too long", {"--rise", "11", "OUT"}, "--rise must be a whole number from 0 to 10 (ms)"},
        {"pause with four decimals", {"--pause", "1.2345", "OUT"}, "--pause must be seconds"},
        {"pause too long", {"--pause", "60.001", "OUT"}, "--pause must be seconds"},
        {"pause not a number", {"--pause", "2s", "OUT"}, "--pause must be seconds"},
        {"no groups", {"--groups", "0", "OUT"}, "--groups must be a whole number from 1 to 100000"},
        {"group too long", {"--length", "16", "OUT"}, "--length must be a whole number from 1 to 15"},
        {"seed out of range", {"--seed", "4294967296", "OUT"}, "--seed"},
        {"frequency missing", {"OUT", "--freq"}, "--freq needs a value"},
        {"unknown option", {"--loud", "OUT"}, "unknown option '--loud'"},
        {"no OUT", {"--groups", "3"}, "needs an output file"},
        {"two OUTs", {"OUT", Path("other.wav")}, "takes one output file"},
        {"hex without characters", {"--hex", "OUT"}, "--hex applies to --chars only"},
        {"unknown material", {"--material", "novels", "OUT"}, "unknown material 'novels'; the materials are groups"},
        {"no such word list", {"--material", "words:7", "OUT"}, "no material 'words:7'"},
        {"groups with characters", {"--material", "groups:KMU", "OUT"}, "with --pool or --chars"},
        {"single with characters", {"--material", "single:KMU", "OUT"}, "give the characters of single with --pool"},
        {"single with a length", {"--material", "single", "--length", "1", "OUT"}, "--length does not apply to single"},
        {"single without codes", {"--material", "single", "--chars", "/=-", "OUT"}, "no character with a Morse code"},
        {"text without a file", {"--material", "text:", "OUT"}, "text needs a file"},
        {"text that is not there", {"--material", "text:" + Path("none.txt"), "OUT"},
         "cannot read the text '" + Path("none.txt") + "': No such file or directory"},
        {"text of a folder", {"--material", "text:" + Path("folder"), "OUT"},
         "cannot read the text '" + Path("folder") + "': is a folder"},
        {"text of nothing sendable", {"--material", "text:" + Path("signs.dat"), "OUT"}, "has no sentence to send"},
        {"text that is the audio", {"--material", "text:" + Path("drill.wav"), "OUT"}, "is the text"},
        {"lesson that is not there", {"--material", "words", "--pool", "koch-99", "OUT"}, "no character set named"},
        {"SNR too high", {"--snr", "31", "OUT"}, "--snr must be a number from -10 to 30 (dB)"},
        {"SNR too low", {"--snr", "-10.5", "OUT"}, "--snr must be a number from -10 to 30 (dB)"},
        {"SNR not a number", {"--snr", "nan", "OUT"}, "--snr must be a number"},
        {"SNR with an exponent", {"--snr", "1e1", "OUT"}, "--snr must be a number"},
        {"SNR point alone", {"--snr", "3.", "OUT"}, "--snr must be a number"},
        {"bandwidth not offered", {"--bandwidth", "1000", "OUT"}, "--bandwidth must be 250, 500 or 2400 (Hz)"},
        {"QSB too slow", {"--qsb", "0.01", "OUT"}, "--qsb must be a number from 0.05 to 2"},
        {"QSB depth too deep", {"--qsb-depth", "40", "OUT"}, "--qsb-depth must be a number from 3 to 30 (dB)"},
        {"flutter too fast", {"--flutter", "31", "OUT"}, "--flutter must be a number from 5 to 30"},
        {"static too loud", {"--qrn", "11", "OUT"}, "--qrn must be a whole number from 0 to 10"},
        {"too many stations", {"--qrm", "4", "OUT"}, "--qrm must be a whole number from 0 to 3"},
        {"jitter too wide", {"--jitter", "30.5", "OUT"}, "--jitter must be a number from 0 to 30"},
        {"weight too light", {"--weight", "2", "OUT"}, "--weight must be a number from 2.5 to 4.5"},
        {"band not known", {"--band", "stormy", "OUT"}, "no band conditions named 'stormy'; they are clean, quiet"},
        {"SNR missing", {"OUT", "--snr"}, "--snr needs a value"},
    };
    const std::string out = Path("drill.wav");
    std::ofstream(out, std::ios::binary) << "an older file";
    std::ofstream(Path("drill.txt"), std::ios::binary) << "an older key";
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        std::replace(args.begin(), args.end(), std::string("OUT"), out);
        const ToolResult run = Drill(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(ReadFile(out), "an older file");
        EXPECT_EQ(ReadFile(Path("drill.txt")), "an older key");
    }
}

// A key that would be the audio itself, by another spelling of its path or
// through a link, is refused before anything is written: exit status 2,
// and the older audio as it was (it used to end up holding the key).
TEST_F(ToolDrillTest, AKeyThatIsTheAudioItselfIsRefused) {
    fs::create_directory(Path("sub"));
    std::ofstream(Path("out.wav"), std::ios::binary) << "an older file";
    fs::create_symlink("out.wav", Path("key.txt"));    // a key that links to OUT
    fs::create_symlink("out2.wav", Path("out2.txt"));  // OUT's default key links to OUT, still to be made
    fs::create_symlink("k.txt", Path("o.wav"));        // OUT links to the key, both still to be made
    struct Case {
        const char* name;
        std::vector<std::string> args;  // run in the test's folder
    };
    const Case cases[] = {
        {"the same name", {"--key", "out.wav", "out.wav"}},
        {"with ./", {"--key", "./out.wav", "out.wav"}},
        {"through a folder and ..", {"--key", "sub/../out.wav", "out.wav"}},
        {"by its full path", {"--key", Path("out.wav"), "out.wav"}},
        {"a key that links to OUT", {"--key", "key.txt", "out.wav"}},
        {"the default key links to a new OUT", {"out2.wav"}},
        {"OUT links to a new key", {"--key", "k.txt", "o.wav"}},
    };
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"drill", "--groups", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolResult run = Shell("cd " + ShellQuoted(dir_.Path().string()) + " && " +
                                     rivek::testing::ToolCommandLine(args));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("cannot both go"), std::string::npos) << run.err;
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(ReadFile(Path("out.wav")), "an older file");
        EXPECT_TRUE(fs::is_symlink(Path("key.txt")) && fs::is_symlink(Path("out2.txt")) && fs::is_symlink(Path("o.wav")));
    }
    // A key beside the audio that is another file is written as ever.
    EXPECT_EQ(Shell("cd " + ShellQuoted(dir_.Path().string()) + " && " +
                    rivek::testing::ToolCommandLine({"drill", "--groups", "3", "--key", "sub/out.txt", "out.wav"}))
                  .exitCode,
              0);
    EXPECT_NE(ReadFile(Path("out.wav")), "an older file");
    EXPECT_EQ(KeyGroups(ReadFile(Path("sub/out.txt"))).size(), 3u);
}

// Paths the user may not write, tried as another user (root writes
// anywhere): a read-only file and a read-only folder.
TEST_F(ToolDrillTest, PathThatCannotBeWrittenExitsTwo) {
    fs::create_directory(Path("locked"));
    fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(Path("readonly.wav")) << "keep";
    fs::permissions(Path("readonly.wav"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        const char* name;
        std::string out;
    };
    const Case cases[] = {{"read-only folder", Path("locked/drill.wav")}, {"read-only file", Path("readonly.wav")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string errPath = Path("child-stderr.txt");
        const int status = rivek::testing::RunInChild(
            [&] {
                const std::string command = rivek::testing::ToolCommandLine({"drill", "--groups", "2", c.out}) +
                                            " 2>" + ShellQuoted(errPath);
                const int result = std::system(command.c_str());
                return WIFEXITED(result) ? WEXITSTATUS(result) : 1;
            },
            true);
        if (status == rivek::testing::kChildSkipped) GTEST_SKIP() << "cannot run as another user";
        EXPECT_EQ(status, 2);
        EXPECT_NE(ReadFile(errPath).find("cannot write"), std::string::npos) << ReadFile(errPath);
        fs::remove(errPath);
    }
    EXPECT_TRUE(fs::is_empty(Path("locked")));
    EXPECT_EQ(ReadFile(Path("readonly.wav")), "keep");
    EXPECT_FALSE(fs::exists(Path("readonly.txt")));
}

// A write that fails half way (a file size limit, SIGXFSZ ignored so that
// the write fails rather than the process): exit status 1, the older file
// and key exactly as they were, and nothing left beside them.
TEST_F(ToolDrillTest, FailedWriteLeavesTheOlderFilesAsTheyWere) {
    for (const char* extension : {"wav", "flac", "ogg", "mp3"}) {
        SCOPED_TRACE(extension);
        const std::string out = Path(std::string("drill.") + extension);
        std::ofstream(out, std::ios::binary) << "an older file";
        std::ofstream(Path("drill.txt"), std::ios::binary) << "an older key";
        const ToolResult run =
            Shell("trap '' XFSZ; ulimit -f 16; exec " + rivek::testing::ToolCommandLine({"drill", "--seed", "1", out}));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(out), "an older file");
        EXPECT_EQ(ReadFile(Path("drill.txt")), "an older key");
        EXPECT_EQ(Files(), Sorted({std::string("drill.") + extension, "drill.txt"}));
        fs::remove(out);
    }
}

// Stopped by a signal half way, or by a reader that goes away: the tool
// ends by that signal, with nothing of its own left and the older files
// standing.
TEST_F(ToolDrillTest, SignalsEndTheToolAndLeaveNothingBehind) {
    std::ofstream(Path("long.ogg"), std::ios::binary) << "an older file";
    const std::string command =
        rivek::testing::ToolCommandLine({"drill", "--groups", "5000", "--length", "15", "--seed", "1", Path("long.ogg")});
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + command + " 2>/dev/null").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // Until its temporary files appear, then a moment more.
    for (int wait = 0; wait < 200 && Files().size() < 3; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(Files(), (std::vector<std::string>{"long.ogg"}));
    EXPECT_EQ(ReadFile(Path("long.ogg")), "an older file");

    // A FIFO that nobody reads: the tool waits for a reader, and SIGTERM
    // ends the wait at once; the FIFO stays, and no key is left.
    ASSERT_EQ(::mkfifo(Path("nobody.wav").c_str(), 0644), 0);
    const std::string waiting = rivek::testing::ToolCommandLine({"drill", "--groups", "3", Path("nobody.wav")});
    const pid_t waiter = ::fork();
    if (waiter == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + waiting + " 2>/dev/null").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(waiter, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(waiter, SIGTERM);
    ASSERT_EQ(::waitpid(waiter, &status, 0), waiter);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(Files(), (std::vector<std::string>{"long.ogg", "nobody.wav"}));
    fs::remove(Path("nobody.wav"));

    // head leaves after 1000 bytes: the tool ends by SIGPIPE, and the
    // key's temporary file goes with it.
    Shell(rivek::testing::ToolCommandLine({"drill", "--seed", "1", "--format", "mp3", "--key", Path("key.txt"), "-"}) +
          " | head -c 1000 >/dev/null");
    EXPECT_EQ(Files(), (std::vector<std::string>{"long.ogg"}));
}

TEST_F(ToolDrillTest, HelpNamesTheOptions) {
    const ToolResult run = Drill({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("Usage: rivek-tool drill", 0), 0u) << run.out;
    for (const char* option : {"--pool", "--chars", "--groups", "--length", "--seed", "--freq", "--speed", "--effective",
                               "--rise", "--pause", "--abbreviated", "--material", "--extended-signs",
                               "--international-brackets", "--format", "--key", "--band", "--snr", "--bandwidth",
                               "--qsb", "--qsb-depth", "--flutter", "--qrn", "--qrm", "--jitter", "--weight", "--bug",
                               "--clean"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    // Each option's lines state the range the option takes, the window's
    // fields' and the image builder's, and the default of a drill file.
    const auto optionText = [&](const std::string& option) {
        const std::size_t start = run.out.find("  " + option + " ");
        if (start == std::string::npos) return std::string();
        return run.out.substr(start, run.out.find("\n  --", start + 1) - start);
    };
    const rivek::PracticeAudioSettings defaults;
    const auto range = [](std::int64_t low, std::int64_t high) {
        return std::to_string(low) + " to " + std::to_string(high);
    };
    const rivek::SpinRange length = rivek::RangeOf(rivek::Setting::GroupLength);
    const rivek::SpinRange frequency = rivek::RangeOf(rivek::Setting::Frequency);
    const rivek::SpinRange speed = rivek::RangeOf(rivek::Setting::Speed);
    struct Stated {
        const char* option;
        std::string range;
        std::string byDefault;
    };
    const Stated stated[] = {
        {"--length", range(length.Minimum, length.Maximum), std::to_string(defaults.GroupLength)},
        {"--freq", range(frequency.Minimum, frequency.Maximum), std::to_string(defaults.FrequencyHz)},
        {"--speed", range(speed.Minimum, speed.Maximum), std::to_string(defaults.SpeedParis)},
        {"--effective", std::to_string(rivek::kMinSpeedParis) + " to S", "S"},
        {"--rise", range(0, rivek::kMaxRiseTimeMs), std::to_string(defaults.Tone.RiseTimeMs)},
        {"--pause", range(0, rivek::kMaxPracticePauseMs / 1000), std::to_string(defaults.PauseMs / 1000)},
    };
    for (const Stated& s : stated) {
        SCOPED_TRACE(s.option);
        const std::string text = optionText(s.option);
        EXPECT_NE(text.find(s.range), std::string::npos) << text;
        EXPECT_NE(text.find("(default " + s.byDefault), std::string::npos) << text;
    }
    EXPECT_NE(rivek::testing::RunCommand(rivek::testing::ToolCommandLine({"--help"})).out.find("drill"),
              std::string::npos);
    // Every kind of material with its form, in the words the kind declares
    // and breaks into lines itself; every line within 80 columns.
    const rivek::MaterialKinds kinds = rivek::RivekMaterialKinds();
    for (const rivek::MaterialKind& kind : kinds.All()) {
        EXPECT_FALSE(kind.ToolForm.empty() || kind.ToolHelp.empty()) << kind.Key;
        const std::size_t at = run.out.find("\n                 " + kind.ToolForm);
        ASSERT_NE(at, std::string::npos) << kind.Key;
        const char after = run.out[at + 18 + kind.ToolForm.size()];
        EXPECT_TRUE(after == ' ' || after == '\n') << kind.Key;
    }
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
