// SPDX-License-Identifier: GPL-3.0-or-later
// A long job of rivek-tool's (making a material of a large text, speaking
// the groups, writing practice audio) run as every long job of Rivek runs
// (platform/job.h): on a thread of its own, its share shown on a terminal,
// and stopped by SIGINT, SIGTERM or SIGHUP, after which the tool ends by
// that signal once the job has ended and left nothing behind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/job.h"

namespace rivek::tool {

// Runs `body` as a job while this thread shows its progress, as
// "rivek-tool COMMAND: LABEL NN %" on standard error when that is a
// terminal (nothing otherwise), and waits for a stop signal, which asks
// the job to stop. Returns when the job has ended of itself, or an exit
// status when the signals cannot be watched; a stop signal, or a SIGPIPE
// that a write of the job met, ends the tool by that signal.
std::optional<int> RunShowingProgress(std::string_view command, const std::string& label,
                                      const std::function<void(const JobControl&)>& body);

}  // namespace rivek::tool
