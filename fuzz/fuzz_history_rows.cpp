// SPDX-License-Identifier: GPL-3.0-or-later
// Any rows in the tables of a history file, as another program (or a
// damaged disk) may have written them: every count, time and day any
// 64-bit number, every text and outcomes field any bytes. The statistics,
// the Koch standing, the filter's lists, the counts and the trials with
// their CSV lines are read from them as the store reads them; no count
// comes out below 0, the orders hold, and nothing overflows (the build's
// UndefinedBehaviorSanitizer stops at the first signed overflow).
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "history/trial_csv.h"
#include "storage/history_connection.h"
#include "storage/history_queries.h"
#include "storage/history_schema.h"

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

void Check(bool holds) {
    if (!holds) std::abort();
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

const char* const kMaterials[] = {"groups:A", "groups:KM", "groups:K\xB1"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HistoryConnection c;
    if (c.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, std::chrono::milliseconds(0)) != SQLITE_OK ||
        MigrateHistory(c.Db()) != SQLITE_OK) {
        std::abort();
    }
    c.Execute("INSERT INTO folders (path) VALUES ('/home/a')");
    for (const char* material : kMaterials) {
        SqliteStatement insert(c.Db(), "INSERT INTO materials (identity) VALUES (?1)");
        insert.BindBytes(1, material);
        insert.Step();
    }
    Input in(data, size);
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
    SqliteStatement trial(c.Db(),
                          "INSERT INTO trials (when_ms, day, drill_id, folder_id, material_id, pitch_hz, speed_cpm, "
                          "group_length, numerals, sent, answer, outcomes, wrong, missing, replays, band, signals) "
                          "VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    for (int rows = in.Byte() % 8; rows > 0; --rows) {
        trial.Bind(1, in.Int());
        trial.Bind(2, in.Int());
        trial.Bind(3, in.Byte() % 3);
        trial.Bind(4, 1 + in.Byte() % 3);
        for (int k = 5; k <= 8; ++k) trial.Bind(k, in.Int());
        trial.BindBytes(9, in.Bytes(8));
        trial.BindBytes(10, in.Bytes(8));
        trial.BindBytes(11, in.Bytes(24));
        for (int k = 12; k <= 14; ++k) trial.Bind(k, in.Int());
        trial.BindBytes(15, in.Bytes(8));
        trial.BindBytes(16, in.Bytes(16));
        trial.Step();
        trial.Reset();
    }
    day = {};
    character = {};
    noise = {};
    trial = {};

    int code = SQLITE_OK;
    StatisticsFilter filters[3];
    filters[1].Material = "groups:KM";
    filters[2].MinSpeedCpm = 0;
    filters[2].MaxSpeedCpm = 100;
    for (const StatisticsFilter& filter : filters) {
        for (const std::int64_t drill : {0, 1, 2}) CheckSummary(QuerySummary(c, filter, drill, code));
        Check(QueryCountTrials(c, filter, code) >= 0);
        std::int64_t after = 0;
        for (const TrialRecord& t : QueryTrialPage(c, filter, after, 100, code)) {
            Check(t.WrongCount >= 0 && t.MissingCount >= 0 && t.Replays >= 0);
            Check(t.Signals.empty() || t.Signals.size() == t.Outcomes.size());
            Check(!TrialCsvLine(t).empty());
        }
    }
    for (const char* material : kMaterials) {
        const KochStanding koch = QueryKoch(c, material, code);
        Check(koch.SentInLesson >= 0 && koch.RecentRight >= 0 && koch.RecentRight <= koch.RecentSent);
    }
    const FilterChoices choices = QueryChoices(c, code);
    for (const MaterialChoice& material : choices.Materials) Check(material.Groups >= 0);
    for (const TrialRecord& t : QueryLatestTrials(c, 10, code)) Check(!TrialCsvLine(t).empty());
    QueryLatestDrill(c, code);
    return 0;
}
