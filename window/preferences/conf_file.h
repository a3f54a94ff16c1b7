// SPDX-License-Identifier: GPL-3.0-or-later
// rivek.conf's lines as PreferencesStore reads and writes them, in the INI
// form QSettings reads: [Section] headers, Key=Value lines, comments after
// ';' or '#'. A value is read by its key in its section; values are
// written into the file's own lines, every other line kept as it stands.
// Nothing here touches a file: the store reads and saves the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rivek {

// A key of the file in its section: {"Sound", "VolumePercent"}.
struct ConfKey {
    std::string_view Section;
    std::string_view Name;
};

// One line of the file as it stands, and what it is: a section's header,
// a key and its value, or anything else (a comment, a blank line, bytes
// that are no INI), which is kept as it is.
struct ConfLine {
    std::string Text;     // without its '\n'
    std::string Section;  // the section it lies in (a header: its own)
    bool Header = false;
    std::string Key;      // empty unless a key's line
    std::string Value;    // the key's value, trimmed
};

// The file's bytes, line by line.
std::vector<ConfLine> ConfLines(std::string_view bytes);
// Whether the line is the key's.
bool Holds(const ConfLine& line, const ConfKey& key);

// A value as text, as QSettings reads it: a quoted value is the text in
// the quotes; an unquoted one with a comma is a list, which counts as
// unreadable. The last of several lines with the key counts.
std::optional<std::string> TextAt(const std::vector<ConfLine>& lines, const ConfKey& key);
// A whole number, limited to the range of std::int32_t; `fallback` when
// there is none or it does not read as one.
std::int32_t NumberAt(const std::vector<ConfLine>& lines, const ConfKey& key, std::int32_t fallback);
// A decimal number in the C locale ("-3", "0.25"; no exponent, no
// "nan"): otherwise `fallback`. Its range is the caller's to limit.
double DecimalAt(const std::vector<ConfLine>& lines, const ConfKey& key, double fallback);
// true/false or 1/0, in any case; otherwise `fallback`.
bool SwitchAt(const std::vector<ConfLine>& lines, const ConfKey& key, bool fallback);

// Bytes (an identity may hold a file's path, any bytes) as the file keeps
// them: percent-encoded but for letters, digits and - . _ ~ : /, so that
// no comma, quote or line end reaches the file.
std::string Encoded(const std::string& bytes);
// Encoded's bytes back; empty for no value.
std::string Decoded(const std::optional<std::string>& text);

// The file's lines with each key set to its value: the first line with the
// key takes the new value and any later ones go; a key the file lacks goes
// after the last line of its section, and a section the file lacks comes
// at the end. Every other line stays as it was, but for a key of
// `ownedSection` (if any) that `values` lacks, which goes.
std::string WithValues(std::string_view old, const std::vector<std::pair<ConfKey, std::string>>& values,
                       std::string_view ownedSection);

}  // namespace rivek
