// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/recognition_grades.h"

#include <algorithm>
#include <variant>

#include "settings/setting_values.h"

namespace rivek {

RecognitionGrades LimitGrades(RecognitionGrades grades) {
    static constexpr RecognitionGrades kDefaults;
    for (const SettingRow<RecognitionGrades>& row : kRecognitionGradeRows) {
        // Each row's Field must hold a pointer to an int32 member of RecognitionGrades; std::get
        // throws std::bad_variant_access on any other alternative.
        const auto field = std::get<std::int32_t RecognitionGrades::*>(row.Field);
        // The field's default is handed to LimitedToRange along with the row's range and rule.
        grades.*field = static_cast<std::int32_t>(LimitedToRange(grades.*field, row.Range, kDefaults.*field));
    }
    // GoodMs is raised only after both are limited. For example, Instant 800 with Good 600 becomes
    // Good 800, and then no time grades Good.
    grades.GoodMs = std::max(grades.GoodMs, grades.InstantMs);
    return grades;
}

RecognitionGrade GradeOf(std::int32_t ms, const RecognitionGrades& grades) {
    // The bounds are exclusive: exactly 500 ms is Good and exactly 1000 ms is Slow.
    if (ms < grades.InstantMs) return RecognitionGrade::Instant;
    if (ms < grades.GoodMs) return RecognitionGrade::Good;
    return RecognitionGrade::Slow;
}

}  // namespace rivek
