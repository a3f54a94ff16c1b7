// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/history_queries.h"

#include <algorithm>
#include <limits>
#include <string>

#include "history/speed_statistics.h"
#include "storage/history_schema.h"
#include "storage/outcome_codec.h"

namespace rivek {
namespace {

// The columns ReadTrial reads; a file before the recognition times gives
// an empty field in their place, one before the band or its bandwidths
// NULLs in theirs.
std::string TrialColumns(const HistoryConnection& c) {
    return std::string("SELECT t.id, t.when_ms, t.day, t.drill_id, f.path, m.identity, t.pitch_hz, t.speed_cpm, "
                       "t.group_length, t.numerals, t.sent, t.answer, t.outcomes, t.wrong, t.missing, t.replays, ") +
           (c.Version() >= kRecognitionVersion ? "t.recognition" : "x''") +
           (c.Version() >= kBandVersion ? ", t.band, t.signals" : ", NULL, NULL") +
           (c.Version() >= kBandwidthsVersion ? ", t.bandwidth_hz, t.snr_reference_hz" : ", NULL, NULL") +
           " FROM trials t JOIN folders f ON f.id = t.folder_id JOIN materials m ON m.id = t.material_id";
}

// A whole number of the file where the record holds 32 bits: limited to
// that range, so that another program's value never wraps around.
std::int32_t Int32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A count of the file: never below 0.
std::int32_t Count32(std::int64_t value) { return Int32(CountRead(value)); }

TrialRecord ReadTrial(const HistoryConnection& c, const SqliteStatement& row) {
    TrialRecord trial;
    trial.WhenMs = row.Int(1);
    trial.Day = Int32(row.Int(2));
    trial.DrillId = row.Int(3);
    trial.WorkingFolder = row.Bytes(4);
    trial.Material = row.Bytes(5);
    trial.PitchHz = Int32(row.Int(6));
    trial.SpeedCpm = Int32(row.Int(7));
    trial.GroupLength = Int32(row.Int(8));
    trial.Numerals = row.Int(9) == 1 ? NumeralForm::Abbreviated : NumeralForm::Standard;
    trial.Sent = row.Bytes(10);
    trial.Answer = row.Bytes(11);
    trial.Outcomes = DecodeOutcomes(row.Bytes(12)).value_or(std::vector<CharOutcome>{});
    trial.WrongCount = Count32(row.Int(13));
    trial.MissingCount = Count32(row.Int(14));
    trial.Replays = Count32(row.Int(15));
    // A damaged field leaves the trial untimed.
    trial.Recognition = (c.Version() >= kTimeCountsVersion ? DecodeRecognition(row.Bytes(16))
                                                           : DecodeRecognitionWords(row.Bytes(16)))
                            .value_or(std::vector<CharacterRecognition>{});
    trial.Band = row.Bytes(17);
    // Damaged, or not one to an outcome: the trial without its signals.
    trial.Signals = DecodeSignals(row.Bytes(18)).value_or(std::vector<CharacterSignal>{});
    if (trial.Signals.size() != trial.Outcomes.size()) trial.Signals.clear();
    // A damaged file's bandwidth that is no sensible one reads as none (0).
    const auto hertz = [](std::int64_t value) { return value > 0 && value <= 100000 ? static_cast<std::int32_t>(value) : 0; };
    trial.BandwidthHz = hertz(row.Int(19));
    trial.SnrReferenceHz = hertz(row.Int(20));
    return trial;
}

// SQLITE_DONE, the end of the rows, is success.
int Ended(int code) { return code == SQLITE_DONE ? SQLITE_OK : code; }

// The filter as SQL conditions on a table with material_id and speed_cpm
// columns (qualified by `table`, or "+" to keep their indexes out of the
// plan), with the values to bind from 1 on.
struct FilterSql {
    std::string Where;
    std::vector<std::int64_t> Values;

