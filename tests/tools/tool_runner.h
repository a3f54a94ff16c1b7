// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built rivek-tool as a shell would and collects what it prints.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/shell.h"

namespace rivek::testing {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The argument in single quotes, for /bin/sh.
inline std::string ShellQuoted(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command line; stdout comes through a pipe. stderr goes to
// `errPath` and is read back, or is dropped when `errPath` is empty.
inline ToolResult RunCommand(const std::string& commandLine, const std::filesystem::path& errPath = {}) {
    const std::string command =
        commandLine + " 2>" + (errPath.empty() ? std::string("/dev/null") : ShellQuoted(errPath.string()));
    const ShellRun shell = RunShell(command);
    ToolResult run;
    run.out = shell.out;
    run.exitCode = shell.status;
    if (!errPath.empty()) run.err = ReadFile(errPath);
    return run;
}

// rivek-tool with the arguments, each quoted.
inline std::string ToolCommandLine(const std::vector<std::string>& args) {
    std::string line = ShellQuoted(RIVEK_TOOL_PATH);
    for (const std::string& arg : args) line += " " + ShellQuoted(arg);
    return line;
}

}  // namespace rivek::testing
