// SPDX-License-Identifier: GPL-3.0-or-later
// The data files of the kinds of material (word lists, abbreviations, QSO
// phrases, kana words): material/data/NAME in the source, installed as
// <prefix>/share/rivek/material/NAME beside <prefix>/bin (the build tree
// has the same layout), found from the running program as the example
// character sets are (drill/example_sets.h).
//
// A data file is UTF-8 text, one entry a line, LF or CR LF; a line that
// starts with '#' is a comment. An entry may carry a note after a tab
// (what an abbreviation means), which the draw passes over.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rivek {

// The largest data file read; the shipped ones are a few kilobytes.
inline constexpr std::size_t kMaterialDataReadLimit = 1024 * 1024;

// <folder of the running program>/../share/rivek/material; empty when the
// program's folder is unknown.
std::string MaterialDataFolder();

// The entries of a data file, in order: each line without its note, its
// line end and the spaces around it; comments and blank lines left out.
// nullopt when the file is not a readable regular file of at most `limit`
// bytes.
std::optional<std::vector<std::string>> ReadDataEntries(const std::string& path,
                                                        std::size_t limit = kMaterialDataReadLimit);

// A line of data text without its note, its line end and the spaces
// around it; empty for a comment.
std::string_view DataEntryOf(std::string_view line);

}  // namespace rivek