    FilterSql(const StatisticsFilter& filter, std::optional<std::int64_t> materialId, const std::string& table) {
        const auto add = [&](const char* condition, std::int64_t value) {
            Where += " AND " + table + condition + std::to_string(Values.size() + 1);
            Values.push_back(value);
        };
        if (filter.Material && materialId) add("material_id = ?", *materialId);
        if (filter.MinSpeedCpm) add("speed_cpm >= ?", *filter.MinSpeedCpm);
        if (filter.MaxSpeedCpm) add("speed_cpm <= ?", *filter.MaxSpeedCpm);
    }
    void Bind(SqliteStatement& statement) const {
        for (std::size_t k = 0; k < Values.size(); ++k) statement.Bind(static_cast<int>(k + 1), Values[k]);
    }
};

// The material the filter names, if any: false when there is nothing to
// count (never practised, or the lookup failed; `code` tells which).
bool FilterMaterial(const HistoryConnection& c, const StatisticsFilter& filter,
                    std::optional<std::int64_t>& materialId, int& code) {
    code = SQLITE_OK;
    if (!filter.Material) return true;
    materialId = c.FindMaterial(*filter.Material, code);
    if (!materialId) code = Ended(code);
    return materialId.has_value();
}

}  // namespace

HistorySummary QuerySummary(const HistoryConnection& c, const StatisticsFilter& filter, std::int64_t drillId,
                            int& code) {
    SummaryBuilder builder(filter, drillId);
    std::optional<std::int64_t> materialId;
    if (!FilterMaterial(c, filter, materialId, code)) return {};
    const FilterSql rows(filter, materialId, "");
    {
        // The rows of each day summed here, not by SQL, whose SUM stops at
        // an overflow: counts that another program made too large saturate.
        SqliteStatement s(c.Db(),
                          "SELECT day, trial_count, sent_count, right_count, wrong_chars, missing_chars, "
                          "extra_chars, wrong_count, missing_count, speed_cpm FROM day_counts WHERE 1" +
                              rows.Where + " ORDER BY day");
        rows.Bind(s);
        Totals& all = builder.AllTime();
        while ((code = s.Step()) == SQLITE_ROW) {
            std::int64_t n[8];
            for (int k = 0; k < 8; ++k) n[k] = CountRead(s.Int(k + 1));
            all.Groups = AddCounts(all.Groups, n[0]);
            all.Sent = AddCounts(all.Sent, n[1]);
            all.Right = AddCounts(all.Right, n[2]);
            all.Wrong = AddCounts(all.Wrong, n[3]);
            all.Missing = AddCounts(all.Missing, n[4]);
            all.Extra = AddCounts(all.Extra, n[5]);
            all.WrongCount = AddCounts(all.WrongCount, n[6]);
            all.MissingCount = AddCounts(all.MissingCount, n[7]);
            const std::int32_t speed = Count32(s.Int(9));
            builder.AddDay({Int32(s.Int(0)), n[0], n[1], n[2], MultiplyCounts(speed, n[1]), speed});
        }
    }
    if (code == SQLITE_DONE) {
        SqliteStatement s(c.Db(), "SELECT sent, result, typed, times FROM character_counts WHERE 1" + rows.Where +
                                      " ORDER BY sent, result, typed");
        rows.Bind(s);
        // A file left before the band sent everything without noise, as
        // its upgrade would count it.
        const bool noNoise = c.Version() < kBandVersion;
        while ((code = s.Step()) == SQLITE_ROW) {
            const auto result = static_cast<CharResult>(s.Int(1) & 3);
            const std::int64_t times = CountRead(s.Int(3));
            builder.AddCharacterCount(s.Bytes(0), result, s.Bytes(2), times);
            if (noNoise && result != CharResult::Extra) {
                builder.AddNoiseCount(s.Bytes(0), kNoNoiseBand, times, result == CharResult::Right ? times : 0);
            }
        }
    }
    if (code == SQLITE_DONE && c.Version() >= kBandVersion) {
        SqliteStatement s(c.Db(), "SELECT sent, snr_band, times, right_count FROM noise_counts WHERE 1" + rows.Where);
        rows.Bind(s);
        while ((code = s.Step()) == SQLITE_ROW) {
            // Another program's band that is none of ours counts in the nearest.
            const std::int32_t band = Int32(s.Int(1));
            builder.AddNoiseCount(s.Bytes(0), band == kNoNoiseBand ? band : SnrBandOf(band), CountRead(s.Int(2)),
                                  CountRead(s.Int(3)));
        }
    }
    if (code == SQLITE_DONE) {
        // The unary plus keeps SQLite from reading the whole material
        // through its index: the drill's index finds a few dozen rows.
        const FilterSql trials(filter, materialId, "+");
        SqliteStatement s(c.Db(), "SELECT outcomes, wrong, missing FROM trials WHERE drill_id = ?" +
                                      std::to_string(trials.Values.size() + 1) + trials.Where);
        trials.Bind(s);
        s.Bind(static_cast<int>(trials.Values.size() + 1), drillId);
        TrialRecord trial;
        while ((code = s.Step()) == SQLITE_ROW) {
            trial.Outcomes = DecodeOutcomes(s.Bytes(0)).value_or(std::vector<CharOutcome>{});
            trial.WrongCount = Count32(s.Int(1));
            trial.MissingCount = Count32(s.Int(2));
            builder.ThisDrill().Add(trial);
        }
    }
    if (code == SQLITE_DONE) {
        // Whole items, which no running count keeps: read from the trials
        // of the materials other than random groups, through the index by
        // material. The identity is a BLOB, which GLOB never matches: read
        // as text. CROSS JOIN keeps the materials the outer loop: SQLite
        // would otherwise walk every trial and look up its material.
        const FilterSql items(filter, materialId, "t.");
        SqliteStatement s(c.Db(),
                          "SELECT m.identity, t.outcomes FROM materials m CROSS JOIN trials t ON t.material_id = m.id "
                          "WHERE CAST(m.identity AS TEXT) NOT GLOB 'groups:*'" + items.Where);
        items.Bind(s);
        while ((code = s.Step()) == SQLITE_ROW) {
            builder.AddItems(s.Bytes(0), DecodeOutcomes(s.Bytes(1)).value_or(std::vector<CharOutcome>{}));
        }
    }
    // The runs against the clock give their calls' confusions; a call is
    // no material, so a filter by one leaves them out.
    std::int64_t after = 0;
    while (code == SQLITE_DONE && !filter.Material) {
        const std::vector<TrialRecord> page = QueryRunPage(c, after, 256, code);
        if (code == SQLITE_OK) code = SQLITE_DONE;
        for (const TrialRecord& run : page) builder.Add(run);
        if (page.empty()) break;
    }
    code = Ended(code);
    return std::move(builder).Finish();
}

KochStanding QueryKoch(const HistoryConnection& c, std::string_view material, int& code) {
    KochStanding standing;
    const std::optional<std::int64_t> materialId = c.FindMaterial(std::string(material), code);
    if (!materialId) {
        code = Ended(code);
        return standing;
    }
    SqliteStatement sent(c.Db(), "SELECT sent_count FROM day_counts WHERE material_id = ?1");
    sent.Bind(1, *materialId);
    while ((code = sent.Step()) == SQLITE_ROW) {
        standing.SentInLesson = AddCounts(standing.SentInLesson, CountRead(sent.Int(0)));
    }
    const int summed = Ended(code);
    SqliteStatement newest(c.Db(), "SELECT outcomes FROM trials WHERE material_id = ?1 ORDER BY id DESC");
    newest.Bind(1, *materialId);
    KochWindow window;
    TrialRecord trial;
    while ((code = newest.Step()) == SQLITE_ROW) {
        trial.Outcomes = DecodeOutcomes(newest.Bytes(0)).value_or(std::vector<CharOutcome>{});
        if (!window.AddNewerFirst(trial)) break;
    }
    window.Fill(standing);
    code = code == SQLITE_ROW ? SQLITE_OK : Ended(code);
    if (code == SQLITE_OK) code = summed;
    return standing;
}

FilterChoices QueryChoices(const HistoryConnection& c, int& code) {
    FilterChoices choices;
    SqliteStatement materials(c.Db(),
                              "SELECT m.identity, d.trial_count, d.day FROM day_counts d "
                              "JOIN materials m ON m.id = d.material_id ORDER BY d.material_id");
    std::string text;
    while ((code = materials.Step()) == SQLITE_ROW) {
        const std::int64_t groups = CountRead(materials.Int(1));
        const std::int32_t day = Int32(materials.Int(2));
        text = materials.Bytes(0);
        if (choices.Materials.empty() || choices.Materials.back().Material != text) {
            choices.Materials.push_back({text, groups, day});
        } else {
            MaterialChoice& choice = choices.Materials.back();
            choice.Groups = AddCounts(choice.Groups, groups);
            choice.LastDay = std::max(choice.LastDay, day);
        }
    }
    const int read = Ended(code);
    SortMaterialChoices(choices.Materials);
    SqliteStatement speeds(c.Db(), "SELECT DISTINCT speed_cpm FROM day_counts ORDER BY speed_cpm");
    while ((code = speeds.Step()) == SQLITE_ROW) choices.Speeds.push_back(Int32(speeds.Int(0)));
    code = Ended(code);
    if (read != SQLITE_OK) code = read;
    return choices;
}

namespace {

// The latest sessions' speeds, from the trials of the latest drills under
// the filter: the drills found newest first through the index by drill,
// then each one's trials through the same index.
int QuerySessionSpeeds(const HistoryConnection& c, const StatisticsFilter& filter,
                       std::optional<std::int64_t> materialId, SpeedSummaryBuilder& builder) {
    const FilterSql rows(filter, materialId, "");
    std::vector<std::int64_t> drills;
    int code = SQLITE_OK;
    {
        SqliteStatement s(c.Db(), "SELECT DISTINCT drill_id FROM trials WHERE 1" + rows.Where +
                                      " ORDER BY drill_id DESC LIMIT " + std::to_string(kSessionSpeedsShown));
        rows.Bind(s);
        while ((code = s.Step()) == SQLITE_ROW) drills.push_back(s.Int(0));
        if (code != SQLITE_DONE) return code;
    }
    // The first and the last trial's speed of a drill are those of its
    // least and greatest row ids. The unary plus keeps SQLite from reading
    // the whole material through its index: the drill's finds a few dozen.
    const FilterSql trials(filter, materialId, "+");
    SqliteStatement s(c.Db(), "SELECT speed_cpm, day, wrong, missing FROM trials WHERE drill_id = ?" +
                                  std::to_string(trials.Values.size() + 1) + trials.Where + " ORDER BY id");
    for (const std::int64_t drill : drills) {
        trials.Bind(s);
        s.Bind(static_cast<int>(trials.Values.size() + 1), drill);
        SessionSpeed session;
        session.DrillId = drill;
        while ((code = s.Step()) == SQLITE_ROW) {
            const std::int32_t speed = Int32(s.Int(0));
            if (session.Trials == 0) {
                session.FirstCpm = speed;
                session.Day = Int32(s.Int(1));
            }
            session.Trials = AddCounts(session.Trials, 1);
            session.LastCpm = speed;
            if (s.Int(2) == 0 && s.Int(3) == 0) session.TopCleanCpm = std::max(session.TopCleanCpm, speed);
        }
        if (code != SQLITE_DONE) return code;
        s.Reset();
        if (session.Trials > 0) builder.AddSession(session);
    }
    return SQLITE_OK;
}

// The recognition times' fields of counts under the filter: a damaged
// field counts nothing.
int QueryTimeCounts(const HistoryConnection& c, const FilterSql& rows, SpeedSummaryBuilder& builder) {
    int code = SQLITE_OK;
    {
        SqliteStatement s(c.Db(), "SELECT sent, speed_cpm, counts FROM character_times WHERE 1" + rows.Where);
        rows.Bind(s);
        while ((code = s.Step()) == SQLITE_ROW) {
            if (const auto counts = DecodeTimeCounts(s.Bytes(2))) {
                builder.AddCharacterTimes(s.Bytes(0), Int32(s.Int(1)), *counts);
            }
        }
        if (code != SQLITE_DONE) return code;
    }
    // In the key's order, so that the rows of a day come together and are
    // merged before the day's counts take them.
    SqliteStatement s(c.Db(), "SELECT day, counts FROM day_times WHERE 1" + rows.Where + " ORDER BY day");
    rows.Bind(s);
    ValueCounts day;
    std::int32_t current = 0;
    while ((code = s.Step()) == SQLITE_ROW) {
        const std::int32_t at = Int32(s.Int(0));
        if (at != current) {
            builder.AddDayTimes(current, day);
            day = ValueCounts{};
            current = at;
        }
        if (const auto counts = DecodeTimeCounts(s.Bytes(1))) day.Merge(*counts);
    }
    builder.AddDayTimes(current, day);
    return Ended(code);
}

}  // namespace

SpeedSummary QuerySpeed(const HistoryConnection& c, const StatisticsFilter& filter, int& code) {
    SpeedSummaryBuilder builder(filter);
    code = SQLITE_OK;
    std::optional<std::int64_t> materialId;
    if (!FilterMaterial(c, filter, materialId, code)) return {};
    code = QuerySessionSpeeds(c, filter, materialId, builder);
    if (code != SQLITE_OK) return {};
    if (c.Version() < kRecognitionVersion) return std::move(builder).Finish();
    const FilterSql rows(filter, materialId, "");
    if (c.Version() >= kTimeCountsVersion) {
        code = QueryTimeCounts(c, rows, builder);
        if (code == SQLITE_OK) code = SQLITE_DONE;
    } else {
        // A file left before the fields of counts: a row per millisecond.
        SqliteStatement s(c.Db(), "SELECT sent, speed_cpm, ms, times FROM recognition_counts WHERE 1" + rows.Where);
        rows.Bind(s);
        while ((code = s.Step()) == SQLITE_ROW) {
            builder.AddCharacterTime(s.Bytes(0), Int32(s.Int(1)), Int32(s.Int(2)), CountRead(s.Int(3)));
        }
        if (code == SQLITE_DONE) {
            SqliteStatement d(c.Db(), "SELECT day, ms, times FROM recognition_days WHERE 1" + rows.Where);
            rows.Bind(d);
            while ((code = d.Step()) == SQLITE_ROW) {
                builder.AddDayTime(Int32(d.Int(0)), Int32(d.Int(1)), CountRead(d.Int(2)));
            }
        }
    }
    if (code == SQLITE_DONE) {
        SqliteStatement s(c.Db(), "SELECT depth, times FROM copy_behind_counts WHERE 1" + rows.Where);
        rows.Bind(s);
        while ((code = s.Step()) == SQLITE_ROW) builder.AddCopyBehind(Int32(s.Int(0)), CountRead(s.Int(1)));
    }
    code = Ended(code);
    return std::move(builder).Finish();
}

std::optional<std::int64_t> QueryLatestDrill(const HistoryConnection& c, int& code) {
    SqliteStatement s(c.Db(), "SELECT drill_id FROM trials ORDER BY id DESC LIMIT 1");
    code = s.Step();
    if (code != SQLITE_ROW) {
        code = Ended(code);
        return std::nullopt;
    }
    code = SQLITE_OK;
    return s.Int(0);
}

std::vector<TrialRecord> QueryLatestTrials(const HistoryConnection& c, std::int32_t count, int& code) {
    std::vector<TrialRecord> trials;
    code = SQLITE_OK;
    if (count <= 0) return trials;
    SqliteStatement s(c.Db(), TrialColumns(c) + " ORDER BY t.id DESC LIMIT ?1");
    s.Bind(1, count);
    while ((code = s.Step()) == SQLITE_ROW) trials.push_back(ReadTrial(c, s));
    code = Ended(code);
    std::reverse(trials.begin(), trials.end());
    return trials;
}

std::vector<DrillTotals> QueryRecentDrills(const HistoryConnection& c, std::string_view material, std::int32_t count,
                                           std::int64_t except, int& code) {
    std::vector<DrillTotals> drills;
    const std::optional<std::int64_t> materialId = c.FindMaterial(std::string(material), code);
    if (!materialId || count <= 0) {
        code = Ended(code);
        return drills;
    }
    // Newest first through the index by material; the walk ends at the
    // first trial of one drill too many.
    SqliteStatement s(c.Db(),
                      "SELECT drill_id, day, outcomes, wrong, missing FROM trials WHERE material_id = ?1 AND "
                      "drill_id <> ?2 ORDER BY id DESC");
    s.Bind(1, *materialId);
    s.Bind(2, except);
    TrialRecord trial;
    while ((code = s.Step()) == SQLITE_ROW) {
        const std::int64_t drillId = s.Int(0);
        auto drill = std::find_if(drills.begin(), drills.end(),
                                  [&](const DrillTotals& d) { return d.DrillId == drillId; });
        if (drill == drills.end()) {
            if (static_cast<std::int32_t>(drills.size()) >= count) {
                code = SQLITE_DONE;
                break;
            }
            drills.push_back({drillId, Int32(s.Int(1)), {}});
            drill = drills.end() - 1;
        }
        // A damaged outcomes field counts the trial without its characters.
        trial.Outcomes = DecodeOutcomes(s.Bytes(2)).value_or(std::vector<CharOutcome>{});
        trial.WrongCount = Int32(s.Int(3));
        trial.MissingCount = Int32(s.Int(4));
        drill->Counts.Add(trial);
    }
    code = Ended(code);
    return drills;
}

std::int64_t QueryCountTrials(const HistoryConnection& c, const StatisticsFilter& filter, int& code) {
    std::optional<std::int64_t> materialId;
    if (!FilterMaterial(c, filter, materialId, code)) return 0;
    const FilterSql where(filter, materialId, "");
    SqliteStatement s(c.Db(), "SELECT trial_count FROM day_counts WHERE 1" + where.Where);
    where.Bind(s);
    std::int64_t count = 0;
    while ((code = s.Step()) == SQLITE_ROW) count = AddCounts(count, CountRead(s.Int(0)));
    code = Ended(code);
    return count;
}

std::vector<TrialRecord> QueryTrialPage(const HistoryConnection& c, const StatisticsFilter& filter,
                                        std::int64_t& after, std::int64_t pageSize, int& code) {
    std::vector<TrialRecord> page;
    std::optional<std::int64_t> materialId;
    if (!FilterMaterial(c, filter, materialId, code)) return page;
    const FilterSql where(filter, materialId, "t.");
    const int next = static_cast<int>(where.Values.size() + 1);
    SqliteStatement s(c.Db(), TrialColumns(c) + " WHERE t.id > ?" + std::to_string(next) + where.Where +
                                  " ORDER BY t.id LIMIT ?" + std::to_string(next + 1));
    where.Bind(s);
    s.Bind(next, after);
    s.Bind(next + 1, pageSize);
    while ((code = s.Step()) == SQLITE_ROW) {
        page.push_back(ReadTrial(c, s));
        after = s.Int(0);
    }
    code = Ended(code);
    return page;
}

std::vector<TrialRecord> QuerySendingPage(const HistoryConnection& c, const StatisticsFilter& filter,
                                          std::int64_t& after, std::int64_t pageSize, int& code) {
    std::vector<TrialRecord> page;
    code = SQLITE_OK;
    if (c.Version() < kSendingVersion) return page;
    std::optional<std::int64_t> materialId;
    if (!FilterMaterial(c, filter, materialId, code)) return page;
    const FilterSql where(filter, materialId, "t.");
    const int next = static_cast<int>(where.Values.size() + 1);
    SqliteStatement s(c.Db(),
                      "SELECT t.id, t.when_ms, t.day, t.drill_id, f.path, m.identity, t.mode, t.pitch_hz, t.speed_cpm, "
                      "t.group_length, t.sent, t.decoded, t.outcomes, t.wrong, t.missing, t.speed_read, "
                      "t.dash_dot_ratio, t.timing, t.characters, t.durations FROM sending_trials t JOIN folders f ON "
                      "f.id = t.folder_id JOIN materials m ON m.id = t.material_id WHERE t.id > ?" +
                          std::to_string(next) + where.Where + " ORDER BY t.id LIMIT ?" + std::to_string(next + 1));
    where.Bind(s);
    s.Bind(next, after);
    s.Bind(next + 1, pageSize);
    while ((code = s.Step()) == SQLITE_ROW) {
        TrialRecord trial;
        trial.WhenMs = s.Int(1);
        trial.Day = Int32(s.Int(2));
        trial.DrillId = s.Int(3);
        trial.WorkingFolder = s.Bytes(4);
        trial.Material = s.Bytes(5);
        SendingFacts facts;
        // A mode this version does not know reads as free sending.
        const std::int64_t mode = s.Int(6);
        facts.Mode = mode >= 0 && mode <= 2 ? static_cast<SendingDrillMode>(mode) : SendingDrillMode::Free;
        trial.PitchHz = Int32(s.Int(7));
        trial.SpeedCpm = Int32(s.Int(8));
        trial.GroupLength = Int32(s.Int(9));
        trial.Sent = s.Bytes(10);
        trial.Answer = s.Bytes(11);
        trial.Outcomes = DecodeOutcomes(s.Bytes(12)).value_or(std::vector<CharOutcome>{});
        trial.WrongCount = Count32(s.Int(13));
        trial.MissingCount = Count32(s.Int(14));
        facts.SpeedReadParis = s.Double(15);
        facts.DashDotRatio = s.Double(16);
        SpreadsFromText(s.Bytes(17), facts);
        facts.Characters = CharacterTimingFromText(s.Bytes(18));
        facts.DurationsMs = DurationsFromText(s.Bytes(19));
        trial.Sending = std::move(facts);
        page.push_back(std::move(trial));
        after = s.Int(0);
    }
    code = Ended(code);
    return page;
}

std::vector<TrialRecord> QueryRunPage(const HistoryConnection& c, std::int64_t& after, std::int64_t pageSize,
                                      int& code) {
    std::vector<TrialRecord> page;
    code = SQLITE_OK;
    if (c.Version() < kContestVersion) return page;
    SqliteStatement s(c.Db(),
                      "SELECT id, when_ms, day, drill_id, drill, style, start_speed_cpm, top_speed_cpm, points, calls, "
                      "right_count, busted_calls, busted_exchanges, duplicates, not_in_log, rate_per_hour, duration_ms, "
                      "items FROM contest_runs WHERE id > ?1 ORDER BY id LIMIT ?2");
    s.Bind(1, after);
    s.Bind(2, pageSize);
    while ((code = s.Step()) == SQLITE_ROW) {
        TrialRecord record;
        record.WhenMs = s.Int(1);
        record.Day = Int32(s.Int(2));
        record.DrillId = s.Int(3);
        ContestRunFacts run;
        // A drill this version does not know reads as a pile-up's run.
        run.Drill = s.Int(4) == 0 ? ContestDrill::Ladder : ContestDrill::Pileup;
        run.Style = s.Bytes(5);
        run.StartSpeedCpm = Int32(s.Int(6));
        run.TopSpeedCpm = Int32(s.Int(7));
        run.Points = s.Int(8);
        run.Calls = Count32(s.Int(9));
        run.Right = Count32(s.Int(10));
        run.BustedCalls = Count32(s.Int(11));
        run.BustedExchanges = Count32(s.Int(12));
        run.Duplicates = Count32(s.Int(13));
        run.NotInLog = Count32(s.Int(14));
        run.RatePerHour = Count32(s.Int(15));
        run.DurationMs = s.Int(16);
        run.Items = ContestItemsFromText(s.Bytes(17));
        record.ContestRun = std::move(run);
        page.push_back(std::move(record));
        after = s.Int(0);
    }
    code = Ended(code);
    return page;
}

int ClearHistory(HistoryConnection& c, const JobControl& job) {
    // Every table of trials and of what was counted from them, with the
    // versions that have it: from `Since` on, and before `Until`.
    struct Table {
        const char* Name;
        int Since = 0;
        int Until = kHistorySchemaVersion + 1;
    };
    static constexpr Table kTables[] = {
        {"trials"},
        {"sending_trials", kSendingVersion},
        {"contest_runs", kContestVersion},
        {"day_counts"},
        {"character_counts"},
        {"character_times", kTimeCountsVersion},
        {"day_times", kTimeCountsVersion},
        {"recognition_counts", kRecognitionVersion, kTimeCountsVersion},
        {"recognition_days", kRecognitionVersion, kTimeCountsVersion},
        {"copy_behind_counts", kRecognitionVersion},
        {"noise_counts", kBandVersion},
        {"materials"},
        {"folders"},
    };
    std::vector<const char*> tables;
    for (const Table& table : kTables) {
        if (c.Version() >= table.Since && c.Version() < table.Until) tables.push_back(table.Name);
    }
    // All or nothing, one table a step; and the file compacted as one more.
    const auto steps = static_cast<std::int64_t>(tables.size()) + 1;
    job.Report(0, steps);
    int code = c.Execute("BEGIN IMMEDIATE");
    for (std::size_t i = 0; code == SQLITE_OK && i < tables.size(); ++i) {
        code = c.Execute((std::string("DELETE FROM ") + tables[i]).c_str());
        job.Report(static_cast<std::int64_t>(i) + 1, steps);
    }
    if (code == SQLITE_OK) code = c.Execute("COMMIT");
    if (code != SQLITE_OK) {
        c.Execute("ROLLBACK");
        job.Report(steps, steps);
        return code;
    }
    c.ForgetIds();
    // Deleted rows would otherwise stay readable in free pages: the file
    // is rebuilt without them, and the log emptied.
    c.Execute("VACUUM");
    c.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    job.Report(steps, steps);
    return SQLITE_OK;
}

}  // namespace rivek
