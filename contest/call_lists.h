// SPDX-License-Identifier: GPL-3.0-or-later
// The calls the contest drills send: the list of the Callsigns material,
// real calls from MASTER.SCP when it can be read, else the made-up calls
// (material/callsigns.h), and, for the ALL JA, the Japanese calls among
// them. Reading MASTER.SCP takes some milliseconds: a program makes the
// lists off its window's thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "material/callsigns.h"
#include "material/item_draw.h"

namespace rivek {

// Fewer Japanese calls than this in a list, and JapaneseCalls makes up its
// own.
inline constexpr std::size_t kEnoughJapaneseCalls = 200;

// The calls of the MASTER.SCP at `scpPath` (empty: none), or the made-up
// calls when it cannot be read.
std::shared_ptr<const ItemList> ContestCalls(const std::string& scpPath = kMasterScpPath);

// The Japanese calls of `calls` (IsJapaneseCall, without '/'), or, when
// there are fewer than kEnoughJapaneseCalls, made-up Japanese calls, the
// same ones every time.
std::shared_ptr<const ItemList> JapaneseCalls(const ItemList& calls);

}  // namespace rivek
