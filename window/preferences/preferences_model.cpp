// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/preferences_model.h"

namespace rivek {

PreferencesModel::PreferencesModel(PreferencesStore* store, QObject* parent) : QObject(parent), store_(store) {}

const Preferences& PreferencesModel::Load() {
    // Only assigns: nothing is emitted or saved here, and without a store the defaults replace
    // whatever was current.
    current_ = store_ != nullptr ? store_->Load() : Preferences{};
    return current_;
}

void PreferencesModel::Replace(const Preferences& preferences) {
    current_ = preferences;
    // A copy: one who hears may change them again.
    const Preferences now = current_;
    // Listeners hear before the save, so a failed save still leaves the new preferences in force.
    emit Changed(now);
    if (store_ == nullptr) return;
    const PreferencesSaveResult saved = store_->Save(current_);
    if (!saved) emit SaveFailed(saved.outcome);
}

}  // namespace rivek
