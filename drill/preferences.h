// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's preferences beyond the three settings of "Rivek.ini": how
// the tone sounds, and the Practice menu's options. The window keeps them
// in the desktop's settings folder; "Rivek.ini" never holds them.
//
// Every default leaves Rivek as it always was: Preferences{} sends the same
// groups, as the same images, at the sound service's own level.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "contest/contest_settings.h"
#include "drill/session.h"
#include "history/material_id.h"
#include "history/recognition_grades.h"
#include "keying/sending_settings.h"
#include "tone/wave_builder.h"

namespace rivek {

inline constexpr std::int32_t kMaxVolumePercent = 100;
inline constexpr std::int32_t kMaxTypingBaselineMs = 10'000;
inline constexpr std::int32_t kMaxSingleCharacterPauseMs = 2'000;
inline constexpr std::int32_t kMinSingleCharacterLimitMs = 200;
inline constexpr std::int32_t kMaxSingleCharacterLimitMs = 10'000;
inline constexpr std::int32_t kMaxAdaptiveStepCpm = 100;
// [PARIS chars/min] The speeds Adaptive Speed keeps within.
inline constexpr std::int32_t kSlowestAdaptiveSpeed = 30;
inline constexpr std::int32_t kFastestAdaptiveSpeed = 300;
// Adaptive Speed with Single Characters: a step after a run of this many
// answers, up with at least kAdaptiveRunUp right (90 %), down with at most
// kAdaptiveRunDown (70 %).
inline constexpr std::int32_t kAdaptiveRun = 20;
inline constexpr std::int32_t kAdaptiveRunUp = 18;
inline constexpr std::int32_t kAdaptiveRunDown = 14;

struct Preferences {
    // The tone image's options, applied from the next group on:
    // - Wave.EffectiveSpeedParis [PARIS chars/min]: Farnsworth spacing,
    //   0 (off, the default) or 30..300; at or above the speed it changes
    //   nothing;
    // - Wave.RiseTimeMs [ms]: the rise and fall of every tone, 0..10;
    //   0 (the default) is hard keying;
    // - Wave.Band: the conditions on the air (tone/band_conditions.h), all
    //   off by default;
    // - Wave.Fist: the hand that keys the images (tone/fist_settings.h),
    //   machine keying by default.
    WaveOptions Wave;
    // [%] the sound service's volume, 0..100; 100 (the default) plays the
    // images at their own level. The sound layer applies it, never the image.
    std::int32_t VolumePercent = kMaxVolumePercent;
    // Practice > Pause After Each Answer: Enter scores and shows the
    // correction but sends no group until the next Enter. Default off.
    bool PauseAfterAnswer = false;
    // Practice > Record History: every scored trial goes to the history.
    // Default on.
    bool RecordHistory = true;
    // Practice > Practise Weak Characters: characters often missed are drawn
    // more often. Default off, the uniform draw.
    bool WeakCharacters = false;
    // Practice > Material: the identity of the material the trials send,
    // read from its text (MaterialId::FromText) once, where it enters, and
    // where one that reads on through a text stood when Rivek closed
    // (Material::Position). None, the default: random groups from the
    // pool, the design's draw. The window makes the material
    // (TrialController::SetMaterial); the controller keeps these only for
    // it.
    std::optional<MaterialId> Material;
    std::string MaterialPosition;
    // Practice > Material > Keep to the Koch Lesson: with a lesson in
    // force, words and calls keep to those made of its letters however few
    // there are (DrawRequest::LessonOnly). Default off: with too few, the
    // lesson is passed over (and the title bar says so).
    bool LessonItemsOnly = false;
    // Practice > Material's choices of each kind (MaterialId::Choice by
    // the kind's key: "words" -> "500"), kept while another kind is in use
    // so that choosing the kind again takes them up. A kind not in it has
    // its default choice.
    std::map<std::string, std::string, std::less<>> MaterialChoices;
    // Practice > Session Length: endless by default, the design's drill.
    SessionLength Session;
    // Preferences > Window: the main window's labels, the numeral box and
    // the start prompt in English ("Wrong:", "Sent", "Short digits"...).
    // Default off, the designed Japanese texts.
    bool EnglishLabels = false;
    // Practice > Measure My Typing: the median time [ms] from seeing a
    // letter to its key, which the statistics may take off the recognition
    // times; 0 (the default) while it has not been measured, else 1..10000.
    std::int32_t TypingBaselineMs = 0;
    // Single Characters (material/single_characters.h): the pause before
    // the next character [ms], 0..2000, and the time after a character's
    // sound within which its key must come or it counts as missed [ms],
    // 0 (the default: no limit) or 200..10000.
    std::int32_t SingleCharacterPauseMs = 1'000;
    std::int32_t SingleCharacterLimitMs = 0;
    // Practice > Adaptive Speed: after a trial answered without error the
    // speed field rises by adaptiveStepCpm, after one with an error it falls
    // by it, within kSlowestAdaptiveSpeed..kFastestAdaptiveSpeed. Default
    // off; the step [PARIS chars/min] 1..100, 10 by default.
    bool AdaptiveSpeed = false;
    std::int32_t AdaptiveStepCpm = 10;
    // The speed [PARIS chars/min] Adaptive Speed brought each kind of
    // material to (the kind's key: "single" -> 140), kept when another kind
    // is taken up and set again when it comes back, so that a run of
    // single characters does not carry its speed into words. Empty by
    // default.
    std::map<std::string, std::int32_t, std::less<>> AdaptedSpeeds;
    // Practice > Practise My Confusions: random groups mix in the pairs of
    // characters the learner confuses most (history/confusion_pairs.h).
    // Default off.
    bool Confusions = false;
    // Signs beyond the design's table (morse/signs.h), from the next group
    // on, and in the character-set file's filter from its next reading:
    // / = + - " : ; @ ! and the prosigns AR SK BT KN BK SN. Default off.
    bool ExtendedSigns = false;
    // ( and ) in their international forms -.--. and -.--.- instead of the
    // kana code's. Default off.
    bool InternationalBrackets = false;
    // Preferences > Key: what the learner sends with in Practice > Send
    // (keying/sending_settings.h); rivek.conf's [Key] holds a line once it
    // differs from its default.
    SendingSettings Sending;
    // Preferences > Statistics: the grades of recognition times and the
    // time beyond which one is left out of the medians
    // (history/recognition_grades.h); rivek.conf's [Statistics] holds a
    // line once it differs from its default.
    RecognitionGrades Grades;
    // Preferences > Contest: the Callsign Ladder's step and the pile-up's
    // station and style (contest/contest_settings.h); rivek.conf's
    // [Contest] holds a line once it differs from its default.
    ContestSettings Contest;

