// SPDX-License-Identifier: GPL-3.0-or-later
// What a learner typed into a call or an exchange field, as the drills
// against the clock read it: upper case (platform/upper_case.h), without
// the spaces and tabs at either end.
#pragma once

#include <string>
#include <string_view>

#include "platform/upper_case.h"

namespace rivek {

inline std::string TypedText(std::string_view typed) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
    std::string text(typed);
    UpperCaseInPlace(text);
    return text;
}

}  // namespace rivek
