// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill's options, each read by hand in one loop (see
// docs/developers.md for why no parser library).
#include "tools/drill_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "drill/spin_range.h"
#include "tone/band_conditions.h"
#include "tone/band_presets.h"
#include "tone/wave_options.h"
#include "tools/tool_common.h"

namespace rivek::tool {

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
    void (*store)(DrillOptions&, std::int64_t);
};

constexpr NumberOption kNumberOptions[] = {
    {"--groups", 1, kMaxGroups, "",
     [](DrillOptions& o, std::int64_t v) {
         o.audio.GroupCount = static_cast<std::int32_t>(v);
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
    {"--effective", kMinSpeedParis, kMaxSpeedParis, "",
     [](DrillOptions& o, std::int64_t v) { o.effectiveSpeed = static_cast<std::int32_t>(v); }},
    {"--rise", 0, kMaxRiseTimeMs, " (ms)",
     [](DrillOptions& o, std::int64_t v) { o.audio.Tone.RiseTimeMs = static_cast<std::int32_t>(v); }},
    {"--qrn", 0, kMaxStaticLevel, "",
     [](DrillOptions& o, std::int64_t v) { o.audio.Tone.Band.StaticLevel = static_cast<std::int32_t>(v); }},
    {"--qrm", 0, kMaxOtherStations, "",
     [](DrillOptions& o, std::int64_t v) { o.audio.Tone.Band.OtherStations = static_cast<std::int32_t>(v); }},
};

// A decimal number, "-3", "0.25", "+12.5": an optional sign, digits, and
// at most one point with digits after it; nothing else (no exponent, no
// "nan").
std::optional<double> DecimalInRange(std::string_view text, double low, double high) {
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    const std::size_t dot = digits.find('.');
    const std::string_view whole = digits.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : digits.substr(dot + 1);
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 6 || !allDigits(whole) || fraction.size() > 6 || !allDigits(fraction) ||
        (dot != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    const std::string_view number = text[0] == '+' ? text.substr(1) : text;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// The band's options that take a decimal number.
struct DecimalOption {
    std::string_view name;
    double low;
    double high;
    std::string_view unit;
    void (*store)(BandConditions&, double);
};

const DecimalOption kDecimalOptions[] = {
    {"--snr", kMinSnrDb, kMaxSnrDb, " (dB)", [](BandConditions& b, double v) {
         b.Noise = true;
         b.SnrDb = v;
     }},
    {"--qsb", kMinQsbRateHz, kMaxQsbRateHz, " (fades a second)", [](BandConditions& b, double v) { b.QsbRateHz = v; }},
    {"--qsb-depth", kMinFadingDepthDb, kMaxFadingDepthDb, " (dB)",
     [](BandConditions& b, double v) { b.FadingDepthDb = v; }},
    {"--flutter", kMinFlutterHz, kMaxFlutterHz, " (fades a second)",
     [](BandConditions& b, double v) { b.FlutterHz = v; }},
    {"--jitter", 0, kMaxJitterPercent, " (% of a dot)", [](BandConditions& b, double v) { b.JitterPercent = v; }},
    {"--weight", kMinDashWeight, kMaxDashWeight, "", [](BandConditions& b, double v) { b.DashWeight = v; }},
};

std::string DecimalText(double value) {
    std::string text = std::to_string(value);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// Takes the value of an option that has one; an exit status on a bad value.
std::optional<int> SetOption(const std::string& name, const std::string& value, DrillOptions& options) {
    if (name == "--pool") {
        options.poolSource = value;
    } else if (name == "--chars") {
        options.chars = value;
    } else if (name == "--material") {
        options.material = value;
    } else if (name == "--format") {
        options.format = value;
    } else if (name == "--key") {
        options.keyPath = value;
    } else if (name == "--band") {
        const BandPreset* preset = FindBandPreset(value);
        if (!preset) return BadInput("no band conditions named '" + value + "'; they are " + BandPresetNamesText());
        options.audio.Tone.Band = preset->Conditions;
    } else if (name == "--bandwidth") {
        const auto number = NumberInRange(value, 0, 100000);
        if (!number || std::find(kReceiverBandwidthsHz.begin(), kReceiverBandwidthsHz.end(), *number) ==
                           kReceiverBandwidthsHz.end()) {
            return BadInput("--bandwidth must be 250, 500 or 2400 (Hz), not '" + value + "'");
        }
        options.audio.Tone.Band.BandwidthHz = static_cast<std::int32_t>(*number);
    } else if (name == "--pause") {
        const auto ms = MillisecondsOf(value, kMaxPracticePauseMs);
        if (!ms) {
            return BadInput("--pause must be seconds from 0 to " + SecondsText(kMaxPracticePauseMs) +
                            " with at most three decimals, not '" + value + "'");
        }
        options.audio.PauseMs = *ms;
    } else {
        for (const DecimalOption& option : kDecimalOptions) {
            if (option.name != name) continue;
            const auto number = DecimalInRange(value, option.low, option.high);
            if (!number) {
                return BadInput(name + " must be a number from " + DecimalText(option.low) + " to " +
                                DecimalText(option.high) + std::string(option.unit) + ", not '" + value + "'");
            }
            option.store(options.audio.Tone.Band, *number);
            return std::nullopt;
        }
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

bool TakesValue(std::string_view name) {
    static constexpr std::string_view kText[] = {"--pool",   "--chars", "--material", "--format",
                                                 "--key",    "--pause", "--band",     "--bandwidth"};
    return std::find(std::begin(kText), std::end(kText), name) != std::end(kText) ||
           std::any_of(std::begin(kDecimalOptions), std::end(kDecimalOptions),
                       [name](const DecimalOption& option) { return option.name == name; }) ||
           std::any_of(std::begin(kNumberOptions), std::end(kNumberOptions),
                       [name](const NumberOption& option) { return option.name == name; });
}

}  // namespace

std::optional<int> ParseDrillOptions(const std::vector<std::string>& args, DrillOptions& options) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << DrillUsage();
            return kExitOk;
        } else if (arg == "--abbreviated") {
            options.audio.AbbreviatedNumerals = true;
        } else if (arg == "--extended-signs") {
            options.audio.ExtendedSigns = true;
        } else if (arg == "--international-brackets") {
            options.audio.InternationalBrackets = true;
        } else if (arg == "--speak") {
            if (options.audio.Spoken == SpokenAnswers::Off) options.audio.Spoken = SpokenAnswers::Spoken;
        } else if (arg == "--speak-repeat") {
            options.audio.Spoken = SpokenAnswers::SpokenThenRepeated;
        } else if (arg == "--hex") {
            options.hex = true;
        } else if (arg == "--bug") {
            options.audio.Tone.Band.Bug = true;
        } else if (arg == "--clean") {
            options.audio.Tone.Band = BandConditions{};
        } else {
            // --name VALUE or --name=VALUE.
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            if (!TakesValue(name)) return UsageError("unknown option '" + arg + "'");
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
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
