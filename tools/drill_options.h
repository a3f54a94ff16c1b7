// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill's command line: the options as read, their help with the
// ranges and defaults they really take, and the two ways a bad one ends the
// command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drill/practice_audio.h"
#include "history/material_id.h"

namespace rivek::tool {

inline constexpr std::string_view kDrillCommand = "drill";

// The most groups one command writes.
inline constexpr std::int32_t kMaxGroups = 100'000;

struct DrillOptions {
    PracticeAudioSettings audio;
    std::optional<std::string> poolSource;  // --pool
    std::optional<std::string> chars;       // --chars
    std::optional<MaterialId> material;     // --material, read where it is given
    std::string materialGiven;              // --material as given, for messages
    bool lengthGiven = false;               // --length
    bool groupsGiven = false;               // --groups
    bool hex = false;
    std::optional<std::uint32_t> seed;
    std::optional<std::string> format;
    std::optional<std::string> keyPath;
    std::vector<std::string> operands;
};

// Reads `args` into `options`. Returns an exit status when the command
// ends here: the help printed, or a usage error named.
std::optional<int> ParseDrillOptions(const std::vector<std::string>& args, DrillOptions& options);

// The help (--help), printed whole.
std::string DrillUsage();

// Prints `message` and the help on standard error: the exit status of a
// usage error.
int UsageError(std::string_view message);
// Prints `message` alone: the exit status of a value the command refuses.
int BadInput(std::string_view message);

// "2", "1.5": whole milliseconds as seconds, for the help and messages.
std::string SecondsText(std::int32_t ms);
// The band presets' keys, joined by ", ".
std::string BandPresetNamesText();
// The forms of --material for a message, each kind's (its ToolForm less
// the part in brackets) and rivek-tool's own ladder: "groups, words, ...,
// text:FILE, ..., ladder".
std::string MaterialNamesText();

}  // namespace rivek::tool
