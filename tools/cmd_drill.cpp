// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill: practice audio to take along, drawn and sounded as the
// drill sends its groups, written as a sound file with its answer key.
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "audio_file/practice_files.h"
#include "audio_file/sound_file_writer.h"
#include "drill/drill_files.h"
#include "drill/example_sets.h"
#include "drill/practice_audio.h"
#include "drill/spin_range.h"
#include "material/callsigns.h"
#include "material/material_data.h"
#include "material/material_kinds.h"
#include "material/random_groups.h"
#include "material/single_characters.h"
#include "material/text_file.h"
#include "morse/code_table.h"
#include "morse/signs.h"
#include "platform/files.h"
#include "platform/job.h"
#include "platform/random_source.h"
#include "platform/shift_jis.h"
#include "platform/upper_case.h"
#include "speech/espeak_speech.h"
#include "tone/band_presets.h"
#include "tone/wave_builder.h"
#include "tools/file_messages.h"
#include "tools/ladder_road.h"
#include "tools/tool_common.h"

namespace rivek::tool {
namespace {

constexpr std::string_view kCommand = "drill";

constexpr std::int32_t kMaxGroups = 100'000;

// "2", "1.5": whole milliseconds as seconds.
std::string SecondsText(std::int32_t ms) {
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += "." + fraction;
    }
    return text;
}

// An option's line of the help: `words` after `head` (the option, padded
// to the descriptions' column), broken at spaces into lines of at most 80
// columns, the later ones indented to that column. For a text built from
// names, whose length the source does not show.
std::string WrappedOption(std::string_view head, std::string_view words) {
    constexpr std::size_t kWidth = 80;
    const std::string indent(head.size(), ' ');
    std::string text(head);
    std::size_t lineStart = 0;
    bool lineEmpty = true;
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        const std::string_view word = words.substr(0, end);
        words.remove_prefix(std::min(end + 1, words.size()));
        if (word.empty()) continue;
        if (!lineEmpty && text.size() - lineStart + 1 + word.size() > kWidth) {
            text += '\n';
            lineStart = text.size();
            text += indent;
            lineEmpty = true;
        }
        if (!lineEmpty) text += ' ';
        text += word;
        lineEmpty = false;
    }
    return text + '\n';
}

// The presets' keys, for the usage.
std::string BandPresetNamesText() {
    std::string names;
    for (const BandPreset& preset : BandPresets()) names += (names.empty() ? "" : ", ") + std::string(preset.Key);
    return names;
}

// The help, with the ranges and defaults the options really take.

