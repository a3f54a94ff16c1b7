// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics window shows, as plain numbers: the totals of this
// drill and of all time, each character's record, the most frequent
// confusions and the progress over days, under a filter by practice
// material (a Koch lesson is random groups from its pool) and speed.
//
// A "character" is a sent character. Its outcome (checking/char_outcome.h)
// is right, wrong (taken for another character) or missing; extra typed
// characters are counted apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "history/contest_run.h"
#include "history/trial_record.h"

namespace rivek {

// Counts read from a file (another program may have written it) are never
// trusted to fit: a count below 0 counts as 0, and sums and products stop
// at the largest count instead of overflowing.
std::int64_t CountRead(std::int64_t value);
std::int64_t AddCounts(std::int64_t a, std::int64_t b);
std::int64_t MultiplyCounts(std::int64_t a, std::int64_t b);

struct StatisticsFilter {
    std::optional<std::string> Material;      // only trials of this material (MaterialId::Text)
    std::optional<std::int32_t> MinSpeedCpm;  // only trials at this speed or faster
    std::optional<std::int32_t> MaxSpeedCpm;  // only trials at this speed or slower
    // The recognition speed only (history/speed_statistics.h): times over
    // this [ms] are left out of the medians and counted apart; no trial is
    // left out for it. None or 0: every time counts.
    std::optional<std::int32_t> LeaveOutOverMs;

    bool Matches(const TrialRecord& trial) const;
    friend bool operator==(const StatisticsFilter&, const StatisticsFilter&) = default;
};

struct Totals {
    std::int64_t Groups = 0;   // scored trials
    std::int64_t Sent = 0;     // sent characters
    std::int64_t Right = 0;    // sent characters answered right
    std::int64_t Wrong = 0;    // sent characters taken for another
    std::int64_t Missing = 0;  // sent characters not typed
    std::int64_t Extra = 0;    // extra typed characters
    // The sums of the scoring's counts, as the window's labels add them up
    // (誤字 and 脱字): wrong and extra bytes, missing bytes.
    std::int64_t WrongCount = 0;
    std::int64_t MissingCount = 0;

    // 100 × Right / Sent; 0 when nothing was sent.
    double PercentRight() const;
    void Add(const TrialRecord& trial);
    friend bool operator==(const Totals&, const Totals&) = default;
};

struct TypedTimes {
    std::string Typed;  // what was typed for the character, whole characters
    std::int64_t Times = 0;
    friend bool operator==(const TypedTimes&, const TypedTimes&) = default;
};

struct CharacterStats {
    std::string Sent;
    std::int64_t Times = 0;  // times sent
    std::int64_t Right = 0;
    std::int64_t Wrong = 0;
    std::int64_t Missing = 0;
    std::vector<TypedTimes> TakenFor;  // most often first, at most kTakenForShown

    double PercentRight() const;  // 100 × Right / Times
    friend bool operator==(const CharacterStats&, const CharacterStats&) = default;
};

struct Confusion {
    std::string Sent;   // K ...
    std::string Typed;  // ... taken for R
    std::int64_t Times = 0;
    friend bool operator==(const Confusion&, const Confusion&) = default;
};

struct DayProgress {
    std::int32_t Day = 0;  // LocalDay numbering; DayText gives "YYYY-MM-DD"
    std::int64_t Groups = 0;
    std::int64_t Sent = 0;
    std::int64_t Right = 0;
    std::int64_t SpeedSum = 0;      // Σ speed × characters sent, for the mean
    std::int32_t TopSpeedCpm = 0;   // the fastest speed practised that day

