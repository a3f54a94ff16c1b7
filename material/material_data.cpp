// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/material_data.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/program_folder.h"

namespace rivek {

std::string MaterialDataFolder() {
    const std::string program = ProgramFolder();
    // Without a program folder the result is empty rather than a path relative to the working
    // folder.
    return program.empty() ? std::string() : program + "/../share/rivek/material";
}

std::string_view DataEntryOf(std::string_view line) {
    // The comment test comes before trimming, so " #x" is the entry "#x".
    if (line.starts_with('#')) return {};
    // The note is cut at the first tab before the ends are trimmed: "TNX\tthanks\r" gives "TNX".
    line = line.substr(0, line.find('\t'));
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

std::optional<std::vector<std::string>> ReadDataEntries(const std::string& path, std::size_t limit) {
    const std::optional<std::string> content = ReadWholeFile(path.c_str(), limit);
    if (!content) return std::nullopt;
    std::vector<std::string> entries;
    const std::string_view text = *content;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without '\n' gets npos from find, which min turns into the text's end.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view entry = DataEntryOf(text.substr(at, end - at));
        if (!entry.empty()) entries.emplace_back(entry);
        // Past the last '\n', at moves beyond the text and the loop ends.
        at = end + 1;
    }
    return entries;
}

}  // namespace rivek
