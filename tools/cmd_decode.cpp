// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool decode: keyed Morse read back, from a list of durations or a
// sound file, by the same decoder (and tone detector) as Rivek's sending
// drills, and the fist's score.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "audio_file/sound_file_reader.h"
#include "decoding/decoder.h"
#include "decoding/fist_score.h"
#include "decoding/tone_detector.h"
#include "morse/signs.h"
#include "platform/upper_case.h"
#include "tone/wave_options.h"
#include "tools/json_output.h"
#include "tools/tool_common.h"

namespace rivek::tool {
namespace {

// The help text: printed to standard output by --help, and to standard error after a blank line
// with each usage error. The byte and sample-rate limits it names are the ones the code below
// checks.
constexpr std::string_view kDecodeUsage =
    "Usage: rivek-tool decode [--speed S] [--pitch F] [--kana] [--sent TEXT]\n"
    "                         [--json] FILE|-\n"
    "\n"
    "Reads keyed Morse from FILE ('-' for standard input) as Rivek reads a\n"
    "learner's sending, and prints the text on one line, prosigns by name\n"
    "(<AR>). FILE is, told apart by its contents:\n"
    "  - a list of durations in milliseconds, separated by white space: the\n"
    "    lead-in gap before the first key-down, then each key-down and the\n"
    "    gap after it, so that gaps stand at even positions (counted from 0)\n"
    "    and key-downs at odd ones: the shape rivek-tool timing prints, in\n"
    "    milliseconds instead of units;\n"
    "  - a sound file that libsndfile reads (WAV, FLAC, Ogg and others, any\n"
    "    sample rate from 4000 to 192000 Hz, any number of channels), in\n"
    "    which the keyed tone is found at its pitch.\n"
    "A list of durations is read up to 16 MiB, standard input up to 64 MiB.\n"
    "Bad input (a duration that is negative or no number, a key-down\n"
    "without the gap after it, an empty file, a file that is neither kind)\n"
    "is named on stderr with exit status 2.\n"
    "\n"
    "Options:\n"
    "  --speed S    the sender's speed to start from, in characters per\n"
    "               minute on the PARIS scale, 30 to 300 (default: read from\n"
    "               the first characters)\n"
    "  --pitch F    the tone's pitch in a sound file, in Hz, 100 to 5000\n"
    "               (default: found by itself between 300 and 1200 Hz)\n"
    "  --kana       read the kana code (Wabun) first\n"
    "  --sent TEXT  the text that should have been sent (UTF-8, prosigns as\n"
    "               <AR>): --json then names the characters mis-sent\n"
    "  --json       print one JSON object: the text and the fist's score\n"
    "  --help       show this help\n"
    "  --           end of options (for a FILE that starts with '-')\n";

// The most bytes read from standard input or another stream, and the
// largest list of durations: some 4 million durations.
constexpr std::size_t kMaxStreamBytes = std::size_t{64} << 20;
// Also the cap on a list taken from a stream: a stream may give up to kMaxStreamBytes, but text
// longer than this is refused as a list by ReadList.
constexpr std::size_t kMaxListBytes = std::size_t{16} << 20;

// What the command line asked for. speedParis and pitchHz stay 0 when not given and are handed on
// as 0 to the decoder and the tone detector. sent holds the expected text upper-cased with its
// prosigns read, and file is '-' for standard input.
struct DecodeArguments {
    double speedParis = 0;
    double pitchHz = 0;
    bool kana = false;
    std::optional<std::string> sent;
    bool json = false;
    std::string file;
};

// Names the problem and then shows the whole usage, with the same exit status as BadInput.
int UsageError(std::string_view message) {
    PrintError("decode", message);
    std::cerr << '\n' << kDecodeUsage;
    return kExitUsage;
}

// For input that is wrong, not a command line that is: the message alone, without the usage.
int BadInput(std::string_view message) {
    PrintError("decode", message);
    return kExitUsage;
}

// Returns either the parsed arguments or an exit status: kExitOk after --help, kExitUsage after an
// error. Options may stand before or after FILE, and a repeated option keeps its last value. After
// -- every word is an operand, even one starting with '-'.
std::variant<DecodeArguments, int> ParseArguments(const std::vector<std::string>& args) {
    DecodeArguments parsed;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone '-' is too short to be an option, so it comes through as the FILE that means
        // standard input. An empty word also lands here and is refused below.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kDecodeUsage;
            return kExitOk;
        } else if (arg == "--json") {
            parsed.json = true;
        } else if (arg == "--kana") {
            parsed.kana = true;
        } else if (arg == "--speed" || arg == "--pitch" || arg == "--sent") {
            // The value is the next word, whatever it is: '--speed --json' fails as a number
            // rather than setting --json.
            if (i + 1 >= args.size()) return UsageError(arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--sent") {
                auto text = TextArgument(value, false, "--sent");
                if (!text) return kExitUsage;
                // Upper-cased before ReadProsigns sees it, so a prosign typed in lower case, such
                // as '<ar>', reaches it as '<AR>'.
                UpperCaseInPlace(*text);
                parsed.sent = ReadProsigns(*text);
                continue;
            }
            // Speed and pitch share one check: the speed against the PARIS speed limits, the pitch
            // against the frequency limits. The message names the same bounds, and adds "(Hz)"
            // only for the pitch.
            const bool speed = arg == "--speed";
            const std::int64_t low = speed ? kMinSpeedParis : kMinFrequencyHz;
            const std::int64_t high = speed ? kMaxSpeedParis : kMaxFrequencyHz;
            const auto number = NumberInRange(value, low, high);
            if (!number) {
                return BadInput(arg + " must be a whole number from " + std::to_string(low) + " to " +
                                std::to_string(high) + (speed ? "" : " (Hz)") + ", not '" + value + "'");
            }
            (speed ? parsed.speedParis : parsed.pitchHz) = static_cast<double>(*number);
        } else {
            return UsageError("unknown option '" + arg + "'");
        }
    }
    // Exactly one FILE. None and two or more are both usage errors, each with its own message.
    if (operands.size() != 1) return UsageError(operands.empty() ? "needs a FILE" : "takes one FILE");
    parsed.file = operands[0];
    if (parsed.file.empty()) return UsageError("FILE is empty");
    return parsed;
}

