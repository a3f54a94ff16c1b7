// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/stats_sending.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "history/trial_record.h"
#include "morse/signs.h"

namespace rivek::tool {
namespace {

// The same "%.1f" rounding as OneDecimal, so the text percentage matches the JSON figure.
std::string Percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A count with its mean and root-mean-square in units, each rounded to two decimals.
Json SpreadJson(const TimingSpread& spread) {
    return {{"count", spread.Count},
            {"meanUnits", TwoDecimals(spread.MeanUnits)},
            {"rmsUnits", TwoDecimals(spread.RmsUnits)}};
}

}  // namespace

// Each character goes through ShowProsigns and then the code page 932 conversion, so prosigns and
// non-ASCII characters reach the JSON as valid UTF-8.
Json SendingJson(const SendingStatistics& s) {
    Json characters = Json::array();
    for (const SendingCharacter& c : s.Characters) {
        characters.push_back({{"character", Cp932String(ShowProsigns(c.Character))},
                              {"sent", c.Sent},
                              {"right", c.Right},
                              {"percentRight", c.Sent == 0 ? Json(nullptr) : Json(OneDecimal(c.PercentRight()))},
                              {"keyed", c.Keyed},
                              {"rmsUnits", TwoDecimals(c.RmsUnits)}});
    }
    Json misSent = Json::array();
    for (const MisSentCharacter& m : s.MisSent) {
        misSent.push_back({{"sent", Cp932String(ShowProsigns(m.Sent))},
                           {"readAs", Cp932String(ShowProsigns(m.ReadAs))},
                           {"times", m.Count}});
    }
    // Each day has its reading speed to one decimal and a spread for each kind of element and gap.
    Json days = Json::array();
    for (const SendingDay& d : s.Days) {
        days.push_back({{"day", DayText(d.Day)},
                        {"trials", d.Trials},
                        {"speedReadCpm", OneDecimal(d.SpeedReadParis)},
                        {"dots", SpreadJson(d.Dots)},
                        {"dashes", SpreadJson(d.Dashes)},
                        {"elementGaps", SpreadJson(d.ElementGaps)},
                        {"letterGaps", SpreadJson(d.LetterGaps)},
                        {"wordGaps", SpreadJson(d.WordGaps)}});
    }
    return {{"trials", s.Trials},
            {"freeTrials", s.FreeTrials},
            {"sent", s.Sent},
            {"right", s.Right},
            {"percentRight", OneDecimal(s.PercentRight())},
            {"wrongCount", s.WrongCount},
            {"missingCount", s.MissingCount},
            {"characters", characters},
            {"misSent", misSent},
            {"days", days}};
}

// The summary line shows right over sent, with the same one-decimal percentage as the JSON.
void PrintSendingText(const SendingStatistics& s) {
    std::cout << "\nSending: " << s.Trials << " trials (" << s.FreeTrials << " free), " << s.Right << " of " << s.Sent
              << " characters sent right (" << Percent(s.PercentRight()) << " %)\n";
    std::cout << "  character  sent  right  keyed  spread (units)\n";
    for (const SendingCharacter& c : s.Characters) {
        char line[96];
        // The character takes the same conversion as in the JSON, so the text and JSON output show
        // it alike.
        std::snprintf(line, sizeof line, "  %-9s %5lld  %5lld  %5lld  %.2f\n", Cp932String(ShowProsigns(c.Character)).get<std::string>().c_str(),
                      static_cast<long long>(c.Sent), static_cast<long long>(c.Right), static_cast<long long>(c.Keyed),
                      c.RmsUnits);
        std::cout << line;
    }
    for (const MisSentCharacter& m : s.MisSent) {
        // An empty ReadAs prints as "nothing": the sent character was read as no character at all.
        // The JSON keeps it as an empty string.
        std::cout << "  " << Cp932String(ShowProsigns(m.Sent)).get<std::string>() << " read as "
                  << (m.ReadAs.empty() ? std::string("nothing") : Cp932String(ShowProsigns(m.ReadAs)).get<std::string>())
                  << ": "
                  << m.Count << " times\n";
    }
}

}  // namespace rivek::tool
