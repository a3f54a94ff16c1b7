// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/translatable_text.h"

#include <charconv>
#include <iterator>

namespace rivek {
namespace {

// The number of the %N at `at` (1..99), or 0 where none stands.
int PlaceNumber(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size() || text[at] != '%' || text[at + 1] < '0' || text[at + 1] > '9') return 0;
    int number = text[at + 1] - '0';
    if (at + 2 < text.size() && text[at + 2] >= '0' && text[at + 2] <= '9') number = number * 10 + (text[at + 2] - '0');
    return number;
}

}  // namespace

std::string English(const FormattedText& text) {
    std::string result = text.Text.Source;
    // As QString::arg: each value takes the place of the lowest %N left,
    // wherever it stands.
    for (const std::string& value : text.Args) {
        int lowest = 0;
        for (std::size_t i = 0; i < result.size(); ++i) {
            const int number = PlaceNumber(result, i);
            if (number > 0 && (lowest == 0 || number < lowest)) lowest = number;
        }
        if (lowest == 0) break;
        std::string filled;
        for (std::size_t i = 0; i < result.size();) {
            if (PlaceNumber(result, i) == lowest) {
                filled += value;
                i += lowest > 9 ? 3 : 2;
            } else {
                filled += result[i++];
            }
        }
        result = std::move(filled);
    }
    return result;
}

std::string NumberText(double value) {
    // %g in the C locale, whatever the process's: Qt's window sets the
    // user's, and a German one would write "0,15".
    char buffer[32];
    const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::general, 6);
    return error == std::errc{} ? std::string(buffer, end) : std::string("0");
}

std::string SignedNumberText(double value) { return (value > 0 ? "+" : "") + NumberText(value); }

std::string ArgText(std::int32_t value) { return std::to_string(value); }

std::string ArgText(double value) { return NumberText(value); }

}  // namespace rivek
