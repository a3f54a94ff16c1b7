// SPDX-License-Identifier: GPL-3.0-or-later
// What rivek-tool drill sends: the characters of --pool or --chars, and the
// material of --material made from Rivek's kinds.
#pragma once

#include <memory>
#include <variant>

#include "material/material.h"
#include "morse/code_table.h"
#include "tools/drill_options.h"

namespace rivek::tool {

// The material of --material (random groups of the characters without
// it): made from Rivek's kinds, the data files read from beside the
// program. For any material but groups, --pool or --chars is the Koch
// lesson that the draw keeps to. The table is the one the characters are
// filtered by. An exit status, its message printed, on bad input.
std::variant<std::unique_ptr<Material>, int> MakeMaterial(DrillOptions& options, const CodeTable& table);

}  // namespace rivek::tool
