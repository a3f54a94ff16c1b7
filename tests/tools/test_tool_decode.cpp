// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool decode, run as a program: what rivek-tool timing and wave make
// read back, sound in other formats and through a pipe, the fist's score
// as JSON, and a table of bad inputs, each named with exit status 2 and
// none of them waited on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

using rivek::testing::ShellQuoted;
using rivek::testing::ToolResult;

// True only when the shell finds sox on the PATH; the tests that convert or synthesize sound skip
// without it rather than fail.
bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// Each test runs rivek-tool as a separate program inside its own temporary folder `dir_`, and
// every run goes through `Shell`, so every run has the same time limit and the same stderr
// capture.
class ToolDecodeTest : public testing::Test {
protected:
    // A command line through the shell, stopped after 60 s if it ever
    // waited: no input may make rivek-tool decode wait.
    ToolResult Shell(const std::string& line) const {
        // A run that hangs is cut off, so its output and exit status fail the expectations instead
        // of stalling the whole suite; stderr is captured through a file inside the test's folder.
        return rivek::testing::RunCommand("timeout 60 " + line, dir_ / "stderr.txt");
    }
    // Puts the `decode` subcommand ahead of the given arguments, and `ToolCommandLine` turns the
    // list into a shell line.
    ToolResult Decode(const std::vector<std::string>& args) const {
        std::vector<std::string> all{"decode"};
        all.insert(all.end(), args.begin(), args.end());
        return Shell(rivek::testing::ToolCommandLine(all));
    }
    // rivek-tool timing's list of `text`, in milliseconds at `unitMs`.
    std::string TimingInMs(const std::string& text, double unitMs, const std::vector<std::string>& options = {}) const {
        // The options go before the text, so the text is always the last argument.
        std::vector<std::string> args{"timing"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(text);
        const ToolResult run = Shell(rivek::testing::ToolCommandLine(args));
        std::istringstream units(run.out);
        std::string list;
        // Reads integers until the first token that is not one. Each integer is scaled by `unitMs`
        // and printed by `std::to_string`, so the list is fixed-point decimals: with unitMs 60, an
        // entry of 3 becomes "180.000000". Decode must therefore accept decimals. Empty output
        // gives just "\n".
        for (int entry; units >> entry;) list += (list.empty() ? "" : " ") + std::to_string(entry * unitMs);
        return list + "\n";
    }
    fs::path Write(const std::string& name, const std::string& content) const {
        const fs::path path = dir_ / name;
        // The temporary stream closes at the end of the statement, so the file is complete when
        // its path is returned. An existing file of the same name is replaced, which lets the
        // cases reuse "list.txt".
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    rivek::testing::TempDir dir_{"rivek-tool-decode"};
};

TEST_F(ToolDecodeTest, ReadsBackWhatTimingPrints) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> timingOptions;
        double unitMs;
        std::vector<std::string> decodeOptions;
        std::string read;
    };
    // The unit is 1200 / wpm ms: 60 at 20 wpm, 100 at 12 wpm, 30 at 40 wpm. `--speed 60` gives the
    // 12 wpm case in characters per minute (12 × 5). The last case expects the kana elements,
    // decoded without `--kana`, to read as Latin letters.
    const Case cases[] = {
        {"a group at 20 wpm, no speed given", "CQDEJA1ABC", {}, 60, {}, "CQDEJA1ABC"},
        {"digits at 12 wpm, told the speed", "5NN599073", {}, 100, {"--speed", "60"}, "5NN599073"},
        {"signs at 40 wpm", "?.,'", {}, 30, {}, "?.,'"},
        {"kana in the kana code", "ｺﾝﾆﾁﾊ", {}, 60, {"--kana"}, "ｺﾝﾆﾁﾊ"},
        {"the same elements in Latin letters", "ﾀﾁﾂ", {}, 60, {}, "NFP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path list = Write("list.txt", TimingInMs(c.text, c.unitMs, c.timingOptions));
        std::vector<std::string> args = c.decodeOptions;
        args.push_back(list.string());
        const ToolResult run = Decode(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.read + "\n");
    }
    // The same list on standard input.
    Write("list.txt", TimingInMs("PARIS", 60));
    // `-` makes decode read standard input. The path is shell-quoted because the temporary
    // folder's path could hold spaces.
    const ToolResult piped = Shell("cat " + ShellQuoted((dir_ / "list.txt").string()) + " | " +
                                   rivek::testing::ToolCommandLine({"decode", "-"}));
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, "PARIS\n");
}

