// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the drills against the clock: the Callsign Ladder's
// speed step, and the pile-up's station (the learner's call and own part
// of the exchange), contest style, activity, cut numbers and the run's
// length. Declared as rows (settings/setting_row.h), kept in rivek.conf's
// [Contest] section once they differ from their defaults. The speed, the
// pitch, the rise time, the band and the fist are the drill's own (the speed and
// frequency fields, Preferences' Sound and Band pages) and are not
// repeated here.
//
// ContestSettings{} is the default, with every value in its range but the
// call, which is empty until the learner gives one: a pile-up asks for it
// first. A value read from elsewhere is brought into its range once, by
// LimitContest() (the rows' ranges; a call that is no call, ValidCall,
// stays as it was).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contest/exchange.h"
#include "settings/setting_row.h"

namespace rivek {

struct BandConditions;
struct FistSettings;
struct PileupSettings;

// [PARIS chars/min] The ladder's step (contest/ladder.h's run takes it).
inline constexpr std::int32_t kDefaultLadderStep = 10;
inline constexpr std::int32_t kMaxLadderStep = 50;
// The most callers at once (contest/pileup.h's kMaxActivity).
inline constexpr std::int32_t kMostCallers = 9;

// [min] How long a pile-up run lasts.
inline constexpr std::int32_t kDefaultRunMinutes = 10;
inline constexpr std::int32_t kMaxRunMinutes = 60;

struct ContestSettings {
    // [PARIS chars/min] The ladder's step, 1..kMaxLadderStep.
    std::int32_t LadderStepCpm = kDefaultLadderStep;
    // The learner's call, upper case; empty until given.
    std::string MyCall;
    ContestStyle Style = ContestStyle::Wpx;
    // The most callers at once, 1..kMostCallers.
    std::int32_t Activity = 3;
    // T for 0 and N for 9 in the numbers sent.
    bool CutNumbers = false;
    // CQ WW: the learner's zone, 0 (from the call) or 1..40.
    std::int32_t MyZone = 0;
    // ALL JA: the learner's prefecture, 1..47, and power letter.
    std::int32_t MyPrefecture = 10;
    char MyPower = 'M';
    // [min] The run's length, 1..kMaxRunMinutes.
    std::int32_t RunMinutes = kDefaultRunMinutes;

