// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool stats' part for the sending: what was sent with a key, per
// character sent, what was mis-sent, and the fist's timing by day; as
// text and as the JSON object "sending".
#pragma once

#include "history/sending_statistics.h"
#include "tools/json_output.h"

namespace rivek::tool {

Json SendingJson(const SendingStatistics& s);
void PrintSendingText(const SendingStatistics& s);

}  // namespace rivek::tool
