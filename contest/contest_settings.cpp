// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/contest_settings.h"

#include "contest/ladder.h"
#include "contest/pileup.h"
#include "settings/setting_values.h"

namespace rivek {

// The build stops if these limits differ from contest/ladder.h's and contest/pileup.h's, so the
// rows' ranges and the drills' own stay the same.
static_assert(kDefaultLadderStep == kDefaultLadderStepCpm && kMaxLadderStep == kMaxLadderStepCpm);
static_assert(kMostCallers == kMaxActivity);

std::vector<SettingChoice> ContestStyleChoices() {
    std::vector<SettingChoice> choices;
    // Each choice pairs the text rivek.conf keeps for the style, StyleKey's, with the title a menu
    // shows, in kContestStyles' order.
    for (const ContestStyle style : kContestStyles) choices.push_back({std::string(StyleKey(style)), ContestStyleTitle(style)});
    return choices;
}

std::vector<SettingChoice> PowerChoices() {
    std::vector<SettingChoice> choices;
    // Each letter is its own one-character text, "M" for M, as the MyPower row reads and writes
    // it.
    for (const char letter : kPowerLetters) choices.push_back({std::string(1, letter), PowerTitle(letter)});
    return choices;
}

void SetMyCall(ContestSettings& settings, std::string_view call) {
    // An empty call is taken, so the learner can clear it; any other text that is no call leaves
    // the old call in place.
    if (call.empty() || ValidCall(call)) settings.MyCall = std::string(call);
}

TranslatableText ContestStyleTitle(ContestStyle style) {
    switch (style) {
        case ContestStyle::Wpx:
            return RIVEK_TEXT("ContestSettings", "WPX: RST and serial number");
        case ContestStyle::CqWw:
            return RIVEK_TEXT("ContestSettings", "CQ WW: RST and CQ zone");
        case ContestStyle::AllJa:
            return RIVEK_TEXT("ContestSettings", "ALL JA: RST, prefecture and power");
    }
    // Reached only for a value outside the three enumerators; it gives an empty text.
    return {};
}

TranslatableText ContestStyleName(ContestStyle style) {
    switch (style) {
        case ContestStyle::Wpx:
            return RIVEK_TEXT("ContestSettings", "WPX");
        case ContestStyle::CqWw:
            return RIVEK_TEXT("ContestSettings", "CQ WW");
        case ContestStyle::AllJa:
            return RIVEK_TEXT("ContestSettings", "ALL JA");
    }
    return {};
}

TranslatableText PowerTitle(char letter) {
    switch (letter) {
        case 'P':
            return RIVEK_TEXT("ContestSettings", "P: 5 W at most");
        case 'L':
            return RIVEK_TEXT("ContestSettings", "L: 10 W at most");
        case 'M':
            return RIVEK_TEXT("ContestSettings", "M: 100 W at most");
        case 'H':
            return RIVEK_TEXT("ContestSettings", "H: more than 100 W");
        // Any letter that is not among kPowerLetters gets an empty title.
        default:
            break;
    }
    return {};
}

ContestSettings LimitContest(ContestSettings settings) {
    // The rows' ranges go first; the call and the power letter are text fields with no range, so
    // they are checked below.
    LimitToRanges(settings, SettingRows(settings));
    // Unlike SetMyCall, which keeps the old call, a call read from elsewhere that is no call is
    // cleared to empty here.
    if (!settings.MyCall.empty() && !ValidCall(settings.MyCall)) settings.MyCall.clear();
    bool power = false;
    // Power becomes true once MyPower matches any of kPowerLetters and stays true.
    for (const char letter : kPowerLetters) power = power || settings.MyPower == letter;
    // An unknown letter falls back to the default, M.
    if (!power) settings.MyPower = ContestSettings{}.MyPower;
    return settings;
}

PileupSettings PileupSettingsOf(const ContestSettings& contest, std::int32_t speedCpm, std::int32_t pitchHz,
                                std::int32_t riseTimeMs, const BandConditions& band, const FistSettings& fist) {
    // Limiting first means the pile-up never sees an out-of-range value; LadderStepCpm and
    // RunMinutes are not copied.
    const ContestSettings limited = LimitContest(contest);
    PileupSettings settings;
    settings.MyCall = limited.MyCall;
    settings.Style = limited.Style;
    settings.Activity = limited.Activity;
    settings.CutNumbers = limited.CutNumbers;
    settings.MyZone = limited.MyZone;
    settings.MyPrefecture = limited.MyPrefecture;
    settings.MyPower = limited.MyPower;
    settings.SpeedCpm = speedCpm;
    settings.PitchHz = pitchHz;
    settings.RiseTimeMs = riseTimeMs;
    settings.Band = band;
    settings.Fist = fist;
    return settings;
}

}  // namespace rivek
