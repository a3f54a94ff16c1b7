// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setting_values.h"

#include <charconv>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace rivek {

double LimitedToRange(double value, const SettingRange& range, double fallback) {
    if (std::isnan(value)) return fallback;
    switch (range.Rule) {
    case RangeRule::Clamp: return std::clamp(value, range.Low, range.High);
    case RangeRule::OffOrRange: return value > 0 ? std::clamp(value, range.Low, range.High) : 0;
    case RangeRule::Nearest: {
        if (range.Choices.empty()) return fallback;
        double nearest = range.Choices.front();
        for (const std::int32_t choice : range.Choices) {
            if (std::abs(value - choice) < std::abs(value - nearest)) nearest = choice;
        }
        return nearest;
    }
    }
    return fallback;
}

std::optional<bool> SwitchFromText(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (lower == "true" || lower == "1") return true;
    if (lower == "false" || lower == "0") return false;
    return std::nullopt;
}

std::optional<std::int32_t> WholeFromText(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Far outside every range: still limited, not wrapped.
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(number, kLow, kHigh));
}

std::optional<double> DecimalFromText(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || !plain || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::string DecimalText(double value) {
    // Without an exponent, which DecimalFromText would refuse (1e-07).
    char buffer[400];
    const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed);
    return error == std::errc{} ? std::string(buffer, end) : std::string("0");
}

std::string PercentEncoded(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == ':' || c == '/';
        if (kept) {
            text += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    return text;
}

std::string PercentDecoded(std::string_view text) {
    // As Qt's QByteArray::fromPercentEncoding, which files of earlier
    // versions were read with: a '%' with two characters after it takes
    // them as hex digits, unchecked (a character that is none counts as
    // its own code); one nearer the end stays as it is.
    const auto digit = [](unsigned char c) -> unsigned {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return c;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const unsigned high = digit(static_cast<unsigned char>(text[i + 1]));
            const unsigned low = digit(static_cast<unsigned char>(text[i + 2]));
            bytes += static_cast<char>(static_cast<unsigned char>((high << 4) | low));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

}  // namespace rivek
