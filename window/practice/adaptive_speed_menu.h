// SPDX-License-Identifier: GPL-3.0-or-later
// Practice › Adaptive Speed: the switch (off as it comes) and the step by
// which the speed field moves after each answer, up after one without
// error and down after one with an error, within 30 to 300 characters a
// minute (the trial controller moves it, drill/trial_controller.h). Both
// are preferences, changed through the program's preferences' model.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "drill/preferences.h"

class QAction;
class QMenu;

namespace rivek {

class PreferencesModel;
class TrialController;

class AdaptiveSpeedMenu : public QObject {
    Q_OBJECT

public:
    // Inserts the submenu into `practice` before `before` (null: at the
    // end). `controller` must outlive this.
    AdaptiveSpeedMenu(QMenu& practice, QAction* before, TrialController& controller,
                      PreferencesModel& preferences);

    // The steps offered [PARIS chars/min].
    static constexpr std::int32_t kSteps[] = {5, 10, 15, 20, 30};

    // The ticks as the preferences stand.
    void ShowChoices();

private:
    TrialController& controller_;
    PreferencesModel& preferences_;
    QMenu* menu_ = nullptr;
    QAction* on_ = nullptr;
    std::vector<std::pair<QAction*, std::int32_t>> steps_;
};

}  // namespace rivek