// The durations of a list, or what is wrong with it.
std::variant<std::vector<double>, std::string> ParseDurations(std::string_view text) {
    // Splits on the six ASCII white-space characters and checks each token by hand before strtod.
    // So strtod never sees a sign other than a leading '-', nor an exponent, hex digits or 'inf'.
    std::vector<double> durations;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && isSpace(text[at])) ++at;
        if (at == text.size()) break;
        std::size_t end = at;
        while (end < text.size() && !isSpace(text[end])) ++end;
        const std::string_view token = text.substr(at, end - at);
        // The token is named by its index counted from 0, with the lead-in gap as duration 0. It
        // is cut to its first 40 bytes with '...' after it, so a bad 50-byte token shows only its
        // first 40.
        const std::string place = "duration " + std::to_string(durations.size()) + ", '" +
                                  TerminalText(token.substr(0, 40)) + (token.size() > 40 ? "...'" : "'");
        // Digits, with one decimal point among or after them.
        bool digits = false, point = false, number = true;
        // A leading '-' is skipped here and judged below. A token of only '-' or '.' has no digit
        // and fails as no number.
        for (std::size_t i = token[0] == '-' ? 1 : 0; i < token.size() && number; ++i) {
            if (token[i] >= '0' && token[i] <= '9') {
                digits = true;
            } else if (token[i] == '.' && !point) {
                point = true;
            } else {
                number = false;
            }
        }
        if (!number || !digits) return place + ", is not a number of milliseconds";
        // A minus is allowed only on a zero: '-0' and '-0.0' count as 0, while '-3' is refused as
        // negative.
        if (token[0] == '-') {
            if (std::strtod(std::string(token.substr(1)).c_str(), nullptr) != 0) return place + ", is negative";
            durations.push_back(0);
        } else {
            const double value = std::strtod(std::string(token).c_str(), nullptr);
            // Digits alone can still overflow a double: a token of some 400 digits reads as
            // infinity and is refused.
            if (!std::isfinite(value)) return place + ", is too large";
            durations.push_back(value);
        }
        at = end;
    }
    if (durations.empty()) return std::string("holds no durations");
    // A valid list is the lead-in followed by pairs of key-down and gap, so its count is odd. Five
    // durations are lead-in, down, gap, down, gap. Four leave the last key-down without its gap,
    // and the message counts them as 3 after the lead-in.
    if (durations.size() % 2 == 0) {
        return std::to_string(durations.size() - 1) +
               " durations after the lead-in gap, an odd count: the last key-down has no gap after it";
    }
    return durations;
}

