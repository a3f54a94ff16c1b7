// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/material_kinds.h"

#include <algorithm>
#include <utility>

#include "material/callsigns.h"
#include "material/list_kinds.h"
#include "material/material_data.h"
#include "material/qso.h"
#include "material/random_groups.h"
#include "material/single_characters.h"
#include "material/text_file.h"
#include "material/wabun.h"

namespace rivek {
namespace {

// A lower-case letter first, so that an identity is never taken for a
// pool (history/material_id.h).
bool IsKey(std::string_view key) {
    return !key.empty() && key[0] >= 'a' && key[0] <= 'z' && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

}  // namespace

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
    // One line a kind, in the order of Practice > Material; the kinds of
    // a word list, each a row of list_kinds.cpp, after random groups.
    kinds.Add(RandomGroupsKind());
    const std::string data = MaterialDataFolder();
    for (const ListKindRow& row : ListKindRows()) kinds.Add(ListKind(row, data));
    kinds.Add(CallsignsKind(kMasterScpPath));
    kinds.Add(QsoKind(data));
    kinds.Add(TextFileKind());
    kinds.Add(WabunKind(data));
    kinds.Add(SingleCharactersKind());
    return kinds;
}

}  // namespace rivek