TEST_F(ToolDecodeTest, ReadsBackWhatWaveWrites) {
    struct Case {
        const char* name;
        std::vector<std::string> waveOptions;
        std::vector<std::string> decodeOptions;
    };
    // The last case expects a pitch outside the default search to decode only when `--pitch` names
    // it.
    const Case cases[] = {
        {"the defaults", {}, {}},
        {"a low pitch, fast", {"--freq", "350", "--speed", "200"}, {}},
        {"a high pitch, slow, the pitch given", {"--freq", "1150", "--speed", "50"}, {"--pitch", "1150"}},
        {"a pitch above the band searched, given", {"--freq", "2000"}, {"--pitch", "2000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path wav = dir_ / "group.wav";
        std::vector<std::string> args{"wave"};
        args.insert(args.end(), c.waveOptions.begin(), c.waveOptions.end());
        args.push_back("VVVCQDEJA1ABC5NN");
        args.push_back(wav.string());
        // Stops at a failed `wave` run, since decoding a file that was never written would only
        // add misleading failures.
        ASSERT_EQ(Shell(rivek::testing::ToolCommandLine(args)).exitCode, 0);
        std::vector<std::string> decode = c.decodeOptions;
        decode.push_back(wav.string());
        const ToolResult run = Decode(decode);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "VVVCQDEJA1ABC5NN\n");
    }
}

TEST_F(ToolDecodeTest, ReadsSoundInOtherFormatsAndThroughAPipe) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed (scripts/deps test installs it)";
    const fs::path wav = dir_ / "group.wav";
    ASSERT_EQ(Shell(rivek::testing::ToolCommandLine({"wave", "--freq", "650", "TESTDE7K1ABC", wav.string()})).exitCode,
              0);
    struct Case {
        const char* name;
        std::string command;  // a shell line whose output is decoded, "FILE" its file
        bool file;
    };
    // The generated WAV's path, quoted once, is the input of every sox line below.
    const std::string soxed = ShellQuoted(wav.string());
    const Case cases[] = {
        {"FLAC, stereo at 48000 Hz", "sox " + soxed + " -r 48000 -c 2 FILE.flac", true},
        {"Ogg Vorbis at 22050 Hz", "sox " + soxed + " -r 22050 FILE.ogg", true},
        {"WAV of floats at 8000 Hz", "sox " + soxed + " -r 8000 -e floating-point -b 32 FILE.wav", true},
        {"WAV through a pipe", "cat " + soxed, false},
        {"FLAC through a pipe", "sox " + soxed + " -t flac -", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolResult run;
        if (c.file) {
            std::string line = c.command;
            const std::string stem = (dir_ / "converted").string();
            // Only the first "FILE" is replaced, by the stem `dir_/converted`. The decoded path
            // then takes the text after the line's last dot: "... FILE.flac" becomes stem +
            // ".flac".
            const std::size_t at = line.find("FILE");
            line.replace(at, 4, stem);
            ASSERT_EQ(Shell(line).exitCode, 0);
            const std::string path = stem + line.substr(line.rfind('.'));
            run = Decode({path});
        } else {
            // The piped cases write the sound to standard output (sox's `-t flac -` names the
            // format because there is no extension), and decode reads it as `-`.
            run = Shell(c.command + " | " + rivek::testing::ToolCommandLine({"decode", "-"}));
        }
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "TESTDE7K1ABC\n");
    }
}

