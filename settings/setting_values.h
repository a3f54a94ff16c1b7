// SPDX-License-Identifier: GPL-3.0-or-later
// What is made from a group's rows (settings/setting_row.h) in the core:
// the group limited to its ranges, each value as rivek.conf keeps it and
// read back from there, and the parts of the group's summary.
//
// rivek.conf's values, by the field's type:
//   yes or no   "true" or "false"; read also as 1 or 0, in any case
//   whole       decimal digits with an optional sign; beyond 32 bits it
//               counts as the nearer end, then as its range says
//   decimal     digits with at most one '.' and an optional sign, in the C
//               locale ("-2.5", "0.15"), written in the shortest form that
//               reads back exactly; no exponent, no "nan" or "inf"
//   text        percent-encoded but for letters, digits and - . _ ~ : /,
//               so that a path with a comma, a quote or a line end, or
//               bytes that are no UTF-8, stays one value
// A value that does not read gives the setting's default; a number outside
// its range comes into it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "settings/setting_row.h"

namespace rivek {

// `value` in `range` by its rule; NaN becomes `fallback`.
double LimitedToRange(double value, const SettingRange& range, double fallback);

// rivek.conf's forms of the values (above). Each reader gives nullopt for
// a text that does not read.
std::optional<bool> SwitchFromText(std::string_view text);
std::optional<std::int32_t> WholeFromText(std::string_view text);
std::optional<double> DecimalFromText(std::string_view text);
std::string DecimalText(double value);
std::string PercentEncoded(std::string_view bytes);
std::string PercentDecoded(std::string_view text);

// The group's values brought into their ranges, each by its row.
template <typename Group>
void LimitToRanges(Group& group, std::span<const SettingRow<Group>> rows) {
    // Made once (static): in a group without whole numbers (the fist's)
    // gcc cannot see that the branch for them never runs, and takes a local
    // copy's fields for unset.
    static const Group defaults{};
    for (const SettingRow<Group>& row : rows) {
        std::visit(
            [&](const auto& field) {
                using Field = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<Field, std::int32_t Group::*>) {
                    group.*field = static_cast<std::int32_t>(
                        LimitedToRange(group.*field, row.Range, defaults.*field));
                } else if constexpr (std::is_same_v<Field, double Group::*>) {
                    group.*field = LimitedToRange(group.*field, row.Range, defaults.*field);
                } else if constexpr (std::is_same_v<Field, TextField<Group>>) {
                    field.Set(group, field.Get(group));
                }
            },
            row.Field);
    }
}

// A row's value as rivek.conf keeps it; a section's row (SettingMap) has
// none of its own: its entries are the section's keys (SectionEntries).
template <typename Group>
std::string ConfText(const SettingRow<Group>& row, const Group& group) {
    return std::visit(
        [&](const auto& field) -> std::string {
            using Field = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<Field, bool Group::*>) {
                return group.*field ? "true" : "false";
            } else if constexpr (std::is_same_v<Field, std::int32_t Group::*>) {
                return std::to_string(group.*field);
            } else if constexpr (std::is_same_v<Field, double Group::*>) {
                return DecimalText(group.*field);
            } else if constexpr (std::is_same_v<Field, TextField<Group>>) {
                return PercentEncoded(field.Get(group));
            } else {
                return {};
            }
        },
        row.Field);
}

// Reads a row's value from its text in rivek.conf (nullopt: the file has
// no such line): one that does not read leaves the value as it is.
template <typename Group>
void ReadConfText(const SettingRow<Group>& row, const std::optional<std::string>& text, Group& group) {
    std::visit(
        [&](const auto& field) {
            using Field = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<Field, bool Group::*>) {
                if (const auto value = text ? SwitchFromText(*text) : std::nullopt) group.*field = *value;
            } else if constexpr (std::is_same_v<Field, std::int32_t Group::*>) {
                if (const auto value = text ? WholeFromText(*text) : std::nullopt) group.*field = *value;
            } else if constexpr (std::is_same_v<Field, double Group::*>) {
                if (const auto value = text ? DecimalFromText(*text) : std::nullopt) group.*field = *value;
            } else if constexpr (std::is_same_v<Field, TextField<Group>>) {
                if (text) field.Set(group, PercentDecoded(*text));
            }
        },
        row.Field);
}

// The parts of a summary of the group, in the rows' order.
template <typename Group>
std::vector<FormattedText> SummaryParts(const Group& group, std::span<const SettingRow<Group>> rows) {
    std::vector<FormattedText> parts;
    for (const SettingRow<Group>& row : rows) {
        if (row.Summary == nullptr) continue;
        if (std::optional<FormattedText> part = row.Summary(group)) parts.push_back(std::move(*part));
    }
    return parts;
}

}  // namespace rivek
