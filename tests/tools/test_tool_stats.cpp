// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool stats, run as a program on a history written by the store the
// window uses: the JSON summary (every string escaped, any file name in
// valid UTF-8), the text, the CSV, the default file under XDG_DATA_HOME,
// histories it cannot read (missing, damaged, of another version, a FIFO)
// and the usage errors.
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fakes/history_samples.h"
#include "support/temp_dir.h"
#include "storage/history_schema.h"
#include "storage/sqlite_history_store.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using rivek::testing::RunCommand;
using rivek::testing::ScoredRecord;
using rivek::testing::ShellQuoted;
using rivek::testing::TempDir;
using rivek::testing::ToolCommandLine;

class ToolStatsTest : public ::testing::Test {
protected:
    ToolStatsTest() {
        // Two drills: KMK answered KRK and MMU answered MU on day 20000 at
        // speed 100, then ｱK answered 3k on day 20001 at 120.
        rivek::SqliteHistoryStore store(File());
        // The two K of the first were timed: 300 ms (one later character
        // had ended) and 100 ms.
        rivek::TrialRecord first = ScoredRecord("KMK", "KRK", 1, 20'000, 100, "KMU");
        first.Recognition = {{0, 300, 1}, {2, 100, 0}};
        store.Record(first);
        store.Record(ScoredRecord("MMU", "MU", 1, 20'000, 100, "KMU"));
        store.Record(ScoredRecord("\xB1K", "3k", 2, 20'001, 120, "K\xB1"));
    }
    fs::path File() const { return dir_.Path() / "data" / "rivek" / "history.sqlite3"; }

    // rivek-tool stats on the fixture's history with `options`: it ends
    // well, and each of `parts` stands in what it prints. Returns that.
    std::string ExpectStatsPrint(const std::vector<std::string>& options,
                                 const std::vector<std::string>& parts) const {
        std::vector<std::string> args = {"stats", "--history", File().string()};
        args.insert(args.end(), options.begin(), options.end());
        std::string line = "stats";
        for (const std::string& option : options) line += " " + option;
        SCOPED_TRACE(line);
        const auto run = RunCommand(ToolCommandLine(args));
        EXPECT_EQ(run.exitCode, 0);
        for (const std::string& part : parts) {
            EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin:\n" << run.out;
        }
        return run.out;
    }

    TempDir dir_;
};

TEST_F(ToolStatsTest, JsonHoldsTheSummaryOfTheHistory) {
    const auto run = RunCommand(ToolCommandLine({"stats", "--history", File().string(), "--json"}));
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "{\"history\": \"" + File().string() + "\", \"readable\": true, "
              "\"latestDrill\": {\"groups\": 1, \"sent\": 2, \"right\": 2, \"wrong\": 0, \"missing\": 0, \"extra\": 0, "
              "\"wrongCount\": 0, \"missingCount\": 0, \"percentRight\": 100.0}, "
              "\"allTime\": {\"groups\": 3, \"sent\": 8, \"right\": 6, \"wrong\": 1, \"missing\": 1, \"extra\": 0, "
              "\"wrongCount\": 1, \"missingCount\": 1, \"percentRight\": 75.0, \"recognitionMs\": 100, "
              "\"recognitionCount\": 2, \"copyBehindMedian\": 0}, "
              "\"characters\": ["
              "{\"sent\": \"M\", \"times\": 3, \"right\": 1, \"wrong\": 1, \"missing\": 1, \"percentRight\": 33.3, "
              "\"takenFor\": [{\"typed\": \"R\", \"times\": 1}], \"recognitionMs\": null, \"recognitionCount\": 0}, "
              "{\"sent\": \"K\", \"times\": 3, \"right\": 3, \"wrong\": 0, \"missing\": 0, \"percentRight\": 100.0, "
              "\"takenFor\": [], \"recognitionMs\": 100, \"recognitionCount\": 2}, "
              "{\"sent\": \"U\", \"times\": 1, \"right\": 1, \"wrong\": 0, \"missing\": 0, \"percentRight\": 100.0, "
              "\"takenFor\": [], \"recognitionMs\": null, \"recognitionCount\": 0}, "
              "{\"sent\": \"\xEF\xBD\xB1\", \"times\": 1, \"right\": 1, \"wrong\": 0, \"missing\": 0, "
              "\"percentRight\": 100.0, \"takenFor\": [], \"recognitionMs\": null, \"recognitionCount\": 0}], "
              "\"confusions\": [{\"sent\": \"M\", \"typed\": \"R\", \"times\": 1}], "
              "\"days\": [{\"day\": \"2024-10-04\", \"groups\": 2, \"sent\": 6, \"right\": 4, \"percentRight\": 66.7, "
              "\"meanSpeedCpm\": 100.0, \"topSpeedCpm\": 100, \"recognitionMs\": 100}, "
              "{\"day\": \"2024-10-05\", \"groups\": 1, \"sent\": 2, \"right\": 2, \"percentRight\": 100.0, "
              "\"meanSpeedCpm\": 120.0, \"topSpeedCpm\": 120, \"recognitionMs\": null}], "
              "\"sessions\": [{\"day\": \"2024-10-05\", \"groups\": 1, \"startCpm\": 120, \"topCleanCpm\": 120, "
              "\"endCpm\": 120}, {\"day\": \"2024-10-04\", \"groups\": 2, \"startCpm\": 100, \"topCleanCpm\": null, "
              "\"endCpm\": 100}]}\n");
}

// Every string of the JSON is escaped, whatever the history holds: quotes,
// backslashes, control characters and DEL as \u00XX, and a byte that code
// page 932 cannot decode as U+FFFD.
TEST_F(ToolStatsTest, JsonEscapesEveryTextOfTheHistory) {
    const fs::path file = dir_.Path() / "texts" / "history.sqlite3";
    {
        rivek::SqliteHistoryStore store(file);
        store.Record(ScoredRecord("\"\\\"", "\\\"\"", 1, 20'000, 100, "\"\\"));
        store.Record(ScoredRecord("A\x01", "A\x02", 1, 20'000, 100, "A\x01"));
        store.Record(ScoredRecord("\t\x7F", "\x7F\t", 1, 20'000, 100, "\t\x7F"));
        store.Record(ScoredRecord("K\x81", "K\x81", 1, 20'000, 100, "K\x81"));
    }
    const auto run = RunCommand(ToolCommandLine({"stats", "--json", "--history", file.string()}));
    ASSERT_EQ(run.exitCode, 0);
    struct Case {
        const char* name;
        const char* json;
    };
    const Case cases[] = {
        {"quote", "{\"sent\": \"\\\"\", \"times\": 2, "},
        {"backslash", "{\"sent\": \"\\\\\", \"times\": 1, "},
        {"control character", "{\"sent\": \"\\u0001\", \"times\": 1, "},
        {"tab", "{\"sent\": \"\\u0009\", \"times\": 1, "},
        {"DEL", "{\"sent\": \"\\u007f\", \"times\": 1, "},
        {"lone lead byte", "{\"sent\": \"\xEF\xBF\xBD\", \"times\": 1, "},
        {"confusion", "{\"sent\": \"\\u0001\", \"typed\": \"\\u0002\", \"times\": 1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(run.out.find(c.json), std::string::npos) << run.out;
    }
}

// The history's file name, which may be any bytes, reaches the JSON as
// valid UTF-8: escaped as every string is, a byte that is not part of
// UTF-8 shown as U+FFFD.
TEST_F(ToolStatsTest, JsonNamesAnyHistoryFileInValidUtf8) {
    struct Case {
        const char* name;
        std::string folder;
        std::string json;
    };
    const Case cases[] = {
        {"quote and backslash", "q\"uote\\back", "q\\\"uote\\\\back"},
        {"newline and tab", "new\nline\ttab", "new\\u000aline\\u0009tab"},
        {"DEL", "del\x7F", "del\\u007f"},
        {"kana", "\xE3\x82\xAB\xE3\x83\x8A", "\xE3\x82\xAB\xE3\x83\x8A"},
        {"not UTF-8", "bad\xFF" "byte", "bad\xEF\xBF\xBD" "byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_.Path() / "names" / c.folder;
        fs::create_directories(folder);
        fs::copy_file(File(), folder / "history.sqlite3");
        const std::string shown = (dir_.Path() / "names").string() + "/" + c.json;
        const std::string file = (folder / "history.sqlite3").string();
        const auto run = RunCommand(ToolCommandLine({"stats", "--json", "--history", file}));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.starts_with("{\"history\": \"" + shown + "/history.sqlite3\", \"readable\": true, "))
            << run.out;
        // Where there is no history, the message that says so names it too.
        const std::string none = (folder / "none" / "history.sqlite3").string();
        const auto missing = RunCommand(ToolCommandLine({"stats", "--json", "--history", none}));
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_EQ(missing.out, "{\"history\": \"" + shown + "/none/history.sqlite3\", \"readable\": false, "
                               "\"error\": \"There is no history in " + shown + "/none/history.sqlite3 yet.\"}\n");
    }
}

TEST_F(ToolStatsTest, FiltersByPoolAndSpeed) {
    struct Case {
        const char* name;
        std::vector<std::string> filter;
        const char* allTime;
    };
    const Case cases[] = {
        {"characters as text", {"--chars", "KMU"}, "\"allTime\": {\"groups\": 2, "},
        {"characters as hex", {"--hex", "--chars", "4bb1"}, "\"allTime\": {\"groups\": 1, "},
        // Typed with an input method: full-width letters, katakana and
        // hiragana count as their half-width twins, as in the window.
        {"full-width letter and katakana", {"--chars", "Ｋア"}, "\"allTime\": {\"groups\": 1, "},
        {"full-width letter and hiragana", {"--chars", "Ｋあ"}, "\"allTime\": {\"groups\": 1, "},
        {"full-width letters", {"--chars", "ＫＭＵ"}, "\"allTime\": {\"groups\": 2, "},
        {"fast trials", {"--min-speed", "110"}, "\"allTime\": {\"groups\": 1, "},
        {"slow trials", {"--max-speed", "110"}, "\"allTime\": {\"groups\": 2, "},
        {"characters never practised", {"--chars", "XYZ"}, "\"allTime\": {\"groups\": 0, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"stats", "--json", "--history", File().string()};
        args.insert(args.end(), c.filter.begin(), c.filter.end());
        const auto run = RunCommand(ToolCommandLine(args));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find(c.allTime), std::string::npos) << run.out;
    }
}

TEST_F(ToolStatsTest, TextNamesTheFileAndListsTheWorstCharacterFirst) {
    const std::string out = ExpectStatsPrint({}, {
        "All time             3           8   75.0 %        1        1      0\n",
        "  M               3   33.3 %  R 1\n  K               3  100.0 %\n",
        "  M -> R  1\n",
        "  all characters: median 100 ms over 2; median copy-behind 0\n",
        "  K                100       2\n",
        "  2024-10-04       2           6   66.7 %  100.0, 100\n",
    });
    EXPECT_TRUE(out.starts_with("History: " + File().string() + "\n")) << out;
}

// The latest sessions' speeds, the latest first, as the Speed tab lists
// them: a session that Adaptive Speed moved up and down, then the
// fixture's two drills, the first with an error in each group.
TEST_F(ToolStatsTest, ListsTheSpeedsOfTheLatestSessions) {
    {
        rivek::SqliteHistoryStore store(File());
        store.Record(ScoredRecord("KM", "KM", 3, 20'002, 100, "KMU"));
        store.Record(ScoredRecord("KM", "KM", 3, 20'002, 110, "KMU"));
        store.Record(ScoredRecord("KM", "K", 3, 20'002, 120, "KMU"));
        store.Record(ScoredRecord("KM", "KM", 3, 20'002, 110, "KMU"));
    }
    ExpectStatsPrint({}, {"Speed of the latest sessions (characters a minute, PARIS), the latest first:\n"
                          "  day         groups  start  best without error    end\n"
                          "  2024-10-06       4    100                 110    110\n"
                          "  2024-10-05       1    120                 120    120\n"
                          "  2024-10-04       2    100                   -    100\n"});
    ExpectStatsPrint({"--json"}, {"\"sessions\": [{\"day\": \"2024-10-06\", \"groups\": 4, \"startCpm\": 100, "
                                  "\"topCleanCpm\": 110, \"endCpm\": 110}, {\"day\": \"2024-10-05\", "});
    // Filtered, only the sessions with trials under the filter.
    ExpectStatsPrint({"--json", "--min-speed", "115"},
                     {"\"sessions\": [{\"day\": \"2024-10-06\", \"groups\": 1, \"startCpm\": 120, "
                      "\"topCleanCpm\": null, \"endCpm\": 120}, {\"day\": \"2024-10-05\", \"groups\": 1, "
                      "\"startCpm\": 120, \"topCleanCpm\": 120, \"endCpm\": 120}]"});
}

// Once something was sent in noise, the text and the JSON add the accuracy
// by SNR and the characters that break first in noise; before, neither
// says a word of it (the tests above).
TEST_F(ToolStatsTest, NamesTheAccuracyBySignalToNoiseRatio) {
    {
        rivek::SqliteHistoryStore store(File());
        for (int k = 0; k < 5; ++k) {
            rivek::TrialRecord trial = ScoredRecord("MU", k < 4 ? "XU" : "MU", 3, 20'002, 100, "KMU");
            trial.Band = "snr=2";
            trial.Signals = {rivek::CharacterSignal{2.5, -1.0}, rivek::CharacterSignal{-12.0, -14.5}};
            store.Record(std::move(trial));
        }
        for (int k = 0; k < 5; ++k) store.Record(ScoredRecord("M", "M", 3, 20'002, 100, "KMU"));
    }
    ExpectStatsPrint({}, {"Accuracy by signal-to-noise ratio:\n"
                          "  SNR                   characters    right\n"
                          "  no noise                      13   84.6 %\n"
                          "  -15 to -10 dB                  5  100.0 %\n"
                          "  0 to +5 dB                     5   20.0 %\n",
                          "Characters that break first in noise (right clean -> in noise):\n  M  75.0 % -> 20.0 %\n"});
    ExpectStatsPrint({"--json"},
                     {"\"bySnr\": [{\"snrDb\": null, \"sent\": 13, \"right\": 11, \"percentRight\": 84.6}, "
                      "{\"snrDb\": -15, \"sent\": 5, \"right\": 5, \"percentRight\": 100.0}, "
                      "{\"snrDb\": 0, \"sent\": 5, \"right\": 1, \"percentRight\": 20.0}], "
                      "\"breaksInNoise\": [{\"sent\": \"M\", \"cleanTimes\": 8, \"cleanPercentRight\": 75.0, "
                      "\"noisyTimes\": 5, \"noisyPercentRight\": 20.0}]"});
}

TEST_F(ToolStatsTest, NamesTheSendingOnceSomethingWasSentWithAKey) {
    const std::string before = ExpectStatsPrint({"--json"}, {});
    EXPECT_EQ(before.find("\"sending\""), std::string::npos) << "nothing sent with a key yet";
    {
        rivek::SqliteHistoryStore store(File());
        store.Record(rivek::testing::SendingRecord("PARIS", "PARTS", 3, 20'002));
        store.Record(rivek::testing::SendingRecord("TEST", "TEST", 3, 20'002, rivek::SendingDrillMode::Free));
    }
    ExpectStatsPrint({"--json"},
                     {"\"sending\": {\"trials\": 2, \"freeTrials\": 1, \"sent\": 9, \"right\": 8, "
                      "\"percentRight\": 88.9, \"wrongCount\": 1, \"missingCount\": 0, \"characters\": "
                      "[{\"character\": \"I\", \"sent\": 1, \"right\": 0, \"percentRight\": 0.0, \"keyed\": 0, "
                      "\"rmsUnits\": 0.0}",
                      "\"misSent\": [{\"sent\": \"I\", \"readAs\": \"T\", \"times\": 1}]",
                      "\"days\": [{\"day\": \"2024-10-06\", \"trials\": 2, \"speedReadCpm\": 96.5, \"dots\": "
                      "{\"count\": 24, \"meanUnits\": ",
                      "\"rmsUnits\": 0.25}, \"dashes\": {\"count\": 16"});
    ExpectStatsPrint({}, {"Sending: 2 trials (1 free), 8 of 9 characters sent right (88.9 %)", "I read as T: 1 times"});
    // The statistics of copying are those of before.
    const std::string after = ExpectStatsPrint({"--json"}, {});
    EXPECT_EQ(after.substr(0, after.find(", \"sending\"")), before.substr(0, before.size() - 2));
}

// The output without its confusions, which the runs' calls join.
std::string WithoutConfusions(std::string out, const std::string& from, const std::string& to) {
    const std::size_t begin = out.find(from);
    if (begin == std::string::npos) return out;
    return out.erase(begin, out.find(to, begin) - begin);
}

// The runs against the clock add "ladder" and "pileup", each only once its
// drill was run, and the characters their calls broke to the confusions;
// the rest of the output stays as it was.
TEST_F(ToolStatsTest, NamesTheRunsAgainstTheClockOnceThereAreAny) {
    const std::string before = ExpectStatsPrint({"--json"}, {});
    EXPECT_EQ(before.find("\"ladder\""), std::string::npos);
    EXPECT_EQ(before.find("\"pileup\""), std::string::npos);
    const std::string beforeText = ExpectStatsPrint({}, {});
    using rivek::ContestDrill;
    {
        rivek::SqliteHistoryStore store(File());
        store.Record(rivek::testing::ContestRunRecord(ContestDrill::Ladder, 1'728'200'000'000, 20'002, 450, 100));
        store.Record(rivek::testing::ContestRunRecord(ContestDrill::Ladder, 1'728'200'100'000, 20'002, 620, 100));
        store.Record(rivek::testing::ContestRunRecord(ContestDrill::Ladder, 1'728'200'200'000, 20'003, 300, 150));
    }
    const std::string ladder = ExpectStatsPrint(
        {"--json"},
        {"\"ladder\": {\"runs\": 3, \"bestByStartSpeed\": [{\"startCpm\": 100, \"runs\": "
         "[{\"day\": \"2024-10-06\", \"points\": 620, \"topSpeedCpm\": 110, \"right\": 2, \"calls\": 3}, "
         "{\"day\": \"2024-10-06\", \"points\": 450, ",
         "{\"startCpm\": 150, \"runs\": [{\"day\": \"2024-10-07\", \"points\": 300, \"topSpeedCpm\": 160",
         "\"days\": [{\"day\": \"2024-10-06\", \"runs\": 2, \"bestPoints\": 620, \"topSpeedCpm\": 110}, "
         "{\"day\": \"2024-10-07\", \"runs\": 1, \"bestPoints\": 300, \"topSpeedCpm\": 160}]}}"});
    EXPECT_EQ(ladder.find("\"pileup\""), std::string::npos) << "no pile-up run yet";
    // The ladder's DL2XYZ was copied with a tab for its Y, in each of the three runs.
    EXPECT_NE(ladder.find("\"confusions\": [{\"sent\": \"Y\", \"typed\": \"\\u0009\", \"times\": 3}, "
                          "{\"sent\": \"M\", \"typed\": \"R\", \"times\": 1}]"),
              std::string::npos);
    EXPECT_EQ(WithoutConfusions(ladder.substr(0, ladder.find(", \"ladder\"")), "\"confusions\"", "\"days\""),
              WithoutConfusions(before.substr(0, before.size() - 2), "\"confusions\"", "\"days\""));
    {
        rivek::SqliteHistoryStore store(File());
        store.Record(rivek::testing::ContestRunRecord(ContestDrill::Pileup, 1'728'300'000'000, 20'003, -1, 120));
    }
    ExpectStatsPrint({"--json"},
                     {"\"pileup\": {\"runs\": 1, \"best\": [{\"day\": \"2024-10-07\", \"style\": \"wpx\", "
                      "\"score\": -1, \"qsos\": 3, \"good\": 1, \"bustedCalls\": 1, \"bustedExchanges\": 0, "
                      "\"notInLog\": 0, \"duplicates\": 1, \"ratePerHour\": 18, \"speedCpm\": 120, "
                      "\"minutes\": 1.6}], \"days\": [{\"day\": \"2024-10-07\", \"runs\": 1, \"bestScore\": -1, "
                      "\"bestRatePerHour\": 18}]}}"});
    const std::string text = ExpectStatsPrint(
        {}, {"Callsign Ladder: 3 runs; the best from each starting speed:\n", "    100  2024-10-06     620       110   2/3",
             "Pile-up: 1 runs; the best:\n"});
    EXPECT_NE(text.find("  M -> R  1\n  Z -> C  1\n"), std::string::npos) << "the pile-up's busted call";
    const std::string kConfusions = "Most frequent confusions";
    const std::string kNext = "Recognition time";
    const std::string unchanged = WithoutConfusions(beforeText, kConfusions, kNext);
    EXPECT_EQ(WithoutConfusions(text, kConfusions, kNext).substr(0, unchanged.size()), unchanged);
}

TEST_F(ToolStatsTest, CsvHasAHeaderAndOneLinePerTrial) {
    const auto run = RunCommand(ToolCommandLine({"stats", "--csv", "--history", File().string()}));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.out.starts_with("time,day,drill,folder,pool,"));
    std::size_t lines = 0;
    for (std::size_t at = run.out.find("\r\n"); at != std::string::npos; at = run.out.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 4u);
    // The first trial's two K were timed.
    EXPECT_NE(run.out.find(",\"KMK\",\"KRK\",\"K M>R K\",1,0,3,0,\"\",\"\",\"\",\"300 - 100\",\"1 - 0\"\r\n"),
              std::string::npos)
        << run.out;
}

TEST_F(ToolStatsTest, ReadsTheHistoryUnderTheDataHomeByDefault) {
    const auto run = RunCommand("XDG_DATA_HOME=" + ShellQuoted((dir_.Path() / "data").string()) + " " +
                                ToolCommandLine({"stats", "--json"}));
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("\"allTime\": {\"groups\": 3, "), std::string::npos) << run.out;
}

TEST_F(ToolStatsTest, SaysSoWhenThereIsNoHistoryAndCreatesNone) {
    const fs::path nowhere = dir_.Path() / "elsewhere" / "history.sqlite3";
    const auto run = RunCommand(ToolCommandLine({"stats", "--history", nowhere.string()}), dir_.Path() / "err.txt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rivek-tool stats: There is no history in " + nowhere.string() + " yet.\n");
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

// What stands beside a history file in its folder, by name.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An SQLite file made by running `sql` on it.
void MakeDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A history that cannot be read is never shown as an empty one: the reason
// goes to stderr in a sentence, with --json also as an object that says
// "readable": false, the exit status is 1, and the file is left exactly as
// it was (nothing brought up to date, nothing set aside).
TEST_F(ToolStatsTest, SaysWhyAHistoryCannotBeReadAndLeavesItAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;  // makes the file, or nothing
        std::string problem;  // after the file's name; "" for "There is no history in FILE yet."
    };
    const Case cases[] = {
        {"missing file", [](const fs::path&) {}, ""},
        {"garbage bytes",
         [](const fs::path& file) {
             std::string bytes;
             for (int k = 0; k < 5000; ++k) bytes.push_back(static_cast<char>((k * 131) ^ (k >> 3)));
             TempDir::WriteFile(file, bytes);
         },
         " is not a history that can be read: it is no SQLite database, or its start is damaged."},
        {"damaged pages",
         [](const fs::path& file) {
             {
                 rivek::SqliteHistoryStore store(file);
                 rivek::testing::HistoryMaker maker(9);
                 for (int k = 0; k < 2000; ++k) store.Record(maker.Next());
             }
             // The header and the first page stay; every page after the
             // second is overwritten with a pattern.
             std::string bytes = TempDir::ReadFile(file);
             for (std::size_t at = 8192; at < bytes.size(); ++at) bytes[at] = static_cast<char>(at * 7);
             TempDir::WriteFile(file, bytes);
         },
         " is damaged and cannot be read."},
        {"first version",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(rivek::MigrateHistory(db, 1), SQLITE_OK);
             sqlite3_close(db);
         },
         " was written by an older version of Rivek. Start Rivek once to bring it up to date, then read it "
         "again."},
        {"newer version",
         [](const fs::path& file) { MakeDatabase(file, "CREATE TABLE later (x); PRAGMA user_version = 99"); },
         " was written by a newer version of Rivek, which this one cannot read."},
        {"another program's database", [](const fs::path& file) { MakeDatabase(file, "CREATE TABLE notes (x)"); },
         " is an SQLite database, but not a history of Rivek's."},
        {"empty file", [](const fs::path& file) { TempDir::WriteFile(file, ""); }, ""},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }, " is a folder, not a history file."},
        // Never opened: reading it would wait for a writer for good.
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         " is not a regular file (a FIFO or a device, say), so it is not read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_.Path() / "cases" / c.name;
        fs::create_directories(folder);
        const fs::path file = folder / "history.sqlite3";
        c.make(file);
        const bool made = fs::exists(file);
        const std::string bytes = made && fs::is_regular_file(file) ? TempDir::ReadFile(file) : "";
        const std::string problem =
            c.problem.empty() ? "There is no history in " + file.string() + " yet." : file.string() + c.problem;

        const auto text = RunCommand(ToolCommandLine({"stats", "--history", file.string()}), dir_.Path() / "err.txt");
        EXPECT_EQ(text.exitCode, 1);
        EXPECT_EQ(text.out, "");
        EXPECT_EQ(text.err, "rivek-tool stats: " + problem + "\n");
        const auto json =
            RunCommand(ToolCommandLine({"stats", "--json", "--history", file.string()}), dir_.Path() / "err.txt");
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_EQ(json.out, "{\"history\": \"" + file.string() + "\", \"readable\": false, \"error\": \"" + problem +
                                "\"}\n");
        EXPECT_EQ(RunCommand(ToolCommandLine({"stats", "--csv", "--history", file.string()})).exitCode, 1);

        EXPECT_EQ(fs::exists(file), made);
        if (made && fs::is_regular_file(file)) {
            EXPECT_TRUE(TempDir::ReadFile(file) == bytes);
        }
        // At most the two files that SQLite's readers share were added.
        for (const std::string& name : Listing(folder)) {
            EXPECT_TRUE(name == "history.sqlite3" || name == "history.sqlite3-wal" || name == "history.sqlite3-shm")
                << name;
        }
    }
}

// The history is only read: its bytes stay the same, and beside it at most
// the -wal and -shm files that SQLite's readers and writers share appear.
TEST_F(ToolStatsTest, ReadingChangesNothingInTheHistory) {
    const std::string before = TempDir::ReadFile(File());
    for (const char* format : {"--json", "--csv"}) {
        EXPECT_EQ(RunCommand(ToolCommandLine({"stats", format, "--history", File().string()})).exitCode, 0);
    }
    EXPECT_TRUE(TempDir::ReadFile(File()) == before);
    for (const std::string& name : Listing(File().parent_path())) {
        EXPECT_TRUE(name == "history.sqlite3" || name == "history.sqlite3-wal" || name == "history.sqlite3-shm")
            << name;
    }
    if (fs::exists(File().string() + "-wal")) {
        EXPECT_EQ(fs::file_size(File().string() + "-wal"), 0u);
    }
}

TEST_F(ToolStatsTest, RefusesWrongUsage) {
    const std::vector<std::string> cases[] = {
        {"stats", "--bogus"},
        {"stats", "--history"},
        {"stats", "--min-speed", "fast"},
        {"stats", "--json", "--csv"},
        {"stats", "--hex", "--chars", "4"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[1]);
        EXPECT_EQ(RunCommand(ToolCommandLine(args)).exitCode, 2);
    }
}

}  // namespace
