// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool stats: the statistics of the history that the Rivek window
// keeps, for the terminal: the latest drill and all time, each character
// worst first with what it was taken for, the most frequent confusions and
// the progress by day, the recognition times and the latest sessions'
// speeds, and once something was sent in noise the accuracy by
// signal-to-noise ratio and the characters that break first in noise; or
// all of it as one JSON object, or the trials as CSV. Reads the history
// file and never writes it.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/material_id.h"
#include "history/contest_statistics.h"
#include "history/sending_statistics.h"
#include "history/speed_statistics.h"
#include "history/trial_csv.h"
#include "storage/history_path.h"
#include "storage/sqlite_history_store.h"
#include "tools/history_messages.h"
#include "tools/json_output.h"
#include "tools/stats_contest.h"
#include "tools/stats_sending.h"
#include "tools/tool_common.h"

namespace rivek::tool {
namespace {

// Printed to standard output by --help, and after each usage error to standard error.
constexpr std::string_view kStatsUsage =
    "Usage: rivek-tool stats [--history FILE] [--chars TEXT] [--hex] [--min-speed S]\n"
    "                        [--max-speed S] [--json | --csv]\n"
    "\n"
    "Prints the statistics of Rivek's history: the latest drill and all time,\n"
    "each character worst first with what it was taken for, the most frequent\n"
    "confusions, the progress by day, the recognition times and the speeds of\n"
    "the latest sessions. Once something was sent in noise, also the accuracy\n"
    "by signal-to-noise ratio, in 5 dB bands, and the characters that break\n"
    "first in noise (--json: bySnr and breaksInNoise). Once something was sent\n"
    "with a key, also the sending: accuracy per character sent, what was\n"
    "mis-sent, and the fist's timing by day (--json: sending). Once a Callsign\n"
    "Ladder or a pile-up was run, also their best runs and progress by day\n"
    "(--json: ladder and pileup).\n"
    "\n"
    "Options:\n"
    "  --history FILE  the history to read (default: $XDG_DATA_HOME/rivek/\n"
    "                  history.sqlite3, or ~/.local/share/rivek/history.sqlite3)\n"
    "  --chars TEXT    only the trials drawn from exactly these characters\n"
    "                  (a Koch lesson's characters, for instance)\n"
    "  --hex           TEXT is code page 932 bytes as hex digit pairs\n"
    "  --min-speed S   only trials at S characters per minute or faster\n"
    "  --max-speed S   only trials at S characters per minute or slower\n"
    "  --json          print one JSON object\n"
    "  --csv           print every trial as a line of CSV instead\n"
    "  --help          show this help\n";

// Names the problem on standard error followed by the whole usage, and returns the usage status.
int UsageError(std::string_view message) {
    PrintError("stats", message);
    std::cerr << kStatsUsage;
    return kExitUsage;
}

// A speed in characters per minute. The whole text must be decimal digits of a value that fits in
// 32 bits, so '12x', '' and '+5' fail. '-5' parses, but is refused as below 0. No upper bound is
// checked here.
std::optional<std::int32_t> Speed(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// One decimal, rounded by printf: 66.666 gives '66.7'. Also used for the mean speed by day, which
// is not a percentage.
std::string Percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// True when any band is one of noise. A history sent only without noise keeps the noise sections
// out of both the text and the JSON.
bool SentInNoise(const HistorySummary& s) {
    return std::any_of(s.BySnr.begin(), s.BySnr.end(), [](const SnrAccuracy& b) { return b.Band != kNoNoiseBand; });
}

// A band of SNR as the guide names it.
std::string BandName(std::int32_t band) {
    // A band is named by its lower edge v and covers v to v + kSnrBandDb; a positive number gets a
    // '+', while 0 and negatives get none. With the usage's 5 dB bands, band 0 reads '0 to +5 dB'
    // and band 10 '+10 to +15 dB'.
    const auto db = [](std::int32_t v) { return (v > 0 ? "+" : "") + std::to_string(v); };
    if (band == kNoNoiseBand) return "no noise";
    // The lowest band takes in everything under its upper edge, so it is named by that edge rather
    // than by its own value. The highest band, likewise, takes in everything from its value up.
    if (band <= kLowestSnrBand) return "below " + db(kLowestSnrBand + kSnrBandDb) + " dB";
    if (band >= kHighestSnrBand) return db(kHighestSnrBand) + " dB and above";
    return db(band) + " to " + db(band + kSnrBandDb) + " dB";
}

// The counts as they are, and the share right to one decimal.
Json TotalsJson(const Totals& t) {
    return {{"groups", t.Groups},         {"sent", t.Sent},
            {"right", t.Right},           {"wrong", t.Wrong},
            {"missing", t.Missing},       {"extra", t.Extra},
            {"wrongCount", t.WrongCount}, {"missingCount", t.MissingCount},
            {"percentRight", OneDecimal(t.PercentRight())}};
}

// A median that may not exist: null in JSON.
Json Median(const std::optional<std::int32_t>& value) { return value ? Json(*value) : Json(nullptr); }

// The speed summary keeps its lists apart from the history summary, so two maps index it, by
// character and by day. They join recognition times onto the summary's characters and days.
void PrintJson(const std::string& file, const HistorySummary& s, const SpeedSummary& speed,
               const SendingStatistics& sending, const ContestStatistics& contest) {
    std::map<std::string, const CharacterSpeed*> speedOf;
    // The maps hold pointers into speed's vectors, which live, unchanged, for the whole call.
    for (const CharacterSpeed& c : speed.Characters) speedOf[c.Sent] = &c;
    std::map<std::int32_t, const DaySpeed*> speedOfDay;
    for (const DaySpeed& d : speed.Days) speedOfDay[d.Day] = &d;
    Json characters = Json::array();
    for (const CharacterStats& c : s.Characters) {
        Json takenFor = Json::array();
        for (const TypedTimes& t : c.TakenFor) {
            takenFor.push_back({{"typed", Cp932String(t.Typed)}, {"times", t.Times}});
        }
        characters.push_back({{"sent", Cp932String(c.Sent)},
                              {"times", c.Times},
                              {"right", c.Right},
                              {"wrong", c.Wrong},
                              {"missing", c.Missing},
                              {"percentRight", OneDecimal(c.PercentRight())},
                              {"takenFor", takenFor}});
        const auto timed = speedOf.find(c.Sent);
        // A character never timed still appears, with null for its median and 0 for its count.
        characters.back()["recognitionMs"] = timed == speedOf.end() ? Json(nullptr) : Json(timed->second->MedianMs);
        characters.back()["recognitionCount"] = timed == speedOf.end() ? 0 : timed->second->Count;
    }
    Json confusions = Json::array();
    for (const Confusion& c : s.Confusions) {
        confusions.push_back({{"sent", Cp932String(c.Sent)}, {"typed", Cp932String(c.Typed)}, {"times", c.Times}});
    }
    Json days = Json::array();
    for (const DayProgress& d : s.Days) {
        days.push_back({{"day", DayText(d.Day)},
                        {"groups", d.Groups},
                        {"sent", d.Sent},
                        {"right", d.Right},
                        {"percentRight", OneDecimal(d.PercentRight())},
                        {"meanSpeedCpm", OneDecimal(d.MeanSpeedCpm())},
                        {"topSpeedCpm", d.TopSpeedCpm}});
        const auto timed = speedOfDay.find(d.Day);
        // A day without timed characters gets null for its recognition time.
        days.back()["recognitionMs"] = timed == speedOfDay.end() ? Json(nullptr) : Json(timed->second->MedianMs);
    }
    Json allTime = TotalsJson(s.AllTime);
    // Null when no median exists, as Median gives it.
    allTime["recognitionMs"] = Median(speed.MedianMs);
    allTime["recognitionCount"] = speed.Timed;
    allTime["copyBehindMedian"] = Median(speed.CopyBehindMedian);
    // The latest sessions first, as the statistics window lists them.
    Json sessions = Json::array();
    for (const SessionSpeed& session : speed.Sessions) {
        // A session with no top speed without error, 0 or less, gets null for topCleanCpm.
        sessions.push_back({{"day", DayText(session.Day)},
                            {"groups", session.Trials},
                            {"startCpm", session.FirstCpm},
                            {"topCleanCpm", session.TopCleanCpm > 0 ? Json(session.TopCleanCpm) : Json(nullptr)},
                            {"endCpm", session.LastCpm}});
    }
    // readable is always true in a summary; RunStats prints false with the error instead when the
    // history cannot be read.
    Json json = {{"history", file},
                 {"readable", true},
                 {"latestDrill", TotalsJson(s.ThisDrill)},
                 {"allTime", allTime},
                 {"characters", characters},
                 {"confusions", confusions},
                 {"days", days},
                 {"sessions", sessions}};
    // On the air: only once something was sent in noise.
    if (SentInNoise(s)) {
        Json bands = Json::array();
        for (const SnrAccuracy& b : s.BySnr) {
            // The band without noise has a null snrDb; each other band has its lower edge in dB.
            bands.push_back({{"snrDb", b.Band == kNoNoiseBand ? Json() : Json(b.Band)},
                             {"sent", b.Sent},
                             {"right", b.Right},
                             {"percentRight", OneDecimal(b.PercentRight())}});
        }
        Json breaks = Json::array();
        for (const NoiseBreak& b : s.BreaksInNoise) {
            breaks.push_back({{"sent", Cp932String(b.Sent)},
                              {"cleanTimes", b.CleanTimes},
                              {"cleanPercentRight", OneDecimal(b.CleanPercent())},
                              {"noisyTimes", b.NoisyTimes},
                              {"noisyPercentRight", OneDecimal(b.NoisyPercent())}});
        }
        json["bySnr"] = bands;
        json["breaksInNoise"] = breaks;
    }
    // Sending: only once something was sent with a key.
    if (sending.Trials > 0) json["sending"] = SendingJson(sending);
    // The runs against the clock: each drill's section once it has a run.
    AddContestJson(json, contest);
    std::cout << OneLine(json) << '\n';
}

// One row under the header that PrintText prints: each field there matches one here. The '%6s %%'
// of the percentage fills the 8 columns of 'right', and the casts to long long match %lld whatever
// the counts' integer type.
void PrintTotals(const char* name, const Totals& t) {
    std::printf("%-13s %8lld %11lld %6s %%  %7lld %8lld %6lld\n", name, static_cast<long long>(t.Groups),
                static_cast<long long>(t.Sent), Percent(t.PercentRight()).c_str(), static_cast<long long>(t.Wrong),
                static_cast<long long>(t.Missing), static_cast<long long>(t.Extra));
}

// The plain-text report in a fixed order: totals, characters, confusions, recognition times,
// session speeds, the noise sections once something was sent in noise, and progress by day.
// RunStats prints the sending and contest sections after it.
void PrintText(const std::string& file, const HistorySummary& s, const SpeedSummary& speed) {
    std::printf("History: %s\n\n", file.c_str());
    std::printf("%-13s %8s %11s %8s  %7s %8s %6s\n", "", "groups", "characters", "right", "wrong", "missing", "extra");
    PrintTotals("Latest drill", s.ThisDrill);
    PrintTotals("All time", s.AllTime);

    std::printf("\nCharacters, worst first:\n");
    std::printf("  %-9s %7s %8s  %s\n", "character", "sent", "right", "taken for");
    for (const CharacterStats& c : s.Characters) {
        std::string takenFor;
        for (const TypedTimes& t : c.TakenFor) {
            // Each alternative as the typed text and its count, separated by commas: 'E 3, I 1'.
            takenFor += (takenFor.empty() ? "" : ", ") + TerminalText(t.Typed) + " " + std::to_string(t.Times);
        }
        // Padded by hand: in code page 932 a character takes as many columns
        // as it has bytes, whatever its length in UTF-8.
        const int padding = std::max(0, 9 - static_cast<int>(c.Sent.size()));
        // The two spaces go in only before a list, so a row without alternatives ends at the
        // percent sign.
        if (!takenFor.empty()) takenFor = "  " + takenFor;
        // The padding fills 9 columns: a one-byte character gets 8 spaces and a two-byte one 7,
        // while one of 9 bytes or more gets none.
        std::printf("  %s%*s %7lld %6s %%%s\n", TerminalText(c.Sent).c_str(), padding, "",
                    static_cast<long long>(c.Times), Percent(c.PercentRight()).c_str(), takenFor.c_str());
    }

    std::printf("\nMost frequent confusions (sent -> typed):\n");
    for (const Confusion& c : s.Confusions) {
        std::printf("  %s -> %s  %lld\n", TerminalText(c.Sent).c_str(), TerminalText(c.Typed).c_str(),
                    static_cast<long long>(c.Times));
    }

    std::printf("\nRecognition time, slowest first (from the end of the sound to the key):\n");
    // Without any timed character, no median is shown at all; with some, value_or(0) only unwraps
    // the optional.
    if (speed.Timed == 0) {
        std::printf("  no character timed yet\n");
    } else {
        std::printf("  all characters: median %d ms over %lld; median copy-behind %d\n", speed.MedianMs.value_or(0),
                    static_cast<long long>(speed.Timed), speed.CopyBehindMedian.value_or(0));
        std::printf("  %-9s %10s %7s\n", "character", "median ms", "timed");
        for (const CharacterSpeed& c : speed.Characters) {
            // The same padding by bytes as in the characters table.
            const int padding = std::max(0, 9 - static_cast<int>(c.Sent.size()));
            std::printf("  %s%*s %10d %7lld\n", TerminalText(c.Sent).c_str(), padding, "", c.MedianMs,
                        static_cast<long long>(c.Count));
        }
    }

    std::printf("\nSpeed of the latest sessions (characters a minute, PARIS), the latest first:\n");
    if (speed.Sessions.empty()) {
        std::printf("  no session yet\n");
    } else {
        std::printf("  %-10s %7s %6s %19s %6s\n", "day", "groups", "start", "best without error", "end");
        for (const SessionSpeed& session : speed.Sessions) {
            // '-' for a session without a top speed without error.
            const std::string top = session.TopCleanCpm > 0 ? std::to_string(session.TopCleanCpm) : "-";
            std::printf("  %-10s %7lld %6d %19s %6d\n", DayText(session.Day).c_str(),
                        static_cast<long long>(session.Trials), session.FirstCpm, top.c_str(), session.LastCpm);
        }
    }

    // The noise sections only once something was sent in noise, as in the JSON.
    if (SentInNoise(s)) {
        std::printf("\nAccuracy by signal-to-noise ratio:\n");
        std::printf("  %-20s %11s %8s\n", "SNR", "characters", "right");
        for (const SnrAccuracy& b : s.BySnr) {
            std::printf("  %-20s %11lld %6s %%\n", BandName(b.Band).c_str(), static_cast<long long>(b.Sent),
                        Percent(b.PercentRight()).c_str());
        }
        std::printf("\nCharacters that break first in noise (right clean -> in noise):\n");
        for (const NoiseBreak& b : s.BreaksInNoise) {
            std::printf("  %s  %s %% -> %s %%\n", TerminalText(b.Sent).c_str(), Percent(b.CleanPercent()).c_str(),
                        Percent(b.NoisyPercent()).c_str());
        }
    }

    std::printf("\nProgress by day:\n");
    std::printf("  %-10s %7s %11s %8s  %s\n", "day", "groups", "characters", "right", "speed (mean, top)");
    for (const DayProgress& d : s.Days) {
        // The mean speed goes through Percent for its one decimal; the top speed prints as a whole
        // number.
        std::printf("  %-10s %7lld %11lld %6s %%  %s, %d\n", DayText(d.Day).c_str(), static_cast<long long>(d.Groups),
                    static_cast<long long>(d.Sent), Percent(d.PercentRight()).c_str(),
                    Percent(d.MeanSpeedCpm()).c_str(), d.TopSpeedCpm);
    }
}

}  // namespace

// Parses the options, opens the history read-only and gathers every statistic from it. Only then
// does it check whether reading failed, so a history that cannot be read ends in an error rather
// than in empty tables. With --csv, the trials are streamed instead of the summary.
int RunStats(const std::vector<std::string>& args) {
    std::string file;
    std::optional<std::string> poolText;
    bool hex = false;
    bool json = false;
    bool csv = false;
    StatisticsFilter filter;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next word as the value and moves i past it; at the end of the arguments it
        // gives nothing.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        // --help prints and returns as soon as it is reached, whatever follows it. Any other
        // option may be repeated, and its last value wins.
        if (arg == "--help" || arg == "-h") {
            std::cout << kStatsUsage;
            return kExitOk;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--hex") {
            hex = true;
        } else if (arg == "--history" || arg == "--chars" || arg == "--min-speed" || arg == "--max-speed") {
            const std::optional<std::string> given = value();
            if (!given) return UsageError(arg + " needs a value");
            if (arg == "--history") {
                file = *given;
            } else if (arg == "--chars") {
                poolText = *given;
            } else {
                // Both speed bounds share one parse; the option picks the filter field.
                const auto speed = Speed(*given);
                if (!speed) return UsageError(arg + " must be a whole number, not '" + *given + "'");
                (arg == "--min-speed" ? filter.MinSpeedCpm : filter.MaxSpeedCpm) = *speed;
            }
        } else {
            return UsageError("unknown argument '" + arg + "'");
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (json && csv) return UsageError("--json and --csv exclude each other");
    if (poolText) {
        // --hex is applied here, after the loop, so it may stand before or after --chars.
        const auto pool = TextArgument(*poolText, hex, "TEXT");
        if (!pool) return kExitUsage;
        // Random groups from those characters, as every drill drew them
        // until other material came.
        filter.Material = RandomGroupsId(*pool).Text();
    }
    // Without --history, the default path; an empty one means there is no home folder to find it
    // in.
    if (file.empty()) {
        file = DefaultHistoryPath().string();
        if (file.empty()) {
            PrintError("stats", "there is no home folder to look for the history in; name it with --history");
            return kExitFailure;
        }
    }

    SqliteHistoryOptions options;
    options.ReadOnly = true;
    SqliteHistoryStore store(file, options);
    // Summary is given the latest drill, or 0 when LatestDrill has none, for the latest drill's
    // totals.
    const std::optional<std::int64_t> latestDrill = store.LatestDrill();
    const HistorySummary summary = store.Summary(filter, latestDrill.value_or(0));
    const SpeedSummary speed = store.Speed(filter);
    SendingStatisticsBuilder sendingBuilder(filter);
    // The callback returns true to go on through every sending trial.
    store.ForEachSendingTrial(filter, [&](const TrialRecord& trial) {
        sendingBuilder.Add(trial);
        return true;
    });
    // Finish is called on the builder moved from, which is not used again.
    const SendingStatistics sending = std::move(sendingBuilder).Finish();
    ContestStatisticsBuilder contestBuilder;
    store.ForEachContestRun([&](const TrialRecord& run) {
        contestBuilder.Add(run);
        return true;
    });
    const ContestStatistics contest = std::move(contestBuilder).Finish();
    // A history that cannot be read is said so, never shown as empty; with
    // --json also as an object that a script can tell from a summary.
    if (const std::string problem = ReadingProblemText(store.Status()); !problem.empty()) {
        PrintError("stats", problem);
        if (json) {
            std::cout << OneLine({{"history", file}, {"readable", false}, {"error", problem}}) << '\n';
        }
        return kExitFailure;
    }
    if (csv) {
        std::cout << TrialCsvHeader();
        // Each line is written as its trial comes, without holding the trials. The callback
        // returns the stream's state, false once a write has failed.
        const bool whole = store.ForEachTrial(filter, [](const TrialRecord& trial) {
            std::cout << TrialCsvLine(trial);
            return static_cast<bool>(std::cout);
        });
        // When the walk did not end whole, the store's problem is named if it has one, else a
        // general message.
        if (!whole) {
            const std::string problem = ReadingProblemText(store.Status());
            PrintError("stats", problem.empty() ? "the history could not be read to the end" : problem);
            return kExitFailure;
        }
        return kExitOk;
    }
    // JSON and text take the same statistics; only the text leaves out the sending section when
    // nothing was sent with a key.
    if (json) {
        PrintJson(file, summary, speed, sending, contest);
    } else {
        PrintText(file, summary, speed);
        if (sending.Trials > 0) PrintSendingText(sending);
        PrintContestText(contest);
    }
    return kExitOk;
}

}  // namespace rivek::tool