std::string DrillUsage() {
    const PracticeAudioSettings defaults;
    const auto range = [](std::int64_t low, std::int64_t high) {
        return std::to_string(low) + " to " + std::to_string(high);
    };
    const SpinRange length = RangeOf(Setting::GroupLength);
    const SpinRange frequency = RangeOf(Setting::Frequency);
    const SpinRange speed = RangeOf(Setting::Speed);
    return "Usage: rivek-tool drill [OPTIONS] OUT\n"
           "\n"
           "Writes practice audio to OUT: groups of characters drawn as Rivek's drill\n"
           "draws them, each sounding as Rivek sends it, with a pause between groups;\n"
           "and the answer key, the groups numbered one a line, as a text file beside\n"
           "it. OUT's extension picks the format: .wav, .flac, .ogg (Ogg Vorbis) or\n"
           ".mp3. OUT '-' is standard output (give --format).\n"
           "\n"
           "The characters (default: the first line of Rivek.dat in the current\n"
           "folder, as Rivek reads it, or A to Z without it):\n"
           "  --pool FILE    a character-set file, read as Rivek reads Rivek.dat\n"
           "  --pool SET     an example set by name: koch-01 ... koch-38, digits,\n"
           "                 signs, kana, mixed\n"
           "  --chars TEXT   the characters of TEXT (repeats count more often)\n"
           "  --hex          TEXT is code page 932 bytes as hex digit pairs\n"
           "\n"
           "Material (default: random groups of the characters):\n"
           "  --material M   what each group is made of:\n"
           "                 groups         random groups of the characters above\n"
           "                 words[:LIST]   common English words, LIST 100 (default),\n"
           "                                500 or 1000; words:abbreviations, the\n"
           "                                abbreviations and Q-codes of CW contacts\n"
           "                 callsigns[:portable]\n"
           "                                calls from " + std::string(kMasterScpPath) + "\n"
           "                                (made up when it is absent); :portable\n"
           "                                adds /P, /QRP, /MM, /M and prefixes, and\n"
           "                                turns on --extended-signs for the /\n"
           "                 qso[:STYLE]    overs of made-up contacts, STYLE ragchew\n"
           "                                (default) or contest, ',cut' after it for\n"
           "                                cut numbers (5NN, T for 0)\n"
           "                 text:FILE      the sentences of a text file (UTF-8 or\n"
           "                                Shift_JIS), in order\n"
           "                 wabun[:words|phrases]\n"
           "                                Japanese words or phrases in the kana code\n"
           "                 single         Single Characters, the drill of instant\n"
           "                                recognition: one character of those above\n"
           "                                a group, each followed by the pause to type\n"
           "                                it in (--pause; --length does not apply)\n"
           "                 ladder[:STEP]  the Callsign Ladder for the road: 50 calls\n"
           "                                (--groups), one a group, the first at\n"
           "                                --speed, each STEP (1 to 50, default 10)\n"
           "                                faster up to 300, as if each were copied\n"
           "                                right; the key gives each call's speed and\n"
           "                                points (--pool, --chars, --length do not\n"
           "                                apply)\n"
           "                 Beside groups, --pool or --chars is a Koch lesson: words\n"
           "                 and calls keep to its characters when enough of them do.\n"
           "\n"
           "Groups:\n"
           "  --groups N     how many groups, " + range(1, kMaxGroups) + " (default " +
           std::to_string(defaults.GroupCount) + ")\n"
           "  --length L     characters a group, " + range(length.Minimum, length.Maximum) + " (default " +
           std::to_string(defaults.GroupLength) + "); for\n"
           "                 any material but groups, the words, calls, phrases or\n"
           "                 sentences a group\n"
           "  --seed N       " + range(0, UINT32_MAX) + ": the same seed gives the same groups, the\n"
           "                 ones a drill started with that seed sends, sounding alike\n"
           "                 on the air (default: the\n"
           "                 time of day, as Rivek seeds a drill)\n"
           "\n"
           "Sound:\n"
           "  --freq F       tone frequency in Hz, " + range(frequency.Minimum, frequency.Maximum) + " (default " +
           std::to_string(defaults.FrequencyHz) + ")\n"
           "  --speed S      character speed in characters per minute on the PARIS\n"
           "                 scale, " + range(speed.Minimum, speed.Maximum) + " (default " +
           std::to_string(defaults.SpeedParis) + ")\n"
           "  --effective E  Farnsworth: overall speed, " + std::to_string(kMinSpeedParis) +
           " to S; the characters keep\n"
           "                 speed S and the gaps between them grow (default S)\n"
           "  --rise MS      rise and fall time of each tone in ms, " + range(0, kMaxRiseTimeMs) + "; 5 keys\n"
           "                 without clicks (default " + std::to_string(defaults.Tone.RiseTimeMs) +
           ", Rivek's sound)\n"
           "  --pause SEC    silence between groups in seconds, " + range(0, kMaxPracticePauseMs / 1000) +
           ", at most\n"
           "                 three decimals (default " + SecondsText(defaults.PauseMs) + ")\n"
           "  --abbreviated  the digits 0 1 2 3 7 8 9 in their abbreviated form\n"
           "  --speak        after each group and the pause, the group spoken by\n"
           "                 espeak-ng: Latin in English, kana in Japanese\n"
           "  --speak-repeat as --speak, and the group sounds again half a second\n"
           "                 after its speech\n"
           "\n"
           "Signs beyond Rivek's table (off by default):\n"
           "  --extended-signs\n"
           "                 also / = + - \" : ; @ ! and the prosigns AR SK BT KN BK SN,\n"
           "                 written <AR> and so on in --chars and in the key\n"
           "  --international-brackets\n"
           "                 ( and ) as -.--. and -.--.-, not in the kana code's forms\n"
           "\n"
           "On the air (all off by default; a seed gives the same sound):\n"
           + WrappedOption("  --band NAME    ", "conditions ready-made: " + BandPresetNamesText() +
                                                       "; the options below change them") +
           "  --snr DB       noise, at this signal-to-noise ratio in 500 Hz whatever\n"
           "                 the filter, -10 to 30 dB\n"
           "  --bandwidth HZ the receiver's filter, 250, 500 or 2400 Hz (default 500)\n"
           "  --qsb RATE     fading, 0.05 to 2 fades a second\n"
           "  --qsb-depth DB how deep the fades go, 3 to 30 dB (default 20)\n"
           "  --flutter RATE fast fading of polar paths, 5 to 30 fades a second\n"
           "  --qrn LEVEL    static crashes, " + range(0, kMaxStaticLevel) + ": 0 is none, higher is stormier\n"
           "  --qrm N        other stations near the pitch, 0 to 3\n"
           "  --jitter PCT   spread of each element's length, 0 to 30 % of a dot\n"
           "  --weight RATIO dash length over dot length, 2.5 to 4.5 (default 3)\n"
           "  --bug          dots and the gaps after them exact, as a bug sends\n"
           "  --clean        the band off again, after --band\n"
           "\n"
           "Output:\n"
           "  --format NAME  wav, flac, ogg or mp3, whatever OUT's extension\n"
           "  --key FILE     the answer key (default: OUT with the extension .txt;\n"
           "                 none for OUT '-' unless given); '-' is standard output\n"
           "  --help         show this help\n"
           "\n"
           "A file is written whole or not at all: it takes the place of an older\n"
           "file of that name only once complete.\n";
}

