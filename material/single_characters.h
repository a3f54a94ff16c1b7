// SPDX-License-Identifier: GPL-3.0-or-later
// Single Characters, the drill of instant character recognition: each
// trial sends one character, and the key that types it answers, with no
// Enter (Material::AnsweredByKey); the window paces the characters
// (window/practice/single_character_pacer.h). The character is drawn from the pool
// in force (DrawRequest::Pool) as random groups draw each of theirs, and
// weighed by the recent errors when Practise Weak Characters is on. An
// identity with a choice draws from that choice instead, as
// rivek-tool drill --material single does from its --pool or --chars.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "material/material.h"
#include "material/material_kind.h"

namespace rivek {

inline constexpr std::string_view kSingleCharactersKind = "single";

class SingleCharacters final : public Material {
public:
    // `pool`: the entries to draw from (code page 932, at most
    // kMaxPoolEntries bytes, the rest passed over); empty, the request's.
    explicit SingleCharacters(std::string_view pool);

    const MaterialId& Id() const override { return id_; }
    // One character, whatever request.Count asks; nothing from an empty
    // pool.
    std::string Next(RandomSource& random, const DrawRequest& request) override;
    bool AnsweredByKey() const override { return true; }
    std::unique_ptr<Material> Copy() const override { return std::make_unique<SingleCharacters>(*this); }

private:
    MaterialId id_;
};

// The kind "single": the choice, if any, is the pool to draw from; one of
// more than kMaxPoolEntries bytes is no choice (BadChoice).
MaterialKind SingleCharactersKind();

}  // namespace rivek
