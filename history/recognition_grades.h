// SPDX-License-Identifier: GPL-3.0-or-later
// The grades the statistics give a recognition time (checking/
// recognition.h), and the time beyond which a time counts as copying
// behind rather than as recognising. Declared as rows
// (settings/setting_row.h), kept in rivek.conf's [Statistics] once they
// differ from their defaults.
//
// The grades are those of the drills of instant character recognition: a
// character is known at once when its key comes within half a second of
// the end of its sound, well when it comes within a second, and it is
// still being worked out after that. The time is measured from the
// character's end and, when the learner has measured a typing baseline
// (Practice › Measure My Typing), less that baseline, so that the hand's
// own time does not count against the ear. (Grades against the dot, 60 ms
// at 100 characters a minute, were out of reach: a key press alone takes
// longer.)
//
// A time over LeaveOutOverMs, 3 s by default, is no recognition: the
// learner copied behind, as in a contact's over, where a character is
// typed when its word is understood. Such times are left out of the
// medians and counted apart (SpeedSummary::LeftOut), so that one
// character copied 18 s behind does not head the chart and flatten every
// other bar.
#pragma once

#include <cstdint>
#include <span>

#include "settings/setting_row.h"

namespace rivek {

// A recognition time against the grades.
enum class RecognitionGrade : std::uint8_t { Instant, Good, Slow };

struct RecognitionGrades {
    // [ms] Under this: instant.
    std::int32_t InstantMs = 500;
    // [ms] Under this (and at least InstantMs): good; else slow.
    std::int32_t GoodMs = 1000;
    // [ms] Times over this are left out of the medians; 0 leaves none out.
    std::int32_t LeaveOutOverMs = 3000;

    friend bool operator==(const RecognitionGrades&, const RecognitionGrades&) = default;
};

// The box of the Preferences' Statistics page, which the rows fill.
inline constexpr SettingBox kGradesBox = {
    .Name = "GradesGroup",
    .Title = RIVEK_TEXT("RecognitionGrades", "Recognition grades"),
    .Note = RIVEK_TEXT("RecognitionGrades",
                       "Times run from the end of a character's sound to its key, less your typing baseline once "
                       "Practice › Measure My Typing has measured it.")};

inline constexpr SettingRow<RecognitionGrades> kRecognitionGradeRows[] = {
    {.Field = &RecognitionGrades::InstantMs,
     .Key = {"Statistics", "InstantMs"},
     .Range = {100, 5000},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("RecognitionGrades", "&Instant under:"),
              .Hint = RIVEK_TEXT("RecognitionGrades",
                                 "A character whose key comes this soon after the end of its sound is recognised "
                                 "instantly."),
              .Unit = RIVEK_TEXT_NOTE("RecognitionGrades", " ms", "milliseconds, after a time"),
              .Step = 50},
     .Place = {.Box = &kGradesBox, .Name = "GradeInstant", .HintShown = true}},
    {.Field = &RecognitionGrades::GoodMs,
     .Key = {"Statistics", "GoodMs"},
     .Range = {100, 10000},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("RecognitionGrades", "&Good under:"),
              .Hint = RIVEK_TEXT("RecognitionGrades",
                                 "A character answered later than instantly but this soon is recognised well; later "
                                 "still, slowly."),
              .Unit = RIVEK_TEXT_NOTE("RecognitionGrades", " ms", "milliseconds, after a time"),
              .Step = 50},
     .Place = {.Box = &kGradesBox, .Name = "GradeGood", .HintShown = true}},
    {.Field = &RecognitionGrades::LeaveOutOverMs,
     .Key = {"Statistics", "LeaveOutOverMs"},
     .Range = {1000, 60000, RangeRule::OffOrRange},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("RecognitionGrades", "&Leave out times over:"),
              .Hint = RIVEK_TEXT("RecognitionGrades",
                                 "A longer time is copying behind, not recognising: it stays out of the medians and "
                                 "is counted apart."),
              .Unit = RIVEK_TEXT_NOTE("RecognitionGrades", " ms", "milliseconds, after a time"),
              .Off = RIVEK_TEXT("RecognitionGrades", "None left out"),
              .Step = 500},
     .Place = {.Box = &kGradesBox, .Name = "GradeLeaveOut", .HintShown = true}},
};

constexpr std::span<const SettingRow<RecognitionGrades>> SettingRows(const RecognitionGrades&) {
    return kRecognitionGradeRows;
}

// The grades in their rows' ranges, good at least instant.
RecognitionGrades LimitGrades(RecognitionGrades grades);

// The grade of a time [ms], as measured less the baseline when one is
// taken off.
RecognitionGrade GradeOf(std::int32_t ms, const RecognitionGrades& grades);

}  // namespace rivek
