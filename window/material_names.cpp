// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/material_names.h"

#include <QCoreApplication>

#include "history/material_id.h"
#include "platform/shift_jis.h"
#include "window/character_set_menu.h"

namespace rivek {
namespace {

// The kinds' titles as the kinds give them (material/), for lupdate: the
// window translates them in the context "Material". A kind added to
// RivekMaterialKinds adds its title here.
[[maybe_unused]] constexpr const char* kKindTitles[] = {
    QT_TRANSLATE_NOOP("Material", "Random Groups"), QT_TRANSLATE_NOOP("Material", "Words"),
    QT_TRANSLATE_NOOP("Material", "Callsigns"),     QT_TRANSLATE_NOOP("Material", "QSO"),
    QT_TRANSLATE_NOOP("Material", "Text"),          QT_TRANSLATE_NOOP("Material", "Wabun"),
    QT_TRANSLATE_NOOP("Material", "Single Characters"),
};

}  // namespace

QString MaterialName(std::string_view identity, const std::vector<ExampleSet>& sets, const MaterialKinds& kinds) {
    const MaterialId id = MaterialId::FromText(identity);
    if (id.Kind == kRandomGroupsKind) {
        for (const ExampleSet& set : sets) {
            if (set.Pool == id.Choice) return SetTitle(set.Name);
        }
        QString characters = QString::fromUtf8(Cp932ToUtf8(id.Choice));
        if (characters.size() > 24) characters = characters.left(23) + QStringLiteral("…");
        return characters.isEmpty() ? QCoreApplication::translate("Material", "(empty pool)") : characters;
    }
    if (const MaterialKind* kind = kinds.Find(id.Kind)) {
        return QCoreApplication::translate("Material", kind->Title.c_str());
    }
    return QString::fromUtf8(Cp932ToUtf8(identity));
}

}  // namespace rivek
