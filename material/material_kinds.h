// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of practice material, each registered once: a key (the
// identity's kind, rivek-tool drill's --material value), a title to show,
// and how to make a material of a choice. Adding a kind is its own files,
// one line in RivekMaterialKinds() and its tests (docs/developers.md).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "material/material.h"

namespace rivek {

// Why a material could not be made.
enum class MaterialProblem {
    None,
    UnknownKind,  // no kind of that key is registered
    BadChoice,    // the kind has no material of that choice
    Unreadable,   // a file the material is read from cannot be read
};

struct MaterialKind {
    // "groups": a lower-case ASCII letter, then such letters, digits and
    // '-'.
    std::string Key;
    // "Random Groups": the kind's name in English, a title, never a
    // sentence. The window shows it through Qt's translation (context
    // "Material"), rivek-tool as it stands.
    std::string Title;
    // Makes the material of `choice`, going on from `position` (what
    // Material::Position gave at the end of the last session; empty: from
    // the start). It may take long (a large file to read): the window calls
    // it off its own thread. Returns null, with `problem` set, when it
    // cannot.
    std::function<std::unique_ptr<Material>(std::string_view choice, std::string_view position,
                                            MaterialProblem& problem)>
        Make;
};

struct MaterialMade {
    std::unique_ptr<Material> Made;  // null when Problem says why
    MaterialProblem Problem = MaterialProblem::None;
};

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
    // The material of `id` from its kind (see MaterialKind::Make).
    MaterialMade Make(const MaterialId& id, std::string_view position = {}) const;

private:
    std::vector<MaterialKind> kinds_;
};

// The kinds Rivek has.
MaterialKinds RivekMaterialKinds();

}  // namespace rivek
