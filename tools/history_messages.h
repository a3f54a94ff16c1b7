// SPDX-License-Identifier: GPL-3.0-or-later
// Why rivek-tool cannot read a history (HistoryProblem and its facts), as
// one English sentence for its messages: the tool only reads, so each code
// is phrased as a reader meets it.
#pragma once

#include <string>

#include "history/history_store.h"

namespace rivek::tool {

// The sentence for the problem of a store that only reads; empty for None.
std::string ReadingProblemText(const RecordingStatus& status);

}  // namespace rivek::tool
