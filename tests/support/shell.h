// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a command line through /bin/sh for a test: what it printed on
// standard output, and how it ended.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace rivek::testing {

struct ShellRun {
    std::string out;
    int status = -1;  // the exit status, or -1 when it did not exit
};

inline ShellRun RunShell(const std::string& commandLine) {
    ShellRun run;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// Only what the command printed.
inline std::string Shell(const std::string& commandLine) { return RunShell(commandLine).out; }

}  // namespace rivek::testing
