// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill's options, each read by hand in one loop (see
// docs/developers.md for why no parser library).
#include "tools/drill_options.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "drill/spin_range.h"
#include "tone/band_conditions.h"
#include "tone/band_presets.h"
#include "tone/fist_settings.h"
#include "tone/wave_options.h"
#include "tools/row_options.h"
#include "tools/tool_common.h"

namespace rivek::tool {

// Writes the message, a blank line, then the whole help to standard error. BadInput gives the same
// exit status without the help.
int UsageError(std::string_view message) {
    PrintError(kDrillCommand, message);
    std::cerr << '\n' << DrillUsage();
    return kExitUsage;
}

int BadInput(std::string_view message) {
    PrintError(kDrillCommand, message);
    return kExitUsage;
}

namespace {

// Seconds with at most three decimals, as whole milliseconds within
// [0, highMs]: "2", "1.5", "0.125".
std::optional<std::int32_t> MillisecondsOf(std::string_view text, std::int32_t highMs) {
    // Splits at the first dot. "1.5" gives whole "1" and fraction "5". "1.2.3" fails because "2.3"
    // is not all digits, and "2." fails for its empty fraction.
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 3)) return std::nullopt;
    if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto seconds = NumberInRange(whole, 0, highMs / 1000);
    if (!seconds) return std::nullopt;
    std::int64_t ms = *seconds * 1000;
    std::int64_t scale = 100;
    for (const char digit : fraction) {
        // Each fraction digit weighs a tenth of the one before it: "0.125" gives 100 + 20 + 5 =
        // 125 ms.
        ms += (digit - '0') * scale;
        scale /= 10;
    }
    if (ms > highMs) return std::nullopt;
    return static_cast<std::int32_t>(ms);
}

// The options that take a whole number: their range and where they go.
struct NumberOption {
    std::string_view name;
    std::int64_t low;
    std::int64_t high;
    std::string_view unit;  // for the message, e.g. " (Hz)"
    // A captureless lambda converts to this plain function pointer, which lets the table below be
    // constexpr.
    void (*store)(DrillOptions&, std::int64_t);
};

// SetOption searches this table one entry at a time. Its names must not clash with those handled
// earlier in SetOption or TakesValue, or those branches would take the option first.
constexpr NumberOption kNumberOptions[] = {
    {"--groups", 1, kMaxGroups, "",
     [](DrillOptions& o, std::int64_t v) {
         o.audio.GroupCount = static_cast<std::int32_t>(v);
         // The flag records that the option was given, whatever value it held.
         o.groupsGiven = true;
     }},
    {"--length", RangeOf(Setting::GroupLength).Minimum, RangeOf(Setting::GroupLength).Maximum, "",
     [](DrillOptions& o, std::int64_t v) {
         o.audio.GroupLength = static_cast<std::int32_t>(v);
         o.lengthGiven = true;
     }},
    {"--seed", 0, UINT32_MAX, "", [](DrillOptions& o, std::int64_t v) { o.seed = static_cast<std::uint32_t>(v); }},
    {"--freq", kMinFrequencyHz, kMaxFrequencyHz, " (Hz)",
     [](DrillOptions& o, std::int64_t v) { o.audio.FrequencyHz = static_cast<std::int32_t>(v); }},
    {"--speed", kMinSpeedParis, kMaxSpeedParis, "",
     [](DrillOptions& o, std::int64_t v) { o.audio.SpeedParis = static_cast<std::int32_t>(v); }},
};

// The options of the sound's, the band's and the fist's rows
// (tone/wave_options.h, tone/band_conditions.h, tone/fist_settings.h): nullopt when `name` is none of them, else
// whether it was taken (an exit status when its value was refused).
std::optional<std::optional<int>> SetRowOption(std::string_view name, std::string_view value, DrillOptions& options) {
    std::optional<std::string> refused;
    if (const auto* sound = RowOfOption<WaveOptions>(name)) {
        refused = SetFromOption(*sound, value, options.audio.Tone);
    } else if (const auto* band = RowOfOption<BandConditions>(name)) {
        refused = SetFromOption(*band, value, options.audio.Tone.Band);
    } else if (const auto* fist = RowOfOption<FistSettings>(name)) {
        refused = SetFromOption(*fist, value, options.audio.Tone.Fist);
    } else {
        return std::nullopt;
    }
    return refused ? std::optional<int>(BadInput(*refused)) : std::nullopt;
}