struct DrillOptions {
    PracticeAudioSettings audio;
    std::optional<std::string> poolSource;  // --pool
    std::optional<std::string> chars;       // --chars
    std::optional<std::string> material;    // --material
    bool lengthGiven = false;               // --length
    bool groupsGiven = false;               // --groups
    bool hex = false;
    std::optional<std::uint32_t> seed;
    std::optional<std::int32_t> effectiveSpeed;
    std::optional<std::string> format;
    std::optional<std::string> keyPath;
    std::vector<std::string> operands;
};

int UsageError(std::string_view message) {
    PrintError(kCommand, message);
    std::cerr << '\n' << DrillUsage();
    return kExitUsage;
}

int BadInput(std::string_view message) {
    PrintError(kCommand, message);
    return kExitUsage;
}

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

// Returns an exit status when the command ends here (help or a usage error).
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

// The names of the example sets, for a message.
std::string ExampleSetNamesText(const std::string& folder) {
    const std::vector<std::string> names = ExampleSetNames(folder);
    // A numbered series shows as its first and last: koch-01 ... koch-38.
    auto series = [](const std::string& name) {
        const std::size_t dash = name.rfind('-');
        const bool numbered = dash != std::string::npos && dash + 1 < name.size() &&
                              std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
        return numbered ? name.substr(0, dash) : std::string{};
    };
    std::string list;
    for (std::size_t i = 0; i < names.size();) {
        std::size_t last = i;
        const std::string stem = series(names[i]);
        while (!stem.empty() && last + 1 < names.size() && series(names[last + 1]) == stem) ++last;
        list += (list.empty() ? "" : ", ") + names[i];
        if (last > i) list += (last > i + 1 ? " ... " : ", ") + names[last];
        i = last + 1;
    }
    return list;
}

