// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/material_names.h"

#include <QCoreApplication>

#include <cstdint>

#include "history/material_id.h"
#include "platform/shift_jis.h"
#include "window/parts/translated_text.h"

namespace rivek {

QString SetTitle(std::string_view name) {
    // KochLessonOf's zero is false here, so a name that gives zero falls through to the plain
    // title.
    if (const std::int32_t lesson = KochLessonOf(name)) {
        return QCoreApplication::translate("rivek::CharacterSetMenu", "Koch lesson %1").arg(lesson);
    }
    QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Only the first character is raised, and only when there is one: "digits" gives "Digits".
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    return title;
}

QString MaterialName(std::string_view identity, const std::vector<ExampleSet>& sets, const MaterialKinds& kinds) {
    const MaterialId id = MaterialId::FromText(identity);
    // An unknown kind as the history wrote it.
    if (id.Kind != kRandomGroupsKind && kinds.Find(id.Kind) == nullptr) return QString::fromUtf8(Cp932ToUtf8(identity));
    return MaterialName(id, sets, kinds);
}

QString MaterialName(const MaterialId& id, const std::vector<ExampleSet>& sets, const MaterialKinds& kinds) {
    if (id.Kind == kRandomGroupsKind) {
        // The designed drill is random groups, not "Letters".
        if (id.Choice == kLettersPool) return QCoreApplication::translate("Material", "Random Groups");
        for (const ExampleSet& set : sets) {
            if (set.Pool == id.Choice) return SetTitle(set.Name);
        }
        QString characters = QString::fromUtf8(Cp932ToUtf8(id.Choice));
        // A 30-character pool shows its first 23 and an ellipsis, 24 in all; a pool of exactly 24
        // shows whole.
        if (characters.size() > 24) characters = characters.left(23) + QStringLiteral("…");
        return characters.isEmpty() ? QCoreApplication::translate("Material", "(empty pool)") : characters;
    }
    if (const MaterialKind* kind = kinds.Find(id.Kind)) {
        QString name = Translated(kind->Title);
        for (const MaterialOption* option : PickedOptions(*kind, id.Choice)) {
            if (!option->Tag.Empty()) name += QLatin1Char(' ') + Translated(option->Tag);
        }
        return name;
    }
    return QString::fromUtf8(Cp932ToUtf8(id.Text()));
}

}  // namespace rivek
