// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool timing and rivek-tool wave: the timing list and the WAV image
// of a text, made by the same encoder and builder as the window's trials.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drill/spin_range.h"
#include "morse/code_table.h"
#include "morse/timing.h"
#include "platform/files.h"
#include "platform/shift_jis.h"
#include "platform/upper_case.h"
#include "tone/wave_builder.h"
#include "tools/file_messages.h"
#include "tools/tool_common.h"

namespace rivek::tool {
namespace {

// Printed whole on standard output for --help, and after the error message on standard error when
// RunTiming or ParseOptions reports a usage error.
constexpr std::string_view kTimingUsage =
    "Usage: rivek-tool timing [--abbreviated] [--hex] TEXT\n"
    "\n"
    "Prints the Morse timing list of TEXT as Rivek sends it: the gap and tone\n"
    "lengths in units, separated by spaces, from the 3-unit lead-in gap to the\n"
    "gap after the last character. Gaps stand at even positions (counted from\n"
    "0), tones at odd ones; a dot lasts 1 unit, a dash 3. Characters without a\n"
    "Morse pattern are passed over and named on stderr.\n"
    "\n"
    "Options:\n"
    "  --abbreviated  the digits 0 1 2 3 7 8 9 in their abbreviated form\n"
    "  --hex          TEXT is code page 932 bytes as hex digit pairs\n"
    "                 (default: UTF-8 text; full-width kana, hiragana and\n"
    "                 letters count as their half-width twins)\n"
    "  --help         show this help\n"
    "  --             end of options (for a text that starts with '-')\n";

// Shown the same two ways for the wave command; the frequency and speed limits written here are
// checked by ParseOptions against kMinFrequencyHz, kMaxFrequencyHz, kMinSpeedParis and
// kMaxSpeedParis.
constexpr std::string_view kWaveUsage =
    "Usage: rivek-tool wave [--freq F] [--speed S] [--abbreviated] [--hex] TEXT FILE\n"
    "\n"
    "Writes to FILE the WAV image that Rivek sounds for TEXT: 16-bit mono PCM\n"
    "at 11025 samples per second, a sine tone with no ramps. Letters a-z count\n"
    "as A-Z; characters without a Morse pattern are passed over and named on\n"
    "stderr.\n"
    "\n"
    "FILE is replaced only once the whole image is written: when writing\n"
    "fails, a FILE that was there stays as it was (through a symbolic link,\n"
    "the link's target). A device or a FIFO is written directly, and '-'\n"
    "writes to standard output.\n"
    "\n"
    "Options:\n"
    "  --freq F       tone frequency in Hz, 100 to 5000 (default 800)\n"
    "  --speed S      speed in characters per minute on the PARIS scale,\n"
    "                 30 to 300 (default 100)\n"
    "  --abbreviated  the digits 0 1 2 3 7 8 9 in their abbreviated form\n"
    "  --hex          TEXT is code page 932 bytes as hex digit pairs\n"
    "                 (default: UTF-8 text; full-width kana, hiragana and\n"
    "                 letters count as their half-width twins)\n"
    "  --help         show this help\n"
    "  --             end of options (for a text that starts with '-')\n";

// Both defaults are the Initial values of the Frequency and Speed setting ranges, so a change to
// those ranges also changes what --freq and --speed default to here.
constexpr std::int32_t kDefaultFrequencyHz = RangeOf(Setting::Frequency).Initial;
constexpr std::int32_t kDefaultSpeedParis = RangeOf(Setting::Speed).Initial;

// Filled by ParseOptions; operands keep their command-line order even when options sit between
// them, and only RunWave reads frequencyHz and speedParis.
struct Options {
    bool abbreviated = false;
    bool hex = false;
    std::int32_t frequencyHz = kDefaultFrequencyHz;
    std::int32_t speedParis = kDefaultSpeedParis;
    std::vector<std::string> operands;
};

// Prints the message, a blank line and the whole usage to standard error, and returns kExitUsage
// so a caller can return its result directly.
int UsageError(std::string_view command, std::string_view usage, std::string_view message) {
    PrintError(command, message);
    std::cerr << '\n' << usage;
    return kExitUsage;
}

// Parses the options of both commands; `withTone` admits --freq and --speed.
// Returns an exit status when the command ends here (help or a usage error).
std::optional<int> ParseOptions(const std::vector<std::string>& args, std::string_view command,
                                std::string_view usage, bool withTone, Options& options) {
    // Set by "--"; from then on every argument is an operand, even one that begins with '-'.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than two characters and so is an operand, which lets "-" name
        // standard output as FILE; "-x" and the like fall through to the option checks.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return kExitOk;
        } else if (arg == "--abbreviated") {
            options.abbreviated = true;
        } else if (arg == "--hex") {
            options.hex = true;
        } else if (withTone && (arg.starts_with("--freq") || arg.starts_with("--speed"))) {
            const bool isFrequency = arg.starts_with("--freq");
            const std::string_view name = isFrequency ? "--freq" : "--speed";
            std::string_view value;
            if (arg.size() > name.size() && arg[name.size()] == '=') {
                value = std::string_view(arg).substr(name.size() + 1);
            } else if (arg.size() != name.size()) {
                return UsageError(command, usage, "unknown option '" + arg + "'");
            } else if (i + 1 < args.size()) {
                // Takes the next argument whatever it looks like, so in "--speed --hex" the text
                // "--hex" is read as the speed and rejected as a number.
                value = args[++i];
            } else {
                return UsageError(command, usage, std::string(name) + " needs a value");
            }
            const std::int32_t low = isFrequency ? kMinFrequencyHz : kMinSpeedParis;
            const std::int32_t high = isFrequency ? kMaxFrequencyHz : kMaxSpeedParis;
            // No result means the value was not accepted within low..high, e.g. "--freq 50"
            // against a low of 100.
            const auto number = NumberInRange(value, low, high);
            if (!number) {
                PrintError(command, std::string(name) + " must be a whole number from " + std::to_string(low) +
                                        " to " + std::to_string(high) + (isFrequency ? " (Hz)" : "") + ", not '" +
                                        std::string(value) + "'");
                // This error gives only the message, without the usage text that UsageError adds.
                return kExitUsage;
            }
            (isFrequency ? options.frequencyHz : options.speedParis) = static_cast<std::int32_t>(*number);
        } else {
            return UsageError(command, usage, "unknown option '" + arg + "'");
        }
    }
    // No status means the command goes on; the number of operands is checked by each Run function.
    return std::nullopt;
}

