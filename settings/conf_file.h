// SPDX-License-Identifier: GPL-3.0-or-later
// rivek.conf as text: an INI file in the format QSettings reads and
// writes, [Section] headers and Key=Value lines, which a save changes
// line by line and leaves otherwise as it stands. Reading and writing the
// file itself (never following a link it should not, never waiting) is the
// program's; this is what the bytes say and what they become.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/setting_values.h"

namespace rivek {

struct ConfValue {
    std::string Section;
    std::string Key;
    std::string Text;  // as the file holds it, already encoded
};

class ConfFile {
public:
    // The lines of `bytes`, as read from the file ("" for none).
    explicit ConfFile(std::string_view bytes = {});

    // The value of Key in [Section] as QSettings reads it: a quoted value
    // is the text in the quotes; an unquoted one with a comma is a list,
    // which counts as unreadable (nullopt), as does a missing key. The
    // last of several lines with the key counts.
    std::optional<std::string> Text(std::string_view section, std::string_view key) const;
    bool Has(std::string_view section, std::string_view key) const;
    // The keys of [Section], in the file's order (a key twice, twice).
    std::vector<std::string> Keys(std::string_view section) const;

    // The file's text with each key set to its value: the first line with
    // the key takes the new value and any later ones go; a key the file
    // lacks goes after the last line of its section, and a section the
    // file lacks comes at the end. Every other line stays as it was, but
    // for a key of an `owned` section that `values` lacks, which goes.
    std::string WithValues(std::span<const ConfValue> values, std::span<const std::string_view> owned = {}) const;

private:
    struct Line {
        std::string text;     // without its '\n'
        std::string section;  // the section it lies in (a header: its own)
        bool header = false;
        std::string key;      // empty unless a key's line
        std::string value;    // the key's value, trimmed
    };
    static bool Is(const Line& line, std::string_view section, std::string_view key);

    std::vector<Line> lines_;
};

// Reads the group's rows from the file; a value the file lacks or that
// does not read stays as it is.
template <typename Group>
void ReadRows(const ConfFile& file, std::span<const SettingRow<Group>> rows, Group& group) {
    for (const SettingRow<Group>& row : rows) {
        if (const auto* section = std::get_if<SettingMap Group::*>(&row.Field)) {
            for (const std::string& key : file.Keys(row.Key.Section)) {
                (group.**section)[key] = PercentDecoded(file.Text(row.Key.Section, key).value_or(std::string()));
            }
        } else {
            ReadConfText(row, file.Text(row.Key.Section, row.Key.Name), group);
        }
    }
}

// The group's values that a save writes over `standing`, the file as it
// stands, after `values`, by each row's SaveRule; a section of its own
// (SettingMap) is added to `owned`.
template <typename Group>
void AddConfValues(const ConfFile& standing, std::span<const SettingRow<Group>> rows, const Group& group,
                   std::vector<ConfValue>& values, std::vector<std::string_view>& owned) {
    // Made once (static): in a group without whole numbers (the fist's)
    // gcc cannot see that the branch for them never runs, and takes a local
    // copy's fields for unset.
    static const Group defaults{};
    for (const SettingRow<Group>& row : rows) {
        const std::string section(row.Key.Section);
        if (const auto* map = std::get_if<SettingMap Group::*>(&row.Field)) {
            for (const auto& [key, text] : group.**map) values.push_back({section, key, PercentEncoded(text)});
            owned.push_back(row.Key.Section);
            continue;
        }
        std::string text = ConfText(row, group);
        switch (row.Save) {
        case SaveRule::Always: break;
        case SaveRule::OnceChanged:
            if (text == ConfText(row, defaults) && !standing.Has(row.Key.Section, row.Key.Name)) continue;
            break;
        case SaveRule::AboveZero:
            if (const auto* whole = std::get_if<std::int32_t Group::*>(&row.Field); whole && group.**whole <= 0) continue;
            break;
        }
        values.push_back({section, std::string(row.Key.Name), std::move(text)});
    }
}

}  // namespace rivek