// Whether a row's option takes a value (a switch takes none).
std::optional<bool> RowOptionTakesValue(std::string_view name) {
    // An option whose Argument text is empty is a switch and takes no value.
    if (const auto* sound = RowOfOption<WaveOptions>(name)) return !sound->Option.Argument.empty();
    if (const auto* band = RowOfOption<BandConditions>(name)) return !band->Option.Argument.empty();
    if (const auto* fist = RowOfOption<FistSettings>(name)) return !fist->Option.Argument.empty();
    return std::nullopt;
}

// Takes the value of an option that has one; an exit status on a bad value.
std::optional<int> SetOption(const std::string& name, const std::string& value, DrillOptions& options) {
    if (name == "--pool") {
        options.poolSource = value;
    } else if (name == "--chars") {
        options.chars = value;
    } else if (name == "--material") {
        // The material is parsed at once, and the raw text is kept for MakeMaterial's messages.
        options.material = MaterialId::FromText(value);
        options.materialGiven = value;
    } else if (name == "--format") {
        options.format = value;
    } else if (name == "--key") {
        options.keyPath = value;
    } else if (name == "--band") {
        // A preset replaces both the band and the fist settings whole. Row options given before
        // --band are lost; those given after it override the preset.
        const BandPreset* preset = FindBandPreset(value);
        if (!preset) return BadInput("no band conditions named '" + value + "'; they are " + BandPresetNamesText());
        options.audio.Tone.Band = preset->Conditions;
        options.audio.Tone.Fist = preset->Fist;
    } else if (name == "--pause") {
        const auto ms = MillisecondsOf(value, kMaxPracticePauseMs);
        if (!ms) {
            return BadInput("--pause must be seconds from 0 to " + SecondsText(kMaxPracticePauseMs) +
                            " with at most three decimals, not '" + value + "'");
        }
        options.audio.PauseMs = *ms;
    } else if (const auto taken = SetRowOption(name, value, options)) {
        return *taken;
    } else {
        for (const NumberOption& option : kNumberOptions) {
            if (option.name != name) continue;
            const auto number = NumberInRange(value, option.low, option.high);
            if (!number) {
                return BadInput(name + " must be a whole number from " + std::to_string(option.low) + " to " +
                                std::to_string(option.high) + std::string(option.unit) + ", not '" + value + "'");
            }
            option.store(options, *number);
            return std::nullopt;
        }
        return UsageError("unknown option '" + name + "'");
    }
    return std::nullopt;
}

// The parser calls this before it takes the next argument as a value. This way an unknown option
// is refused before it can swallow the argument after it.
bool TakesValue(std::string_view name) {
    static constexpr std::string_view kText[] = {"--pool", "--chars", "--material", "--format",
                                                 "--key",  "--pause", "--band"};
    return std::find(std::begin(kText), std::end(kText), name) != std::end(kText) ||
           RowOptionTakesValue(name).value_or(false) ||
           std::any_of(std::begin(kNumberOptions), std::end(kNumberOptions),
                       [name](const NumberOption& option) { return option.name == name; });
}

}  // namespace

std::optional<int> ParseDrillOptions(const std::vector<std::string>& args, DrillOptions& options) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An argument becomes an operand after "--", when it is "-" alone or empty, or when it
        // does not start with '-'.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << DrillUsage();
            // Returns at once, so any options after --help are never read.
            return kExitOk;
        } else if (arg == "--abbreviated") {
            options.audio.AbbreviatedNumerals = true;
        } else if (arg == "--extended-signs") {
            options.audio.ExtendedSigns = true;
        } else if (arg == "--international-brackets") {
            options.audio.InternationalBrackets = true;
        } else if (arg == "--speak") {
            // Leaves SpokenThenRepeated as it is: "--speak-repeat --speak" still repeats.
            if (options.audio.Spoken == SpokenAnswers::Off) options.audio.Spoken = SpokenAnswers::Spoken;
        } else if (arg == "--speak-repeat") {
            options.audio.Spoken = SpokenAnswers::SpokenThenRepeated;
        } else if (arg == "--hex") {
            options.hex = true;
        } else if (RowOptionTakesValue(arg) == false) {
            SetRowOption(arg, {}, options);
        } else if (arg == "--clean") {
            options.audio.Tone.Band = BandConditions{};
            options.audio.Tone.Fist = FistSettings{};
        } else {
            // --name VALUE or --name=VALUE.
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            if (!TakesValue(name)) return UsageError("unknown option '" + arg + "'");
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken even when it starts with '-', so "--chars -5" sends
                // "-5".
                value = args[++i];
            } else {
                return UsageError(name + " needs a value");
            }
            if (const auto status = SetOption(name, value, options)) return status;
        }
    }
    return std::nullopt;
}

}  // namespace rivek::tool