// A character for a message: 'X' (hex bytes), or only the hex bytes when
// it has no printable form.
std::string Describe(std::string_view character) {
    // Each byte becomes its own hex pair, and the pairs are joined by a space, so a double-byte
    // character shows two pairs.
    std::string hex;
    for (std::size_t i = 0; i < character.size(); ++i) {
        if (i != 0) hex += ' ';
        hex += ToHex(character.substr(i, 1));
    }
    // The character is never empty here, because ReportPassedOver passes only slices of one or two
    // bytes.
    const auto first = static_cast<unsigned char>(character.front());
    const std::string utf8 = Cp932ToUtf8(character);
    // Control bytes, DEL and anything whose conversion contains U+FFFD (EF BF BD in UTF-8) are
    // shown only by their hex bytes.
    if (first < 0x20 || first == 0x7F || utf8.find("\xEF\xBF\xBD") != std::string::npos) return "(" + hex + ")";
    return "'" + utf8 + "' (" + hex + ")";
}

// The encoder looks up byte by byte, as the window does. Names on stderr
// the characters it passes over, and the double-byte characters of which a
// byte does sound (a trail byte may be a Latin letter).
void ReportPassedOver(std::string_view command, const CodeTable& table, std::string_view text) {
    // passedOver gathers every skipped character into one comma-separated stderr line; notes gives
    // each trail byte that still sounds its own line after that one.
    std::string passedOver;
    std::vector<std::string> notes;
    auto add = [&passedOver](const std::string& item) { passedOver += (passedOver.empty() ? "" : ", ") + item; };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lead byte in the last position has no trail byte, so it is taken alone as a single
        // byte.
        const std::size_t length = IsShiftJisLeadByte(byte) && i + 1 < text.size() ? 2 : 1;
        const std::string_view character = text.substr(i, length);
        i += length;
        if (length == 1) {
            // A table entry of 0 means the byte has no Morse pattern.
            if (table[byte] == 0) add(Describe(character));
            continue;
        }
        const auto trail = static_cast<unsigned char>(character[1]);
        // For a double-byte character only the trail byte is looked up. When it has a pattern, the
        // lead byte is named as passed over, and a note says the trail byte sounds as the
        // single-byte character with that value.
        if (table[trail] == 0) {
            add(Describe(character));
        } else {
            add("byte " + ToHex(character.substr(0, 1)) + " of " + Describe(character));
            notes.push_back("byte " + ToHex(character.substr(1, 1)) + " of the double-byte character " +
                            Describe(character) + " is sent as " + Describe(character.substr(1, 1)));
        }
    }
    if (!passedOver.empty()) PrintError(command, "passed over, no Morse pattern: " + passedOver);
    for (const std::string& note : notes) PrintError(command, note);
}

// The text argument in code page 932 and its timing list, or an exit status.
struct Encoded {
    // list is empty exactly when encoding stopped, and exitStatus then holds the status to return.
    std::optional<TimingList> list;
    int exitStatus = kExitOk;
};

