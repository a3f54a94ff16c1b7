// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool and the drills against the clock, run as a program: the
// ladder for the road (its calls, speeds and key, each call's sound as the
// ladder sends it), and check-log on a run's Cabrillo log and key written
// by the core, against the check the window makes; bad input of each kind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "contest/cabrillo.h"
#include "contest/call_lists.h"
#include "contest/ladder.h"
#include "contest/log_check.h"
#include "contest/pileup.h"
#include "support/temp_dir.h"
#include "tone/sound_random.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

using rivek::testing::TempDir;
using rivek::testing::ToolResult;

// Each test gets its own temporary directory. Tool sends stderr to stderr.txt inside it so that
// run.err can be checked, and Path names files in that directory.
class ToolContestTest : public testing::Test {
protected:
    ToolResult Tool(const std::vector<std::string>& args) const {
        return rivek::testing::RunCommand(rivek::testing::ToolCommandLine(args), dir_ / "stderr.txt");
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    TempDir dir_{"rivek-tool-contest"};
};

// Splits on newlines with getline. A trailing newline adds no empty entry, and a last line without
// a newline is still kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- The ladder for the road ----------------------------------------------

TEST_F(ToolContestTest, ALadderForTheRoadClimbsAndItsKeyNamesSpeedsAndPoints) {
    // The key is read back from ladder.txt beside ladder.wav, and the test expects that file to
    // hold one line per call.
    const ToolResult run = Tool({"drill", "--material", "ladder:20", "--groups", "6", "--speed", "250", "--seed",
                                 "9", "--pause", "1", Path("ladder.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The calls the ladder of that seed draws, from the same list.
    rivek::LadderSettings settings;
    // These settings mirror the command line (6 calls, start 250, step 20, seed 9), so this
    // LadderRun draws the same calls from the same list as the tool does.
    settings.Calls = 6;
    settings.StartSpeedCpm = 250;
    settings.StepCpm = 20;
    settings.Seed = 9;
    const rivek::LadderRun ladder(settings, rivek::ContestCalls());
    // Starting at 250 and climbing by 20 gives 250, 270 and 290. The next step, 310, and all later
    // ones stay at 300, which shows the cap these expected speeds rely on.
    const std::int32_t speeds[] = {250, 270, 290, 300, 300, 300};
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string& call = ladder.Calls()[i];
        expected.push_back(std::to_string(i + 1) + " " + call + " (speed " + std::to_string(speeds[i]) + ", " +
                           std::to_string(rivek::LadderPoints(speeds[i], static_cast<std::int32_t>(call.size()), false)) +
                           " points)");
    }
    EXPECT_EQ(Lines(rivek::testing::ReadFile(Path("ladder.txt"))), expected);

    // The audio: each call as the ladder sends it, a second apart.
    const std::string wav = rivek::testing::ReadFile(Path("ladder.wav"));
    ASSERT_GT(wav.size(), 44u);
    // The 44-byte header is skipped, and the remaining bytes are copied into 16-bit samples in
    // host byte order.
    std::vector<std::int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    std::size_t at = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        rivek::WaveStream image;
        // Each call is rebuilt at its own speed and 800 Hz, with default options and the sound
        // seed GroupSoundSeed(9, i). It must appear sample for sample at `at`.
        rivek::BuildLadderWave(image, ladder.Calls()[i], speeds[i], 800, {},
                               rivek::GroupSoundSeed(9, static_cast<std::uint32_t>(i)));
        const std::span<const std::int16_t> call = image.Samples();
        ASSERT_LE(at + call.size(), samples.size());
        EXPECT_TRUE(std::equal(call.begin(), call.end(), samples.begin() + static_cast<std::ptrdiff_t>(at))) << i;
        // --pause 1 puts kSampleRateHz samples, one second, between calls but not after the last
        // call. The final check then proves that nothing else was written.
        at += call.size() + (i < 5 ? static_cast<std::size_t>(rivek::kSampleRateHz) : 0);
    }
    EXPECT_EQ(at, samples.size());
}

// Heard by an independent decoder, a gentle ladder (a step of 1) sends the
// calls of its key.
TEST_F(ToolContestTest, ALadderSoundsTheCallsOfItsKey) {
    // std::system returns nonzero when `command -v` fails to find the decoder, and the test is
    // then skipped rather than failed.
    if (std::system("command -v morse2ascii >/dev/null 2>&1") != 0) GTEST_SKIP() << "morse2ascii is missing";
    const ToolResult run =
        Tool({"drill", "--material", "ladder:1", "--groups", "8", "--seed", "5", "--pause", "1", Path("l.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string calls;
    for (const std::string& line : Lines(rivek::testing::ReadFile(Path("l.txt")))) {
        // Takes the text between the first space and " (", so "3 DL1ABC (speed ...)" yields
        // DL1ABC. It is lowercased to compare with the decoder's letters.
        const std::string call = line.substr(line.find(' ') + 1, line.find(" (") - line.find(' ') - 1);
        for (const char c : call) calls += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string heard;
    // Only letters and digits are kept, so the spaces and line breaks of the decoder don't matter,
    // and the two concatenations must match.
    for (const char c : rivek::testing::RunCommand("morse2ascii " + rivek::testing::ShellQuoted(Path("l.wav"))).out) {
        if (std::isalnum(static_cast<unsigned char>(c))) heard += c;
    }
    EXPECT_EQ(heard, calls);
}

TEST_F(ToolContestTest, ALadderRefusesWhatDoesNotApply) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Row rows[] = {
        {"a step of 0", {"--material", "ladder:0"}, "the ladder's step must be a whole number from 1 to 50"},
        {"a step that is no number", {"--material", "ladder:x"}, "ladder:STEP, not 'ladder:x'"},
        {"more calls than a ladder has", {"--material", "ladder", "--groups", "501"}, "at most 500 calls"},
        {"a group length", {"--material", "ladder", "--length", "3"}, "do not apply to the ladder"},
        {"characters", {"--material", "ladder", "--chars", "ABC"}, "do not apply to the ladder"},
    };
    // Each refusal must exit with 2 and name its reason on stderr. It must also leave neither
    // out.wav nor out.txt behind, so every check has to run before anything is written.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"drill"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.push_back(Path("out.wav"));
        const ToolResult run = Tool(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("out.wav")));
        EXPECT_FALSE(fs::exists(Path("out.txt")));
    }
}

// ---- check-log ----------------------------------------------------------

// 2024-05-25 07:00 UTC.
constexpr std::int64_t kT0 = 1'716'620'400'000;

// Eight calls in a shared list, given to PileupRun as the callers it draws from.
std::shared_ptr<const rivek::ItemList> Calls() {
    auto calls = std::make_shared<rivek::ItemList>();
    for (const char* call : {"DL1ABC", "K3LR", "G4BUO", "VK2IA", "OH2BH", "ZS6AA", "PY2XX", "F5VHJ"}) calls->Add(call);
    return calls;
}

// A run of five contacts worked through the core: good, a busted call
// insisted on, a busted exchange, a caller never worked, a duplicate.
struct SavedRun {
    std::string Log;
    std::string Key;
    // Computed in-process from the parsed text of Log and Key, so the tool's output can be
    // compared with it field by field.
    rivek::LogCheck Check;  // of the files as read back
};

SavedRun WorkARun() {
    using namespace rivek;
    PileupSettings settings;
    settings.MyCall = "JA1ZZZ";
    settings.Activity = 1;
    settings.StartUtcMs = kT0;
    settings.DuplicateOneIn = 0;
    settings.Seed = 4;
    PileupRun run(settings, Calls(), nullptr);
    // now is the sample time at which the next message is sent. after moves it to the end of the
    // over just sent plus 2 * kSampleRateHz samples, two seconds.
    std::int64_t now = 0;
    const auto after = [&now](const Over& over) {
        now = over.Sent.StartSample + over.Sent.LengthSamples + 2 * kSampleRateHz;
    };
    for (int contact = 0; contact < 4; ++contact) {
        after(run.Send({MessageKind::Cq, {}}, now));
        // Each contact starts with a CQ, and the caller is taken to be the last one in Callers().
        const Caller& caller = run.Callers().back();
        std::string call = caller.Call;
        ContestExchange exchange = caller.Exchange;
        if (contact == 1) {
            // Contact 1 changes the call's last letter, to Q, or to R if it was already Q, and
            // sends it back. The busted call is then entered as if insisted on, and the one
            // changed letter is what check-log later reports as a broken character.
            call.back() = call.back() == 'Q' ? 'R' : 'Q';
            after(run.Send({MessageKind::CallAndExchange, call}, now));
        }
        // Contact 2 logs a serial number one too high, which gives the busted exchange.
        if (contact == 2) exchange.Number += 1;
        if (contact == 3) {
            // Logged without working it.
            run.Log(call, ExchangeText(ContestStyle::Wpx, exchange), now);
            continue;
        }
        // Each worked contact is entered twice, first with the call alone and then with the call
        // and the exchange. after advances the clock past each reply.
        after(run.Enter(call, "", now).Sent);
        after(run.Enter(call, ExchangeText(ContestStyle::Wpx, exchange, true), now).Sent);
    }
    // A fifth entry repeats the first logged call, which gives the duplicate.
    run.Log(run.Log().front().Call, "599 1", now);
    run.End(now);
    SavedRun saved;
    // The log and key are rendered as Cabrillo and parsed back, and the check is made on what was
    // parsed, just as the tool will read the files.
    saved.Log = CabrilloText({ContestStyle::Wpx, "JA1ZZZ", "Rivek", 14025, {}}, run.Log());
    saved.Key = PileupKeyText(run.Key(), "Rivek");
    CabrilloProblem problem = CabrilloProblem::None;
    saved.Check = CheckLog(LogOfCabrillo(*ParseCabrillo(saved.Log, problem)),
                           *KeyOfCabrillo(*ParseCabrillo(saved.Key, problem)));
    return saved;
}

TEST_F(ToolContestTest, CheckLogMarksARunAsTheWindowDoes) {
    const SavedRun saved = WorkARun();
    ASSERT_EQ(rivek::WriteCabrilloFile(Path("run.cbr"), saved.Log), rivek::FileError{});
    ASSERT_EQ(rivek::WriteCabrilloFile(Path("run-key.cbr"), saved.Key), rivek::FileError{});
    const ToolResult run = Tool({"check-log", "--json", Path("run.cbr"), Path("run-key.cbr")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json["qsos"].size(), saved.Check.Qsos.size());
    // names is indexed by the value of Mark, so its order has to follow the enumerators' order.
    const char* names[] = {"good", "busted-call", "busted-exchange", "not-in-log", "duplicate"};
    std::vector<std::string> marks;
    for (std::size_t i = 0; i < saved.Check.Qsos.size(); ++i) {
        const rivek::CheckedQso& checked = saved.Check.Qsos[i];
        EXPECT_EQ(json["qsos"][i]["mark"], names[static_cast<int>(checked.Mark)]);
        EXPECT_EQ(json["qsos"][i]["call"], checked.Qso.Call);
        EXPECT_EQ(json["qsos"][i]["caller"], checked.TrueCall);
        EXPECT_EQ(json["qsos"][i]["points"], checked.Points);
        marks.push_back(names[static_cast<int>(checked.Mark)]);
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"good", "busted-call", "busted-exchange", "not-in-log", "duplicate"}));
    EXPECT_EQ(json["score"], saved.Check.Score);
    // Both tests' scores fit one reading: +1 for good, -1 each for a busted call, a busted
    // exchange and not-in-log, and 0 for a duplicate. Here that gives 1 - 3 = -2. In the table
    // test, 1 good, 1 busted call and 1 duplicate give 0.
    EXPECT_EQ(json["score"], 1 - 1 - 1 - 1);
    EXPECT_EQ(json["lines_set_aside"], nlohmann::json::array());
    // One broken-character entry seen once, from the single letter changed in contact 1.
    ASSERT_EQ(json["broken"].size(), 1u);
    EXPECT_EQ(json["broken"][0]["times"], 1);
}

TEST_F(ToolContestTest, CheckLogPrintsATable) {
    using namespace rivek;
    PileupKey key;
    key.Style = ContestStyle::Wpx;
    key.MyCall = "JA1ZZZ";
    key.FrequencyKhz = 14025;
    // Two callers, each with the exchange it sent and its worked contact, one minute and three
    // minutes after kT0.
    key.Callers = {{"DL1ABC", "599 012", {{kT0 + 60'000, "JA1ZZZ", "599 012", "599 001"}}},
                   {"G4BUO", "599 056", {{kT0 + 180'000, "JA1ZZZ", "599 056", "599 002"}}}};
    // The log writes "599 12" where the key has "599 012" and is still marked good, and the table
    // prints the key's form. G4BUQ against G4BUO makes the busted call with O broken once, and the
    // second DL1ABC is the duplicate.
    const std::vector<ContestQso> log = {{kT0 + 60'000, "DL1ABC", "599 001", "599 12"},
                                         {kT0 + 180'000, "G4BUQ", "599 002", "599 56"},
                                         {kT0 + 240'000, "DL1ABC", "599 003", "599 12"}};
    ASSERT_EQ(WriteCabrilloFile(Path("log.cbr"), CabrilloText({ContestStyle::Wpx, "JA1ZZZ", "Rivek", 14025, {}}, log)),
              FileError{});
    ASSERT_EQ(WriteCabrilloFile(Path("key.cbr"), PileupKeyText(key, "Rivek")), FileError{});
    // Without --json, stdout is plain text: the table of QSOs, then the counts, the score and the
    // broken characters.
    const ToolResult run = Tool({"check-log", Path("log.cbr"), Path("key.cbr")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "QSO  TIME             CALL          EXCHANGE   MARK             CALLER\n"
              "1    2024-05-25 0701  DL1ABC        599 012    good\n"
              "2    2024-05-25 0703  G4BUQ         599 056    busted call      G4BUO 599 056\n"
              "3    2024-05-25 0704  DL1ABC        599 012    duplicate\n"
              "good 1, busted calls 1, busted exchanges 0, not in log 0, duplicates 1\n"
              "score 0\n"
              "characters broken: O 1\n");
}

TEST_F(ToolContestTest, CheckLogRefusesWhatItCannotCheck) {
    using namespace rivek;
    PileupKey key;
    key.Style = ContestStyle::Wpx;
    key.MyCall = "JA1ZZZ";
    ASSERT_EQ(WriteCabrilloFile(Path("key.cbr"), PileupKeyText(key, "Rivek")), FileError{});
    PileupKey otherStyle = key;
    otherStyle.Style = ContestStyle::CqWw;
    ASSERT_EQ(WriteCabrilloFile(Path("ww-key.cbr"), PileupKeyText(otherStyle, "Rivek")), FileError{});
    ASSERT_EQ(WriteCabrilloFile(Path("log.cbr"), CabrilloText({ContestStyle::Wpx, "JA1ZZZ", "Rivek", 14025, {}}, {})),
              FileError{});
    ASSERT_EQ(WriteCabrilloFile(Path("other.cbr"), CabrilloText({ContestStyle::Wpx, "K3LR", "Rivek", 14025, {}}, {})),
              FileError{});
    TempDir::WriteFile(Path("text.txt"), "QSO: nothing like Cabrillo\n");
    // A FIFO has no writer, so a read of it would wait forever. The test only finishes if the tool
    // turns it away as not a readable file without blocking.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // Every row must exit with 2, give its reason on stderr and leave stdout empty: a wrong count
    // of files, an unknown option, unreadable or non-Cabrillo input, a log given as a key, a
    // different contest style, or a log whose station is not the key's.
    const Row rows[] = {
        {"one file", {"check-log", Path("log.cbr")}, "needs two files, LOG and KEY"},
        {"an unknown option", {"check-log", "--xml", Path("log.cbr"), Path("key.cbr")}, "unknown option '--xml'"},
        {"no such log", {"check-log", Path("missing.cbr"), Path("key.cbr")}, "cannot read the log"},
        {"a FIFO, never waited for", {"check-log", Path("fifo"), Path("key.cbr")}, "not a readable file"},
        {"no Cabrillo file", {"check-log", Path("text.txt"), Path("key.cbr")}, "does not begin with START-OF-LOG:"},
        {"a log for a key", {"check-log", Path("log.cbr"), Path("log.cbr")}, "is no run's key"},
        {"another contest", {"check-log", Path("log.cbr"), Path("ww-key.cbr")}, "the log is of CQ-WPX-CW, the key of CQ-WW-CW"},
        {"another station's log", {"check-log", Path("other.cbr"), Path("key.cbr")}, "the log is K3LR's"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ToolResult run = Tool(row.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // --help exits with 0 and writes the usage line to stdout.
    const ToolResult help = Tool({"check-log", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: rivek-tool check-log [--json] LOG KEY"), std::string::npos);
}

}  // namespace
