// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/adaptive_speed_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "drill/trial_controller.h"
#include "window/parts/access_keys.h"
#include "window/preferences/preferences_model.h"

namespace rivek {

AdaptiveSpeedMenu::AdaptiveSpeedMenu(QMenu& practice, QAction* before, TrialController& controller,
                                     PreferencesModel& preferences)
    : QObject(&practice), controller_(controller), preferences_(preferences) {
    menu_ = new QMenu(tr("Adaptive Speed (&D)"), &practice);
    menu_->setObjectName(QStringLiteral("AdaptiveSpeed1"));
    menu_->menuAction()->setStatusTip(tr("The speed follows your answers: up after one without error, down after "
                                         "one with an error."));
    practice.insertMenu(before, menu_);
    on_ = menu_->addAction(tr("Adapt the Speed to My Answers (&A)"));
    on_->setObjectName(QStringLiteral("AdaptSpeed1"));
    on_->setCheckable(true);
    on_->setToolTip(tr("After an answer without error the speed rises by the step, after one with an error it "
                       "falls by it, within 30 to 300 characters a minute."));
    on_->setStatusTip(on_->toolTip());
    // Toggles from the stored preference, not from Qt's own check state, then ShowChoices sets the
    // tick back from the model, so the item always shows what the preferences hold.
    connect(on_, &QAction::triggered, this, [this] {
        preferences_.Change(&Preferences::AdaptiveSpeed, !preferences_.Current().AdaptiveSpeed);
        ShowChoices();
    });
    menu_->addSection(tr("Step"));
    // Exclusive by default, so at most one step is ticked and clicking the ticked one keeps it
    // ticked.
    auto* group = new QActionGroup(this);
    for (const std::int32_t step : kSteps) {
        QAction* item = menu_->addAction(tr("%1 characters a minute").arg(step));
        item->setObjectName(QStringLiteral("AdaptiveStep%1").arg(step));
        item->setCheckable(true);
        item->setStatusTip(tr("Each answer moves the speed by %1 characters a minute.").arg(step));
        // The steps are numbered in order.
        SetAccessKeySource(*item, QString::number(steps_.size() + 1));
        group->addAction(item);
        // Stored after the access key is set, so steps_.size() + 1 above counts this item: step 5
        // gets "1" and step 30 gets "5".
        steps_.emplace_back(item, step);
        connect(item, &QAction::triggered, this, [this, step] {
            preferences_.Change(&Preferences::AdaptiveStepCpm, step);
            ShowChoices();
        });
    }
    // Read again at every opening, so a change made through the model elsewhere shows in the
    // ticks.
    connect(menu_, &QMenu::aboutToShow, this, &AdaptiveSpeedMenu::ShowChoices);
    ShowChoices();
}

// Only writes the ticks from the model, never reads them back; the constructor, each choice and
// each opening call it.
void AdaptiveSpeedMenu::ShowChoices() {
    const Preferences& preferences = preferences_.Current();
    on_->setChecked(preferences.AdaptiveSpeed);
    // A step no item offers (written into the file by hand) ticks none.
    for (auto& [item, step] : steps_) item->setChecked(step == preferences.AdaptiveStepCpm);
}

}  // namespace rivek
