// SPDX-License-Identifier: GPL-3.0-or-later
// Practice › Practise My Confusions: a switch (off as it comes) that mixes
// the pairs of characters the learner confuses most (history/
// confusion_pairs.h) into the random groups. The pairs are read from the
// whole history off the window's thread: at the start, whenever the
// Practice menu opens, and when it is switched. With no history, or one without a confusion, the item
// is disabled and its tooltip says why; it stays enabled while ticked, so
// that it can be switched off.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include "drill/preferences.h"
#include "history/confusion_pairs.h"

class QAction;
class QMenu;

namespace rivek {

class BackgroundQueries;
class HistoryStore;
class PreferencesModel;
class TrialController;

class ConfusionPractice : public QObject {
    Q_OBJECT

public:
    // Inserts the item into `practice` before `before` (null: at the end).
    // `controller` and `history` must outlive this.
    ConfusionPractice(QMenu& practice, QAction* before, TrialController& controller, HistoryStore& history,
                      PreferencesModel& preferences);
    ~ConfusionPractice() override;

    QAction& Item() const { return *item_; }
    // Reads the pairs from the history again; the item follows when the
    // answer comes.
    void Refresh();
    // Runs the event loop until the history has answered (tests).
    void WaitUntilRead();

    // Why the item is disabled, or what it practises: the item's tooltip.
    static QString Explanation(bool historyEmpty, const std::vector<ConfusionPair>& pairs);

private:
    void Toggle();
    void Show(bool historyEmpty, std::vector<ConfusionPair> pairs);

    TrialController& controller_;
    HistoryStore& history_;
    PreferencesModel& preferences_;
    QAction* item_ = nullptr;
    BackgroundQueries* queries_ = nullptr;
};

}  // namespace rivek
