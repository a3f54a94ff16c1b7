// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/speed_statistics.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace rivek {

// The value is clamped while still 64 bits wide, so a time far outside the int32 range
// (5,000,000,000 ms, say) becomes 60,000 instead of wrapping before the clamp.
std::int32_t LimitRecognitionMs(std::int64_t ms) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, kShortestRecognitionMs, kLongestRecognitionMs));
}

std::int32_t CountedRecognitionMs(std::int64_t ms) {
    const std::int32_t limited = LimitRecognitionMs(ms);
    // The limits count as themselves: a time beyond them stays told apart.
    if (limited == kShortestRecognitionMs || limited == kLongestRecognitionMs) return limited;
    // The clamped range is -10,000 to 60,000, so negating cannot overflow. Rounding works on the
    // magnitude, which makes it symmetric: -1,004 rounds like 1,004.
    const std::uint32_t size = static_cast<std::uint32_t>(limited < 0 ? -limited : limited);
    if (size < 128) return limited;
    // The step is 2^drop: it leaves 7 bits of the size (bit_width 7).
    const int drop = static_cast<int>(std::bit_width(size)) - 7;
    const std::uint32_t rounded = ((size + (1u << (drop - 1))) >> drop) << drop;
    return limited < 0 ? -static_cast<std::int32_t>(rounded) : static_cast<std::int32_t>(rounded);
}

namespace {

// Counts read from a file hold what was written, and a damaged file any
// value at all: a time beyond the limits counts as the limit, as a time
// handed over one by one does, so that no median lies outside them.
ValueCounts WithinRecognitionLimits(const ValueCounts& counts) {
    // The entries are ascending, so checking the first and last is enough to know every value is
    // within the limits. In that case the counts are returned as they are.
    const auto& entries = counts.Entries();
    if (entries.empty() ||
        (entries.front().first >= kShortestRecognitionMs && entries.back().first <= kLongestRecognitionMs)) {
        return counts;
    }
    ValueCounts limited;
    // In-range values also pass through CountedRecognitionMs, which leaves a value it produced
    // unchanged (1,008 stays 1,008). Out-of-range values collapse onto the limit, and Add sums
    // their times into one entry.
    for (const auto& [value, times] : entries) limited.Add(CountedRecognitionMs(value), times);
    return limited;
}

}  // namespace

void ValueCounts::Add(std::int32_t value, std::int64_t times) {
    // Negative times count as none, and a zero count adds no entry, so every entry keeps a count
    // above 0.
    times = CountRead(times);
    if (times == 0) return;
    // Values mostly come in ascending order (from a store) or are few.
    auto at = counts_.empty() || counts_.back().first < value
                  ? counts_.end()
                  : std::lower_bound(counts_.begin(), counts_.end(), value,
                                     [](const Entry& entry, std::int32_t v) { return entry.first < v; });
    // A value already present only gains times, so each value appears once. The total in count_
    // saturates along with each entry.
    if (at != counts_.end() && at->first == value) {
        at->second = AddCounts(at->second, times);
    } else {
        counts_.insert(at, {value, times});
    }
    count_ = AddCounts(count_, times);
}

// This is a two-way merge of two ascending lists in one pass. Values present in both are combined
// into one entry, so the result stays ascending with no duplicates.
void ValueCounts::Merge(const ValueCounts& other) {
    if (other.counts_.empty()) return;
    // When this side is empty, a plain copy gives the same result as the merge loop.
    if (counts_.empty()) {
        *this = other;
        return;
    }
    std::vector<Entry> merged;
    merged.reserve(counts_.size() + other.counts_.size());
    auto mine = counts_.begin();
    auto theirs = other.counts_.begin();
    while (mine != counts_.end() || theirs != other.counts_.end()) {
        if (theirs == other.counts_.end() || (mine != counts_.end() && mine->first < theirs->first)) {
            merged.push_back(*mine++);
        } else if (mine == counts_.end() || theirs->first < mine->first) {
            merged.push_back(*theirs++);
        } else {
            merged.push_back({mine->first, AddCounts(mine->second, theirs->second)});
            ++mine;
            ++theirs;
        }
    }
    counts_ = std::move(merged);
    count_ = AddCounts(count_, other.count_);
}

