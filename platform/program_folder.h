// SPDX-License-Identifier: GPL-3.0-or-later
// Where the running program lies, for the files installed beside it.
#pragma once

#include <string>

namespace rivek {

// The folder that holds the running executable (from /proc/self/exe),
// without a trailing slash; empty when the system does not tell.
std::string ProgramFolder();

}  // namespace rivek