// Whether the bytes can be a list of durations: text of printable ASCII and
// white space.
bool LooksLikeText(std::string_view bytes) {
    // Any byte of 0x7F or above, or a control byte other than the six white-space ones, makes the
    // bytes not text. So UTF-8 beyond ASCII fails here, while an empty input passes.
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x7F || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
                             byte != '\v')) {
            return false;
        }
    }
    return true;
}

// The file's bytes up to `limit` (+1, to tell when there are more), or the
// system's error number.
std::variant<std::string, int> ReadUpTo(int fd, std::size_t limit) {
    // Reads until the end, or until one byte past limit is held, never asking for more than limit
    // + 1 bytes in all. With a limit of 16 MiB, a longer file stops at 16 MiB + 1 bytes, which the
    // caller takes as too large.
    std::string bytes;
    char block[65536];
    while (bytes.size() <= limit) {
        const ssize_t got = ::read(fd, block, std::min(sizeof block, limit + 1 - bytes.size()));
        if (got < 0) {
            // A read cut short by a signal is retried; any other failure returns errno at once,
            // discarding what was read.
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

// What was read, and from what.
struct Decoded {
    // The characters in the order read, word gaps among them. format, sampleRateHz and pitchHz are
    // set only when fromSound; a list leaves them empty and 0.
    std::vector<DecodedCharacter> characters;
    bool fromSound = false;
    std::string format;
    std::int32_t sampleRateHz = 0;
    double pitchHz = 0;
};

// Hears the sound through the tone detector into a decoder.
std::variant<Decoded, int> ReadSound(SoundFileReader& reader, const DecodeArguments& arguments,
                                     const DecodingTable& table) {
    // The rate is checked before the decoder and detector are built: the same 4000 to 192000 Hz
    // the usage names.
    const std::int32_t rate = reader.SampleRateHz();
    if (rate < 4000 || rate > 192000) {
        return BadInput("'" + arguments.file + "' is sound at " + std::to_string(rate) +
                        " Hz: Rivek reads sound at 4000 to 192000 Hz");
    }
    Decoded decoded;
    decoded.fromSound = true;
    decoded.format = reader.FormatName();
    decoded.sampleRateHz = rate;
    // A speed or a pitch of 0 leaves the decoder and the detector to find it, as the usage's
    // defaults say.
    Decoder decoder(table, {arguments.speedParis});
    ToneDetector detector({rate, arguments.pitchHz}, decoder);
    std::vector<float> block(8192);
    // The decoder is drained after each block of 8192 values, so characters do not pile up in it.
    // The loop ends when Read gives 0, and Failed then tells a failure from the end.
    for (std::size_t n; (n = reader.Read(block)) > 0;) {
        detector.Feed(std::span<const float>(block).first(n));
        for (DecodedCharacter& character : decoder.Take()) decoded.characters.push_back(std::move(character));
    }
    if (reader.Failed()) {
        PrintError("decode", "cannot read '" + arguments.file + "': " +
                                 (reader.Error().LibraryText.empty() ? "the sound file library failed"
                                                                     : reader.Error().LibraryText));
        // A read failure is kExitFailure, not the usage status: the file was sound but could not
        // be read to its end. The message falls back to a general text when the library gives
        // none.
        return kExitFailure;
    }
    // The detector feeds the decoder, so it is finished first; only then is the decoder finished
    // and its last characters taken.
    detector.Finish();
    decoder.Finish();
    for (DecodedCharacter& character : decoder.Take()) decoded.characters.push_back(std::move(character));
    while (!decoded.characters.empty() && decoded.characters.back().IsWordGap()) decoded.characters.pop_back();
    decoded.pitchHz = detector.PitchHz();
    // A pitch of 0 after the whole sound means no tone was found. This is only printed: what was
    // read is still returned, and the tool exits with success.
    if (decoded.pitchHz == 0) {
        PrintError("decode", "no keyed tone found in '" + arguments.file + "' between 300 and 1200 Hz");
    }
    return decoded;
}

// Gets whatever the sound file library did not take, with the library's reason in libraryText,
// shown when the bytes are not text either. The text test comes before the size test, so a large
// binary file is called neither kind rather than too large.
std::variant<Decoded, int> ReadList(std::string_view bytes, const DecodeArguments& arguments,
                                    const DecodingTable& table, std::string_view libraryText) {
    if (!LooksLikeText(bytes)) {
        return BadInput("'" + arguments.file + "' is neither a sound file (" +
                        (libraryText.empty() ? std::string("not one the sound file library reads")
                                             : std::string(libraryText)) +
                        ") nor a list of durations");
    }
    if (bytes.size() > kMaxListBytes) {
        return BadInput("'" + arguments.file + "' is a list of more than 16 MiB");
    }
    auto durations = ParseDurations(bytes);
    if (const std::string* problem = std::get_if<std::string>(&durations)) {
        return BadInput("'" + arguments.file + "': " + *problem);
    }
    Decoded decoded;
    // The durations, in milliseconds, go to DecodeDurations with the same starting speed a sound
    // file would get. fromSound stays false.
    decoded.characters = DecodeDurations(std::get<std::vector<double>>(durations), table, {arguments.speedParis});
    return decoded;
}

std::variant<Decoded, int> Read(const DecodeArguments& arguments, const DecodingTable& table) {
    // Picks the way to read by what the descriptor is. A regular file is tried as sound straight
    // from the descriptor, then read whole as a list. Anything else (standard input, a pipe, a
    // device) is read into memory first, then tried as sound from those bytes, then as a list.
    const bool standardInput = arguments.file == "-";
    // Never waits to open: a FIFO with no writer reads as empty.
    const int fd = standardInput ? STDIN_FILENO : ::open(arguments.file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return BadInput("cannot read '" + arguments.file + "': " + std::strerror(errno));
    // Closes the file this function opened on every return below, and never closes standard input.
    struct Closer {
        int fd;
        bool own;
        ~Closer() {
            if (own) ::close(fd);
        }
    } closer{fd, !standardInput};
    // Back to blocking reads once open, so a read from a pipe waits for data instead of failing
    // with EAGAIN.
    if (!standardInput) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return BadInput("cannot read '" + arguments.file + "': " + std::strerror(errno));
    // A folder can be opened read-only, so it is refused by its mode instead.
    if (S_ISDIR(info.st_mode)) return BadInput("cannot read '" + arguments.file + "': is a folder");

    SoundFileReadError soundError;
    if (S_ISREG(info.st_mode)) {
        // A file is read as sound in blocks, never whole; as a list, whole.
        if (info.st_size == 0) return BadInput("'" + arguments.file + "' is empty");
        if (auto reader = SoundFileReader::OpenDescriptor(fd, soundError)) return ReadSound(*reader, arguments, table);
        // The sound file library may have read into the file, so it is rewound before being read
        // again as a list.
        if (::lseek(fd, 0, SEEK_SET) < 0) return BadInput("cannot read '" + arguments.file + "': " + std::strerror(errno));
    }
    // A regular file is read up to kMaxListBytes + 1 bytes and a stream up to kMaxStreamBytes + 1,
    // the extra byte showing that more followed.
    const auto bytes = ReadUpTo(fd, S_ISREG(info.st_mode) ? kMaxListBytes : kMaxStreamBytes);
    if (const int* error = std::get_if<int>(&bytes)) {
        return BadInput("cannot read '" + arguments.file + "': " + std::strerror(*error));
    }
    const std::string& content = std::get<std::string>(bytes);
    // A stream shows that it is empty only once read; a regular file was checked by its size
    // above.
    if (content.empty()) return BadInput("'" + arguments.file + "' is empty");
    if (!S_ISREG(info.st_mode)) {
        // Only a stream gets here with more than 64 MiB, since a regular file's read stopped at 16
        // MiB + 1.
        if (content.size() > kMaxStreamBytes) {
            return BadInput("'" + arguments.file + "' gives more than 64 MiB; give a sound file by its name");
        }
        // The span lends content's bytes to OpenBytes; content lives until Read returns, past
        // ReadSound.
        const std::span bytesRead(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
        if (auto reader = SoundFileReader::OpenBytes(bytesRead, soundError)) return ReadSound(*reader, arguments, table);
    }
    // soundError holds the library's reason from whichever open was tried, or stays empty when
    // none was.
    return ReadList(content, arguments, table, soundError.LibraryText);
}

Json Spread(const TimingSpread& spread) {
    auto rounded = [](double value) { return std::round(value * 1000) / 1000; };
    return {{"count", spread.Count}, {"meanUnits", rounded(spread.MeanUnits)}, {"rmsUnits", rounded(spread.RmsUnits)}};
}

// One JSON object on one line. With --sent, the fist is scored against the text that should have
// been sent. Each character then gains sent and right, and the object gains sent, right and
// misSent. The format, sample rate and pitch appear only for a sound file.
void PrintJson(const Decoded& decoded, const DecodeArguments& arguments) {
    const std::string text = TextOf(decoded.characters);
    const FistScore score =
        arguments.sent ? ScoreFist(decoded.characters, *arguments.sent) : ScoreFist(decoded.characters);
    Json json = {{"text", Cp932String(ShowProsigns(text))}, {"source", decoded.fromSound ? "sound" : "durations"}};
    if (decoded.fromSound) {
        json["format"] = decoded.format;
        json["sampleRateHz"] = decoded.sampleRateHz;
        json["pitchHz"] = OneDecimal(decoded.pitchHz);
    }
    json["speedCpm"] = OneDecimal(score.SpeedParis);
    // Words per minute on the PARIS scale are characters per minute over 5: 100 cpm gives 20 wpm.
    json["wpm"] = OneDecimal(score.SpeedParis / 5);
    // Two decimals: 3.146 gives 3.15.
    json["dashDotRatio"] = std::round(score.DashDotRatio * 100) / 100;
    json["dots"] = Spread(score.Dots);
    json["dashes"] = Spread(score.Dashes);
    json["elementGaps"] = Spread(score.ElementGaps);
    json["letterGaps"] = Spread(score.LetterGaps);
    json["wordGaps"] = Spread(score.WordGaps);
    Json characters = Json::array();
    for (const CharacterFist& character : score.Characters) {
        Json entry = {{"character", Cp932String(ShowProsigns(character.Character))},
                      {"keyed", character.Keyed},
                      {"rmsUnits", std::round(character.RmsUnits * 1000) / 1000}};
        if (arguments.sent) {
            entry["sent"] = character.Sent;
            entry["right"] = character.Right;
        }
        characters.push_back(entry);
    }
    json["characters"] = characters;
    if (arguments.sent) {
        json["sent"] = score.Sent;
        json["right"] = score.Right;
        Json misSent = Json::array();
        for (const MisSentCharacter& character : score.MisSent) {
            misSent.push_back({{"sent", Cp932String(ShowProsigns(character.Sent))},
                               {"readAs", Cp932String(ShowProsigns(character.ReadAs))},
                               {"times", character.Count}});
        }
        json["misSent"] = misSent;
    }
    std::cout << OneLine(json) << '\n';
}

}  // namespace

// Parses, picks the Latin or the kana decoding table, reads and prints. Any exit status from
// parsing or reading is returned as it is.
int RunDecode(const std::vector<std::string>& args) {
    const std::variant<DecodeArguments, int> parsed = ParseArguments(args);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const DecodeArguments& arguments = std::get<DecodeArguments>(parsed);

    const DecodingTable table = FullDecodingTable(arguments.kana ? CodeScript::Kana : CodeScript::Latin);
    const std::variant<Decoded, int> decoded = Read(arguments, table);
    if (const int* status = std::get_if<int>(&decoded)) return *status;
    if (arguments.json) {
        PrintJson(std::get<Decoded>(decoded), arguments);
    } else {
        // Without --json, only the text, prosigns by name, passed through TerminalText.
        std::cout << TerminalText(ShowProsigns(TextOf(std::get<Decoded>(decoded).characters))) << '\n';
    }
    return kExitOk;
}

}  // namespace rivek::tool