// upper_bound finds the first value strictly above the limit, so values equal to the limit stay
// in. Example: {100: 2, 200: 3, 300: 1} with limit 200 removes 300, returns 1 and leaves a count
// of 5.
std::int64_t ValueCounts::RemoveAbove(std::int32_t limit) {
    const auto above = std::upper_bound(counts_.begin(), counts_.end(), limit,
                                        [](std::int32_t v, const Entry& entry) { return v < entry.first; });
    std::int64_t removed = 0;
    for (auto at = above; at != counts_.end(); ++at) removed = AddCounts(removed, at->second);
    counts_.erase(above, counts_.end());
    // The total is summed again from what is left rather than subtracted, because a total that has
    // saturated no longer equals its parts.
    count_ = 0;
    for (const auto& [value, times] : counts_) count_ = AddCounts(count_, times);
    return removed;
}

std::optional<std::int32_t> ValueCounts::Median() const {
    if (count_ == 0) return std::nullopt;
    // The value at place (n - 1) / 2, counting from 0.
    const std::int64_t place = (count_ - 1) / 2;
    std::int64_t before = 0;
    for (const auto& [value, times] : counts_) {
        before = AddCounts(before, times);
        if (before > place) return value;
    }
    return counts_.back().first;
}

bool SlowestFirst(const CharacterSpeed& a, const CharacterSpeed& b) {
    // Ties fall back to the count and then the character's bytes, so equal medians still come out
    // in one fixed order.
    if (a.MedianMs != b.MedianMs) return a.MedianMs > b.MedianMs;
    if (a.Count != b.Count) return a.Count > b.Count;
    return a.Sent < b.Sent;
}

SpeedSummaryBuilder::SpeedSummaryBuilder(StatisticsFilter filter) : filter_(std::move(filter)) {}

void SpeedSummaryBuilder::Add(const TrialRecord& trial) {
    if (!filter_.Matches(trial)) return;
    // A drill's first matching trial creates its session and fixes its DrillId, Day and FirstCpm.
    // Later trials update only the count, LastCpm and TopCleanCpm.
    const auto [at, first] = sessions_.try_emplace(trial.DrillId);
    SessionSpeed& session = at->second;
    if (first) {
        session.DrillId = trial.DrillId;
        session.Day = trial.Day;
        session.FirstCpm = trial.SpeedCpm;
    }
    session.Trials = AddCounts(session.Trials, 1);
    // Trials come oldest first, so whatever is written last here is the speed of the session's
    // last trial.
    session.LastCpm = trial.SpeedCpm;
    if (trial.WrongCount == 0 && trial.MissingCount == 0) {
        session.TopCleanCpm = std::max(session.TopCleanCpm, trial.SpeedCpm);
    }
    // Only the latest sessions are shown: the oldest goes once there are
    // more (drills are numbered in the order they begin).
    if (sessions_.size() > static_cast<std::size_t>(kSessionSpeedsShown)) sessions_.erase(sessions_.begin());
    if (trial.Recognition.empty()) return;
    for (const CharacterRecognition& time : trial.Recognition) {
        // An Outcome index that falls outside the trial's outcomes names no character, so the time
        // is skipped.
        if (time.Outcome < 0 || static_cast<std::size_t>(time.Outcome) >= trial.Outcomes.size()) continue;
        const CharOutcome& outcome = trial.Outcomes[static_cast<std::size_t>(time.Outcome)];
        // Only characters answered right are timed. Copy-behind is counted once for each timed
        // character.
        if (outcome.Result != CharResult::Right) continue;
        const std::int32_t ms = CountedRecognitionMs(time.RecognitionMs);
        AddCharacterTime(outcome.Sent, trial.SpeedCpm, ms, 1);
        AddDayTime(trial.Day, ms, 1);
        AddCopyBehind(time.CopyBehind, 1);
    }
}

void SpeedSummaryBuilder::AddSession(const SessionSpeed& session) {
    // A session already held for this drill is replaced, not added to. The same trimming to the
    // latest kSessionSpeedsShown follows.
    sessions_[session.DrillId] = session;
    if (sessions_.size() > static_cast<std::size_t>(kSessionSpeedsShown)) sessions_.erase(sessions_.begin());
}

