// SPDX-License-Identifier: GPL-3.0-or-later
// The history's problems and notices (HistoryProblem, HistoryNotice) as the
// window tells them to the one who records: one sentence each, through Qt's
// translation (context "HistoryMessages"), naming files as the file system
// names them and the system's error in the words of the C library.
#pragma once

#include <QString>

#include "history/history_store.h"

namespace rivek {

// Why recording is off (with the trials that could not be kept), or the
// notice while it is on, then the work under way (an upgrade, a clearing);
// empty when there is nothing to tell.
QString HistoryStatusText(const RecordingStatus& status);

}  // namespace rivek
