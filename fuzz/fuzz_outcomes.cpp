// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the per-character outcomes field of a history file, which
// another program (or a damaged disk) may have written: decoding never
// reads past the field and never fails other than by saying so, and what
// it decodes is encoded again into bytes that decode to the same outcomes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/outcome_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto outcomes = rivek::DecodeOutcomes(bytes);
    if (!outcomes) return 0;
    for (const rivek::CharOutcome& o : *outcomes) {
        if (o.WrongCount < 0 || o.MissingCount < 0) std::abort();
    }
    const auto again = rivek::DecodeOutcomes(rivek::EncodeOutcomes(*outcomes));
    if (!again || *again != *outcomes) std::abort();
    return 0;
}