TEST_F(ToolDecodeTest, JsonHasTheFistsScore) {
    // PARIS at 20 wpm, its dashes 20 % heavy, keyed with A as N.
    std::string list;
    // Milliseconds in order. First comes the 180 lead-in gap, then tones and gaps alternating. A
    // dot is 60; a dash is 216, which is 3 × 60 made 20 % heavier (ratio 3.6). A letter ends with
    // a 180 gap. Read in order: P, N (the sent A, keyed as dash dot), R, I, S. That is 28
    // durations after the lead-in, 10 dots, four gaps between five letters, and 100 characters per
    // minute at 20 wpm.
    for (const char* entry : {"180", "60 60 216 60 216 60 60 180", "216 60 60 180", "60 60 216 60 60 180",
                              "60 60 60 180", "60 60 60 60 60 180"}) {
        list += std::string(entry) + " ";
    }
    const fs::path file = Write("paris.txt", list);
    const ToolResult run = Decode({"--json", "--sent", "PARIS", file.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each member is searched for as a substring, so the order and spacing of the other members do
    // not matter. "right": 4 is the five letters less the A read as N.
    for (const char* member : {R"("text": "PNRIS")", R"("source": "durations")", R"("speedCpm": )",
                               R"("speedCpm": 100.0)", R"("dashDotRatio": 3.6)", R"("dots": {"count": 10)", R"("letterGaps": {"count": 4)",
                               R"("sent": 5, "right": 4)", R"("misSent": [{"sent": "A", "readAs": "N", "times": 1}])"}) {
        EXPECT_NE(run.out.find(member), std::string::npos) << member << "\n" << run.out;
    }
}

TEST_F(ToolDecodeTest, BadInputIsNamedWithStatusTwo) {
    std::string binary(1000, '\0');
    // Deterministic bytes taken from the index product, so every run sees the same non-text,
    // non-sound content.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 2654435761u) >> 11);
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    struct Case {
        const char* name;
        std::string content;  // the file's, unless `args` names another
        std::vector<std::string> args;
        std::string message;
    };
    // The odd-count case leaves three durations after the lead-in 180; the JSON list shows an even
    // count. `/dev/zero` never ends, so the tool must stop at its size limit rather than run into
    // the 60 s timeout.
    const Case cases[] = {
        {"a negative duration", "180 60 -60 180 420", {}, "duration 2, '-60', is negative"},
        {"a word", "180 60 sixty 180 420", {}, "duration 2, 'sixty', is not a number"},
        {"an exponent", "180 6e1 60", {}, "duration 1, '6e1', is not a number"},
        {"two points", "180 60.5.5 60", {}, "is not a number"},
        {"a lone point", "180 . 60", {}, "is not a number"},
        {"an odd count after the lead-in", "180 60 60 180", {}, "3 durations after the lead-in gap, an odd count"},
        {"an empty file", "", {}, "is empty"},
        {"white space only", " \n\t\n", {}, "holds no durations"},
        {"bytes that are neither", binary, {}, "is neither a sound file"},
        {"NUL bytes", std::string(4096, '\0'), {}, "is neither a sound file"},
        {"a UTF-8 text", "百八十 六十", {}, "is neither a sound file"},
        {"a folder", "", {"FOLDER"}, "is a folder"},
        {"no such file", "", {"NONE"}, "cannot read"},
        {"a device that never ends", "", {"/dev/zero"}, "gives more than 64 MiB"},
        {"a speed out of range", "180 60 180", {"--speed", "400"}, "--speed must be a whole number from 30 to 300"},
        {"an unknown option", "180 60 180", {"--fast"}, "unknown option '--fast'"},
        {"two files", "180 60 180", {"FILE", "FILE"}, "takes one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Write("input", c.content);
        std::vector<std::string> args;
        bool named = false;
        // FOLDER, NONE, FILE and any `/dev/` path name the input themselves. Otherwise the written
        // file is appended last: {"--speed", "400"} becomes `decode --speed 400 <dir>/input`, and
        // {"FILE", "FILE"} passes the input twice.
        for (const std::string& arg : c.args) {
            if (arg == "FOLDER") {
                args.push_back(folder.string());
                named = true;
            } else if (arg == "NONE") {
                args.push_back((dir_ / "none").string());
                named = true;
            } else if (arg == "FILE" || arg.starts_with("/dev/")) {
                args.push_back(arg == "FILE" ? file.string() : arg);
                named = true;
            } else {
                args.push_back(arg);
            }
        }
        if (!named) args.push_back(file.string());
        const ToolResult run = Decode(args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // A refused input prints nothing to standard output, so nothing half-read reaches a pipe.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Nothing on standard input.
    const ToolResult empty = Shell(rivek::testing::ToolCommandLine({"decode", "-"}) + " </dev/null");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("'-' is empty"), std::string::npos) << empty.err;
}

TEST_F(ToolDecodeTest, SoundWithoutAToneReadsAsNothing) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed (scripts/deps test installs it)";
    const fs::path silence = dir_ / "silence.wav";
    // `-n` with `trim 0 2` writes two seconds of mono silence at 11025 Hz. Here no tone is a
    // warning on stderr with status 0 and an empty line, not an error.
    ASSERT_EQ(Shell("sox -n -r 11025 -c 1 " + ShellQuoted(silence.string()) + " trim 0 2").exitCode, 0);
    const ToolResult run = Decode({silence.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "\n");
    EXPECT_NE(run.err.find("no keyed tone found"), std::string::npos) << run.err;

    // Sound too slow to hold a tone Rivek reads.
    const fs::path slow = dir_ / "slow.wav";
    // One second of a 500 Hz sine sampled at only 2000 Hz. Refused with status 2, and the message
    // names the sample rate.
    ASSERT_EQ(Shell("sox -n -r 2000 -c 1 " + ShellQuoted(slow.string()) + " synth 1 sine 500").exitCode, 0);
    const ToolResult refused = Decode({slow.string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("2000 Hz"), std::string::npos) << refused.err;
}

}  // namespace
