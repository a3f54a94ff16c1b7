// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's preferences while Rivek runs, in one place: the menus and
// the dialogs change them here, a field or the whole at a time, and
// whoever follows them (the window, which hands them to the trial
// controller and the volume, the sending mode, the menus' ticks) hears of
// each change through Changed. With a store each change is then saved to
// rivek.conf; a save that fails says so through SaveFailed, and the
// preferences still apply until Rivek closes.
//
// Values are limited to their ranges where they enter (the store's Load,
// the dialog's fields, the menus' fixed choices); the model takes them as
// they come.
#pragma once

#include <QObject>

#include <type_traits>
#include <utility>

#include "drill/preferences.h"
#include "window/preferences/preferences_store.h"

namespace rivek {

class PreferencesModel : public QObject {
    Q_OBJECT

public:
    // `store` (null: none, the preferences last for the session) must
    // outlive the model. Until Load() the preferences are the defaults.
    explicit PreferencesModel(PreferencesStore* store = nullptr, QObject* parent = nullptr);

    const Preferences& Current() const { return current_; }
    PreferencesStore* Store() const { return store_; }

    // Takes the stored preferences (without a store: the defaults) as
    // start-up does, telling no one and saving nothing.
    const Preferences& Load();

    // New preferences from the next group on: Changed, then the store
    // keeps them. Every call tells and saves, the same preferences too.
    void Replace(const Preferences& preferences);
    // One field changed, the rest as they stand.
    template <typename Value>
    void Change(Value Preferences::*field, std::type_identity_t<Value> value) {
        Preferences changed = current_;
        changed.*field = std::move(value);
        Replace(changed);
    }
    // Several fields changed at once by `edit`, called with a copy.
    template <typename Edit>
    void Apply(Edit&& edit) {
        Preferences changed = current_;
        std::forward<Edit>(edit)(changed);
        Replace(changed);
    }

signals:
    void Changed(const rivek::Preferences& preferences);
    // The store could not keep the preferences just changed.
    void SaveFailed(rivek::PreferencesSaveOutcome outcome);

private:
    PreferencesStore* store_;
    Preferences current_;
};

}  // namespace rivek
