// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of practice material, each registered once (a kind declares
// itself in material_kind.h). Adding a kind is its own files, one line in
// RivekMaterialKinds() and its tests; a kind of a word list is only a row
// of list_kinds.cpp and its data file (docs/developers.md).
#pragma once

#include <string_view>
#include <vector>

#include "material/material_kind.h"
#include "platform/job.h"

namespace rivek {

// A list of kinds, in the order a menu lists them. A value, not a global:
// a program gets RivekMaterialKinds(), a test may add kinds of its own.
class MaterialKinds {
public:
    // Adds `kind` after the others. False, and nothing added, when its key
    // does not start with a-z, holds anything but a-z, 0-9 and '-', or is
    // taken already, or it has no Make.
    bool Add(MaterialKind kind);
    // The kind of that key; null when there is none.
    const MaterialKind* Find(std::string_view key) const;
    const std::vector<MaterialKind>& All() const { return kinds_; }
    // The material of `id` from its kind (see MaterialKind::Make), as a
    // job when `job` is given.
    MaterialMade Make(const MaterialId& id, std::string_view position = {}, const JobControl& job = {}) const;

private:
    std::vector<MaterialKind> kinds_;
};

// The kinds Rivek has.
MaterialKinds RivekMaterialKinds();

}  // namespace rivek
