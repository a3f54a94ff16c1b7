// SPDX-License-Identifier: GPL-3.0-or-later
// A pattern written in dots and dashes, as a chart prints it, turned into
// the table's base-3 value at compile time (code_table.h has the rule), so
// that a reviewer checks the charts by eye and never decodes a number.
#pragma once

#include <cstdint>
#include <string_view>

namespace rivek {

constexpr std::int32_t Pattern(std::string_view dotsAndDashes) {
    std::int32_t value = 0;
    std::int32_t weight = 1;  // 3^position: the first element is the least significant digit
    for (const char element : dotsAndDashes) {
        value += (element == '.' ? 1 : 2) * weight;
        weight *= 3;
    }
    return value;
}

}  // namespace rivek
