// SPDX-License-Identifier: GPL-3.0-or-later
// What the learner sends with: the keyboard, the mouse or both, the
// keyer's mode, which keys are the dit paddle, the dah paddle and the
// straight key, the paddles swapped for a left hand, and the keyer's
// weight. Declared as rows (settings/setting_row.h), kept in rivek.conf's
// [Key] section once they differ from their defaults. The speed, the pitch, the volume and
// the rise time are the drill's own (the speed and frequency fields, the
// Preferences' volume and rise time) and are not repeated here.
//
// The keys are named as X keysyms name them ("Control_L", "bracketleft",
// "Left"): what a key event's native virtual key is on X11 and under
// Wayland's xkb alike, and readable in rivek.conf; the keys that may be
// chosen are keying/key_names.h's. The mouse's buttons are fixed: left and
// right are the paddles, the middle is the straight key.
//
// SendingSettings{} is the default, with every value in its range; a value
// read from elsewhere is brought into its range once, by LimitSending()
// (the rows' ranges, and a key that is not among the choosable ones gets
// its default).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "keying/key_change.h"
#include "settings/setting_row.h"

namespace rivek {

// How the keys make elements (keying/keyer.h says each mode's rules).
enum class KeyerMode : std::uint8_t {
    Straight,   // every key is a straight key: the tone sounds while one is down
    IambicA,    // Curtis mode A: a squeeze released ends with the element that sounds
    IambicB,    // Curtis mode B: a squeeze released adds one opposite element
    Bug,        // automatic dits, dahs made by hand
    Ultimatic,  // the last paddle pressed wins while both are held
};

// [%] the share of key-down in a dot and the space after it: 50 is plain.
inline constexpr std::int32_t kMinWeightPercent = 25;
inline constexpr std::int32_t kPlainWeightPercent = 50;
inline constexpr std::int32_t kMaxWeightPercent = 75;

// The longest name of a sound source kept [bytes].
inline constexpr std::size_t kMaxSoundSourceBytes = 512;

struct SendingSettings {
    // Which of them key: the keys on the keyboard, the mouse's buttons over
    // the window.
    bool Keyboard = true;
    bool Mouse = true;
    KeyerMode Mode = KeyerMode::IambicB;
    // The keys, as X keysym names. Left Ctrl and Right Ctrl are the
    // keyboard mode of most USB paddle adapters, so such a paddle works at
    // once.
    std::string DitKey = "Control_L";
    std::string DahKey = "Control_R";
    std::string StraightKey = "space";
    // Dit and dah exchanged, for the keys and the mouse's buttons alike.
    bool Swapped = false;
    // [%] kMinWeightPercent..kMaxWeightPercent.
    std::int32_t WeightPercent = kPlainWeightPercent;
    // The key heard in sound too: a tone in this source of the sound
    // server (its name; empty: the server's default source), such as a
    // microphone by a practice oscillator, read as the key's elements.
    bool Listen = false;
    std::string SoundSource;

