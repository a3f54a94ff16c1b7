// SPDX-License-Identifier: GPL-3.0-or-later
// Where the preferences live between runs: an INI file in the user's
// configuration folder, $XDG_CONFIG_HOME/rivek/rivek.conf (by default
// ~/.config/rivek/rivek.conf), read and written through QSettings. The
// three settings stay in "Rivek.ini"; nothing here touches that file.
//
//   [Sound]
//   EffectiveSpeed=0        ; PARIS chars/min, 0 off or 30..300
//   RiseTimeMs=0            ; 0..10
//   VolumePercent=100       ; 0..100
//   [Practice]
//   PauseAfterAnswer=false
//   RecordHistory=true
//   WeakCharacters=false
#pragma once

#include <QString>

#include "drill/preferences.h"

namespace rivek {

class PreferencesStore {
public:
    // $XDG_CONFIG_HOME/rivek/rivek.conf, as the environment says now
    // (XdgBaseFolder: a relative XDG_CONFIG_HOME counts as unset); empty
    // without a home folder.
    static QString DefaultPath();

    explicit PreferencesStore(QString path = DefaultPath());

    const QString& Path() const { return path_; }

    // The preferences in the file. A missing file or key, or a value that
    // does not read as a whole number or as true/false, gives that field's
    // default; a number outside its range is limited to it.
    Preferences Load() const;

    // Writes every field (other keys in the file stay); false when the file
    // could not be written, and then nothing else happens.
    bool Save(const Preferences& preferences) const;

private:
    QString path_;
};

}  // namespace rivek
