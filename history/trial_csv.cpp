// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/trial_csv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "history/material_id.h"
#include "platform/shift_jis.h"

namespace rivek {
namespace {

std::string Quoted(std::string_view utf8) {
    std::string field = "\"";
    for (const char c : utf8) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

std::string Text(std::string_view cp932) { return Quoted(Cp932ToUtf8(cp932)); }

// The pool of random groups, as the column always held it; another
// material's identity whole.
std::string PoolColumn(const std::string& material) {
    MaterialId id = MaterialId::FromText(material);
    return id.Kind == kRandomGroupsKind ? std::move(id.Choice) : material;
}

std::string UtcTime(std::int64_t unixMs) {
    using namespace std::chrono;
    // A time read from a file may be any number: it is held to the years
    // 0000 to 9999, which the column's form can write, so that the
    // conversion to days never overflows.
    constexpr std::int64_t kEarliest = -62'167'219'200'000;  // 0000-01-01T00:00:00.000Z
    constexpr std::int64_t kLatest = 253'402'300'799'999;    // 9999-12-31T23:59:59.999Z
    const sys_time<milliseconds> when{milliseconds{std::clamp(unixMs, kEarliest, kLatest)}};
    const sys_days day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{when - day};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
    return text;
}

// A character for the outcomes column; the space is made visible.
std::string Shown(std::string_view cp932) {
    std::string utf8 = Cp932ToUtf8(cp932);
    return utf8 == " " ? std::string("\xE2\x90\xA3") : utf8;  // ␣
}

std::string OutcomeItems(const std::vector<CharOutcome>& outcomes) {
    std::string items;
    for (const CharOutcome& outcome : outcomes) {
        if (!items.empty()) items += ' ';
        switch (outcome.Result) {
            case CharResult::Right: items += Shown(outcome.Sent); break;
            case CharResult::Wrong: items += Shown(outcome.Sent) + ">" + Shown(outcome.Typed); break;
            case CharResult::Missing: items += Shown(outcome.Sent) + "-"; break;
            case CharResult::Extra: items += "+" + Shown(outcome.Typed); break;
        }
    }
    return items;
}

// One item per outcome, "-" where `item` gives none; empty when the trial
// has nothing of the kind at all.
template <typename Item>
std::string PerOutcome(std::size_t outcomes, bool any, Item item) {
    std::string items;
    if (!any) return items;
    for (std::size_t k = 0; k < outcomes; ++k) {
        if (k > 0) items += ' ';
        const std::string one = item(k);
        items += one.empty() ? std::string("-") : one;
    }
    return items;
}

std::string Decibels(double db) {
    char text[400];  // the longest double in this form, from a damaged file
    std::snprintf(text, sizeof text, "%.1f", db);
    return text;
}

}  // namespace

std::string TrialCsvHeader() {
    return "time,day,drill,folder,pool,pitch_hz,speed_cpm,group_length,numerals,sent,answer,outcomes,"
           "wrong,missing,penalty,replays,band,snr_db,fading_db,recognition_ms,copy_behind\r\n";
}

std::string TrialCsvLine(const TrialRecord& trial) {
    std::string line;
    line += UtcTime(trial.WhenMs) + ',' + DayText(trial.Day) + ',' + std::to_string(trial.DrillId) + ',';
    // The folder is a file system name, not code page 932 text: shown as
    // the system's UTF-8, bytes that are not UTF-8 as they are.
    line += Quoted(trial.WorkingFolder) + ',' + Text(PoolColumn(trial.Material)) + ',';
    line += std::to_string(trial.PitchHz) + ',' + std::to_string(trial.SpeedCpm) + ',' +
            std::to_string(trial.GroupLength) + ',';
    line += trial.Numerals == NumeralForm::Abbreviated ? "abbreviated," : "standard,";
    line += Text(trial.Sent) + ',' + Text(trial.Answer) + ',' + Quoted(OutcomeItems(trial.Outcomes)) + ',';
    line += std::to_string(trial.WrongCount) + ',' + std::to_string(trial.MissingCount) + ',' +
            std::to_string(3 * std::int64_t{trial.WrongCount} + trial.MissingCount) + ',' +
            std::to_string(trial.Replays) + ',';
    // A signal belongs to the outcome of its index; an extra character's
    // says nothing.
    const std::size_t outcomes = trial.Outcomes.size();
    const auto signal = [&](std::size_t k) -> const CharacterSignal* {
        return k < trial.Signals.size() && trial.Outcomes[k].Result != CharResult::Extra ? &trial.Signals[k]
                                                                                          : nullptr;
    };
    const bool anySignal = !trial.Signals.empty();
    line += Text(trial.Band) + ',';
    line += Quoted(PerOutcome(outcomes, anySignal, [&](std::size_t k) {
                const CharacterSignal* s = signal(k);
                return s && s->SnrDb ? Decibels(*s->SnrDb) : std::string();
            })) + ',';
    line += Quoted(PerOutcome(outcomes, anySignal, [&](std::size_t k) {
                const CharacterSignal* s = signal(k);
                return s ? Decibels(s->FadingDb) : std::string();
            })) + ',';
    // The recognition of each outcome that was timed (the first, should a
    // damaged file name one twice); an index beyond the outcomes is left out.
    std::vector<const CharacterRecognition*> byOutcome(outcomes, nullptr);
    for (const CharacterRecognition& r : trial.Recognition) {
        if (r.Outcome >= 0 && static_cast<std::size_t>(r.Outcome) < outcomes && !byOutcome[static_cast<std::size_t>(r.Outcome)]) {
            byOutcome[static_cast<std::size_t>(r.Outcome)] = &r;
        }
    }
    const auto timed = [&](std::size_t k) { return byOutcome[k]; };
    const bool anyTimed = !trial.Recognition.empty();
    line += Quoted(PerOutcome(outcomes, anyTimed, [&](std::size_t k) {
                const CharacterRecognition* r = timed(k);
                return r ? std::to_string(r->RecognitionMs) : std::string();
            })) + ',';
    line += Quoted(PerOutcome(outcomes, anyTimed, [&](std::size_t k) {
                const CharacterRecognition* r = timed(k);
                return r ? std::to_string(r->CopyBehind) : std::string();
            })) + "\r\n";
    return line;
}

}  // namespace rivek