void SpeedSummaryBuilder::AddCharacterTime(const std::string& sent, std::int32_t speedCpm, std::int32_t ms,
                                           std::int64_t times) {
    characters_[sent].Add(CountedRecognitionMs(ms), times);
    all_.Add(CountedRecognitionMs(ms), times);
    std::int64_t& atSpeed = speeds_[speedCpm];
    // Times are clamped again here so that a negative count cannot lower a speed's total, matching
    // ValueCounts::Add, which ignores such counts.
    atSpeed = AddCounts(atSpeed, CountRead(times));
}

void SpeedSummaryBuilder::AddDayTime(std::int32_t day, std::int32_t ms, std::int64_t times) {
    days_[day].Add(CountedRecognitionMs(ms), times);
}

void SpeedSummaryBuilder::AddCharacterTimes(const std::string& sent, std::int32_t speedCpm, const ValueCounts& given) {
    if (given.Count() == 0) return;
    // The counts are limited once, and the same copy feeds the character's counts and the overall
    // counts, so both see identical values.
    const ValueCounts times = WithinRecognitionLimits(given);
    characters_[sent].Merge(times);
    all_.Merge(times);
    std::int64_t& atSpeed = speeds_[speedCpm];
    atSpeed = AddCounts(atSpeed, times.Count());
}

void SpeedSummaryBuilder::AddDayTimes(std::int32_t day, const ValueCounts& times) {
    if (times.Count() > 0) days_[day].Merge(WithinRecognitionLimits(times));
}

void SpeedSummaryBuilder::AddCopyBehind(std::int32_t depth, std::int64_t times) {
    // A negative depth counts as 0.
    copyBehind_.Add(std::max(depth, 0), times);
}

SpeedSummary SpeedSummaryBuilder::Finish() && {
    SpeedSummary summary;
    // A limit of 0 or none leaves every time in. Only all_ reports how many were removed. Each
    // character and each day drops the same times, so their counts exclude them too. Copy-behind
    // depths are not times and are not cut.
    if (const std::int32_t limit = filter_.LeaveOutOverMs.value_or(0); limit > 0) {
        summary.LeftOut = all_.RemoveAbove(limit);
        for (auto& [sent, counts] : characters_) counts.RemoveAbove(limit);
        for (auto& [day, counts] : days_) counts.RemoveAbove(limit);
    }
    summary.Timed = all_.Count();
    summary.MedianMs = all_.Median();
    summary.CopyBehindMedian = copyBehind_.Median();
    for (const auto& [sent, counts] : characters_) {
        if (const std::optional<std::int32_t> median = counts.Median()) {
            summary.Characters.push_back({sent, counts.Count(), *median});
        }
    }
    std::sort(summary.Characters.begin(), summary.Characters.end(), SlowestFirst);
    std::int64_t most = 0;
    for (const auto& [speed, times] : speeds_) {
        // In ascending order of speed: an equal count makes the faster one.
        if (times > 0 && times >= most) {
            most = times;
            summary.CommonSpeedCpm = speed;
        }
    }
    std::map<std::int32_t, ValueCounts> weeks;
    std::map<std::int32_t, ValueCounts> months;
    // Weeks and months merge the days after the limit was applied, so left-out times stay out of
    // them. A day left empty adds no row, and merging it changes nothing.
    for (const auto& [day, counts] : days_) {
        if (const std::optional<std::int32_t> median = counts.Median()) {
            summary.Days.push_back({day, counts.Count(), *median});
        }
        weeks[PeriodStart(day, Period::Week)].Merge(counts);
        months[PeriodStart(day, Period::Month)].Merge(counts);
    }
    // Weeks and months share one loop: each pair names a source map and the vector it fills.
    for (const auto& [periods, into] : {std::pair{&weeks, &summary.Weeks}, std::pair{&months, &summary.Months}}) {
        for (const auto& [start, counts] : *periods) {
            if (const std::optional<std::int32_t> median = counts.Median()) {
                into->push_back({start, counts.Count(), *median});
            }
        }
    }
    // Iterating in reverse over ascending DrillIds puts the latest session first.
    for (auto session = sessions_.rbegin(); session != sessions_.rend(); ++session) {
        summary.Sessions.push_back(session->second);
    }
    return summary;
}

// For example, 30 cpm gives 200 ms. A speed of 0 or below gives 0 instead of dividing by it.
double DotMs(std::int32_t speedCpm) { return speedCpm <= 0 ? 0.0 : 6000.0 / speedCpm; }


}  // namespace rivek
