// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions on the air that a tone image can be sent under: noise,
// fading and flutter, static crashes, other stations. All are off by
// default (BandConditions{}), and then the image is the plain one, byte for
// byte. The hand of the operator who keys it is a group of its own
// (tone/fist_settings.h).
//
// Levels are relative to the wanted signal: its tone while the key is down,
// unfaded, is 0 dB. The receiver the learner listens through has a filter
// centred on the tone's pitch, `BandwidthHz` wide; it is in the path
// whenever something of the band is on (OnTheAir), and then everything
// heard passes it, the wanted signal too (tone/receiver.h).
//
// Signal-to-noise ratio, in a reference bandwidth of 500 Hz, the default
// filter's, whatever filter is chosen:
//   SNR = P_s / (N0 * 500 Hz)
// P_s the tone's power while the key is down, N0 the noise's power per Hz
// at the pitch. A filter of noise bandwidth B lets through N0 * B, so the
// ratio heard in it is SNR * 500 / B: 3 dB better at 250 Hz, 6.8 dB worse
// at 2400 Hz, as narrowing a real receiver's filter gains.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "settings/setting_row.h"
#include "tone/fist_settings.h"

namespace rivek {

// The ranges of the settings, as their rows below take them (a value
// outside comes into its range by its row, LimitedToRanges).
inline constexpr double kMinSnrDb = -10;
inline constexpr double kMaxSnrDb = 30;
inline constexpr std::array<std::int32_t, 3> kReceiverBandwidthsHz = {250, 500, 2400};
// [Hz] the bandwidth the SNR is stated in.
inline constexpr std::int32_t kSnrReferenceHz = 500;
inline constexpr double kMinQsbRateHz = 0.05;
inline constexpr double kMaxQsbRateHz = 2;
inline constexpr double kMinFadingDepthDb = 3;
inline constexpr double kMaxFadingDepthDb = 30;
inline constexpr double kMinFlutterHz = 5;
inline constexpr double kMaxFlutterHz = 30;
inline constexpr std::int32_t kMaxStaticLevel = 10;
inline constexpr std::int32_t kMaxOtherStations = 3;

struct BandConditions {
    // Noise (tone/noise.h): white noise through the receiver, at `SnrDb`
    // [dB] in the reference bandwidth, -10..30, when `Noise` is set.
    bool Noise = false;
    double SnrDb = 10;
    // [Hz] the receiver's bandwidth B: 250, 500 or 2400 (another value
    // counts as the nearest of them).
    std::int32_t BandwidthHz = 500;

    // Fading, QSB (tone/fading.h): [fades/s] 0 (off) or 0.05..2, how often
    // the signal falls below its median level, on average; `depthDb` [dB],
    // 3..30, how far below its mean level a fade may take it. Flutter
    // [fades/s], 0 (off) or 5..30, the fast fading of auroral and polar
    // paths, to the same depth.
    double QsbRateHz = 0;
    double FadingDepthDb = 20;
    double FlutterHz = 0;

    // Static crashes, QRN (tone/static_crashes.h): 0 (off) or 1..10, how
    // stormy the band is.
    std::int32_t StaticLevel = 0;

    // Other stations, QRM (tone/interference.h): 0..3.
    std::int32_t OtherStations = 0;

