// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool check-log: a pile-up run's Cabrillo log checked against the
// run's key, as the window checks it at the end of the run
// (contest/log_check.h): each contact marked, the counts, the score, the
// characters broken in the calls.
//
// The key is a Cabrillo file too, the callers' logs (contest/cabrillo.h),
// not a shape of its own: a sponsor checks each log against the others',
// and a key in the others' shape is read by the one reader, and by any
// program that reads Cabrillo.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "contest/cabrillo.h"
#include "contest/log_check.h"
#include "platform/shift_jis.h"
#include "tools/json_output.h"
#include "tools/tool_common.h"

namespace rivek::tool {
namespace {

constexpr std::string_view kCommand = "check-log";

constexpr std::string_view kCheckLogUsage =
    "Usage: rivek-tool check-log [--json] LOG KEY\n"
    "\n"
    "Checks LOG, the Cabrillo file of a pile-up run in Rivek, against KEY, the\n"
    "run's key saved with it, as Rivek checks a run at its end: each contact of\n"
    "the log is marked\n"
    "  good             the caller logged it, and its call and exchange are right\n"
    "  busted call      no caller had the call; the one with a call like it is named\n"
    "  busted exchange  the call is right, the exchange logged is not the one sent\n"
    "  not in log       the caller logged no such contact, or no caller had a call\n"
    "                   like it\n"
    "  duplicate        the call was logged before\n"
    "and the score is the good contacts less one for each busted call, busted\n"
    "exchange and contact not in the log; duplicates count nothing. The\n"
    "characters broken in the calls follow, most often first.\n"
    "\n"
    "KEY is itself a Cabrillo file: the logs of the stations that called, as a\n"
    "contest's sponsor checks a log against the others'.\n"
    "\n"
    "Options:\n"
    "  --json   print one JSON object: the contacts with their marks, the counts,\n"
    "           the score and the characters broken\n"
    "  --help   show this help\n"
    "  --       end of options (for a file name that starts with '-')\n";

// Prints the message under the command's name, then the usage, and returns kExitUsage; it is for
// mistakes in the arguments, while BadInput serves the files.
int UsageError(std::string_view message) {
    PrintError(kCommand, message);
    std::cerr << kCheckLogUsage;
    return kExitUsage;
}

// The same exit status as UsageError, but without the usage text, because here the arguments were
// right and a file or its contents were not.
int BadInput(std::string_view message) {
    PrintError(kCommand, message);
    return kExitUsage;
}

// The files in the order given, LOG first and KEY second, holding only the arguments not taken as
// options.
struct CheckLogArguments {
    bool json = false;
    std::vector<std::string> files;
};

// The usage text goes to standard output for --help or -h, and to standard error behind the
// message of each usage error.
std::variant<CheckLogArguments, int> ParseArguments(const std::vector<std::string>& args) {
    CheckLogArguments parsed;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // An argument is an option only before "--", and only if it is longer than one character
        // and starts with '-', so a lone "-" is kept as a file name.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--json") {
                parsed.json = true;
            } else if (arg == "--help" || arg == "-h") {
                std::cout << kCheckLogUsage;
                return kExitOk;
            } else if (arg == "--") {
                optionsEnded = true;
            } else {
                return UsageError("unknown option '" + arg + "'");
            }
            continue;
        }
        parsed.files.push_back(arg);
    }
    // Checked after the whole loop, so options may stand before, between or after the two files.
    if (parsed.files.size() != 2) return UsageError("needs two files, LOG and KEY");
    return parsed;
}

