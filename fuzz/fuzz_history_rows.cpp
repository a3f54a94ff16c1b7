// SPDX-License-Identifier: GPL-3.0-or-later
// Any rows in the tables of a history file, as another program (or a
// damaged disk) may have written them: every count, time and day any
// 64-bit number, every text, outcomes, recognition times, counts of times,
// band and signals field any bytes (or, as often, the bytes of made-up
// outcomes, times, counts and signals, so that the fields past them are
// reached). The file is made at the newest version, or at version 4 and
// brought up to date over its rows.
// The statistics, the speed, the Koch standing, the filter's lists, the
// counts and the trials with their CSV lines are read from them as the
// store reads them, the trials read are summed the plain way too and
// written again as the store writes; no count comes out below 0, the
// orders hold, and nothing overflows (the build's UndefinedBehaviorSanitizer
// stops at the first signed overflow).
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/speed_statistics.h"
#include "history/statistics.h"
#include "history/trial_csv.h"
#include "storage/history_connection.h"
#include "storage/history_queries.h"
#include "storage/history_schema.h"
#include "storage/outcome_codec.h"

namespace {

using namespace rivek;

// The input read front to back; past its end, zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int64_t Int() {
        std::uint64_t value = 0;
        for (int k = 0; k < 8; ++k) value = (value << 8) | Byte();
        // Small numbers more often than not, so that rows meet each other.
        const std::uint8_t kind = Byte();
        if (kind % 4 == 0) return static_cast<std::int64_t>(value % 7);
        if (kind % 4 == 1) return static_cast<std::int64_t>(value % 200) - 100;
        std::int64_t any = 0;
        std::memcpy(&any, &value, sizeof any);
        return any;
    }
    std::int32_t Int32() {
        const std::int64_t any = Int();
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(any)));
    }
    std::string Bytes(std::size_t most) {
        const std::size_t length = Byte() % (most + 1);
        std::string bytes;
        for (std::size_t k = 0; k < length; ++k) bytes.push_back(static_cast<char>(Byte()));
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Stops at a rule broken, naming its line for the crash's report.
// (std::source_location is not in this clang's library; the builtin is.)
void Check(bool holds, unsigned line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_history_rows: the check of line %u failed\n", line);
    std::abort();
}

void CheckTotals(const Totals& t) {
    for (const std::int64_t n : {t.Groups, t.Sent, t.Right, t.Wrong, t.Missing, t.Extra, t.WrongCount, t.MissingCount}) {
        Check(n >= 0);
    }
    Check(std::isfinite(t.PercentRight()));
}

void CheckSummary(const HistorySummary& s) {
    CheckTotals(s.ThisDrill);
    CheckTotals(s.AllTime);
    for (std::size_t k = 0; k < s.Characters.size(); ++k) {
        const CharacterStats& c = s.Characters[k];
        Check(c.Times >= 0 && c.Right >= 0 && c.Wrong >= 0 && c.Missing >= 0);
        Check(c.TakenFor.size() <= kTakenForShown);
        for (const TypedTimes& typed : c.TakenFor) Check(typed.Times >= 0);
        if (k > 0) Check(!WorstFirst(c, s.Characters[k - 1]));
    }
    Check(s.Confusions.size() <= kConfusionsShown);
    for (std::size_t k = 0; k < s.Days.size(); ++k) {
        const DayProgress& d = s.Days[k];
        Check(d.Groups >= 0 && d.Sent >= 0 && d.Right >= 0 && d.SpeedSum >= 0);
        Check(std::isfinite(d.PercentRight()) && std::isfinite(d.MeanSpeedCpm()));
        if (k > 0) Check(d.Day > s.Days[k - 1].Day);
    }
    for (std::size_t k = 0; k < s.BySnr.size(); ++k) {
        const SnrAccuracy& b = s.BySnr[k];
        Check(b.Sent >= 0 && b.Right >= 0 && b.Right <= b.Sent && std::isfinite(b.PercentRight()));
        Check(b.Band == kNoNoiseBand || (b.Band >= kLowestSnrBand && b.Band <= kHighestSnrBand && b.Band % kSnrBandDb == 0));
        if (k > 0 && s.BySnr[k - 1].Band != kNoNoiseBand) Check(b.Band > s.BySnr[k - 1].Band);
    }
    Check(s.BreaksInNoise.size() <= kBreaksShown);
    for (const NoiseBreak& b : s.BreaksInNoise) {
        Check(b.CleanRight <= b.CleanTimes && b.NoisyRight <= b.NoisyTimes && std::isfinite(b.Drop()) && b.Drop() > 0);
    }
}

void CheckSpeed(const SpeedSummary& s) {
    Check(s.Timed >= 0);
    const auto within = [](std::int32_t ms) { return ms >= kShortestRecognitionMs && ms <= kLongestRecognitionMs; };
    Check(s.Timed > 0 || !s.MedianMs);
    if (s.MedianMs) Check(within(*s.MedianMs));
    if (s.CopyBehindMedian) Check(*s.CopyBehindMedian >= 0);
    for (std::size_t k = 0; k < s.Characters.size(); ++k) {
        Check(s.Characters[k].Count > 0 && within(s.Characters[k].MedianMs));
        if (k > 0) Check(!SlowestFirst(s.Characters[k], s.Characters[k - 1]));
    }
    for (std::size_t k = 0; k < s.Days.size(); ++k) {
        Check(s.Days[k].Count > 0 && within(s.Days[k].MedianMs));
        if (k > 0) Check(s.Days[k].Day > s.Days[k - 1].Day);
    }
    Check(s.Sessions.size() <= static_cast<std::size_t>(kSessionSpeedsShown));
    for (const SessionSpeed& session : s.Sessions) Check(session.Trials > 0);
}

// A trial's outcomes: as often as not those of a made-up score, encoded
// as the store encodes them, otherwise any bytes.
std::string OutcomesField(Input& in, std::size_t& count) {
    count = 0;
    if (in.Byte() % 2 == 0) return in.Bytes(24);
    std::vector<CharOutcome> outcomes(in.Byte() % 7);
    for (CharOutcome& o : outcomes) {
        o.Result = static_cast<CharResult>(in.Byte() % 4);
        o.Sent = o.Result == CharResult::Extra ? std::string() : in.Bytes(2);
        o.Typed = in.Byte() % 2 == 0 ? o.Sent : in.Bytes(2);
        o.WrongCount = in.Int32();
        o.MissingCount = in.Int32();
    }
    count = outcomes.size();
    return EncodeOutcomes(outcomes);
}

// Recognition times for `count` outcomes: made-up times (an index any
// number, now and then one past the outcomes) in the form of version 4
// (`words`) or the newest, or any bytes.
std::string RecognitionField(Input& in, std::size_t count, bool words) {
    if (in.Byte() % 3 == 0) return in.Bytes(40);
    std::vector<CharacterRecognition> times(in.Byte() % (count + 2));
    for (CharacterRecognition& t : times) {
        t.Outcome = in.Byte() % 2 == 0 ? static_cast<std::int32_t>(in.Byte() % (count + 1)) : in.Int32();
        t.RecognitionMs = in.Int32();
        t.CopyBehind = in.Int32();
    }
    return words ? EncodeRecognitionWords(times) : EncodeRecognition(times);
}

// A field of counted times: made-up counts (any values, any counts above
// 0), or any bytes.
std::string TimeCountsField(Input& in) {
    if (in.Byte() % 3 == 0) return in.Bytes(24);
    ValueCounts counts;
    for (int n = in.Byte() % 6; n > 0; --n) counts.Add(in.Int32(), in.Int());
    return EncodeTimeCounts(counts);
}

// Signals for `count` outcomes (now and then one more or fewer), their
// tenths of a dB any 16-bit numbers; or any bytes.
std::string SignalsField(Input& in, std::size_t count) {
    const std::uint8_t kind = in.Byte();
    if (kind % 3 == 0) return in.Bytes(16);
    std::string bytes;
    const std::size_t n = kind % 7 == 1 ? count + 1 : kind % 7 == 2 && count > 0 ? count - 1 : count;
    for (std::size_t k = 0; k < 4 * n; ++k) bytes.push_back(static_cast<char>(in.Byte()));
    return bytes;
}

const char* const kMaterials[] = {"groups:A", "groups:KM", "groups:K\xB1"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // Version 4's file, brought up to date once its rows are in, or the
    // newest.
    const bool fromVersion4 = in.Byte() % 4 == 1;
    HistoryConnection c;
    if (c.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, std::chrono::milliseconds(0)) != SQLITE_OK ||
        MigrateHistory(c.Db(), fromVersion4 ? kRecognitionVersion : kHistorySchemaVersion) != SQLITE_OK) {
        std::abort();
    }
    c.Execute("INSERT INTO folders (path) VALUES ('/home/a')");
    for (const char* material : kMaterials) {
        SqliteStatement insert(c.Db(), "INSERT INTO materials (identity) VALUES (?1)");
        insert.BindBytes(1, material);
        insert.Step();
    }
    SqliteStatement day(c.Db(), "INSERT OR REPLACE INTO day_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    for (int rows = in.Byte() % 8; rows > 0; --rows) {
        day.Bind(1, in.Int());
        day.Bind(2, 1 + in.Byte() % 3);
        day.Bind(3, in.Int());
        for (int k = 4; k <= 11; ++k) day.Bind(k, in.Int());
        day.Step();
        day.Reset();
    }
    SqliteStatement character(c.Db(), "INSERT OR REPLACE INTO character_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (int rows = in.Byte() % 16; rows > 0; --rows) {
        character.Bind(1, 1 + in.Byte() % 3);
        character.Bind(2, in.Int());
        character.BindBytes(3, in.Bytes(3));
        character.Bind(4, in.Int());
        character.BindBytes(5, in.Bytes(3));
        character.Bind(6, in.Int());
        character.Step();
        character.Reset();
    }
    // Version 4 has no counts by SNR: the upgrade fills them from the
    // character counts.
    if (!fromVersion4) {
        SqliteStatement noise(c.Db(), "INSERT OR REPLACE INTO noise_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (int rows = in.Byte() % 8; rows > 0; --rows) {
            noise.Bind(1, 1 + in.Byte() % 3);
            noise.Bind(2, in.Int());
            noise.Bind(3, in.Int());
            noise.BindBytes(4, in.Bytes(3));
            noise.Bind(5, in.Int());
            noise.Bind(6, in.Int());
            noise.Step();
            noise.Reset();
        }
    }
    SqliteStatement trial(c.Db(), std::string("INSERT INTO trials (when_ms, day, drill_id, folder_id, material_id, "
                                              "pitch_hz, speed_cpm, group_length, numerals, sent, answer, outcomes, "
                                              "wrong, missing, replays, recognition") +
                                      (fromVersion4 ? "" : ", band, signals") +
                                      ") VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15" +
                                      (fromVersion4 ? ")" : ", ?16, ?17)"));
    for (int rows = in.Byte() % 8; rows > 0; --rows) {
        trial.Bind(1, in.Int());
        trial.Bind(2, in.Int());
        trial.Bind(3, in.Byte() % 3);
        trial.Bind(4, 1 + in.Byte() % 3);
        for (int k = 5; k <= 8; ++k) trial.Bind(k, in.Int());
        trial.BindBytes(9, in.Bytes(8));
        trial.BindBytes(10, in.Bytes(8));
        std::size_t outcomes = 0;
        trial.BindBytes(11, OutcomesField(in, outcomes));
        for (int k = 12; k <= 14; ++k) trial.Bind(k, in.Int());
        trial.BindBytes(15, RecognitionField(in, outcomes, fromVersion4));
        if (!fromVersion4) {
            // Left unbound, a field is NULL, as the store leaves a clean band.
            if (in.Byte() % 2 == 1) trial.BindBytes(16, in.Bytes(40));
            if (in.Byte() % 2 == 1) trial.BindBytes(17, SignalsField(in, outcomes));
        }
        trial.Step();
        trial.Reset();
    }
    // The running counts of the times: as version 4 keeps them, a row per
    // millisecond, or the newest's fields of counted times.
    SqliteStatement times(c.Db(), fromVersion4 ? "INSERT OR REPLACE INTO recognition_counts VALUES (?1, ?2, ?3, ?4, ?5)"
                                               : "INSERT OR REPLACE INTO character_times VALUES (?1, ?2, ?3, ?4)");
    for (int rows = in.Byte() % 8; rows > 0; --rows) {
        times.Bind(1, 1 + in.Byte() % 3);
        times.Bind(2, in.Int());
        times.BindBytes(3, in.Bytes(3));
        if (fromVersion4) {
            times.Bind(4, in.Int());
            times.Bind(5, in.Int());
        } else {
            times.BindBytes(4, TimeCountsField(in));
        }
        times.Step();
        times.Reset();
    }
    SqliteStatement timeDays(c.Db(), fromVersion4 ? "INSERT OR REPLACE INTO recognition_days VALUES (?1, ?2, ?3, ?4, ?5)"
                                                  : "INSERT OR REPLACE INTO day_times VALUES (?1, ?2, ?3, ?4)");
    for (int rows = in.Byte() % 8; rows > 0; --rows) {
        timeDays.Bind(1, in.Int());
        timeDays.Bind(2, 1 + in.Byte() % 3);
        timeDays.Bind(3, in.Int());
        if (fromVersion4) {
            timeDays.Bind(4, in.Int());
            timeDays.Bind(5, in.Int());
        } else {
            timeDays.BindBytes(4, TimeCountsField(in));
        }
        timeDays.Step();
        timeDays.Reset();
    }
    SqliteStatement behind(c.Db(), "INSERT OR REPLACE INTO copy_behind_counts VALUES (?1, ?2, ?3, ?4)");
    for (int rows = in.Byte() % 8; rows > 0; --rows) {
        behind.Bind(1, 1 + in.Byte() % 3);
        for (int k = 2; k <= 4; ++k) behind.Bind(k, in.Int());
        behind.Step();
        behind.Reset();
    }
    day = {};
    character = {};
    trial = {};
    times = {};
    timeDays = {};
    behind = {};
    if (fromVersion4 && MigrateHistory(c.Db()) != SQLITE_OK) std::abort();

    int code = SQLITE_OK;
    StatisticsFilter filters[3];
    filters[1].Material = "groups:KM";
    filters[2].MinSpeedCpm = 0;
    filters[2].MaxSpeedCpm = 100;
    // Read twice: as written, under each filter; then, without a filter,
    // with every trial read written again as the store writes a trial,
    // into the running counts as well.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<TrialRecord> read;
        for (const StatisticsFilter& filter : std::span(filters, pass == 0 ? 3 : 1)) {
            for (const std::int64_t drill : {0, 1, 2}) CheckSummary(QuerySummary(c, filter, drill, code));
            CheckSpeed(QuerySpeed(c, filter, code));
            Check(QueryCountTrials(c, filter, code) >= 0);
            std::int64_t after = 0;
            SummaryBuilder plainly(filter, 1);
            SpeedSummaryBuilder plainSpeed(filter);
            for (TrialRecord& t : QueryTrialPage(c, filter, after, 100, code)) {
                Check(t.WrongCount >= 0 && t.MissingCount >= 0 && t.Replays >= 0);
                Check(t.Signals.empty() || t.Signals.size() == t.Outcomes.size());
                Check(!TrialCsvLine(t).empty());
                plainly.Add(t);
                plainSpeed.Add(t);
                if (&filter == &filters[0]) read.push_back(std::move(t));
            }
            CheckSummary(std::move(plainly).Finish());
            CheckSpeed(std::move(plainSpeed).Finish());
        }
        for (const char* material : kMaterials) {
            const KochStanding koch = QueryKoch(c, material, code);
            Check(koch.SentInLesson >= 0 && koch.RecentRight >= 0 && koch.RecentRight <= koch.RecentSent);
        }
        const FilterChoices choices = QueryChoices(c, code);
        for (const MaterialChoice& material : choices.Materials) Check(material.Groups >= 0);
        for (const TrialRecord& t : QueryLatestTrials(c, 10, code)) Check(!TrialCsvLine(t).empty());
        QueryLatestDrill(c, code);
        if (pass == 0 && (c.PrepareWrites() != SQLITE_OK || c.InsertAll(read) != SQLITE_OK)) std::abort();
    }
    return 0;
}
