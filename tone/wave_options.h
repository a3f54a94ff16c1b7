// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers a tone image is made from: the pitch and speed fields'
// ranges, the length of a unit, and the options beyond pitch and speed.
//
// One unit is P whole periods of the tone, rounded to whole samples:
//   P = Round(6 * F / S)            [periods]   F [Hz], S [PARIS chars/min]
//   U = Round(11025 * P / F)        [samples]
// Round is to nearest, ties to even, computed exactly in integers.
//
// The options change the image; all are off by default, and then the image
// is exactly the plain one (WaveOptions{}). Besides the two below, the
// conditions on the air (tone/band_conditions.h) and the fist that keys the
// image (tone/fist_settings.h).
//
// Farnsworth spacing: the characters keep the timing of the speed S, and
// the spacing between them is stretched so that a PARIS word lasts as long
// as at the lower effective speed E [PARIS chars/min]. A PARIS word is 50
// units: 31 inside its characters (tones and the one-unit gaps between
// them) and 19 of spacing (four 3-unit gaps between characters and the
// 7-unit word gap). At E it lasts 300/E seconds instead of 300/S (60/wpm
// with wpm = chars/min / 5), and the 19 units of spacing share the
// difference:
//   A = Round(11025 * (300/E - 300/S) / 19)
//     = Round(3307500 * (S - E) / (19 * E * S))     [samples per unit]
// Every unit of a gap longer than one unit (the lead-in, the gap after each
// character and the word gap) is a unit of spacing and lasts U + A samples;
// tones and the one-unit gaps inside a character keep U. E = 0 means off,
// and so does any E >= S (A = 0); an E from 1 to 29 counts as 30.
//
// Tone shaping: every tone rises and falls along a raised cosine, inside
// its own length (tone/edge_shaping.h):
//   R = Round(11025 * rise / 1000) = Round(441 * rise / 40)   [samples]
// with the rise time in 0..10 ms (5 ms gives R = 55).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/setting_row.h"
#include "tone/band_conditions.h"
#include "tone/fist_settings.h"

namespace rivek {

inline constexpr std::int32_t kSampleRateHz = 11025;

// The ranges of the pitch and speed fields. Values outside are limited to
// the nearer bound before use, as the fields themselves do.
inline constexpr std::int32_t kMinFrequencyHz = 100;
inline constexpr std::int32_t kMaxFrequencyHz = 5000;
inline constexpr std::int32_t kMinSpeedParis = 30;
inline constexpr std::int32_t kMaxSpeedParis = 300;
inline constexpr std::int32_t kMaxRiseTimeMs = 10;

// The most samples one image may hold: every size field of the header,
// 36 + 2N included, then stays within a signed 32-bit number, so readers
// that take the fields as signed read them right. That is about 27 hours of
// sound; a group of 15 characters needs at most 748,584 samples.
inline constexpr std::int64_t kMaxWaveSamples = (INT32_MAX - 36) / 2;

struct UnitLength {
    std::int32_t PeriodsPerUnit;  // P
    std::int32_t SamplesPerUnit;  // U
};

// P and U for a frequency in 100..5000 Hz and a speed in 30..300 (values
// outside are limited to the ranges first). U lies between 176 and 2248.
UnitLength ComputeUnitLength(std::int32_t frequencyHz, std::int32_t speedParis);

// The options beyond pitch and speed; the defaults give the plain image.
struct WaveOptions {
    // [PARIS chars/min] Farnsworth spacing below the speed; 0 is off.
    std::int32_t EffectiveSpeedParis = 0;
    // [ms] the raised-cosine rise and fall of every tone, 0..10 (values
    // outside are limited to the range); 0 is hard keying.
    std::int32_t RiseTimeMs = 0;
    // Noise, fading, static and other stations; all off.
    BandConditions Band{};
    // The operator's hand on the key; machine keying.
    FistSettings Fist{};

