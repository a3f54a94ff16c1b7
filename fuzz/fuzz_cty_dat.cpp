// SPDX-License-Identifier: GPL-3.0-or-later
// A cty.dat of any bytes, as the CQ WW style reads one: it must never
// crash, and every zone it gives lies within 1..40 (or is 0, none).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "contest/cq_zones.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rivek::CqZones zones = rivek::ParseCqZones(text);
    for (const std::string_view call : {"DL1ABC", "K6ABC/P", "F/DL1ABC", "JA1ZZZ", "/", "", "VP2V/DL1ABC/QRP"}) {
        const std::int32_t zone = zones.ZoneOf(call);
        if (zone < 0 || zone > 40) std::abort();
    }
    // The text's own words as calls.
    for (std::size_t at = 0; at < text.size() && at < 256; at += 7) {
        const std::int32_t zone = zones.ZoneOf(text.substr(at, 8));
        if (zone < 0 || zone > 40) std::abort();
    }
    return 0;
}
