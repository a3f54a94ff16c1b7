// SPDX-License-Identifier: GPL-3.0-or-later
// Where the preferences live between runs: an INI file in the user's
// configuration folder, $XDG_CONFIG_HOME/rivek/rivek.conf (by default
// ~/.config/rivek/rivek.conf), in the format QSettings reads and writes.
// The three settings stay in "Rivek.ini"; nothing here touches that file.
//
//   [Sound]
//   EffectiveSpeed=0        ; PARIS chars/min, 0 off or 30..300
//   RiseTimeMs=0            ; 0..10
//   VolumePercent=100       ; 0..100
//   [Practice]
//   PauseAfterAnswer=false
//   RecordHistory=true
//   WeakCharacters=false
//   Material=               ; an identity (words:500), percent-encoded;
//                           ; empty: random groups from the pool
//   MaterialPosition=       ; where a text stood, percent-encoded
//   SessionLength=endless   ; endless, groups:N or minutes:N
//   ExtendedSigns=false     ; / = + - " : ; @ ! and the prosigns
//   InternationalBrackets=false
//   LessonItemsOnly=false   ; words and calls of the Koch lesson however few
//   [MaterialChoices]       ; each kind's choice once one is made:
//   words=500               ; the kind's key, the choice percent-encoded
//   [Window]
//   EnglishLabels=false     ; the main window's labels in English
//   [Band]                  ; tone/band_conditions.h; all off by default
//   Noise=false
//   SignalToNoiseDb=10      ; -10..30, decimals in the C locale
//   BandwidthHz=500         ; 250, 500 or 2400
//   FadingRate=0            ; fades a second: 0 off or 0.05..2
//   FadingDepthDb=20        ; 3..30
//   FlutterRate=0           ; 0 off or 5..30
//   Static=0                ; 0 off or 1..10
//   OtherStations=0         ; 0..3
//                           ; tone/fist_settings.h; machine keying by default
//   JitterPercent=0         ; 0..30
//   DashWeight=3            ; 2.5..4.5
//   Bug=false
//   [Windows]
//   Statistics=x y width height   ; where the window last stood [pixels]
//   [Export]
//   SpokenAnswers=off       ; off, spoken or spoken-repeated
//   [Key]                   ; keying/sending_settings.h's rows: a line once
//   Mode=iambic-b           ; its value differs from the default
//   [Statistics]            ; history/recognition_grades.h's rows, alike
//   InstantMs=500
//
// Its lines are read and written by settings/conf_file.h; the values of
// [Sound], [Band], [Key], [Statistics] and [Contest] by their settings'
// rows (settings/setting_values.h), the others by
// window/preferences/conf_file.h; the file itself by the rules of
// "Rivek.ini" (platform/files), not by QSettings, which follows links
// wherever they lead, replaces a device or a FIFO with a file and waits on
// a FIFO that nobody writes:
// - read only when it is a regular file, without ever waiting, at most
//   kPreferencesReadLimit bytes, its links followed by the rule below;
// - saved whole or not at all (SaveFileReplacing): a link stays a link and
//   its target gets the content, unless the kernel's protected-symlinks
//   rule would not follow it; a folder, a device or a FIFO is never
//   replaced. Every line that is not one of Rivek's keys stays as it was.
#pragma once

#include <QCoreApplication>
#include <QRect>
#include <QString>

#include <cstddef>
#include <optional>

#include "drill/practice_audio.h"
#include "drill/preferences.h"

namespace rivek {

// A preferences file longer than this is none of Rivek's making: it reads
// as no file and is not written over.
inline constexpr std::size_t kPreferencesReadLimit = 1024 * 1024;

enum class PreferencesSaveOutcome {
    Saved,
    LinkNotFollowed,  // another user's link in a shared folder, or a loop
    NotAFile,         // a folder, a device, a FIFO: left alone
    ReadOnly,         // a file this user may not write
    TooLarge,         // longer than kPreferencesReadLimit: left alone
    Failed,           // no folder for it, a full disk, a write error
};

// What a save did; true only when the preferences were saved.
struct PreferencesSaveResult {
    PreferencesSaveOutcome outcome = PreferencesSaveOutcome::Failed;
    explicit operator bool() const { return outcome == PreferencesSaveOutcome::Saved; }
};

class PreferencesStore {
    Q_DECLARE_TR_FUNCTIONS(PreferencesStore)

public:
    // $XDG_CONFIG_HOME/rivek/rivek.conf, as the environment says now
    // (XdgBaseFolder: a relative XDG_CONFIG_HOME counts as unset); empty
    // without a home folder.
    static QString DefaultPath();

    explicit PreferencesStore(QString path = DefaultPath());

    const QString& Path() const { return path_; }

    // The preferences in the file. A missing file or key, a file that is
    // not a regular one or is too long, or a value that does not read as a
    // whole number or as true/false gives that field's default; a number
    // outside its range is limited to it. Never waits.
    Preferences Load() const;

    // Writes every field (other lines of the file stay), making the
    // folders that are missing. Unless Saved, nothing was written.
    PreferencesSaveResult Save(const Preferences& preferences) const;

    // Where a window of Rivek's last stood, its frame's place and size
    // [pixels], by its name under [Windows] ("Statistics"): nullopt when
    // the file has none, or four whole numbers that make no window of at
    // least 1 by 1 pixel.
    std::optional<QRect> LoadPlace(const char* window) const;
    // Keeps the place by the rules of Save(); every other line stays.
    PreferencesSaveResult SavePlace(const char* window, const QRect& place) const;

    // Whether Export Practice Audio speaks each group, under [Export]:
    // Off when the file has no such line or one that reads as none of
    // off, spoken, spoken-repeated.
    SpokenAnswers LoadSpokenAnswers() const;
    // Keeps it by the rules of Save(); every other line stays.
    PreferencesSaveResult SaveSpokenAnswers(SpokenAnswers spoken) const;

    // What the window tells when a save did not happen: why, and that the
    // preferences apply until Rivek closes.
    QString SaveFailureText(PreferencesSaveOutcome outcome) const;

private:
    QString path_;
};

}  // namespace rivek