bool IsSetName(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool IsRegularFile(const std::string& path) {
    const int fd = OpenRegularFileForReading(path.c_str());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The characters of --chars: upper-cased, the bytes with a Morse code kept
// in order with repeats, at most as many as the drill's pool holds. A
// double-byte character is passed over whole. Names what it passes over.
void FillPoolFromText(CharPool& pool, const CodeTable& table, std::string text, bool prosigns) {
    if (prosigns) text = ReadProsigns(text);
    UpperCaseInPlace(text);
    std::string passedOver;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool doubleByte = IsShiftJisLeadByte(byte) && i + 1 < text.size();
        if (doubleByte || table[byte] == 0) {
            const std::string character = text.substr(i, doubleByte ? 2 : 1);
            passedOver += (passedOver.empty() ? "'" : ", '") + Cp932ToUtf8(character) + "'";
            i += doubleByte ? 1 : 0;
            continue;
        }
        if (pool.PoolLength < kCharPoolCapacity) pool.CharPool[static_cast<std::size_t>(pool.PoolLength++)] = byte;
    }
    if (!passedOver.empty()) PrintError(kCommand, "passed over, no Morse code: " + passedOver);
}

// Fills the pool from the options; an exit status on bad input.
std::optional<int> LoadPool(const DrillOptions& options, const CodeTable& table, CharPool& pool) {
    if (options.chars && options.poolSource) return UsageError("give either --pool or --chars, not both");
    if (options.chars) {
        const auto text = TextArgument(*options.chars, options.hex, "--chars");
        if (!text) return kExitUsage;
        FillPoolFromText(pool, table, *text, options.audio.ExtendedSigns);
        if (pool.PoolLength == 0) return BadInput("--chars has no character with a Morse code");
        return std::nullopt;
    }
    if (options.hex) return UsageError("--hex applies to --chars only");

    std::string path = kCharSetFileName;
    std::string what = "'" + path + "' in the current folder";
    if (options.poolSource) {
        const std::string& source = *options.poolSource;
        const std::string folder = ExampleSetsFolder();
        if (source.find('/') == std::string::npos && !IsRegularFile(source) && IsSetName(source)) {
            path = folder + "/" + source + ".dat";
            what = "the set '" + source + "'";
            if (!IsRegularFile(path)) {
                const std::string names = ExampleSetNamesText(folder);
                return BadInput("no character set named '" + source + "' and no such file" +
                                (names.empty() ? std::string(" (the example sets are not installed)")
                                               : "; the sets are " + names));
            }
        } else {
            path = source;
            what = "'" + source + "'";
            if (!IsRegularFile(path)) return BadInput("cannot read the character set " + what + ": not a readable file");
        }
        LoadCharPool(pool, table, path.c_str());
    } else {
        LoadCharPool(pool, table);
        if (!IsRegularFile(path)) what = "A to Z";
    }
    if (pool.PoolLength == 0) {
        return BadInput("the first line of " + what + " has no character with a Morse code");
    }
    return std::nullopt;
}

// What --material names, for a message.
constexpr std::string_view kMaterialNames = "groups, words, callsigns, qso, text:FILE, wabun, single, ladder";

// The material of --material (random groups of the characters without
// it): made from Rivek's kinds, the data files read from beside the
// program. For any material but groups, --pool or --chars is the Koch
// lesson that the draw keeps to. An exit status on bad input.
std::variant<std::unique_ptr<Material>, int> MakeMaterial(DrillOptions& options, const CodeTable& table) {
    const MaterialId id = MaterialId::FromText(options.material.value_or(std::string(kRandomGroupsKind)));
    if (id.Kind == kRandomGroupsKind) {
        if (!id.Choice.empty()) return UsageError("give the characters of groups with --pool or --chars");
        CharPool pool;
        if (const auto status = LoadPool(options, table, pool)) return *status;
        return std::unique_ptr<Material>(std::make_unique<RandomGroups>(PoolEntries(pool)));
    }
    if (id.Kind == kSingleCharactersKind) {
        // The characters come from the pool, as random groups draw theirs,
        // one a group; the learner types each in the pause after it.
        if (!id.Choice.empty()) return UsageError("give the characters of single with --pool or --chars");
        if (options.lengthGiven) return UsageError("--length does not apply to single: it sends one character a group");
        CharPool pool;
        if (const auto status = LoadPool(options, table, pool)) return *status;
        options.audio.GroupLength = 1;
        return std::unique_ptr<Material>(std::make_unique<SingleCharacters>(PoolEntries(pool)));
    }
    const MaterialKinds kinds = RivekMaterialKinds();
    if (kinds.Find(id.Kind) == nullptr) {
        return BadInput("unknown material '" + *options.material + "'; the materials are " +
                        std::string(kMaterialNames));
    }
    if (options.poolSource || options.chars) {
        CharPool pool;
        if (const auto status = LoadPool(options, table, pool)) return *status;
        options.audio.Lesson = std::string(PoolEntries(pool));
    } else if (options.hex) {
        return UsageError("--hex applies to --chars only");
    }
    MaterialMade made = kinds.Make(id);
    if (made.Problem != MaterialProblem::None) return BadInput(MaterialRefusalText(id, made));
    return std::move(made.Made);
}

std::string DefaultKeyPath(const std::string& out) {
    const std::size_t slash = out.rfind('/');
    const std::size_t dot = out.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? out.substr(0, dot) : out) + ".txt";
}

// SIGINT, SIGTERM and SIGHUP while the files are written: blocked in this
// thread and in the job's, which starts after this and inherits the mask,
// and read from a signalfd by the thread that waits for the job, which
// then asks the job to stop. SIGPIPE (a reader of standard output gone) is
// noted on the thread that wrote, whose write then fails. Undone when it
// goes.
volatile std::sig_atomic_t gPipeSignal = 0;

extern "C" void NotePipeSignal(int signal) { gPipeSignal = signal; }