// The file at `path` read, or an exit status with its message printed.
std::variant<CabrilloFile, int> Read(const std::string& path, std::string_view what) {
    // ReadCabrillo sets problem only when it fails, and problem is looked at only when no file
    // came back.
    CabrilloProblem problem = CabrilloProblem::None;
    std::optional<CabrilloFile> file = ReadCabrillo(path, problem);
    // Moved out of the optional into the variant, so the file's contents are not copied on the way
    // out.
    if (file) return std::move(*file);
    const std::string name = std::string(what) + " '" + path + "'";
    switch (problem) {
    case CabrilloProblem::Unreadable: return BadInput("cannot read the " + name + ": not a readable file");
    // The limit is shown in whole MiB by integer division, so a limit that is not a whole number
    // of MiB is rounded down in the message.
    case CabrilloProblem::TooLarge:
        return BadInput("the " + name + " is larger than " + std::to_string(kCabrilloReadLimit / (1024 * 1024)) +
                        " MiB");
    // NotCabrillo, and a failure that left problem at None, both fall through to the last message.
    case CabrilloProblem::NotCabrillo:
    case CabrilloProblem::None: break;
    }
    return BadInput("the " + name + " is no Cabrillo file: it does not begin with START-OF-LOG:");
}

// The mark as the text table shows it; a value outside the five named marks gives an empty name.
std::string_view MarkName(QsoMark mark) {
    switch (mark) {
    case QsoMark::Good: return "good";
    case QsoMark::BustedCall: return "busted call";
    case QsoMark::BustedExchange: return "busted exchange";
    case QsoMark::NotInLog: return "not in log";
    case QsoMark::Duplicate: return "duplicate";
    }
    return {};
}

// The JSON form has hyphens for spaces: "busted call" becomes "busted-call" and "not in log"
// becomes "not-in-log".
std::string JsonMarkName(QsoMark mark) {
    std::string name(MarkName(mark));
    for (char& c : name) {
        if (c == ' ') c = '-';
    }
    return name;
}

// "2024-05-25 0712", the time as the log has it.
std::string TimeText(const CabrilloQso& qso) { return CabrilloTime(qso.TimeMs); }

// Pads on the right up to width but never cuts: Padded("QSO", 5) is "QSO  ", and a text longer
// than its width stays whole and pushes the following columns right.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The header uses the same widths as the rows, 5, 17, 14, 11 and 17. Each row takes its time from
// log.Qsos at the same index, so check.Qsos must hold the log's contacts one for one and in the
// log's order.
void PrintText(const CabrilloFile& log, const LogCheck& check) {
    std::cout << Padded("QSO", 5) << Padded("TIME", 17) << Padded("CALL", 14) << Padded("EXCHANGE", 11)
              << Padded("MARK", 17) << "CALLER\n";
    for (std::size_t i = 0; i < check.Qsos.size(); ++i) {
        const CheckedQso& checked = check.Qsos[i];
        std::string caller;
        // The caller column is filled only for busted marks. A busted call shows the true call and
        // then its exchange if there is one, so call C with exchange X gives "C X". A busted
        // exchange shows only the true exchange.
        if (checked.Mark == QsoMark::BustedCall) caller = checked.TrueCall;
        if (checked.Mark == QsoMark::BustedExchange) caller = checked.TrueExchange;
        if (checked.Mark == QsoMark::BustedCall && !checked.TrueExchange.empty()) caller += " " + checked.TrueExchange;
        // After the columns are joined, the trailing spaces are trimmed, so a row with no caller
        // ends at its mark.
        std::string line = Padded(std::to_string(i + 1), 5) + Padded(TimeText(log.Qsos[i]), 17) +
                           Padded(TerminalText(checked.Qso.Call), 14) +
                           Padded(TerminalText(checked.Qso.ExchangeReceived), 11) +
                           Padded(std::string(MarkName(checked.Mark)), 17) + TerminalText(caller);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::cout << line << '\n';
    }
    // The counts go on one line, and the score goes on its own line below them.
    std::cout << "good " << check.Good << ", busted calls " << check.BustedCalls << ", busted exchanges "
              << check.BustedExchanges << ", not in log " << check.NotInLog << ", duplicates " << check.Duplicates
              << '\n'
              << "score " << check.Score << '\n';
    // The broken characters are printed only when there are any, in check.Broken's order, as
    // "characters broken: A 3, B 1".
    if (!check.Broken.empty()) {
        std::cout << "characters broken:";
        for (std::size_t i = 0; i < check.Broken.size(); ++i) {
            std::cout << (i == 0 ? " " : ", ") << TerminalText(check.Broken[i].Character) << ' '
                      << check.Broken[i].Times;
        }
        std::cout << '\n';
    }
}

