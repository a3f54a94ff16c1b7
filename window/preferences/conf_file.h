// SPDX-License-Identifier: GPL-3.0-or-later
// rivek.conf's values as PreferencesStore reads and writes them by their
// keys, over the file's lines as settings/conf_file.h reads and writes
// them: numbers, decimals, switches and encoded bytes. Nothing here
// touches a file: the store reads and saves the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/conf_file.h"

namespace rivek {

// A key of the file in its section: {"Sound", "VolumePercent"}.
struct ConfKey {
    std::string_view Section;
    std::string_view Name;
};

// A value as text, as ConfFile::Text reads it (settings/conf_file.h).
std::optional<std::string> TextAt(const ConfFile& file, const ConfKey& key);
// A whole number, limited to the range of std::int32_t; `fallback` when
// there is none or it does not read as one.
std::int32_t NumberAt(const ConfFile& file, const ConfKey& key, std::int32_t fallback);
// true/false or 1/0, in any case; otherwise `fallback`.
bool SwitchAt(const ConfFile& file, const ConfKey& key, bool fallback);

// Bytes (an identity may hold a file's path, any bytes) as the file keeps
// them: percent-encoded but for letters, digits and - . _ ~ : /, so that
// no comma, quote or line end reaches the file.
std::string Encoded(const std::string& bytes);
// Encoded's bytes back; empty for no value.
std::string Decoded(const std::optional<std::string>& text);

// The file's text with each key set to its value, as ConfFile::WithValues
// writes it; a key of `ownedSection` (if any) that `values` lacks goes.
std::string WithValues(std::string_view old, const std::vector<std::pair<ConfKey, std::string>>& values,
                       std::string_view ownedSection);

}  // namespace rivek