class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, signal);
        ::pthread_sigmask(SIG_BLOCK, &set_, &previousMask_);
        fd_ = ::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
        struct sigaction pipe {};
        pipe.sa_handler = NotePipeSignal;
        sigemptyset(&pipe.sa_mask);
        ::sigaction(SIGPIPE, &pipe, &previousPipe_);
    }
    ~StopSignals() {
        if (fd_ >= 0) ::close(fd_);
        ::sigaction(SIGPIPE, &previousPipe_, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int Descriptor() const { return fd_; }
    // The stop signal that came, or 0.
    int Take() const {
        signalfd_siginfo info{};
        if (::read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return 0;
        return static_cast<int>(info.ssi_signo);
    }

private:
    sigset_t set_{};
    sigset_t previousMask_{};
    struct sigaction previousPipe_ {};
    int fd_ = -1;
};

// Ends the tool by `signal`, as it would have ended without the handling
// above.
[[noreturn]] void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::_Exit(kExitFailure);  // not reached: the signal ends the process
}

// Shows the share written, on a terminal only.
class ProgressLine {
public:
    explicit ProgressLine(std::string label) : label_(std::move(label)), shown_(::isatty(STDERR_FILENO) == 1) {}
    void Show(const JobProgress& progress) {
        if (!shown_ || progress.Total <= 0) return;
        const auto percent = static_cast<int>(progress.Share(100));
        if (percent == lastPercent_) return;
        lastPercent_ = percent;
        std::cerr << "\rrivek-tool drill: " << label_ << ' ' << percent << " %" << std::flush;
    }
    ~ProgressLine() {
        if (shown_ && lastPercent_ >= 0) std::cerr << '\n';
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    std::string label_;
    bool shown_;
    int lastPercent_ = -1;
};

// What the command line asks to be written, checked.
struct DrillRequest {
    std::string out;
    SoundFileFormat format = SoundFileFormat::Wav;
    std::optional<std::string> keyPath;  // none: no key
};

// The output, its format (from --format or OUT's extension) and the key's
// path; the effective speed goes into the audio settings. An exit status
// on a usage error.
std::variant<DrillRequest, int> CheckRequest(DrillOptions& options) {
    if (options.operands.size() != 1) {
        return UsageError(options.operands.empty() ? "needs an output file OUT" : "takes one output file OUT");
    }
    DrillRequest request;
    request.out = options.operands[0];
    const std::string& out = request.out;
    if (out.empty()) return UsageError("OUT is empty");
    if (options.effectiveSpeed) {
        if (*options.effectiveSpeed > options.audio.SpeedParis) {
            return BadInput("--effective (" + std::to_string(*options.effectiveSpeed) + ") must not be above --speed (" +
                            std::to_string(options.audio.SpeedParis) + ")");
        }
        options.audio.Tone.EffectiveSpeedParis = *options.effectiveSpeed;
    }

    std::optional<SoundFileFormat> format;
    if (options.format) {
        format = SoundFileFormatNamed(*options.format);
        if (!format) return BadInput("unknown format '" + *options.format + "'; the formats are wav, flac, ogg, mp3");
    } else if (out == "-") {
        return BadInput("give --format (wav, flac, ogg or mp3) to write to standard output");
    } else {
        format = SoundFileFormatOfPath(out);
        if (!format) {
            return BadInput("cannot tell the format of '" + out +
                            "' from its extension; name it .wav, .flac, .ogg or .mp3, or give --format");
        }
    }
    if (!SoundFileFormatAvailable(*format)) {
        return BadInput("the sound file library here does not write " + std::string(SoundFileFormatTitle(*format)));
    }
    request.format = *format;

    request.keyPath = options.keyPath;
    if (!request.keyPath && out != "-") request.keyPath = DefaultKeyPath(out);
    if (request.keyPath && request.keyPath->empty()) return UsageError("--key is empty");
    // The same file by name, or through links ("./out.wav", "sub/../out.wav",
    // a key that links to OUT): the second would replace the first.
    if (request.keyPath && SameOutputFile(*request.keyPath, out)) {
        return BadInput("the answer key and the audio cannot both go to '" + out + "'" +
                        (*request.keyPath == out ? std::string() : ": '" + *request.keyPath + "' is that file"));
    }
    return request;
}

// How often the progress line is brought up to date [ms].
constexpr int kProgressIntervalMs = 100;
// How long a stopped job may take to end before the signal ends the tool
// all the same: a write to a pipe whose reader holds still cannot be
// broken off [ms]. Nothing of a new file is left then but on a file system
// without unnamed files.
constexpr int kStopGraceMs = 2000;

// Runs `body` as a job on a thread of its own while this thread shows its
// progress after `label` and waits for a stop signal, which asks the job
// to stop; once it has ended, and left nothing behind, the tool ends by
// that signal. Returns when the job has ended of itself, or an exit status
// when the signals cannot be watched.
std::optional<int> RunShowingProgress(const std::string& label, const std::function<void(const JobControl&)>& body) {
    const StopSignals signals;  // before the job's thread starts
    const int ended = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signals.Descriptor() < 0 || ended < 0) {
        PrintError(kCommand, std::string("cannot watch for signals: ") + std::strerror(errno));
        if (ended >= 0) ::close(ended);
        return kExitFailure;
    }
    int stopSignal = 0;
    {
        BackgroundJob job;
        job.Start(body, [ended] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t told = ::write(ended, &one, sizeof one);
        });
        ProgressLine progress(label);
        auto deadline = std::chrono::steady_clock::time_point::max();
        while (!job.Ended()) {
            pollfd wait[] = {{ended, POLLIN, 0}, {signals.Descriptor(), POLLIN, 0}};
            ::poll(wait, 2, kProgressIntervalMs);
            progress.Show(job.Latest());
            if (const int signal = signals.Take(); signal != 0 && stopSignal == 0) {
                stopSignal = signal;
                job.RequestStop();
                deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMs);
            }
            if (std::chrono::steady_clock::now() > deadline) EndBySignal(stopSignal);
        }
        job.Join();
    }
    ::close(ended);
    if (stopSignal != 0) EndBySignal(stopSignal);
    if (gPipeSignal != 0) EndBySignal(SIGPIPE);
    return std::nullopt;
}

