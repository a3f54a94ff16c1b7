// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/conf_file.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace rivek {

// The key's text as ConfFile::Text gives it, for the readers below to parse.
std::optional<std::string> TextAt(const ConfFile& file, const ConfKey& key) { return file.Text(key.Section, key.Name); }

// Parses into a 64-bit number so that a value beyond std::int32_t still reads and is then clamped:
// "99999999999" gives 2147483647, not a wrapped value. Missing or empty text gives `fallback`.
std::int32_t NumberAt(const ConfFile& file, const ConfKey& key, std::int32_t fallback) {
    const std::optional<std::string> text = TextAt(file, key);
    if (!text || text->empty()) return fallback;
    std::string_view digits = *text;
    // std::from_chars takes a leading '-' but not a '+', so "+12" is read as "12".
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Trailing characters fail the read: "12x" or "1.5" gives `fallback`. So does text too long
    // even for 64 bits, which from_chars reports as an error.
    if (error != std::errc{} || end != digits.data() + digits.size()) return fallback;
    // Far outside every range: still limited, not wrapped.
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(number, kLow, kHigh));
}

bool SwitchAt(const ConfFile& file, const ConfKey& key, bool fallback) {
    std::optional<std::string> text = TextAt(file, key);
    if (!text) return fallback;
    // Lowercases ASCII letters only, so "TRUE" and "True" both match "true".
    std::transform(text->begin(), text->end(), text->begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (*text == "true" || *text == "1") return true;
    if (*text == "false" || *text == "0") return false;
    // Anything else, such as "yes" or an empty value, keeps `fallback`.
    return fallback;
}

std::string WithValues(std::string_view old, const std::vector<std::pair<ConfKey, std::string>>& values,
                       std::string_view ownedSection) {
    // Copies each key's views into owned strings for ConfFile::WithValues.
    std::vector<ConfValue> confValues;
    for (const auto& [key, value] : values) {
        confValues.push_back({std::string(key.Section), std::string(key.Name), value});
    }
    std::vector<std::string_view> owned;
    // An empty `ownedSection` owns no section, so no key is dropped for being absent from
    // `values`.
    if (!ownedSection.empty()) owned.push_back(ownedSection);
    return ConfFile(old).WithValues(confValues, owned);
}

std::string Encoded(const std::string& bytes) {
    // The ":/" argument keeps ':' and '/' unencoded alongside Qt's unreserved letters, digits and
    // - . _ ~.
    return QByteArray::fromStdString(bytes).toPercentEncoding(":/").toStdString();
}
std::string Decoded(const std::optional<std::string>& text) {
    return text ? QByteArray::fromPercentEncoding(QByteArray::fromStdString(*text)).toStdString() : std::string();
}

}  // namespace rivek