    double PercentRight() const;    // 100 × Right / Sent
    double MeanSpeedCpm() const;    // speed averaged over the characters sent
    friend bool operator==(const DayProgress&, const DayProgress&) = default;
};

// How long a stretch of time each point of a progress chart stands for: a
// day, a week from Monday, or a calendar month. A long history is charted
// by week or month, so that a chart holds a few hundred points at most.
enum class Period { Day, Week, Month };

// The first day of the `period` that `day` falls in [LocalDay numbering];
// `day` itself for a day. Days beyond the years 0000 to 9999 count as the
// nearest of them for a month, as DayText writes them.
std::int32_t PeriodStart(std::int32_t day, Period period);

// `days` (oldest first, as HistorySummary::Days) added up by `period`,
// oldest first, each with the first day of its period as its Day; the
// fastest speed is the fastest of its days.
std::vector<DayProgress> ByPeriod(const std::vector<DayProgress>& days, Period period);

// Whole items copied: of the items a trial sent (its text's runs between
// spaces: words, calls, phrases' words), how many were answered without a
// single error. An item's span reaches from the sent space before it to
// the one after it: a wrong or missing character or an extra typed one in
// it spoils it; a space itself sent wrong spoils neither neighbour.
struct ItemCounts {
    std::int64_t Items = 0;
    std::int64_t Whole = 0;

    double PercentWhole() const;  // 100 × Whole / Items
    friend bool operator==(const ItemCounts&, const ItemCounts&) = default;
};
ItemCounts CountItems(const std::vector<CharOutcome>& outcomes);

// The whole items of one kind of material (MaterialId::Kind).
struct KindItems {
    std::string Kind;  // "words", "callsigns"
    ItemCounts Counts;
    friend bool operator==(const KindItems&, const KindItems&) = default;
};

// The signal-to-noise ratio a character came at, in bands 5 dB wide: band
// b holds b <= SNR < b + 5 [dB], b a multiple of 5; everything below
// kLowestSnrBand (a deep fade) counts in that band, everything at or above
// kHighestSnrBand in that one. Characters sent without noise (a clean band,
// and every trial recorded before Rivek knew the band) are kNoNoiseBand.
inline constexpr std::int32_t kSnrBandDb = 5;
inline constexpr std::int32_t kLowestSnrBand = -20;
inline constexpr std::int32_t kHighestSnrBand = 30;
inline constexpr std::int32_t kNoNoiseBand = 1000;
std::int32_t SnrBandOf(std::optional<double> snrDb);

struct SnrAccuracy {
    std::int32_t Band = kNoNoiseBand;
    std::int64_t Sent = 0;
    std::int64_t Right = 0;

    double PercentRight() const;  // 100 × Right / Sent
    friend bool operator==(const SnrAccuracy&, const SnrAccuracy&) = default;
};

// A character's copy clean (sent without noise, or at +20 dB or better)
// against noisy (below +10 dB).
inline constexpr std::int32_t kCleanFromDb = 20;
inline constexpr std::int32_t kNoisyBelowDb = 10;
// Sent fewer times either way, a character's drop says too little.
inline constexpr std::int64_t kLeastTimesForBreak = 5;
inline constexpr std::size_t kBreaksShown = 10;

struct NoiseBreak {
    std::string Sent;
    std::int64_t CleanTimes = 0;
    std::int64_t CleanRight = 0;
    std::int64_t NoisyTimes = 0;
    std::int64_t NoisyRight = 0;

