// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the per-character outcomes field of a history file, or as
// one of its recognition times' fields (a trial's times in either form, the
// counts of counted times), which another program (or a damaged disk) may
// have written: decoding never reads past the field and never fails other
// than by saying so, and what it decodes is encoded again into bytes that
// decode to the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/outcome_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto outcomes = rivek::DecodeOutcomes(bytes)) {
        for (const rivek::CharOutcome& o : *outcomes) {
            if (o.WrongCount < 0 || o.MissingCount < 0) std::abort();
        }
        const auto again = rivek::DecodeOutcomes(rivek::EncodeOutcomes(*outcomes));
        if (!again || *again != *outcomes) std::abort();
    }
    if (const auto times = rivek::DecodeRecognition(bytes)) {
        if (rivek::DecodeRecognition(rivek::EncodeRecognition(*times)) != times) std::abort();
        if (rivek::DecodeRecognitionWords(rivek::EncodeRecognitionWords(*times)) != times) std::abort();
    }
    if (const auto counts = rivek::DecodeTimeCounts(bytes)) {
        std::int64_t total = 0;
        for (std::size_t k = 0; k < counts->Entries().size(); ++k) {
            const auto& [value, times] = counts->Entries()[k];
            if (times <= 0 || (k > 0 && value <= counts->Entries()[k - 1].first)) std::abort();
            total = rivek::AddCounts(total, times);
        }
        if (total != counts->Count()) std::abort();
        if (rivek::DecodeTimeCounts(rivek::EncodeTimeCounts(*counts)) != counts) std::abort();
    }
    return 0;
}