    friend bool operator==(const ContestSettings&, const ContestSettings&) = default;
};

// The styles in the order a menu lists them, and their names.
inline constexpr ContestStyle kContestStyles[] = {ContestStyle::Wpx, ContestStyle::CqWw, ContestStyle::AllJa};
TranslatableText ContestStyleTitle(ContestStyle style);
// The contest alone, "WPX", where a table has no room for its exchange.
TranslatableText ContestStyleName(ContestStyle style);
// The power letters of ALL JA, lowest first, and what each means.
inline constexpr char kPowerLetters[] = {'P', 'L', 'M', 'H'};
TranslatableText PowerTitle(char letter);

// The call as the settings take it: a call (ValidCall in contest/pileup.h)
// or nothing; anything else leaves the call as it was.
void SetMyCall(ContestSettings& settings, std::string_view call);

// The styles and the power letters as lists of choices show them, by the
// texts rivek.conf keeps.
std::vector<SettingChoice> ContestStyleChoices();
std::vector<SettingChoice> PowerChoices();

// The boxes of the Preferences' Contest page, which the rows fill.
inline constexpr SettingBox kLadderBox = {.Name = "LadderGroup",
                                          .Title = RIVEK_TEXT("ContestSettings", "Callsign Ladder")};
inline constexpr SettingBox kPileupBox = {.Name = "PileupGroup", .Title = RIVEK_TEXT("ContestSettings", "Pile-up run")};

// In rivek.conf's order; the page shows the station's own part (the call,
// the contest and its exchange) before the cut numbers, the activity and
// the run's length.
inline constexpr SettingRow<ContestSettings> kContestRows[] = {
    {.Field = &ContestSettings::LadderStepCpm,
     .Key = {"Contest", "LadderStepCpm"},
     .Range = {1, kMaxLadderStep},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "Ladder &step:"),
              .Hint = RIVEK_TEXT("ContestSettings",
                                 "The Callsign Ladder's speed rises by this much after a call copied right and "
                                 "falls by it after a wrong one."),
              .Unit = RIVEK_TEXT_NOTE("ContestSettings", " chars/min", "after the ladder's step")},
     .Place = {.Box = &kLadderBox, .Name = "LadderStep", .HintShown = true}},
    // The page makes the call's field itself: it takes letters, digits and
    // / in capitals, and its hint says when the text is no call yet.
    {.Field = TextField<ContestSettings>{[](const ContestSettings& s) { return s.MyCall; },
                                         [](ContestSettings& s, std::string_view text) { SetMyCall(s, text); }},
     .Key = {"Contest", "MyCall"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "Your &call:"),
              .Hint = RIVEK_TEXT("ContestSettings",
                                 "The call you run the pile-up with: 3 to 15 letters, digits and /, with a letter "
                                 "and a digit, as JA1ABC or DL/JA1ABC.")},
     .Place = {.Box = &kPileupBox, .Control = SettingControl::Own}},
    {.Field = TextField<ContestSettings>{[](const ContestSettings& s) { return std::string(StyleKey(s.Style)); },
                                         [](ContestSettings& s, std::string_view text) {
                                             s.Style = StyleOfKey(text).value_or(s.Style);
                                         },
                                         ContestStyleChoices},
     .Key = {"Contest", "Style"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "Con&test:"),
              .Hint = RIVEK_TEXT("ContestSettings", "The contest whose exchange the callers and you send.")},
     .Place = {.Box = &kPileupBox, .Name = "ContestStyle"}},
    {.Field = &ContestSettings::Activity,
     .Key = {"Contest", "Activity"},
     .Range = {1, kMostCallers},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "&Activity:"),
              .Hint = RIVEK_TEXT("ContestSettings", "How many stations may call you at once.")},
     .Place = {.Box = &kPileupBox, .Order = 2, .HintShown = true}},
    {.Field = &ContestSettings::CutNumbers,
     .Key = {"Contest", "CutNumbers"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "C&ut numbers (T for 0, N for 9)"),
              .Hint = RIVEK_TEXT("ContestSettings",
                                 "Numbers are sent as operators send them to be quick: 5NN TT1 for 599 001.")},
     .Place = {.Box = &kPileupBox, .Order = 1}},
    {.Field = &ContestSettings::MyZone,
     .Key = {"Contest", "MyZone"},
     .Range = {0, kMaxCqZone},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "Your CQ &zone:"),
              .Hint = RIVEK_TEXT("ContestSettings", "The CQ zone you send in CQ WW; at 0 Rivek takes it from your call."),
              .Off = RIVEK_TEXT_NOTE("ContestSettings", "From the call", "the CQ zone at 0")},
     .Place = {.Box = &kPileupBox}},
    {.Field = &ContestSettings::MyPrefecture,
     .Key = {"Contest", "MyPrefecture"},
     .Range = {1, kMaxPrefecture},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "Your &prefecture:"),
              .Hint = RIVEK_TEXT("ContestSettings", "The prefecture number, 01 to 47, you send in the ALL JA.")},
     .Place = {.Box = &kPileupBox}},
    {.Field = TextField<ContestSettings>{[](const ContestSettings& s) { return std::string(1, s.MyPower); },
                                         [](ContestSettings& s, std::string_view text) {
                                             for (const char letter : kPowerLetters) {
                                                 if (text.size() == 1 && text[0] == letter) s.MyPower = letter;
                                             }
                                         },
                                         PowerChoices},
     .Key = {"Contest", "MyPower"},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "Your po&wer:"),
              .Hint = RIVEK_TEXT("ContestSettings", "The power letter you send after your prefecture in the ALL JA.")},
     .Place = {.Box = &kPileupBox}},
    {.Field = &ContestSettings::RunMinutes,
     .Key = {"Contest", "RunMinutes"},
     .Range = {1, kMaxRunMinutes},
     .Save = SaveRule::OnceChanged,
     .Look = {.Title = RIVEK_TEXT("ContestSettings", "&Run length:"),
              .Hint = RIVEK_TEXT("ContestSettings", "A pile-up run ends after this many minutes, and its log is checked."),
              .Unit = RIVEK_TEXT_NOTE("ContestSettings", " min", "minutes, after the run's length")},
     .Place = {.Box = &kPileupBox, .Order = 2}},
};

constexpr std::span<const SettingRow<ContestSettings>> SettingRows(const ContestSettings&) { return kContestRows; }

// The settings brought into their rows' ranges; a call that is no call
// leaves the call as it was (empty by default), a power letter that is
// none of ALL JA's becomes M.
ContestSettings LimitContest(ContestSettings settings);

// A pile-up's settings from the contest's and the drill's: the speed
// [PARIS chars/min], the pitch [Hz], the rise time [ms], the band and the
// fist.
PileupSettings PileupSettingsOf(const ContestSettings& contest, std::int32_t speedCpm, std::int32_t pitchHz,
                                std::int32_t riseTimeMs, const BandConditions& band, const FistSettings& fist);

}  // namespace rivek