Encoded EncodeText(std::string_view command, const Options& options, const std::string& argument) {
    // A failed conversion of the argument returns kExitUsage without printing anything here.
    auto text = TextArgument(argument, options.hex, "TEXT");
    if (!text) return {std::nullopt, kExitUsage};
    // The window sends its groups upper-cased (the character pool is).
    UpperCaseInPlace(*text);
    CodeTable table;
    // The table is reset before the numeral mode is applied, so each text starts from the same
    // base table and only --abbreviated changes the digits.
    ResetCodeTable(table);
    SetNumeralMode(table, options.abbreviated);
    // The report runs on the upper-cased text, so characters are named in the form that is looked
    // up.
    ReportPassedOver(command, table, *text);
    Encoded encoded{TimingList{}, kExitOk};
    // StartTiming opens the list before BuildTiming appends the text's elements.
    StartTiming(*encoded.list);
    try {
        BuildTiming(*encoded.list, table, *text);
    } catch (const std::length_error&) {
        PrintError(command, "TEXT is too long for one timing list");
        return {std::nullopt, kExitUsage};
    }
    return encoded;
}

// Writes the image to `path` as platform/files.h's OutputFile does: a
// regular file (or a link's target) is replaced only once the whole image
// is in place, so a failure leaves the old file as it was; a device, a FIFO
// or "-" (standard output) takes the bytes directly. Nothing that was there
// before is ever removed.
bool WriteFile(const std::string& path, const WaveStream& image, std::string& error) {
    FileError failure;
    std::optional<OutputFile> out = OutputFile::Open(path, failure);
    // Writes the image's bytes in one call. errno is read right after a failure, before any other
    // call can change it, and resetting out drops the file without committing it.
    if (out && !out->Write(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()))) {
        failure = {FileProblem::System, errno};
        out.reset();
    }
    // Commit can fail too and fill in failure; when Open failed, failure already holds its cause.
    if (out && out->Commit(failure)) return true;
    error = FileErrorText(failure);
    return false;
}

}  // namespace

int RunTiming(const std::vector<std::string>& args) {
    Options options;
    if (const auto status = ParseOptions(args, "timing", kTimingUsage, false, options)) return *status;
    // More than one operand usually means a text with spaces that was not quoted, and the message
    // says so.
    if (options.operands.size() != 1) {
        return UsageError("timing", kTimingUsage,
                          options.operands.empty() ? "needs a TEXT" : "takes one TEXT (quote a text with spaces)");
    }
    const Encoded encoded = EncodeText("timing", options, options.operands[0]);
    if (!encoded.list) return encoded.exitStatus;

    std::string line;
    // The durations are joined by single spaces on one line that ends with a newline.
    for (const std::int16_t length : encoded.list->Durations()) {
        if (!line.empty()) line += ' ';
        line += std::to_string(length);
    }
    std::cout << line << '\n';
    return kExitOk;
}

int RunWave(const std::vector<std::string>& args) {
    Options options;
    if (const auto status = ParseOptions(args, "wave", kWaveUsage, true, options)) return *status;
    // Fewer than two operands and more than two get different messages, the second hinting at an
    // unquoted text with spaces.
    if (options.operands.size() != 2) {
        return UsageError("wave", kWaveUsage,
                          options.operands.size() < 2 ? "needs a TEXT and a FILE"
                                                      : "takes one TEXT and one FILE (quote a text with spaces)");
    }
    const std::string& path = options.operands[1];
    // An empty FILE is rejected before any encoding, so no passed-over report is printed for it.
    if (path.empty()) return UsageError("wave", kWaveUsage, "FILE is empty");
    // Encoding and its stderr report come before any file is opened, so a bad TEXT leaves FILE
    // untouched.
    const Encoded encoded = EncodeText("wave", options, options.operands[0]);
    if (!encoded.list) return encoded.exitStatus;

    WaveStream image;
    try {
        BuildWave(image, encoded.list->Durations(), options.frequencyHz, options.speedParis);
    } catch (const std::length_error&) {
        // The unit length is recomputed from the same frequency and speed, so the message shows
        // the samples per unit that BuildWave used.
        const UnitLength unit = ComputeUnitLength(options.frequencyHz, options.speedParis);
        PrintError("wave", "TEXT is too long for one WAV image: " + std::to_string(encoded.list->TotalUnits()) +
                               " units of " + std::to_string(unit.SamplesPerUnit) + " samples, at most " +
                               std::to_string(kMaxWaveSamples) + " samples in all");
        return kExitUsage;
    }

    std::string error;
    // A write failure exits with kExitFailure, which is kept apart from kExitUsage, the status for
    // bad arguments or a text that is too long.
    if (!WriteFile(path, image, error)) {
        PrintError("wave", "cannot write '" + path + "': " + error);
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace rivek::tool