    friend bool operator==(const BandConditions&, const BandConditions&) = default;
};

// Whether something of the band is on, and so the receiver in the path:
// noise, fading, flutter, static or another station.
bool OnTheAir(const BandConditions& conditions);

// The conditions as rows (settings/setting_row.h), in rivek.conf's order:
// [Band] holds every one of them, written at every save, and the fist's
// after them (kFistRows). rivek-tool
// drill's options, their help and the manual page's paragraphs, the Band
// page's fields and the parts of a summary of the band come from here.
inline constexpr std::int32_t kBandwidthChoices[] = {kReceiverBandwidthsHz[0], kReceiverBandwidthsHz[1],
                                                     kReceiverBandwidthsHz[2]};
inline constexpr SettingRow<BandConditions> kBandRows[] = {
    {.Field = &BandConditions::Noise,
     .Key = {"Band", "Noise"},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "&Noise at")},
     // The noise and the receiver's filter, told together; the filter
     // alone while something else of the band is on.
     .Summary = [](const BandConditions& c) -> std::optional<FormattedText> {
         if (c.Noise) {
             return FormattedText{RIVEK_TEXT("rivek::PracticeExport", "noise at %1 dB in %2 Hz"),
                                  {SignedNumberText(c.SnrDb), ArgText(c.BandwidthHz)}};
         }
         if (OnTheAir(c)) return Formatted(RIVEK_TEXT("rivek::PracticeExport", "a %1 Hz filter"), c.BandwidthHz);
         return std::nullopt;
     }},
    {.Field = &BandConditions::SnrDb,
     .Key = {"Band", "SignalToNoiseDb"},
     .Range = {kMinSnrDb, kMaxSnrDb},
     .Option = {.Name = "--snr",
                .Argument = "DB",
                .Help = "noise, at this signal-to-noise ratio in 500 Hz whatever\nthe filter, {low} to {high} dB",
                .Unit = " (dB)",
                .Manual = "White noise at this signal-to-noise ratio, -10 to 30 dB with decimals: the tone's power "
                          "while the key is down over the noise's power in 500 Hz, whatever the filter."},
     .OptionSwitchesOn = &BandConditions::Noise,
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "signal-to-noise ratio"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "The ratio is the tone's power while the key is down over the noise's power in "
                                 "500 Hz, whatever the filter: a narrower filter lets less noise through."),
              .Name = RIVEK_TEXT("rivek::BandPage", "Signal-to-noise ratio"),
              .Unit = RIVEK_TEXT("rivek::BandPage", " dB"),
              .Decimals = 1}},
    {.Field = &BandConditions::BandwidthHz,
     .Key = {"Band", "BandwidthHz"},
     .Range = {.Rule = RangeRule::Nearest, .Choices = kBandwidthChoices},
     .Option = {.Name = "--bandwidth",
                .Argument = "HZ",
                .Help = "the receiver's filter, {choices} Hz (default {default})",
                .Unit = " (Hz)",
                .Manual = "The receiver's filter: 250, 500 (the default) or 2400 Hz, its noise bandwidth. The noise "
                          "it lets through follows its width: 3 dB less at 250 Hz, 6.8 dB more at 2400 Hz."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "Receiver &filter:"),
              .Unit = RIVEK_TEXT("rivek::BandPage", "%1 Hz")}},
    {.Field = &BandConditions::QsbRateHz,
     .Key = {"Band", "FadingRate"},
     .Range = {kMinQsbRateHz, kMaxQsbRateHz, RangeRule::OffOrRange},
     .Option = {.Name = "--qsb",
                .Argument = "RATE",
                .Help = "fading, {low} to {high} fades a second",
                .Unit = " (fades a second)",
                .Manual = "Rayleigh fading at 0.05 to 2 fades a second: how often, on average, the signal falls "
                          "below its median level."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "&Fading (QSB):"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "How often a slow fade takes the signal down, as on a long path; Off keeps it "
                                 "steady."),
              .Unit = RIVEK_TEXT("rivek::BandPage", " fades/s"),
              .Off = RIVEK_TEXT("rivek::BandPage", "Off"),
              .Decimals = 2,
              .Step = kMinQsbRateHz},
     .Summary = [](const BandConditions& c) -> std::optional<FormattedText> {
         if (c.QsbRateHz <= 0) return std::nullopt;
         return Formatted(RIVEK_TEXT("rivek::PracticeExport", "fading %1 a second, %2 dB deep"), c.QsbRateHz,
                          c.FadingDepthDb);
     }},
    {.Field = &BandConditions::FadingDepthDb,
     .Key = {"Band", "FadingDepthDb"},
     .Range = {kMinFadingDepthDb, kMaxFadingDepthDb},
     .Option = {.Name = "--qsb-depth",
                .Argument = "DB",
                .Help = "how deep the fades go, {low} to {high} dB (default {default})",
                .Unit = " (dB)",
                .Manual = "How far below its mean level a fade may take the signal, 3 to 30 dB; default 20. It "
                          "applies to flutter as well."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "Fades as deep as:"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "How far below its usual level a fade or the flutter may take the signal."),
              .Unit = RIVEK_TEXT("rivek::BandPage", " dB")}},
    {.Field = &BandConditions::FlutterHz,
     .Key = {"Band", "FlutterRate"},
     .Range = {kMinFlutterHz, kMaxFlutterHz, RangeRule::OffOrRange},
     .Option = {.Name = "--flutter",
                .Argument = "RATE",
                .Help = "fast fading of polar paths, {low} to {high} fades a second",
                .Unit = " (fades a second)",
                .Manual = "The fast fading of auroral and polar paths, 5 to 30 fades a second."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "F&lutter:"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "The fast fading of auroral and polar paths: how often a second the tone wavers; "
                                 "Off keeps it steady."),
              .Unit = RIVEK_TEXT("rivek::BandPage", " fades/s"),
              .Off = RIVEK_TEXT("rivek::BandPage", "Off")},
     // Fading and flutter share their depth: it is told once.
     .Summary = [](const BandConditions& c) -> std::optional<FormattedText> {
         if (c.FlutterHz <= 0) return std::nullopt;
         if (c.QsbRateHz > 0) return Formatted(RIVEK_TEXT("rivek::PracticeExport", "flutter %1 a second"), c.FlutterHz);
         return Formatted(RIVEK_TEXT("rivek::PracticeExport", "flutter %1 a second, %2 dB deep"), c.FlutterHz,
                          c.FadingDepthDb);
     }},
    {.Field = &BandConditions::StaticLevel,
     .Key = {"Band", "Static"},
     .Range = {0, kMaxStaticLevel},
     .Option = {.Name = "--qrn",
                .Argument = "LEVEL",
                .Help = "static crashes, {low} to {high}: 0 is none, higher is stormier",
                .Manual = "Static crashes, 0 to 10: 0 is none (the default); from 1 up, impulses and bursts of up "
                          "to 1 s, their peaks spread over 40 dB, more and louder as the level rises."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "&Static crashes (QRN):"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "How stormy the band is, from 1 to 10: crashes of static over the signal; Off for "
                                 "none."),
              .Off = RIVEK_TEXT("rivek::BandPage", "Off")},
     .Summary = [](const BandConditions& c) -> std::optional<FormattedText> {
         if (c.StaticLevel <= 0) return std::nullopt;
         return Formatted(RIVEK_TEXT("rivek::PracticeExport", "static level %1"), c.StaticLevel);
     }},
    {.Field = &BandConditions::OtherStations,
     .Key = {"Band", "OtherStations"},
     .Range = {0, kMaxOtherStations},
     .Option = {.Name = "--qrm",
                .Argument = "N",
                .Help = "other stations near the pitch, {low} to {high}",
                .Manual = "0 to 3 other stations, each sending random groups at 0.5 to 1.2 times the speed, 50 to "
                          "600 Hz above or below the pitch, -10 to +6 dB against the wanted signal, starting and "
                          "stopping at random."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "&Other stations (QRM):"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "How many other stations send near the pitch at the same time, up to 3; None for a "
                                 "clear frequency."),
              .Off = RIVEK_TEXT("rivek::BandPage", "None")},
     // Two texts rather than a plural: English has no translation file to
     // give "%n" its forms.
     .Summary = [](const BandConditions& c) -> std::optional<FormattedText> {
         if (c.OtherStations <= 0) return std::nullopt;
         if (c.OtherStations == 1) return FormattedText{RIVEK_TEXT("rivek::PracticeExport", "1 other station"), {}};
         return Formatted(RIVEK_TEXT("rivek::PracticeExport", "%1 other stations"), c.OtherStations);
     }},
};

constexpr std::span<const SettingRow<BandConditions>> SettingRows(const BandConditions&) { return kBandRows; }

// `conditions` with every number brought into its range by its row: a
// rate, flutter or level that is on is limited to its range, one at 0 or
// below is off; the bandwidth is the nearest of the three. Where
// conditions enter (a file, a command line, a dialog, an image's build)
// they pass here once; the band's steps take them as they come.
BandConditions LimitedToRanges(BandConditions conditions);

// The conditions and the fist they were keyed with as a line of text for
// the record, "" for a clean band and machine keying:
//   "snr=3 bandwidth=250 qsb=0.2 depth=20 flutter=0 qrn=0 qrm=2 jitter=0 weight=3 bug=0"
// (snr=off without noise; the numbers as limited to their ranges, in the
// shortest form that reads back exactly).
std::string BandText(const BandConditions& conditions, const FistSettings& fist);

}  // namespace rivek