// Unlike the table, the JSON writes caller and caller_exchange for every contact, whatever its
// mark. Each contact also carries its line in the file and its points.
void PrintJson(const CabrilloFile& log, const LogCheck& check) {
    Json qsos = Json::array();
    for (std::size_t i = 0; i < check.Qsos.size(); ++i) {
        const CheckedQso& checked = check.Qsos[i];
        qsos.push_back({{"line", log.Qsos[i].Line},
                        {"time", TimeText(log.Qsos[i])},
                        {"call", Cp932String(checked.Qso.Call)},
                        {"exchange", Cp932String(checked.Qso.ExchangeReceived)},
                        {"mark", JsonMarkName(checked.Mark)},
                        {"caller", Cp932String(checked.TrueCall)},
                        {"caller_exchange", Cp932String(checked.TrueExchange)},
                        {"points", checked.Points}});
    }
    Json broken = Json::array();
    for (const BrokenCharacter& character : check.Broken) {
        broken.push_back({{"character", Cp932String(character.Character)}, {"times", character.Times}});
    }
    // lines_set_aside carries the log's BadLines, which the text form reports only on standard
    // error.
    const Json json = {{"qsos", qsos},
                       {"good", check.Good},
                       {"busted_calls", check.BustedCalls},
                       {"busted_exchanges", check.BustedExchanges},
                       {"not_in_log", check.NotInLog},
                       {"duplicates", check.Duplicates},
                       {"score", check.Score},
                       {"broken", broken},
                       {"lines_set_aside", log.BadLines}};
    std::cout << OneLine(json) << '\n';
}

}  // namespace

int RunCheckLog(const std::vector<std::string>& args) {
    const std::variant<CheckLogArguments, int> parsed = ParseArguments(args);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const CheckLogArguments& arguments = std::get<CheckLogArguments>(parsed);

    // The log is read before the key, so when both fail only the log's error is shown. Both must
    // be read before the key is interpreted.
    std::variant<CabrilloFile, int> log = Read(arguments.files[0], "log");
    if (const int* status = std::get_if<int>(&log)) return *status;
    std::variant<CabrilloFile, int> keyFile = Read(arguments.files[1], "key");
    if (const int* status = std::get_if<int>(&keyFile)) return *status;
    const CabrilloFile& logFile = std::get<CabrilloFile>(log);
    // nullopt when the Cabrillo file is not a run's key, and the command then ends with the
    // message below.
    const std::optional<PileupKey> key = KeyOfCabrillo(std::get<CabrilloFile>(keyFile));
    if (!key) {
        return BadInput("'" + arguments.files[1] +
                        "' is no run's key: a key is saved with its run, and holds X-RIVEK-KEY: 1 and the "
                        "contest of a pile-up");
    }
    // The contest is compared only when the log names one. A log without a contest passes, and the
    // message gives the log's own contest text.
    if (logFile.Style && *logFile.Style != key->Style) {
        return BadInput("the log is of " + logFile.Contest + ", the key of " +
                        std::string(CabrilloContestName(key->Style)));
    }
    // The callsign is compared only when the log has one, so a log with an empty callsign is
    // checked against any key.
    if (!logFile.Callsign.empty() && logFile.Callsign != key->MyCall) {
        return BadInput("the log is " + TerminalText(logFile.Callsign) + "'s, the key's run " +
                        TerminalText(key->MyCall) + "'s");
    }
    if (!logFile.BadLines.empty()) {
        std::string lines;
        for (const std::int32_t line : logFile.BadLines) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
        PrintError(kCommand, "passed over, not QSO: lines of the template: line " + lines);
    }
    const LogCheck check = CheckLog(LogOfCabrillo(logFile), *key);
    if (arguments.json) {
        PrintJson(logFile, check);
    } else {
        PrintText(logFile, check);
    }
    // The exit status is kExitOk whatever the score or the marks.
    return kExitOk;
}

}  // namespace rivek::tool
