// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool's options made from a group's rows (settings/setting_row.h):
// the option that sets a row's value, read and checked against the row's
// range, the message for a value out of it, and the option's help line.
//
// By the row's field:
//   yes or no       a switch without a value (--bug) that turns it on
//   whole number    decimal digits, within the range: "--qrn must be a whole
//                   number from 0 to 10, not '11'"
//   decimal         an optional sign, digits and at most one point with
//                   digits after it (no exponent, no "nan"), within the
//                   range: "--snr must be a number from -10 to 30 (dB), ..."
//   choices         one of them exactly: "--bandwidth must be 250, 500 or
//                   2400 (Hz), not '300'"
// The range is the row's from Low to High, whatever its rule: an option
// that turns something on takes no 0 for off.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "settings/setting_row.h"
#include "tools/tool_common.h"

namespace rivek::tool {

// The largest number read before it is checked against the choices.
inline constexpr std::int64_t kMostChoice = 100'000;

// A decimal number as above within [low, high], or nullopt.
std::optional<double> DecimalInRange(std::string_view text, double low, double high);

// A row's number as the help and the messages write it: a whole number
// as such, a decimal in its shortest form ("0.05", "-10").
std::string OptionNumberText(double value);
// The choices as a sentence names them: "250, 500 or 2400".
std::string ChoicesText(std::span<const std::int32_t> choices);

// `words` added to `text`, whose last line starts at `lineStart`, broken
// at spaces into lines of at most 80 columns, the later ones indented by
// `indent` columns.
void AddWrapped(std::string& text, std::size_t lineStart, std::string_view words, std::size_t indent);

// The help line of an option: `words` after the option and its argument
// (padded to the descriptions' column, or alone on a line when longer),
// broken where `words` holds a '\n' and at spaces into lines of at most 80
// columns, the later ones indented to that column.
std::string OptionHelpLine(std::string_view option, std::string_view argument, std::string_view words);

// `text` with {low}, {high}, {default} and {choices} filled in.
std::string WithRangeWords(std::string_view text, const SettingRange& range, std::string_view defaultText);

// The row whose option is `name`, or null.
template <typename Group>
const SettingRow<Group>* RowOfOption(std::string_view name) {
    for (const SettingRow<Group>& row : SettingRows(Group{})) {
        if (!row.Option.Name.empty() && row.Option.Name == name) return &row;
    }
    return nullptr;
}

// The default value of a row as the help tells it.
template <typename Group>
std::string DefaultText(const SettingRow<Group>& row) {
    // Made once (static): in a group without whole numbers (the fist's)
    // gcc cannot see that the branch for them never runs, and takes a local
    // copy's fields for unset.
    static const Group defaults{};
    return std::visit(
        [&](const auto& field) -> std::string {
            using Field = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<Field, std::int32_t Group::*> || std::is_same_v<Field, double Group::*>) {
                return OptionNumberText(static_cast<double>(defaults.*field));
            } else if constexpr (std::is_same_v<Field, bool Group::*>) {
                return defaults.*field ? "on" : "off";
            } else {
                return {};
            }
        },
        row.Field);
}

// Sets the row's value from its option's text (a switch takes none):
// nullopt once set, or the message for a value that the option refuses.
template <typename Group>
std::optional<std::string> SetFromOption(const SettingRow<Group>& row, std::string_view value, Group& group) {
    const std::string name(row.Option.Name);
    const std::string unit(row.Option.Unit);
    const std::string refused = ", not '" + std::string(value) + "'";
    std::optional<std::string> message;
    std::visit(
        [&](const auto& field) {
            using Field = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<Field, bool Group::*>) {
                group.*field = true;
            } else if constexpr (std::is_same_v<Field, std::int32_t Group::*>) {
                if (row.Range.Rule == RangeRule::Nearest) {
                    const std::optional<std::int64_t> number = NumberInRange(value, 0, kMostChoice);
                    for (const std::int32_t choice : row.Range.Choices) {
                        if (number && *number == choice) {
                            group.*field = choice;
                            return;
                        }
                    }
                    message = name + " must be " + ChoicesText(row.Range.Choices) + unit + refused;
                    return;
                }
                const std::optional<std::int64_t> number = NumberInRange(
                    value, static_cast<std::int64_t>(row.Range.Low), static_cast<std::int64_t>(row.Range.High));
                if (!number) {
                    message = name + " must be a whole number from " + OptionNumberText(row.Range.Low) + " to " +
                              OptionNumberText(row.Range.High) + unit + refused;
                    return;
                }
                group.*field = static_cast<std::int32_t>(*number);
            } else if constexpr (std::is_same_v<Field, double Group::*>) {
                const std::optional<double> number = DecimalInRange(value, row.Range.Low, row.Range.High);
                if (!number) {
                    message = name + " must be a number from " + OptionNumberText(row.Range.Low) + " to " +
                              OptionNumberText(row.Range.High) + unit + refused;
                    return;
                }
                group.*field = *number;
            }
        },
        row.Field);
    if (!message && row.OptionSwitchesOn != nullptr) group.*row.OptionSwitchesOn = true;
    return message;
}

// The help lines of the group's options, in the rows' order.
template <typename Group>
std::string OptionsHelp(std::span<const SettingRow<Group>> rows) {
    std::string help;
    for (const SettingRow<Group>& row : rows) {
        if (row.Option.Name.empty()) continue;
        help += OptionHelpLine(row.Option.Name, row.Option.Argument,
                               WithRangeWords(row.Option.Help, row.Range, DefaultText(row)));
    }
    return help;
}

}  // namespace rivek::tool
