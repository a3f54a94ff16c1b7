// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool check: lines an answer up with a sent group and scores it with
// the same code as the window's Enter key, then shows the two result lines
// and the trial's counts, or everything as one JSON object.
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "checking/alignment.h"
#include "checking/trial_score.h"
#include "tools/json_output.h"
#include "tools/tool_common.h"

namespace rivek::tool {
namespace {

// Printed to standard output for --help or -h, and to standard error behind the message of each
// usage error.
constexpr std::string_view kCheckUsage =
    "Usage: rivek-tool check [--hex] [--json] SENT TYPED\n"
    "\n"
    "Checks the answer TYPED against the group SENT as Rivek scores a trial:\n"
    "prints the sent group, the correction (black correct, red wrong or extra,\n"
    "blue missing; colours only on a terminal) and the trial's counts.\n"
    "\n"
    "Options:\n"
    "  --hex    SENT and TYPED are code page 932 bytes as hex digit pairs\n"
    "           (default: UTF-8 text; full-width kana, hiragana and\n"
    "           letters count as their half-width twins, as typed into\n"
    "           Rivek's answer field)\n"
    "  --json   print one JSON object: the alignment's nodes, line 2 as\n"
    "           segments of hex bytes with their colours, and the counts\n"
    "  --help   show this help\n"
    "  --       end of options (for a text that starts with '-')\n";

// The colour names of the JSON segments. Right, and any value the switch does not name, fall
// through to "black".
std::string_view ColourName(SegmentKind kind) {
    switch (kind) {
        case SegmentKind::Wrong: return "red";
        case SegmentKind::Missing: return "blue";
        case SegmentKind::Right: break;
    }
    return "black";
}

// Bold in the colour; black is the terminal's own foreground, which stays
// readable on dark backgrounds too.
std::string_view AnsiStart(SegmentKind kind) {
    switch (kind) {
        case SegmentKind::Wrong: return "\x1b[1;31m";
        case SegmentKind::Missing: return "\x1b[1;34m";
        case SegmentKind::Right: break;
    }
    return "\x1b[1m";
}
// Sent after each segment, so a colour never carries into the next segment or the counts line.
constexpr std::string_view kAnsiReset = "\x1b[0m";

// Each segment gets its own start and reset. Its text passes through TerminalText whether or not
// colours are on.
void PrintSegment(std::string_view text, SegmentKind kind, bool ansi) {
    if (ansi) std::cout << AnsiStart(kind);
    std::cout << TerminalText(text);
    if (ansi) std::cout << kAnsiReset;
}

void PrintJson(const TrialScore& score) {
    const AnswerAlignment& alignment = score.Alignment;
    Json nodes = Json::array();
    // The path is read from index NodeCount - 1 down to 0, so the JSON lists that node first. Each
    // node is a two-element array of PathSent and PathTyped at that index.
    for (std::int32_t n = alignment.NodeCount - 1; n >= 0; --n) {
        const auto at = static_cast<std::size_t>(n);
        nodes.push_back({alignment.PathSent[at], alignment.PathTyped[at]});
    }
    Json segments = Json::array();
    for (const CorrectionSegment& segment : score.Correction) {
        segments.push_back({{"colour", ColourName(segment.Kind)}, {"hex", ToHex(segment.Text)}});
    }
    // The counts are widened to 64 bits before the penalty is formed, so 3 * wrong + missing is
    // taken in 64-bit arithmetic.
    const std::int64_t wrong = score.WrongCount;
    const std::int64_t missing = score.MissingCount;
    // A wrong character weighs three and a missing one weighs one, so 2 wrong and 1 missing give a
    // penalty of 7.
    const Json json = {{"nodes", nodes}, {"segments", segments}, {"wrong", wrong}, {"missing", missing},
                       {"penalty", 3 * wrong + missing}};
    std::cout << OneLine(json) << '\n';
}

// ParseArguments hands this status up as the variant's int, and RunCheck returns it unchanged.
int UsageError(std::string_view message) {
    PrintError("check", message);
    std::cerr << kCheckUsage;
    return kExitUsage;
}

// texts holds the arguments not taken as options, in the order given: SENT, then TYPED.
struct CheckArguments {
    bool hex = false;
    bool json = false;
    std::vector<std::string> texts;
};

// The options and the two texts; an exit status when the command ends here
// (help shown, or a usage error).
std::variant<CheckArguments, int> ParseArguments(const std::vector<std::string>& args) {
    CheckArguments parsed;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // An argument is an option only before "--", and only if it is longer than one character
        // and starts with '-', so a lone "-" is a text. Repeating --hex or --json changes nothing.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--hex") {
                parsed.hex = true;
            } else if (arg == "--json") {
                parsed.json = true;
            } else if (arg == "--help" || arg == "-h") {
                // Help ends parsing at once with kExitOk, so arguments after it are not checked.
                // An unknown option before it has already ended the command.
                std::cout << kCheckUsage;
                return kExitOk;
            } else if (arg == "--") {
                optionsEnded = true;
            } else {
                return UsageError("unknown option '" + arg + "'");
            }
            continue;
        }
        parsed.texts.push_back(arg);
    }
    // Checked after the whole loop, so options may stand before, between or after the texts.
    if (parsed.texts.size() != 2) return UsageError("needs two texts, SENT and TYPED");
    return parsed;
}

// The correction as the window shows it: line 1, then line 2 in colours,
// then the counts.
void PrintCorrection(const TrialScore& score) {
    // Colours are used only when standard output is a terminal. Output sent to a file or a pipe
    // gets plain text with no escape codes.
    const bool ansi = isatty(STDOUT_FILENO) == 1;
    PrintSegment(score.Alignment.SentDisplay, SegmentKind::Right, ansi);
    std::cout << '\n';
    for (const CorrectionSegment& segment : score.Correction) PrintSegment(segment.Text, segment.Kind, ansi);
    const std::int64_t wrong = score.WrongCount;
    const std::int64_t missing = score.MissingCount;
    std::cout << '\n'
              << "wrong " << wrong << ", missing " << missing << ", penalty " << 3 * wrong + missing << '\n';
}

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
    const std::variant<CheckArguments, int> parsed = ParseArguments(args);
    // An int means parsing has already ended the command, by help or by a usage error.
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const CheckArguments& arguments = std::get<CheckArguments>(parsed);

    // SENT is decoded before TYPED, so when both are bad only SENT ends the command. Either
    // failure exits with kExitUsage.
    const auto sent = TextArgument(arguments.texts[0], arguments.hex, "SENT");
    if (!sent) return kExitUsage;
    const auto typed = TextArgument(arguments.texts[1], arguments.hex, "TYPED");
    if (!typed) return kExitUsage;
    // Both sizes are checked before Score runs, and texts that are too long end with the usage
    // status and nothing on standard output.
    if (!AlignmentFits(sent->size(), typed->size())) {
        PrintError("check", "the texts are too long to align");
        return kExitUsage;
    }

    const TrialScore score = Score(*sent, *typed);
    // The JSON replaces the text output entirely; the two are never printed together.
    if (arguments.json) {
        PrintJson(score);
    } else {
        PrintCorrection(score);
    }
    return kExitOk;
}

}  // namespace rivek::tool
