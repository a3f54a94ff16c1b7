// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/confusion_practice.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <memory>
#include <utility>

#include "drill/trial_controller.h"
#include "history/history_store.h"
#include "platform/shift_jis.h"
#include "window/parts/background_queries.h"
#include "window/preferences/preferences_model.h"

namespace rivek {
namespace {

// A space would not show in a tooltip, so it appears as the open-box sign; any other character is
// converted from the CP932 bytes a pair holds to UTF-8 for Qt.
QString CharacterText(const std::string& cp932) {
    if (cp932 == " ") return QStringLiteral("␣");
    return QString::fromUtf8(Cp932ToUtf8(cp932));
}

}  // namespace

// Parented to the practice menu, so Qt deletes this object with that menu; `queries_` is parented
// to this object.
ConfusionPractice::ConfusionPractice(QMenu& practice, QAction* before, TrialController& controller,
                                     HistoryStore& history, PreferencesModel& preferences)
    : QObject(&practice),
      controller_(controller),
      history_(history),
      preferences_(preferences),
      queries_(new BackgroundQueries(this)) {
    item_ = new QAction(tr("Practise My Confusions (&F)"), &practice);
    item_->setObjectName(QStringLiteral("PractiseConfusions1"));
    item_->setCheckable(true);
    // The tick starts from the kept preference, before the history has answered.
    item_->setChecked(preferences_.Current().Confusions);
    // Until the history has answered, which pairs.
    item_->setStatusTip(tr("Mixes the pairs of characters you confuse most into the random groups."));
    practice.insertAction(before, item_);
    // The reason a disabled item gives, in the menu itself.
    practice.setToolTipsVisible(true);
    connect(item_, &QAction::triggered, this, &ConfusionPractice::Toggle);
    connect(&practice, &QMenu::aboutToShow, this, &ConfusionPractice::Refresh);
    // Asked at once, so the item's state and tooltip reflect the history before the menu is first
    // opened.
    Refresh();
}

ConfusionPractice::~ConfusionPractice() {
    // The query thread reads the history.
    delete queries_;
}

void ConfusionPractice::Toggle() {
    // Flips the kept switch and takes the tick back from the preferences; the refresh then
    // re-evaluates whether the item stays enabled once it is no longer ticked.
    preferences_.Change(&Preferences::Confusions, !preferences_.Current().Confusions);
    item_->setChecked(preferences_.Current().Confusions);
    Refresh();
}

void ConfusionPractice::Refresh() {
    HistoryStore& history = history_;
    // The answer runs later on the window's thread: if this object is gone by then, `self` is null
    // and the answer is dropped; the history is captured by reference, hence the rule that it
    // outlive this.
    QPointer<ConfusionPractice> self(this);
    queries_->Ask([&history, self]() -> std::function<void()> {
        const HistorySummary summary = history.Summary(StatisticsFilter{}, 0);
        // Held in a shared pointer because a `std::function` needs a copyable callable; the answer
        // then moves the vector out rather than copying it.
        auto pairs = std::make_shared<std::vector<ConfusionPair>>(MostConfusedPairs(summary.Confusions));
        // No groups at all tells an empty history apart from one without confusions, which
        // `Explanation` words differently.
        const bool empty = summary.AllTime.Groups == 0;
        return [self, empty, pairs] {
            if (self) self->Show(empty, std::move(*pairs));
        };
    });
}

void ConfusionPractice::WaitUntilRead() { queries_->WaitUntilIdle(); }

void ConfusionPractice::Show(bool historyEmpty, std::vector<ConfusionPair> pairs) {
    item_->setToolTip(Explanation(historyEmpty, pairs));
    item_->setStatusTip(item_->toolTip());
    item_->setChecked(preferences_.Current().Confusions);
    // With no pairs and unticked the item is disabled; with no pairs but ticked it stays enabled,
    // so that a click can switch it off.
    item_->setEnabled(!pairs.empty() || item_->isChecked());
    // The controller gets the list even when it is empty, so older pairs are replaced.
    controller_.SetConfusionPairs(std::move(pairs));
}

QString ConfusionPractice::Explanation(bool historyEmpty, const std::vector<ConfusionPair>& pairs) {
    if (historyEmpty) {
        return tr("Your history is empty. Practise a while with Record History on: then this mixes the pairs of "
                  "characters you confuse most into the groups.");
    }
    if (pairs.empty()) {
        return tr("Your history has no confusions yet: no character has been taken for another. Once one has, this "
                  "mixes the pairs you confuse most into the groups.");
    }
    // Each pair reads "first/second", joined by commas: pairs (A, B) and (space, E) give "A/B,
    // ␣/E".
    QStringList shown;
    for (const ConfusionPair& pair : pairs) {
        shown << tr("%1/%2").arg(CharacterText(pair.First), CharacterText(pair.Second));
    }
    return tr("Mixes the pairs of characters you confuse most into the random groups: %1.")
        .arg(shown.join(QStringLiteral(", ")));
}

}  // namespace rivek
