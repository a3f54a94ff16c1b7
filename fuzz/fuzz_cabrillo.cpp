// SPDX-License-Identifier: GPL-3.0-or-later
// A Cabrillo file of any bytes, as rivek-tool check-log reads a log and a
// key: it must never crash; every QSO: line is read or set aside; the
// check of the file's log against its own key marks every contact once
// and its score is the sum of their points. Its first bytes are also read
// as an exchange of each style, which, when read, must read back the same
// once written.
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string_view>

#include "contest/cabrillo.h"
#include "contest/exchange.h"
#include "contest/log_check.h"
#include "contest/pileup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rivek::CabrilloProblem problem = rivek::CabrilloProblem::None;
    const std::optional<rivek::CabrilloFile> file = rivek::ParseCabrillo(text, problem);
    if (file) {
        const std::vector<rivek::ContestQso> log = rivek::LogOfCabrillo(*file);
        if (log.size() != file->Qsos.size()) std::abort();
        rivek::PileupKey key;
        if (const std::optional<rivek::PileupKey> own = rivek::KeyOfCabrillo(*file)) key = *own;
        const rivek::LogCheck check = rivek::CheckLog(log, key);
        if (check.Qsos.size() != log.size()) std::abort();
        const std::int64_t points = std::accumulate(check.Qsos.begin(), check.Qsos.end(), std::int64_t{0},
                                                    [](std::int64_t sum, const rivek::CheckedQso& qso) {
                                                        return sum + qso.Points;
                                                    });
        if (points != check.Score ||
            check.Good + check.BustedCalls + check.BustedExchanges + check.NotInLog + check.Duplicates !=
                static_cast<std::int32_t>(log.size())) {
            std::abort();
        }
        // Written again, each contact reads back as a contact.
        const std::string again = rivek::CabrilloText({file->Style.value_or(rivek::ContestStyle::Wpx), "JA1ZZZ",
                                                        "fuzz", 14025, {}},
                                                       log);
        const std::optional<rivek::CabrilloFile> reread = rivek::ParseCabrillo(again, problem);
        if (!reread || reread->Qsos.size() + reread->BadLines.size() != log.size()) std::abort();
    }
    const std::string_view first = text.substr(0, std::min<std::size_t>(text.size(), 24));
    for (const rivek::ContestStyle style : {rivek::ContestStyle::Wpx, rivek::ContestStyle::CqWw,
                                            rivek::ContestStyle::AllJa}) {
        if (const std::optional<rivek::ContestExchange> exchange = rivek::ParseExchange(style, first)) {
            for (const bool cut : {false, true}) {
                if (rivek::ParseExchange(style, rivek::ExchangeText(style, *exchange, cut)) != exchange) std::abort();
            }
        }
    }
    (void)rivek::CallFits(first, text.substr(first.size(), 24));
    return 0;
}