    friend bool operator==(const SendingSettings&, const SendingSettings&) = default;
};

// The modes as rivek.conf names them: straight, iambic-a, iambic-b, bug,
// ultimatic; none for any other text.
std::string_view KeyerModeText(KeyerMode mode);
std::optional<KeyerMode> KeyerModeFromText(std::string_view text);
// What the learner reads for a mode ("Iambic B").
TranslatableText KeyerModeTitle(KeyerMode mode);
inline constexpr KeyerMode kKeyerModes[] = {KeyerMode::Straight, KeyerMode::IambicA, KeyerMode::IambicB,
                                            KeyerMode::Bug, KeyerMode::Ultimatic};

// A key's name as the settings take it: one of the choosable keys, else
// `settings`' key stays as it is.
void SetKeyName(std::string& key, std::string_view name);

// The modes and the keys as lists of choices show them, by the texts
// rivek.conf keeps.
std::vector<SettingChoice> KeyerModeChoices();
std::vector<SettingChoice> KeyChoices();

// The boxes of the Preferences' Key page, which the rows fill.
inline constexpr SettingBox kKeyBox = {
    .Name = "KeyGroup",
    .Title = RIVEK_TEXT("SendingSettings", "Your key"),
    .Note = RIVEK_TEXT("SendingSettings",
                       "The mouse's left and right buttons are the paddles and the middle one the straight key. "
                       "A paddle on a keyboard adapter sends Left and Right Ctrl: it works at once.")};
inline constexpr SettingBox kKeySoundBox = {
    .Name = "KeySoundGroup",
    .Title = RIVEK_TEXT("SendingSettings", "Your key in sound"),
    .Note = RIVEK_TEXT("SendingSettings",
                       "The tone's pitch is found by itself between 300 and 1200 Hz. What Rivek hears goes to the "
                       "same drills as the keys.")};

inline constexpr SettingRow<SendingSettings> kSendingRows[] = {
    {.Field = &SendingSettings::Keyboard,
     .Key = {"Key", "Keyboard"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "The &keyboard's keys")},
     .Place = {.Box = &kKeyBox,
               .Name = "KeyKeyboard",
               .DescribedByNote = true,
               .Label = RIVEK_TEXT("SendingSettings", "Input:")}},
    {.Field = &SendingSettings::Mouse,
     .Key = {"Key", "Mouse"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "The &mouse's buttons over the window")},
     .Place = {.Box = &kKeyBox,
               .Name = "KeyMouse",
               .DescribedByNote = true,
               .Label = RIVEK_TEXT("SendingSettings", "Input:")}},
    {.Field = TextField<SendingSettings>{[](const SendingSettings& s) { return std::string(KeyerModeText(s.Mode)); },
                                         [](SendingSettings& s, std::string_view text) {
                                             s.Mode = KeyerModeFromText(text).value_or(s.Mode);
                                         },
                                         KeyerModeChoices},
     .Key = {"Key", "Mode"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "Keyer m&ode:"),
              .Hint = RIVEK_TEXT("SendingSettings",
                                 "How your key's contacts become elements: a straight key, iambic A or B, a bug or "
                                 "ultimatic.")},
     .Place = {.Box = &kKeyBox, .Name = "KeyMode"}},
    {.Field = TextField<SendingSettings>{[](const SendingSettings& s) { return s.DitKey; },
                                         [](SendingSettings& s, std::string_view text) { SetKeyName(s.DitKey, text); },
                                         KeyChoices},
     .Key = {"Key", "DitKey"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "&Dit paddle:"),
              .Hint = RIVEK_TEXT("SendingSettings", "The key of the keyboard that sends dits, as a paddle's dit side.")},
     .Place = {.Box = &kKeyBox, .Name = "KeyDit"}},
    {.Field = TextField<SendingSettings>{[](const SendingSettings& s) { return s.DahKey; },
                                         [](SendingSettings& s, std::string_view text) { SetKeyName(s.DahKey, text); },
                                         KeyChoices},
     .Key = {"Key", "DahKey"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "D&ah paddle:"),
              .Hint = RIVEK_TEXT("SendingSettings", "The key of the keyboard that sends dahs, as a paddle's dah side.")},
     .Place = {.Box = &kKeyBox, .Name = "KeyDah"}},
    {.Field = TextField<SendingSettings>{[](const SendingSettings& s) { return s.StraightKey; },
                                         [](SendingSettings& s, std::string_view text) {
                                             SetKeyName(s.StraightKey, text);
                                         },
                                         KeyChoices},
     .Key = {"Key", "StraightKey"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "&Straight key:"),
              .Hint = RIVEK_TEXT("SendingSettings",
                                 "The key of the keyboard that keys the tone for as long as it is down.")},
     .Place = {.Box = &kKeyBox, .Name = "KeyStraight"}},
    {.Field = &SendingSettings::Swapped,
     .Key = {"Key", "Swapped"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "Swap the paddles (&left hand)")},
     .Place = {.Box = &kKeyBox, .Name = "KeySwapped"}},
    {.Field = &SendingSettings::WeightPercent,
     .Key = {"Key", "WeightPercent"},
     .Range = {kMinWeightPercent, kMaxWeightPercent},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "&Weight:"),
              .Hint = RIVEK_TEXT("SendingSettings",
                                 "The keyer's share of key-down in a dot and the space after it: 50 % is plain, more "
                                 "makes the elements heavier and the spaces shorter."),
              .Unit = RIVEK_TEXT_NOTE("SendingSettings", " %", "percent, after the weight")},
     .Place = {.Box = &kKeyBox, .Name = "KeyWeight", .HintShown = true}},
    {.Field = &SendingSettings::Listen,
     .Key = {"Key", "Listen"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "&Hear the key in sound as well"),
              .Hint = RIVEK_TEXT("SendingSettings",
                                 "Rivek listens to a source of sound, such as a microphone by a practice oscillator "
                                 "or a receiver's output, finds the tone in it and reads it as your key.")},
     .Place = {.Box = &kKeySoundBox, .Name = "KeyListen", .DescribedByNote = true}},
    // The page lists the sound server's sources itself.
    {.Field = TextField<SendingSettings>{[](const SendingSettings& s) { return s.SoundSource; },
                                         [](SendingSettings& s, std::string_view text) {
                                             s.SoundSource = std::string(text.substr(0, kMaxSoundSourceBytes));
                                         }},
     .Key = {"Key", "SoundSource"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("SendingSettings", "Sound so&urce:")},
     .Place = {.Box = &kKeySoundBox, .Name = "KeySource", .Control = SettingControl::Own, .DescribedByNote = true}},
};

constexpr std::span<const SettingRow<SendingSettings>> SettingRows(const SendingSettings&) { return kSendingRows; }

// The settings brought into their rows' ranges; a key that is not among
// the choosable ones (keying/key_names.h) gets its default.
SendingSettings LimitSending(SendingSettings settings);

// The input a key makes, by its keysym name, with the paddles swapped when
// the settings say so; none for any other key. A key named twice is the
// first of straight key, dit, dah.
std::optional<KeyInput> InputOfKey(const SendingSettings& settings, std::string_view keyName);

enum class MouseButton : std::uint8_t { Left, Middle, Right };

// The input a mouse button makes: left dit, right dah (swapped: the other
// way round), middle the straight key.
KeyInput InputOfButton(const SendingSettings& settings, MouseButton button);

}  // namespace rivek
