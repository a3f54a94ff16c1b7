// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/call_lists.h"

#include "contest/exchange.h"
#include "material/callsign_generator.h"
#include "platform/random_source.h"

namespace rivek {
namespace {

// The made-up Japanese calls: as many as this, from this seed.
constexpr std::size_t kMadeUpJapaneseCalls = 2000;
constexpr std::uint32_t kJapaneseCallsSeed = 7025;
// The draws that may be made for them; about one call in twelve is
// Japanese, so this is never reached.
constexpr std::size_t kMostDraws = 200 * kMadeUpJapaneseCalls;

}  // namespace

std::shared_ptr<const ItemList> ContestCalls(const std::string& scpPath) {
    std::shared_ptr<const ItemList> calls = scpPath.empty() ? nullptr : LoadCallList(scpPath);
    return calls ? calls : GeneratedCallList();
}

std::shared_ptr<const ItemList> JapaneseCalls(const ItemList& calls) {
    auto japanese = std::make_shared<ItemList>();
    for (std::size_t i = 0; i < calls.Size(); ++i) {
        const std::string_view call = calls[i];
        if (IsJapaneseCall(call) && call.find('/') == std::string_view::npos) japanese->Add(call);
    }
    if (japanese->Size() >= kEnoughJapaneseCalls) return japanese;
    japanese = std::make_shared<ItemList>();
    RandomSource random(kJapaneseCallsSeed);
    for (std::size_t draw = 0; draw < kMostDraws && japanese->Size() < kMadeUpJapaneseCalls; ++draw) {
        const std::string call = GenerateCall(random);
        if (IsJapaneseCall(call)) japanese->Add(call);
    }
    return japanese;
}

}  // namespace rivek
