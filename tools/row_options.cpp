// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/row_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace rivek::tool {
namespace {

// The column where the descriptions of the options begin.
constexpr std::size_t kDescriptionColumn = 17;
// Widths are counted in bytes of the string, so a UTF-8 character of several bytes counts as
// several columns.
constexpr std::size_t kWidth = 80;

}  // namespace

// Words are split at single spaces, and the empty words that runs of spaces leave are skipped. A
// word is never broken, so a word longer than the line stands alone past 80. The first word is
// joined to the current line without a space, even when that line already holds the padded option.
void AddWrapped(std::string& text, std::size_t lineStart, std::string_view words, std::size_t indentColumns) {
    const std::string indent(indentColumns, ' ');
    bool lineEmpty = true;
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        const std::string_view word = words.substr(0, end);
        words.remove_prefix(std::min(end + 1, words.size()));
        if (word.empty()) continue;
        // The +1 is the space before the word: with 70 bytes on the line, a 9-byte word fits (80),
        // and a 10-byte word wraps.
        if (!lineEmpty && text.size() - lineStart + 1 + word.size() > kWidth) {
            text += '\n';
            lineStart = text.size();
            text += indent;
            lineEmpty = true;
        }
        if (!lineEmpty) text += ' ';
        text += word;
        lineEmpty = false;
    }
}

// The shape is checked before parsing. There may be 1 to 6 whole digits and at most 6 after the
// point, and a point needs digits on both sides. So "5.", ".5", "1e3", "nan" and "inf" are all
// refused.
std::optional<double> DecimalInRange(std::string_view text, double low, double high) {
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    const std::size_t dot = digits.find('.');
    const std::string_view whole = digits.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : digits.substr(dot + 1);
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 6 || !allDigits(whole) || fraction.size() > 6 || !allDigits(fraction) ||
        (dot != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    // `text` is not empty here, because `whole` was not. from_chars does not take a leading '+',
    // so it is dropped before parsing.
    const std::string_view number = text[0] == '+' ? text.substr(1) : text;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    // Both ends are inclusive: with low -10, "-10" passes and "-10.5" is refused.
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::string OptionNumberText(double value) {
    // Whole values below 1e15 print as integers ("10", not "10.000000"); the bound keeps the cast
    // within int64. Other values take to_chars' shortest form that reads back, such as "0.05".
    if (value == std::trunc(value) && std::abs(value) < 1e15) return std::to_string(static_cast<std::int64_t>(value));
    char buffer[32];
    const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return error == std::errc{} ? std::string(buffer, end) : std::string("0");
}

// {250, 500, 2400} gives "250, 500 or 2400", one choice gives just that number, and no choices
// give "".
std::string ChoicesText(std::span<const std::int32_t> choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += std::to_string(choices[i]);
    }
    return text;
}

// The text is scanned left to right, and each placeholder is replaced where it starts. Filled-in
// values are not scanned again, and other braces are copied one character at a time. For example,
// "from {low} to {high}" with 0 and 10 gives "from 0 to 10".
std::string WithRangeWords(std::string_view text, const SettingRange& range, std::string_view defaultText) {
    const std::pair<std::string_view, std::string> words[] = {
        {"{low}", OptionNumberText(range.Low)},
        {"{high}", OptionNumberText(range.High)},
        {"{default}", std::string(defaultText)},
        {"{choices}", ChoicesText(range.Choices)},
    };
    std::string filled;
    while (!text.empty()) {
        bool found = false;
        for (const auto& [word, value] : words) {
            if (text.starts_with(word)) {
                filled += value;
                text.remove_prefix(word.size());
                found = true;
                break;
            }
        }
        if (!found) {
            filled += text.front();
            text.remove_prefix(1);
        }
    }
    return filled;
}

std::string OptionHelpLine(std::string_view option, std::string_view argument, std::string_view words) {
    std::string text = "  " + std::string(option);
    if (!argument.empty()) text += " " + std::string(argument);
    // For "  --qrn N" (9 bytes), spaces pad the line to column 17. At 17 bytes or more, the
    // description starts on the next line at that column.
    if (text.size() < kDescriptionColumn) {
        text.resize(kDescriptionColumn, ' ');
    } else {
        text += "\n" + std::string(kDescriptionColumn, ' ');
    }
    // Each line that `words` sets apart, broken further where it is long.
    bool first = true;
    while (true) {
        const std::size_t end = words.find('\n');
        if (!first) text += "\n" + std::string(kDescriptionColumn, ' ');
        // lineStart is just after the last newline, so the wrap width also counts the option's
        // padded column.
        AddWrapped(text, text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1, words.substr(0, end),
                   kDescriptionColumn);
        first = false;
        if (end == std::string_view::npos) break;
        words.remove_prefix(end + 1);
    }
    return text + '\n';
}

}  // namespace rivek::tool