// Why the groups could not be spoken.
int SpeechFailed(const SpeechError& error) {
    std::string why;
    switch (error.problem()) {
    case SpeechProblem::NoSynthesizer:
        why = "espeak-ng does not start: its data (Debian's espeak-ng-data) is missing or damaged";
        break;
    case SpeechProblem::NoVoice:
        why = "espeak-ng has no " +
              (error.voice() == "ja" ? std::string("Japanese") : error.voice() == "en" ? "English" : error.voice()) +
              " voice; Debian's espeak-ng-data holds it";
        break;
    case SpeechProblem::Failed: why = "espeak-ng failed on a group"; break;
    }
    PrintError(kCommand, "cannot speak the groups: " + why);
    return kExitFailure;
}

// Speaks each group once to learn the audio's length (SpeakPracticePlan),
// with progress; a stop signal ends the tool.
std::optional<int> SpeakGroups(PracticePlan& plan) {
    std::optional<SpeechError> failed;
    std::shared_ptr<PracticeSpeech> speech;
    try {
        speech = std::make_shared<EspeakSpeech>();
    } catch (const SpeechError& error) {
        return SpeechFailed(error);
    }
    if (const auto status = RunShowingProgress("speaking the groups", [&](const JobControl& control) {
            try {
                SpeakPracticePlan(plan, speech, control);
            } catch (const SpeechError& error) {
                failed = error;
            }
        })) {
        return status;
    }
    if (failed) return SpeechFailed(*failed);
    return std::nullopt;
}

// Writes the audio and the key, each whole or not at all (WritePracticeFiles,
// as a job, RunShowingProgress).
int WriteFiles(const PracticePlan& plan, const DrillRequest& request) {
    const PracticeFilesRequest files{request.out, request.format, request.keyPath.value_or(""), false};
    PracticeFilesResult result;
    std::optional<SpeechError> failed;
    if (const auto status = RunShowingProgress("writing " + request.out, [&](const JobControl& control) {
            // A speech that fails now leaves no file behind, as any failure.
            try {
                result = WritePracticeFiles(plan, files, control);
            } catch (const SpeechError& error) {
                failed = error;
            }
        })) {
        return *status;
    }
    if (failed) return SpeechFailed(*failed);

    if (result.Outcome == PracticeFilesOutcome::Written) return kExitOk;
    const bool key = request.keyPath && result.FailedPath == *request.keyPath && result.FailedPath != request.out;
    PrintError(kCommand, (key ? "cannot write the answer key '" : "cannot write '") + result.FailedPath +
                             "': " + SoundFileErrorText(result.Error));
    return result.BeforeWriting ? kExitUsage : kExitFailure;
}