    friend bool operator==(const WaveOptions&, const WaveOptions&) = default;
};

// The box of the Preferences' Sound page, which these rows fill, and the
// volume's (drill/preferences.h).
inline constexpr SettingBox kSoundBox = {.Name = "SoundGroup", .Title = RIVEK_TEXT("rivek::PreferencesDialog", "Sound")};

// The options beyond the band as rows (settings/setting_row.h): rivek.conf's
// [Sound], written at every save, rivek-tool drill's options and the
// Preferences' Sound page. The band and the fist have rows of their own
// (kBandRows, kFistRows).
inline constexpr SettingRow<WaveOptions> kWaveRows[] = {
    {.Field = &WaveOptions::EffectiveSpeedParis,
     .Key = {"Sound", "EffectiveSpeed"},
     // 0 is off; 1 to 29 count as 30, as the image's builder counts them.
     .Range = {kMinSpeedParis, kMaxSpeedParis, RangeRule::OffOrRange},
     .Option = {.Name = "--effective",
                .Argument = "E",
                .Help = "Farnsworth: overall speed, {low} to S; the characters keep\nspeed S and the gaps between "
                        "them grow (default S)"},
     .Look = {.Title = RIVEK_TEXT("rivek::PreferencesDialog", "&Effective speed:"),
              .Unit = RIVEK_TEXT_NOTE("rivek::PreferencesDialog", " PARIS", "after the effective speed")},
     // The page makes it: a switch for the spacing, the speed beside it,
     // and a hint that tells what it does at the drill's speed.
     .Place = {.Box = &kSoundBox, .Control = SettingControl::Own}},
    {.Field = &WaveOptions::RiseTimeMs,
     .Key = {"Sound", "RiseTimeMs"},
     .Range = {0, kMaxRiseTimeMs},
     .Option = {.Name = "--rise",
                .Argument = "MS",
                .Help = "rise and fall time of each tone in ms, {low} to {high}; 5 keys\nwithout clicks (default "
                        "{default}, Rivek's sound)",
                .Unit = " (ms)",
                .Manual = "The rise and fall time of each tone, 0 to 10 ms, along a raised cosine inside the tone, "
                          "so that it keys without clicks (5 ms is the usual choice). Default 0: the hard keying of "
                          "Rivek's window."},
     .Look = {.Title = RIVEK_TEXT("rivek::PreferencesDialog", "&Rise and fall time:"),
              .Hint = RIVEK_TEXT("rivek::PreferencesDialog",
                                 "0 ms: each tone starts and stops at once, with a click at every edge. 5 ms: each "
                                 "tone swells in and fades out, a clean tone without clicks."),
              .Unit = RIVEK_TEXT_NOTE("rivek::PreferencesDialog", " ms", "milliseconds, after the rise time")},
     .Place = {.Box = &kSoundBox, .Name = "RiseTime", .HintShown = true}},
};

constexpr std::span<const SettingRow<WaveOptions>> SettingRows(const WaveOptions&) { return kWaveRows; }

// The options brought into their ranges by their rows, the band's and
// the fist's by theirs: once, where options enter (a file, a command line, a dialog, an
// image's build); what they go to takes them as they come.
WaveOptions LimitedToRanges(WaveOptions options);

// Everything a build needs, in samples.
struct WaveTiming {
    UnitLength Unit;                     // U: tones and the gaps inside a character
    std::int32_t SpacingExtraSamples;    // A: added to each unit of spacing
    std::int32_t EdgeSamples;            // R: the longest rise or fall of a tone
};

// A for a speed and an effective speed (both limited to 30..300; E = 0 or
// E >= S gives 0). At most 5222 (S 300, E 30).
std::int32_t ComputeSpacingExtra(std::int32_t speedParis, std::int32_t effectiveSpeedParis);

// R for a rise time (limited to 0..10 ms). At most 110.
std::int32_t ComputeEdgeSamples(std::int32_t riseTimeMs);

// A time in samples: Round(11025 * ms / 1000), ties to even, for ms >= 0.
std::int64_t SamplesOfMilliseconds(std::int64_t ms);

WaveTiming ComputeWaveTiming(std::int32_t frequencyHz, std::int32_t speedParis, const WaveOptions& options);

// The frequency and the speed limited to the fields' ranges.
std::int32_t LimitFrequency(std::int32_t frequencyHz);
std::int32_t LimitSpeed(std::int32_t speedParis);

}  // namespace rivek
