// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/app/program.h"

#include <utility>

#include <QMenuBar>

#include "drill/trial_controller.h"
#include "window/parts/access_keys.h"
#include "window/practice/sending_mode.h"

namespace rivek {

Program::Program(SoundService& sound, HistoryStore& history, Options options)
    : feed_(history), preferences_(options.preferences) {
    controller_ = std::make_unique<TrialController>(form_, sound, feed_, std::move(options.seedClock));
    // Practise Weak Characters reads the recent errors off the window's
    // thread, from start-up on, so that a slow history never holds it.
    controller_->AskRecentTrialsWith([this](std::int32_t count) {
        feed_.AskLatestTrials(count, [this](const std::vector<TrialRecord>& latest) {
            controller_->TakeRecentTrials(latest);
        });
    });
    // The window follows the preferences first and hands them to the
    // controller; it takes the stored ones in Attach().
    form_.UsePreferences(preferences_, std::move(options.setVolume));
    form_.Attach(*controller_);  // FormCreate runs here, before the window shows
    // The menus change the preferences through the model, which keeps them
    // in the preferences' file.
    practice_ = std::make_unique<PracticeMenu>(form_, *controller_, feed_, preferences_, std::move(options.historyFile),
                                               std::move(options.sets), std::move(options.kinds));
    contest_ = std::make_unique<ContestDrills>(practice_->Menu(), form_, form_, *controller_, sound, feed_,
                                               preferences_);
    // Every menu item has an access key, those made from names too.
    KeepAccessKeys(*form_.menuBar());
    form_.UseKeySound(options.keySound);
    practice_->Sending().UseKeySound(std::move(options.keySound));
    practice_->Sending().UseSound(sound);
    practice_->Sending().UseKeyListener(std::move(options.keyListener));
    form_.UseSoundSources(std::move(options.soundSources));
    // The statistics window's place.
    if (options.preferences != nullptr) practice_->KeepPlacesIn(*options.preferences);
}

Program::~Program() {
    contest_.reset();
    practice_.reset();
    controller_.reset();
}

}  // namespace rivek
