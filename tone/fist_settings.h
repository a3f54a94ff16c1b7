// SPDX-License-Identifier: GPL-3.0-or-later
// The hand of the operator who keys an image: how far each element's and
// gap's length strays, how heavy the dashes are, and whether the dots come
// from a bug. The fist changes the keying plan (tone/fist.h), not the air,
// and so it is a group of its own beside the band's conditions
// (tone/band_conditions.h), though rivek.conf keeps both in [Band] and the
// Band page shows both. All off by default (FistSettings{}): machine keying,
// and then the image is the plain one, byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "settings/setting_row.h"

namespace rivek {

// The ranges of the settings, as their rows below take them.
inline constexpr double kMaxJitterPercent = 30;
inline constexpr double kMinDashWeight = 2.5;
inline constexpr double kMaxDashWeight = 4.5;
inline constexpr double kPlainDashWeight = 3;

struct FistSettings {
    // [% of a unit] the spread of each element's and gap's length, 0..30;
    // the dash's length over the dot's, 2.5..4.5 (3 is machine keying);
    // `Bug`: dots and the gaps after them machine-exact, as a
    // semi-automatic key makes them, the jitter and the weight on the
    // dashes and the spacing alone.
    double JitterPercent = 0;
    double DashWeight = kPlainDashWeight;
    bool Bug = false;

    friend bool operator==(const FistSettings&, const FistSettings&) = default;
};

// Whether the fist changes the keying: jitter, or a weight other than 3.
// (The bug alone changes nothing: it only keeps the jitter off the dots.)
bool FistOn(const FistSettings& fist);

// The fist as rows (settings/setting_row.h), in rivek.conf's order: [Band]
// holds them after the band's own rows, written at every save. rivek-tool
// drill's options, their help and the manual page's paragraphs follow the
// band's; the Band page shows them in the box of the sender's fist, and a
// summary of the band tells them after its conditions.
inline constexpr SettingRow<FistSettings> kFistRows[] = {
    {.Field = &FistSettings::JitterPercent,
     .Key = {"Band", "JitterPercent"},
     .Range = {0, kMaxJitterPercent},
     .Option = {.Name = "--jitter",
                .Argument = "PCT",
                .Help = "spread of each element's length, {low} to {high} % of a dot",
                .Unit = " (% of a dot)",
                .Manual = "A human fist: the standard deviation of each element's and gap's length, 0 to 30 % of a "
                          "dot."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "&Jitter:"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "How much the length of each element and gap varies, as a hand on a straight key "
                                 "varies it; Machine-exact for none."),
              .Unit = RIVEK_TEXT("rivek::BandPage", " % of a dot"),
              .Off = RIVEK_TEXT("rivek::BandPage", "Machine-exact")},
     .Summary = [](const FistSettings& c) -> std::optional<FormattedText> {
         if (c.JitterPercent <= 0) return std::nullopt;
         return Formatted(RIVEK_TEXT("rivek::PracticeExport", "jitter %1 %"), c.JitterPercent);
     }},
    {.Field = &FistSettings::DashWeight,
     .Key = {"Band", "DashWeight"},
     .Range = {kMinDashWeight, kMaxDashWeight},
     .Option = {.Name = "--weight",
                .Argument = "RATIO",
                .Help = "dash length over dot length, {low} to {high} (default {default})",
                .Manual = "The length of a dash over a dot's, 2.5 to 4.5; default 3."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "Dash &weight (dash/dot):"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "The length of a dash over that of a dot: 3 is machine keying; a heavier fist sends "
                                 "longer dashes."),
              .Decimals = 1,
              .Step = 0.1},
     .Summary = [](const FistSettings& c) -> std::optional<FormattedText> {
         if (c.DashWeight == kPlainDashWeight) return std::nullopt;
         return Formatted(RIVEK_TEXT("rivek::PracticeExport", "dash weight %1"), c.DashWeight);
     }},
    {.Field = &FistSettings::Bug,
     .Key = {"Band", "Bug"},
     .Option = {.Name = "--bug",
                .Help = "dots and the gaps after them exact, as a bug sends",
                .Manual = "Dots and the gaps after them machine-exact, as a semi-automatic key sends them; the "
                          "jitter and the weight fall on the dashes and the spacing."},
     .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "&Bug: dots machine-exact, dashes by hand"),
              .Hint = RIVEK_TEXT("rivek::BandPage",
                                 "A semi-automatic key: the dots and the gaps after them come exact from the key, "
                                 "the jitter and the weight fall on the dashes and the spacing.")},
     // The bug alone changes nothing, and is not told without the rest of
     // the fist.
     .Summary = [](const FistSettings& c) -> std::optional<FormattedText> {
         if (!c.Bug || !FistOn(c)) return std::nullopt;
         return FormattedText{RIVEK_TEXT("rivek::PracticeExport", "bug"), {}};
     }},
};

constexpr std::span<const SettingRow<FistSettings>> SettingRows(const FistSettings&) { return kFistRows; }

// `fist` with every number brought into its range by its row, once, where
// it enters (a file, a command line, a dialog, a keying plan's build).
FistSettings LimitedToRanges(FistSettings fist);

}  // namespace rivek