    double CleanPercent() const;  // 100 × CleanRight / CleanTimes
    double NoisyPercent() const;
    double Drop() const;          // CleanPercent() - NoisyPercent(), in points
    friend bool operator==(const NoiseBreak&, const NoiseBreak&) = default;
};

inline constexpr std::size_t kTakenForShown = 5;
inline constexpr std::size_t kLongestCheckedCall = 64;  // [bytes]
inline constexpr std::size_t kConfusionsShown = 20;

struct HistorySummary {
    Totals ThisDrill;  // the trials of the drill asked for
    Totals AllTime;
    std::vector<CharacterStats> Characters;  // worst first (WorstFirst)
    // Most frequent first, at most kConfusionsShown; with the characters
    // taken for others in the calls of the runs against the clock (a
    // ladder's calls copied wrong, a pile-up's busted calls), which count
    // nowhere else here.
    std::vector<Confusion> Confusions;
    std::vector<DayProgress> Days;           // oldest first, only days with trials
    // Every kind but random groups (whose group is one run of characters,
    // no items), in the order of their keys, only kinds with trials.
    std::vector<KindItems> Items;
    // Sent characters by the SNR they came at: kNoNoiseBand first (if any),
    // then the bands from the lowest up, only bands with characters.
    std::vector<SnrAccuracy> BySnr;
    // The characters whose share right falls most from clean to noisy,
    // largest fall first (then by the bytes of the character), each sent
    // at least kLeastTimesForBreak times both ways; only falls, at most
    // kBreaksShown.
    std::vector<NoiseBreak> BreaksInNoise;
    friend bool operator==(const HistorySummary&, const HistorySummary&) = default;
};

// The order of the character table: the lower share right first; among
// equal shares the more often sent first; then by the bytes of the
// character. Compared exactly, in integers, for any counts.
bool WorstFirst(const CharacterStats& a, const CharacterStats& b);

// Builds a summary by going through trials one by one: the plain way, which
// the in-memory store uses and which a faster store must agree with. Every
// sum saturates (AddCounts).
class SummaryBuilder {
public:
    SummaryBuilder(StatisticsFilter filter, std::int64_t drillId);
    // Counts the trial if the filter lets it through. A run against the
    // clock (TrialRecord::ContestRun) counts only its calls' confusions
    // (AddCallConfusions).
    void Add(const TrialRecord& trial);
    // The characters taken for others in a run's calls copied wrong, into
    // the confusions alone: no total, character or day counts them. Only
    // without a material in the filter (a call is none), each call at the
    // speed it was sent at (a pile-up's: the run's) within the filter's.
    // A call longer than kLongestCheckedCall is no call and counts nothing.
    void AddCallConfusions(const ContestRunFacts& run);
    HistorySummary Finish() &&;

    // For a store that has the counts already grouped (per sent character,
    // result and typed character; per day): adds them as if they came from
    // trials. `typed` matters for Wrong only.
    void AddCharacterCount(const std::string& sent, CharResult result, const std::string& typed,
                           std::int64_t times);
    void AddDay(const DayProgress& day);
    // A trial of `material` (MaterialId::Text) into the whole items of its
    // kind; random groups count none. Add does this itself.
    void AddItems(const std::string& material, const std::vector<CharOutcome>& outcomes);
    // `times` sendings of `sent` in SNR band `band`, `right` of them right.
    void AddNoiseCount(const std::string& sent, std::int32_t band, std::int64_t times, std::int64_t right);
    Totals& ThisDrill() { return summary_.ThisDrill; }
    Totals& AllTime() { return summary_.AllTime; }

private:
    StatisticsFilter filter_;
    std::int64_t drillId_;
    HistorySummary summary_;
    std::map<std::string, CharacterStats> characters_;
    std::map<std::string, std::map<std::string, std::int64_t>> takenFor_;
    std::map<std::pair<std::string, std::string>, std::int64_t> callsTakenFor_;  // sent, typed
    std::map<std::int32_t, DayProgress> days_;
    std::map<std::string, ItemCounts> items_;
    std::map<std::int32_t, SnrAccuracy> bands_;
    std::map<std::string, NoiseBreak> breaks_;
};

// One drill's totals, for setting a session beside the earlier ones.
struct DrillTotals {
    std::int64_t DrillId = 0;
    std::int32_t LastDay = 0;  // the day of its newest trial
    Totals Counts;
    friend bool operator==(const DrillTotals&, const DrillTotals&) = default;
};

// The materials and speeds the history holds, for the filter's lists.
struct MaterialChoice {
    std::string Material;      // MaterialId::Text
    std::int64_t Groups = 0;
    std::int32_t LastDay = 0;  // the latest day it was practised
    friend bool operator==(const MaterialChoice&, const MaterialChoice&) = default;
};
struct FilterChoices {
    std::vector<MaterialChoice> Materials;  // most recently practised first, then by identity bytes
    std::vector<std::int32_t> Speeds;       // ascending
    friend bool operator==(const FilterChoices&, const FilterChoices&) = default;
};

// Sorts the materials of FilterChoices into their order.
void SortMaterialChoices(std::vector<MaterialChoice>& materials);

}  // namespace rivek
