// SPDX-License-Identifier: GPL-3.0-or-later
// A key of the learner's as the learner reads it: its word ("Left Ctrl")
// in the language Rivek runs in, or the character on it ("[").
#pragma once

#include <QString>

#include <optional>
#include <string_view>

#include "keying/key_names.h"
#include "window/parts/translated_text.h"

namespace rivek {

inline QString KeyLabel(const KeyName& key) {
    return key.Label.Empty() ? QString::fromUtf8(key.Glyph) : Translated(key.Label);
}

// By the name rivek.conf keeps; a name not in the list as it stands.
inline QString KeyLabel(std::string_view name) {
    const std::optional<KeyName> key = KeyOfName(name);
    if (!key) return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return KeyLabel(*key);
}

}  // namespace rivek
