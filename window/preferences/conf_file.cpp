// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/conf_file.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace rivek {
namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::vector<ConfLine> ConfLines(std::string_view bytes) {
    std::vector<ConfLine> lines;
    std::string section;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        ConfLine line;
        line.Text = std::string(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        const std::string_view text = Trimmed(line.Text);
        if (text.starts_with('[') && text.find(']') != std::string_view::npos) {
            section = std::string(Trimmed(text.substr(1, text.rfind(']') - 1)));
            line.Header = true;
        } else if (const std::size_t equals = text.find('=');
                   equals != std::string_view::npos && !text.starts_with(';') && !text.starts_with('#')) {
            line.Key = std::string(Trimmed(text.substr(0, equals)));
            line.Value = std::string(Trimmed(text.substr(equals + 1)));
        }
        line.Section = section;
        lines.push_back(std::move(line));
    }
    return lines;
}

bool Holds(const ConfLine& line, const ConfKey& key) {
    return !line.Key.empty() && line.Section == key.Section && line.Key == key.Name;
}

std::optional<std::string> TextAt(const std::vector<ConfLine>& lines, const ConfKey& key) {
    const auto found = std::find_if(lines.rbegin(), lines.rend(), [&](const ConfLine& line) { return Holds(line, key); });
    if (found == lines.rend()) return std::nullopt;
    const std::string& value = found->Value;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return std::string(Trimmed(std::string_view(value).substr(1, value.size() - 2)));
    }
    if (value.find(',') != std::string::npos) return std::nullopt;
    return value;
}

std::int32_t NumberAt(const std::vector<ConfLine>& lines, const ConfKey& key, std::int32_t fallback) {
    const std::optional<std::string> text = TextAt(lines, key);
    if (!text || text->empty()) return fallback;
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size()) return fallback;
    // Far outside every range: still limited, not wrapped.
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(number, kLow, kHigh));
}

double DecimalAt(const std::vector<ConfLine>& lines, const ConfKey& key, double fallback) {
    const std::optional<std::string> text = TextAt(lines, key);
    if (!text || text->empty()) return fallback;
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    const bool plain = std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (!plain || error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(number)) {
        return fallback;
    }
    return number;
}

bool SwitchAt(const std::vector<ConfLine>& lines, const ConfKey& key, bool fallback) {
    std::optional<std::string> text = TextAt(lines, key);
    if (!text) return fallback;
    std::transform(text->begin(), text->end(), text->begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (*text == "true" || *text == "1") return true;
    if (*text == "false" || *text == "0") return false;
    return fallback;
}

std::string WithValues(std::string_view old, const std::vector<std::pair<ConfKey, std::string>>& values,
                       std::string_view ownedSection) {
    std::vector<ConfLine> lines = ConfLines(old);
    std::vector<bool> dropped(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (ownedSection.empty() || lines[i].Key.empty() || lines[i].Section != ownedSection) continue;
        dropped[i] = std::none_of(values.begin(), values.end(),
                                  [&](const std::pair<ConfKey, std::string>& value) { return Holds(lines[i], value.first); });
    }
    std::vector<std::pair<ConfKey, std::string>> missing;
    for (const auto& [key, value] : values) {
        bool set = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!Holds(lines[i], key)) continue;
            if (set) {
                dropped[i] = true;
            } else {
                lines[i].Text = std::string(key.Name) + "=" + value;
                set = true;
            }
        }
        if (!set) missing.emplace_back(key, value);
    }
    // Where each section's missing keys go: after its last header or key.
    std::vector<std::vector<std::string>> after(lines.size());
    std::vector<std::string> appended;
    std::string_view appendedSection;
    for (const auto& [key, value] : missing) {
        const std::string line = std::string(key.Name) + "=" + value;
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!dropped[i] && lines[i].Section == key.Section && (lines[i].Header || !lines[i].Key.empty())) last = i;
        }
        if (last) {
            after[*last].push_back(line);
            continue;
        }
        if (appendedSection != key.Section) {
            if (!appended.empty() || !lines.empty()) appended.emplace_back();
            appended.push_back("[" + std::string(key.Section) + "]");
            appendedSection = key.Section;
        }
        appended.push_back(line);
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!dropped[i]) text += lines[i].Text + "\n";
        for (const std::string& line : after[i]) text += line + "\n";
    }
    for (const std::string& line : appended) text += line + "\n";
    return text;
}

std::string Encoded(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toPercentEncoding(":/").toStdString();
}
std::string Decoded(const std::optional<std::string>& text) {
    return text ? QByteArray::fromPercentEncoding(QByteArray::fromStdString(*text)).toStdString() : std::string();
}

}  // namespace rivek