// Speaks the groups when asked, then writes the files, each checked first.
int WritePlan(PracticePlan& plan, const DrillOptions& options, const DrillRequest& request) {
    if (options.audio.Spoken != SpokenAnswers::Off) {
        if (const auto status = SpeakGroups(plan)) return *status;
    }
    const std::int64_t limit = MaxSoundFileSamples(request.format);
    if (plan.TotalSamples > limit) {
        return BadInput("the audio would last " + DurationText(plan.TotalSamples) + ", more than a " +
                        std::string(SoundFileFormatTitle(request.format)) + " file holds (" + DurationText(limit) +
                        "); write fewer groups or another format");
    }
    if (request.out == "-" && ::isatty(STDOUT_FILENO) == 1) {
        return BadInput("standard output is a terminal; redirect it to a file or a program");
    }
    return WriteFiles(plan, request);
}

}  // namespace

int RunDrill(const std::vector<std::string>& args) {
    DrillOptions options;
    if (const auto status = ParseDrillOptions(args, options)) return *status;
    const std::variant<DrillRequest, int> checked = CheckRequest(options);
    if (const int* status = std::get_if<int>(&checked)) return *status;
    const DrillRequest& request = std::get<DrillRequest>(checked);
    if (options.material && IsLadderMaterial(*options.material)) {
        if (options.poolSource || options.chars || options.lengthGiven) {
            return UsageError("--pool, --chars and --length do not apply to the ladder");
        }
        std::variant<PracticePlan, int> planned = PlanLadderForTheRoad(
            *options.material, options.audio,
            options.groupsGiven ? std::optional(options.audio.GroupCount) : std::nullopt,
            options.seed.value_or(MillisecondsSinceMidnightUtc()));
        if (const int* status = std::get_if<int>(&planned)) return *status;
        return WritePlan(std::get<PracticePlan>(planned), options, request);
    }

    // An option of the material that sends the extended signs brings them
    // along, as the window switches them on with it.
    if (options.material) {
        const MaterialId id = MaterialId::FromText(*options.material);
        const MaterialKinds kinds = RivekMaterialKinds();
        if (const MaterialKind* kind = kinds.Find(id.Kind)) {
            for (const MaterialOption* option : PickedOptions(*kind, id.Choice)) {
                if (option->NeedsExtendedSigns) options.audio.ExtendedSigns = true;
            }
        }
    }
    // The table the character set is filtered by: the signs asked for too.
    CodeTable table;
    ResetCodeTable(table);
    SetExtendedSigns(table, options.audio.ExtendedSigns);
    SetInternationalBrackets(table, options.audio.InternationalBrackets);
    std::variant<std::unique_ptr<Material>, int> made = MakeMaterial(options, table);
    if (const int* status = std::get_if<int>(&made)) return *status;
    Material& material = *std::get<std::unique_ptr<Material>>(made);
    // The audio or the key would take the place of the text read.
    if (material.Id().Kind == kTextKind) {
        for (const std::string* path : {&request.out, request.keyPath ? &*request.keyPath : nullptr}) {
            if (path != nullptr && SameOutputFile(*path, material.Id().Choice)) {
                return BadInput("'" + *path + "' is the text the material reads; write to another file" +
                                (path == &request.out ? std::string() : " (--key)"));
            }
        }
    }

    const std::uint32_t seed = options.seed.value_or(MillisecondsSinceMidnightUtc());
    RandomSource random(seed);
    options.audio.SoundSeed = seed;
    PracticePlan plan;
    try {
        plan = PlanPracticeAudio(material, random, options.audio);
    } catch (const std::length_error&) {
        return BadInput("a group would be too long to sound: more than " + DurationText(kMaxWaveSamples) +
                        " in one group; send fewer items a group or a faster speed");
    }
    if (const std::string leftOut = LeftOutText(material.LeftOut()); !leftOut.empty()) PrintError(kCommand, leftOut);
    if (std::any_of(plan.Groups.begin(), plan.Groups.end(), [](const std::string& g) { return g.empty(); })) {
        return BadInput("the material '" + options.material.value_or("") + "' has nothing to send" +
                        (options.audio.ExtendedSigns ? "" : " without --extended-signs"));
    }
    return WritePlan(plan, options, request);
}

}  // namespace rivek::tool
