// SPDX-License-Identifier: GPL-3.0-or-later
// Rivek's objects wired together as the program runs them: the history's
// feed over the store, the main window, the trial controller (which asks
// the feed for the recent trials off the window's thread), the preferences'
// model over their store, which the window, the menus and the dialogs
// change and follow, and the Practice menu. main() makes one around the libpulse sound
// service, the SQLite history and rivek.conf; the window's tests make
// theirs around a sound service of their own, a history in memory or in a
// temporary folder and a preferences' file of their own, so that what they
// drive is wired as the program is.
//
// Made on the window's thread once the application object exists; the
// window has run its start-up (FormCreate) and taken the stored preferences
// when the constructor returns, but is not shown. What ends a session
// besides the window's close (SessionEnd) is main()'s alone.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "drill/example_sets.h"
#include "drill/ports.h"
#include "history/history_store.h"
#include "keying/key_listener.h"
#include "keying/key_sound.h"
#include "material/material_kinds.h"
#include "platform/random_source.h"
#include "window/contest/contest_drills.h"
#include "window/main_form/form1.h"
#include "window/parts/history_feed.h"
#include "window/practice/practice_menu.h"
#include "window/preferences/preferences_model.h"

namespace rivek {

class PreferencesStore;
class TrialController;

class Program {
public:
    struct Options {
        // Where the preferences are kept, which must outlive the program;
        // null: they last for the session.
        PreferencesStore* preferences = nullptr;
        // How the volume preference reaches the sound service (percent,
        // 0..100), with a store; empty: the volume is kept, not applied.
        std::function<void(int percent)> setVolume;
        // The history's file as the user is told of it.
        QString historyFile;
        // Practice › Character Set's shipped sets and Practice › Material's
        // kinds.
        std::vector<ExampleSet> sets = ReadExampleSets(ExampleSetsFolder());
        MaterialKinds kinds = RivekMaterialKinds();
        // How Practice > Send With Your Key makes the key's sound (main()'s:
        // the live sidetone); empty: the key sounds nothing.
        KeySoundMaker keySound = {};
        // How the sending mode hears the key in a source of sound, and how
        // Preferences > Key lists the sources (main()'s: the sound
        // server's); empty: the key is not heard in sound.
        KeyListenerMaker keyListener = {};
        SoundSourceLister soundSources = {};
        // The drill's seed at start-up.
        std::function<std::uint32_t()> seedClock = MillisecondsSinceMidnightUtc;
    };

    // `sound` and `history` must outlive the program.
    Program(SoundService& sound, HistoryStore& history, Options options);
    // The drills against the clock, the Practice menu, the controller, the
    // window and the feed go in that order.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TForm1& Form() { return form_; }
    const TForm1& Form() const { return form_; }
    TrialController& Controller() { return *controller_; }
    // The preferences, which the menus and dialogs change and everyone
    // follows.
    PreferencesModel& Model() { return preferences_; }
    HistoryFeed& Feed() { return feed_; }
    PracticeMenu& Practice() { return *practice_; }
    // Practice > Callsign Ladder and Pile-up Run.
    ContestDrills& Contest() { return *contest_; }

private:
    HistoryFeed feed_;
    PreferencesModel preferences_;
    TForm1 form_;
    std::unique_ptr<TrialController> controller_;
    std::unique_ptr<PracticeMenu> practice_;
    std::unique_ptr<ContestDrills> contest_;
};

}  // namespace rivek
