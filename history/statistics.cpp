// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/statistics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "checking/trial_score.h"
#include "history/material_id.h"

namespace rivek {
namespace {

// An empty whole gives 0 %, not a division by zero.
double Percent(std::int64_t part, std::int64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

std::int64_t CountRead(std::int64_t value) { return std::max<std::int64_t>(value, 0); }

// On overflow the sum saturates toward the sign of b, since only a positive b can push past the
// maximum and only a negative b past the minimum.
std::int64_t AddCounts(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t MultiplyCounts(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // The product's sign decides the bound it saturates to: differing signs give the minimum.
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

bool StatisticsFilter::Matches(const TrialRecord& trial) const {
    // An unset bound lets every trial through, and both speed bounds are inclusive.
    if (Material && trial.Material != *Material) return false;
    if (MinSpeedCpm && trial.SpeedCpm < *MinSpeedCpm) return false;
    if (MaxSpeedCpm && trial.SpeedCpm > *MaxSpeedCpm) return false;
    return true;
}

double Totals::PercentRight() const { return Percent(Right, Sent); }

void Totals::Add(const TrialRecord& trial) {
    std::int64_t perResult[4] = {0, 0, 0, 0};
    // Masking with 3 keeps any result value within the four buckets. Sent adds buckets 0 to 2
    // only, which leaves bucket 3 out.
    for (const CharOutcome& outcome : trial.Outcomes) perResult[static_cast<int>(outcome.Result) & 3] += 1;
    const std::int64_t sent = perResult[0] + perResult[1] + perResult[2];
    Groups = AddCounts(Groups, 1);
    Sent = AddCounts(Sent, sent);
    Right = AddCounts(Right, perResult[static_cast<int>(CharResult::Right)]);
    Wrong = AddCounts(Wrong, perResult[static_cast<int>(CharResult::Wrong)]);
    Missing = AddCounts(Missing, perResult[static_cast<int>(CharResult::Missing)]);
    Extra = AddCounts(Extra, perResult[static_cast<int>(CharResult::Extra)]);
    WrongCount = AddCounts(WrongCount, CountRead(trial.WrongCount));
    MissingCount = AddCounts(MissingCount, CountRead(trial.MissingCount));
}

double CharacterStats::PercentRight() const { return Percent(Right, Times); }

std::int32_t SnrBandOf(std::optional<double> snrDb) {
    // A NaN differs from itself, so a NaN reading counts as having no noise band.
    if (!snrDb || !(*snrDb == *snrDb)) return kNoNoiseBand;
    const double limited = std::clamp(*snrDb, double{kLowestSnrBand}, double{kHighestSnrBand});
    // floor, not truncation, so a slightly negative SNR falls into the band below 0 rather than
    // the band starting at 0.
    return static_cast<std::int32_t>(std::floor(limited / kSnrBandDb)) * kSnrBandDb;
}

double SnrAccuracy::PercentRight() const { return Percent(Right, Sent); }

double NoiseBreak::CleanPercent() const { return Percent(CleanRight, CleanTimes); }
double NoiseBreak::NoisyPercent() const { return Percent(NoisyRight, NoisyTimes); }
// A positive drop means the character was copied less well in noise than when clean.
double NoiseBreak::Drop() const { return CleanPercent() - NoisyPercent(); }

double DayProgress::PercentRight() const { return Percent(Right, Sent); }

double ItemCounts::PercentWhole() const { return Percent(Whole, Items); }

// Items are separated by a sent space. Extra characters neither start nor end an item, but they do
// spoil its wholeness. Two spaces in a row count no empty item. Example: "AB CD" with D wrong
// gives 2 items, 1 whole.
ItemCounts CountItems(const std::vector<CharOutcome>& outcomes) {
    ItemCounts counts;
    bool inItem = false;  // a sent character of the item met
    bool whole = true;
    const auto end = [&] {
        if (inItem) {
            counts.Items += 1;
            if (whole) counts.Whole += 1;
        }
        inItem = false;
        whole = true;
    };
    for (const CharOutcome& outcome : outcomes) {
        // A sent space ends the item whatever its result, so a missed space still splits two
        // items.
        if (outcome.Result != CharResult::Extra && outcome.Sent == " ") {
            end();
            continue;
        }
        if (outcome.Result != CharResult::Extra) inItem = true;
        if (outcome.Result != CharResult::Right) whole = false;
    }
    // The last item has no trailing space, so it is closed here.
    end();
    return counts;
}

double DayProgress::MeanSpeedCpm() const {
    // SpeedSum is each trial's speed times its characters, so this is a mean per character. For
    // example, 10 at 20 cpm and 30 at 30 cpm give 1,100 / 40 = 27.5.
    return Sent == 0 ? 0.0 : static_cast<double>(SpeedSum) / static_cast<double>(Sent);
}

std::int32_t PeriodStart(std::int32_t day, Period period) {
    using namespace std::chrono;
    switch (period) {
    case Period::Day: return day;
    case Period::Week: {
        // Day 0, 1970-01-01, was a Thursday: Monday is 3 days before it.
        // In 64 bits, and no earlier than the first day a number holds: a
        // crafted file's day may be any.
        const std::int64_t since = ((static_cast<std::int64_t>(day) + 3) % 7 + 7) % 7;
        return static_cast<std::int32_t>(
            std::max<std::int64_t>(day - since, std::numeric_limits<std::int32_t>::min()));
    }
    case Period::Month: {
        constexpr std::int32_t kFirst = -719'528;  // 0000-01-01
        constexpr std::int32_t kLast = 2'932'896;  // 9999-12-31
        // The day is clamped into the range year_month_day represents before it is converted. The
        // result is day 1 of that year and month, as a day number.
        const year_month_day date{sys_days{days{std::clamp(day, kFirst, kLast)}}};
        return static_cast<std::int32_t>(sys_days{date.year() / date.month() / 1}.time_since_epoch().count());
    }
    }
    // This is reached only by a Period value outside the three cases, which keeps the day
    // unchanged.
    return day;
}

// Days of one period must arrive next to each other, as ascending days do. A new period row starts
// whenever the start changes. Sums saturate, and the top speed is the maximum over the period.
std::vector<DayProgress> ByPeriod(const std::vector<DayProgress>& days, Period period) {
    std::vector<DayProgress> periods;
    for (const DayProgress& day : days) {
        const std::int32_t start = PeriodStart(day.Day, period);
        if (periods.empty() || periods.back().Day != start) periods.push_back({.Day = start});
        DayProgress& sum = periods.back();
        sum.Groups = AddCounts(sum.Groups, day.Groups);
        sum.Sent = AddCounts(sum.Sent, day.Sent);
        sum.Right = AddCounts(sum.Right, day.Right);
        sum.SpeedSum = AddCounts(sum.SpeedSum, day.SpeedSum);
        sum.TopSpeedCpm = std::max(sum.TopSpeedCpm, day.TopSpeedCpm);
    }
    return periods;
}

// Example: 3 of 4 against 5 of 7 gives 3 × 7 = 21 against 5 × 4 = 20. Since 21 is not below 20, b,
// the lower share, sorts first. Equal shares put the more often sent character first, then order
// by bytes.
bool WorstFirst(const CharacterStats& a, const CharacterStats& b) {
    // a.Right / a.Times < b.Right / b.Times, without division; a character
    // never sent (Times 0) counts as all right.
    const auto share = [](const CharacterStats& c) {
        return c.Times == 0 ? std::pair<std::int64_t, std::int64_t>{1, 1}
                            : std::pair<std::int64_t, std::int64_t>{c.Right, c.Times};
    };
    const auto [aRight, aTimes] = share(a);
    const auto [bRight, bTimes] = share(b);
    // In 128 bits the products of any two counts fit.
    __extension__ using Wide = __int128;
    const Wide left = Wide{aRight} * bTimes;
    const Wide right = Wide{bRight} * aTimes;
    if (left != right) return left < right;
    if (a.Times != b.Times) return a.Times > b.Times;
    return a.Sent < b.Sent;
}

SummaryBuilder::SummaryBuilder(StatisticsFilter filter, std::int64_t drillId)
    : filter_(std::move(filter)), drillId_(drillId) {}

void SummaryBuilder::Add(const TrialRecord& trial) {
    // Contest runs bypass the filter's Matches and feed only call confusions. That method applies
    // the speed bounds itself.
    if (trial.ContestRun) {
        AddCallConfusions(*trial.ContestRun);
        return;
    }
    if (!filter_.Matches(trial)) return;
    summary_.AllTime.Add(trial);
    if (trial.DrillId == drillId_) summary_.ThisDrill.Add(trial);

    DayProgress day;
    day.Day = trial.Day;
    day.Groups = 1;
    // A speed below 0 (only a damaged file holds one) counts as 0, as the
    // store's day counts read it.
    const std::int32_t speed = std::max(trial.SpeedCpm, 0);
    day.TopSpeedCpm = speed;
    for (std::size_t i = 0; i < trial.Outcomes.size(); ++i) {
        const CharOutcome& outcome = trial.Outcomes[i];
        if (outcome.Result == CharResult::Extra) continue;
        AddCharacterCount(outcome.Sent, outcome.Result, outcome.Typed, 1);
        // Signals run parallel to Outcomes. An outcome with no matching signal has no SNR and
        // falls into the no-noise band.
        const std::optional<double> snr =
            i < trial.Signals.size() ? trial.Signals[i].SnrDb : std::optional<double>();
        AddNoiseCount(outcome.Sent, SnrBandOf(snr), 1, outcome.Result == CharResult::Right ? 1 : 0);
        day.Sent += 1;
        if (outcome.Result == CharResult::Right) day.Right += 1;
    }
    // Weighting the speed by the trial's characters is what lets MeanSpeedCpm divide by Sent.
    day.SpeedSum = std::int64_t{speed} * day.Sent;
    AddDay(day);
    AddItems(trial.Material, trial.Outcomes);
}

void SummaryBuilder::AddCallConfusions(const ContestRunFacts& run) {
    // Any material filter excludes contest calls altogether.
    if (filter_.Material) return;
    const bool ladder = run.Drill == ContestDrill::Ladder;
    for (const ContestItem& item : run.Items) {
        // A ladder's call copied wrong: sent as Call, typed as Copied. A
        // pile-up's busted call: sent as Copied (the caller's true call),
        // logged as Call.
        if (item.Mark != (ladder ? 0 : 1)) continue;
        const std::string& sent = ladder ? item.Call : item.Copied;
        const std::string& typed = ladder ? item.Copied : item.Call;
        // Calls with an empty sent side, or with either side longer than kLongestCheckedCall, are
        // not scored.
        if (sent.empty() || sent.size() > kLongestCheckedCall || typed.size() > kLongestCheckedCall) continue;
        // An item without a speed of its own is taken at the run's starting speed, and the
        // filter's bounds are checked against that.
        const std::int32_t speed = item.SpeedCpm > 0 ? item.SpeedCpm : run.StartSpeedCpm;
        if (filter_.MinSpeedCpm && speed < *filter_.MinSpeedCpm) continue;
        if (filter_.MaxSpeedCpm && speed > *filter_.MaxSpeedCpm) continue;
        // Each character scored Wrong counts as a sent/typed pair. These pairs join only the
        // overall confusions, not any character's accuracy.
        for (const CharOutcome& outcome : Score(sent, typed).Outcomes) {
            if (outcome.Result != CharResult::Wrong) continue;
            std::int64_t& times = callsTakenFor_[{outcome.Sent, outcome.Typed}];
            times = AddCounts(times, 1);
        }
    }
}

void SummaryBuilder::AddItems(const std::string& material, const std::vector<CharOutcome>& outcomes) {
    MaterialId id = MaterialId::FromText(material);
    // Random groups are not counted per item. Other material is tallied under its kind.
    if (id.Kind == kRandomGroupsKind) return;
    const ItemCounts counts = CountItems(outcomes);
    ItemCounts& into = items_[std::move(id.Kind)];
    into.Items = AddCounts(into.Items, counts.Items);
    into.Whole = AddCounts(into.Whole, counts.Whole);
}

void SummaryBuilder::AddCharacterCount(const std::string& sent, CharResult result, const std::string& typed,
                                       std::int64_t times) {
    if (result == CharResult::Extra) return;
    times = CountRead(times);
    CharacterStats& character = characters_[sent];
    character.Sent = sent;
    // Times counts every result except Extra. A wrong result is also recorded under what was
    // typed, for the confusion lists.
    character.Times = AddCounts(character.Times, times);
    switch (result) {
        case CharResult::Right: character.Right = AddCounts(character.Right, times); break;
        case CharResult::Wrong: {
            character.Wrong = AddCounts(character.Wrong, times);
            std::int64_t& taken = takenFor_[sent][typed];
            taken = AddCounts(taken, times);
            break;
        }
        case CharResult::Missing: character.Missing = AddCounts(character.Missing, times); break;
        case CharResult::Extra: break;
    }
}

void SummaryBuilder::AddDay(const DayProgress& day) {
    DayProgress& into = days_[day.Day];
    into.Day = day.Day;
    into.Groups = AddCounts(into.Groups, day.Groups);
    into.Sent = AddCounts(into.Sent, day.Sent);
    into.Right = AddCounts(into.Right, day.Right);
    into.SpeedSum = AddCounts(into.SpeedSum, day.SpeedSum);
    // A day merged from several trials keeps its highest speed and sums everything else.
    into.TopSpeedCpm = std::max(into.TopSpeedCpm, day.TopSpeedCpm);
}

void SummaryBuilder::AddNoiseCount(const std::string& sent, std::int32_t band, std::int64_t times,
                                   std::int64_t right) {
    times = CountRead(times);
    // Right is held to at most times, so a band's accuracy cannot exceed 100 %.
    right = std::min(CountRead(right), times);
    SnrAccuracy& accuracy = bands_[band];
    accuracy.Band = band;
    accuracy.Sent = AddCounts(accuracy.Sent, times);
    accuracy.Right = AddCounts(accuracy.Right, right);
    NoiseBreak& character = breaks_[sent];
    character.Sent = sent;
    // Readings without noise count as clean. Bands from kNoisyBelowDb up to just below
    // kCleanFromDb fall in neither side of a break, though they still count in bands_.
    if (band == kNoNoiseBand || band >= kCleanFromDb) {
        character.CleanTimes = AddCounts(character.CleanTimes, times);
        character.CleanRight = AddCounts(character.CleanRight, right);
    } else if (band < kNoisyBelowDb) {
        character.NoisyTimes = AddCounts(character.NoisyTimes, times);
        character.NoisyRight = AddCounts(character.NoisyRight, right);
    }
}

HistorySummary SummaryBuilder::Finish() && {
    const auto mostOftenFirst = [](const auto& a, const auto& b) {
        if (a.Times != b.Times) return a.Times > b.Times;
        return std::tie(a.Sent, a.Typed) < std::tie(b.Sent, b.Typed);
    };
    // The overall confusions start from the contest-call pairs. Each character's own wrong pairs
    // are then added to them, so a pair seen in both is summed.
    std::map<std::pair<std::string, std::string>, std::int64_t> pairs = std::move(callsTakenFor_);
    for (auto& [sent, typedTimes] : takenFor_) {
        // takenFor_ is filled only alongside characters_, so this finds the character already
        // counted rather than adding a new one.
        CharacterStats& character = characters_[sent];
        std::vector<Confusion> own;
        for (const auto& [typed, times] : typedTimes) {
            own.push_back({sent, typed, times});
            std::int64_t& both = pairs[{sent, typed}];
            both = AddCounts(both, times);
        }
        std::sort(own.begin(), own.end(), mostOftenFirst);
        // Each character keeps only its kTakenForShown most frequent readings. Ties are ordered by
        // bytes.
        if (own.size() > kTakenForShown) own.resize(kTakenForShown);
        for (Confusion& c : own) character.TakenFor.push_back({std::move(c.Typed), c.Times});
    }
    std::vector<Confusion> confusions;
    for (auto& [pair, times] : pairs) confusions.push_back({pair.first, pair.second, times});
    std::sort(confusions.begin(), confusions.end(), mostOftenFirst);
    if (confusions.size() > kConfusionsShown) confusions.resize(kConfusionsShown);
    summary_.Confusions = std::move(confusions);

    for (auto& [sent, character] : characters_) summary_.Characters.push_back(std::move(character));
    std::sort(summary_.Characters.begin(), summary_.Characters.end(), WorstFirst);
    for (auto& [day, progress] : days_) summary_.Days.push_back(progress);
    for (auto& [kind, counts] : items_) summary_.Items.push_back({kind, counts});

    // The no-noise band goes first, followed by the SNR bands in ascending order.
    if (const auto clean = bands_.find(kNoNoiseBand); clean != bands_.end()) summary_.BySnr.push_back(clean->second);
    for (const auto& [band, accuracy] : bands_) {
        if (band != kNoNoiseBand) summary_.BySnr.push_back(accuracy);
    }
    std::vector<NoiseBreak> breaks;
    for (auto& [sent, character] : breaks_) {
        // A break needs at least kLeastTimesForBreak trials on each side and a real drop, so a few
        // noisy misses cannot dominate the list.
        if (character.CleanTimes >= kLeastTimesForBreak && character.NoisyTimes >= kLeastTimesForBreak &&
            character.Drop() > 0) {
            breaks.push_back(std::move(character));
        }
    }
    // stable_sort keeps the map's byte order among equal drops.
    std::stable_sort(breaks.begin(), breaks.end(),
                     [](const NoiseBreak& a, const NoiseBreak& b) { return a.Drop() > b.Drop(); });
    if (breaks.size() > kBreaksShown) breaks.resize(kBreaksShown);
    summary_.BreaksInNoise = std::move(breaks);
    return std::move(summary_);
}

void SortMaterialChoices(std::vector<MaterialChoice>& materials) {
    // The most recently used material comes first. Materials used last on the same day are ordered
    // by name.
    std::sort(materials.begin(), materials.end(), [](const MaterialChoice& a, const MaterialChoice& b) {
        if (a.LastDay != b.LastDay) return a.LastDay > b.LastDay;
        return a.Material < b.Material;
    });
}

}  // namespace rivek
