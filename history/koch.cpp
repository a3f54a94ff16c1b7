// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/koch.h"

namespace rivek {

// Both the lesson's all-time total and the window must have reached 100, so a short lesson never
// qualifies even when every character was right. With 100 in the window, 90 right offers the next
// lesson and 89 does not.
bool OfferNextLesson(const KochStanding& standing) {
    return standing.SentInLesson >= kKochWindow && standing.RecentSent >= kKochWindow &&
           standing.RecentRight >= kKochRightNeeded;
}

bool KochWindow::AddNewerFirst(const TrialRecord& trial) {
    for (auto outcome = trial.Outcomes.rbegin(); outcome != trial.Outcomes.rend(); ++outcome) {
        if (sent_ == kKochWindow) break;
        // Extra characters were typed but never sent, so they take no place in the window.
        if (outcome->Result == CharResult::Extra) continue;
        sent_ += 1;
        if (outcome->Result == CharResult::Right) right_ += 1;
    }
    return sent_ < kKochWindow;
}

}  // namespace rivek
