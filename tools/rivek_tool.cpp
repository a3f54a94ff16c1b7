// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool: Morse timing lists, WAV images, practice audio, answer checks,
// keyed Morse read back and the history's statistics from the command
// line, with the same code as the Rivek window.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_common.h"

namespace {

// Printed to stdout when help is asked for, and to stderr with a usage status when the command is
// missing or unknown.
constexpr std::string_view kUsage =
    "Usage: rivek-tool COMMAND [OPTIONS] ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  timing  print the Morse timing list of a text, in units\n"
    "  wave    write the WAV image of a text as Rivek sounds it\n"
    "  check   check an answer against a sent group as Rivek scores it\n"
    "  drill   write practice audio (WAV, FLAC, Ogg Vorbis, MP3) and its key\n"
    "  check-log\n"
    "          check a pile-up run's Cabrillo log against the run's key\n"
    "  stats   print the statistics of Rivek's history of trials\n"
    "  decode  read keyed Morse back from durations or a sound file\n"
    "\n"
    "Run 'rivek-tool COMMAND --help' for the options of a command.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace rivek::tool;
    if (argc < 2) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    const std::string_view command = argv[1];
    // Help that is asked for is not an error, so it goes to stdout with the ok status.
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return kExitOk;
    }
    // Drops the program name and the command, so each Run function sees only its own options and
    // arguments.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "timing") return RunTiming(args);
    if (command == "wave") return RunWave(args);
    if (command == "check") return RunCheck(args);
    if (command == "check-log") return RunCheckLog(args);
    if (command == "drill") return RunDrill(args);
    if (command == "stats") return RunStats(args);
    if (command == "decode") return RunDecode(args);
    // The unknown name is echoed before the usage, so a mistyped command shows as typed.
    std::cerr << "rivek-tool: unknown command '" << command << "'\n\n" << kUsage;
    return kExitUsage;
}
