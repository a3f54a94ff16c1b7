// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/material_kind.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace rivek {
namespace {

// The ','-separated parts of a choice.
bool HoldsPart(std::string_view choice, std::string_view part) {
    // Each ','-separated part is compared whole, so the choice "5000" does not hold "500".
    while (!choice.empty()) {
        const std::size_t comma = choice.find(',');
        if (choice.substr(0, comma) == part) return true;
        if (comma == std::string_view::npos) break;
        choice.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

std::vector<const MaterialOption*> PickedOptions(const MaterialKind& kind, std::string_view choice) {
    std::vector<const MaterialOption*> picked;
    for (const MaterialOptionGroup& group : kind.Options) {
        // An empty group picks nothing.
        if (group.empty()) continue;
        const auto held = std::find_if(group.begin(), group.end(),
                                       [choice](const MaterialOption& o) { return HoldsPart(choice, o.Part); });
        if (held != group.end()) {
            picked.push_back(&*held);
        } else if (group.size() > 1) {
            picked.push_back(&group.front());
        }
    }
    return picked;
}

std::string ChoiceWith(const MaterialKind& kind, std::string_view choice, const MaterialOption& option) {
    std::vector<const MaterialOption*> picked = PickedOptions(kind, choice);
    for (const MaterialOptionGroup& group : kind.Options) {
        const bool in = std::any_of(group.begin(), group.end(),
                                    [&](const MaterialOption& o) { return o.Part == option.Part; });
        // For each group holding the option's Part, that group's picks are dropped and the option
        // put back. A radio option so replaces its group's pick, while a switch that was on stays
        // dropped: "ragchew,cut" with cut switched over gives "ragchew".
        if (!in) continue;
        std::erase_if(picked, [&](const MaterialOption* p) {
            return std::any_of(group.begin(), group.end(), [p](const MaterialOption& o) { return &o == p; });
        });
        const bool wasOn = HoldsPart(choice, option.Part);
        if (group.size() > 1 || !wasOn) picked.push_back(&option);
    }
    // In the order of the options.
    std::string text;
    for (const MaterialOptionGroup& group : kind.Options) {
        for (const MaterialOption& o : group) {
            // The text follows the options' order, not the old choice's, and drops any part that
            // names no option.
            if (std::find_if(picked.begin(), picked.end(), [&](const MaterialOption* p) { return p->Part == o.Part; }) ==
                picked.end()) {
                continue;
            }
            if (!text.empty()) text += ',';
            text += o.Part;
        }
    }
    return text;
}

}  // namespace rivek