    friend bool operator==(const Preferences&, const Preferences&) = default;
};

// The preferences' own settings as rows (settings/setting_row.h); the
// tone's options and the band's are rows of their own (tone/wave_options.h,
// tone/band_conditions.h), as are the groups above.
inline constexpr SettingRow<Preferences> kPreferencesRows[] = {
    {.Field = &Preferences::VolumePercent,
     .Key = {"Sound", "VolumePercent"},
     .Range = {0, kMaxVolumePercent},
     .Look = {.Title = RIVEK_TEXT("rivek::PreferencesDialog", "&Volume:"),
              .Hint = RIVEK_TEXT("rivek::PreferencesDialog",
                                 "How loud Rivek's tones sound, from 0 % (silent) to 100 %."),
              .Name = RIVEK_TEXT("rivek::PreferencesDialog", "Volume"),
              .Unit = RIVEK_TEXT_NOTE("rivek::PreferencesDialog", " %", "percent, after the volume")},
     .Place = {.Box = &kSoundBox, .Name = "Volume", .Control = SettingControl::Slider}},
};

constexpr std::span<const SettingRow<Preferences>> SettingRows(const Preferences&) { return kPreferencesRows; }

// `preferences` with every number limited to its range: a negative
// effective speed becomes 0 (off), one from 1 to 29 becomes 30 (as the
// image builder counts it), one above 300 becomes 300; the rise time is
// limited to 0..10 ms and the volume to 0..100 %, and the band's
// conditions, the sending settings and the grades to theirs.
Preferences LimitedToRanges(Preferences preferences);

}  // namespace rivek
