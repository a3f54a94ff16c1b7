// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/material_kinds.h"

#include <algorithm>
#include <utility>

#include "material/callsigns.h"
#include "material/material_data.h"
#include "material/qso.h"
#include "material/random_groups.h"
#include "material/single_characters.h"
#include "material/text_file.h"
#include "material/wabun.h"
#include "material/words.h"

namespace rivek {
namespace {

// A lower-case letter first, so that an identity is never taken for a
// pool (history/material_id.h).
bool IsKey(std::string_view key) {
    return !key.empty() && key[0] >= 'a' && key[0] <= 'z' && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// The ','-separated parts of a choice.
bool HoldsPart(std::string_view choice, std::string_view part) {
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

bool MaterialKinds::Add(MaterialKind kind) {
    if (!IsKey(kind.Key) || !kind.Make || Find(kind.Key) != nullptr) return false;
    kinds_.push_back(std::move(kind));
    return true;
}

const MaterialKind* MaterialKinds::Find(std::string_view key) const {
    const auto kind = std::find_if(kinds_.begin(), kinds_.end(), [key](const MaterialKind& k) { return k.Key == key; });
    return kind == kinds_.end() ? nullptr : &*kind;
}

MaterialMade MaterialKinds::Make(const MaterialId& id, std::string_view position, const JobControl& job) const {
    const MaterialKind* kind = Find(id.Kind);
    if (kind == nullptr) return {MaterialProblem::UnknownKind};
    MaterialMade made = kind->Make(id.Choice, position, job);
    if (made.Made == nullptr && made.Problem == MaterialProblem::None) made.Problem = MaterialProblem::BadChoice;
    if (made.Made != nullptr) made = {std::move(made.Made)};
    return made;
}

MaterialKinds RivekMaterialKinds() {
    MaterialKinds kinds;
    // One line a kind, in the order of Practice > Material.
    kinds.Add(RandomGroupsKind());
    const std::string data = MaterialDataFolder();
    kinds.Add(WordsKind(data));
    kinds.Add(CallsignsKind(kMasterScpPath));
    kinds.Add(QsoKind(data));
    kinds.Add(TextFileKind());
    kinds.Add(WabunKind(data));
    kinds.Add(SingleCharactersKind());
    return kinds;
}

}  // namespace rivek
