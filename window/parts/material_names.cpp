// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/material_names.h"

#include <QCoreApplication>

#include <iterator>

#include "history/material_id.h"
#include "platform/shift_jis.h"

namespace rivek {
namespace {

// The kinds' titles as the kinds give them (material/), for lupdate: the
// window translates them in the context "Material". A kind added to
// RivekMaterialKinds adds its title here.
constexpr const char* kKindTitles[] = {
    QT_TRANSLATE_NOOP("Material", "Random Groups"), QT_TRANSLATE_NOOP("Material", "Words"),
    QT_TRANSLATE_NOOP("Material", "Callsigns"),     QT_TRANSLATE_NOOP("Material", "QSO"),
    QT_TRANSLATE_NOOP("Material", "Text"),          QT_TRANSLATE_NOOP("Material", "Wabun"),
    QT_TRANSLATE_NOOP("Material", "Single Characters"),
};

// The kinds' options, their menus' titles and the tags they add to a name.
constexpr const char* kOptionTexts[] = {
    QT_TRANSLATE_NOOP("Material", "Word List"),
    QT_TRANSLATE_NOOP("Material", "Top 100 Words"),
    QT_TRANSLATE_NOOP("Material", "Top 500 Words"),
    QT_TRANSLATE_NOOP("Material", "Top 1000 Words"),
    QT_TRANSLATE_NOOP("Material", "Abbreviations and Q-Codes"),
    QT_TRANSLATE_NOOP("Material", "100"),
    QT_TRANSLATE_NOOP("Material", "500"),
    QT_TRANSLATE_NOOP("Material", "1000"),
    QT_TRANSLATE_NOOP("Material", "(Abbreviations)"),
    QT_TRANSLATE_NOOP("Material", "Callsign Forms"),
    QT_TRANSLATE_NOOP("Material", "Portable and Special Calls (/P, /QRP, /MM, F/)"),
    QT_TRANSLATE_NOOP("Material", "/P"),
    QT_TRANSLATE_NOOP("Material", "QSO Style"),
    QT_TRANSLATE_NOOP("Material", "Ragchew"),
    QT_TRANSLATE_NOOP("Material", "Contest Exchange"),
    QT_TRANSLATE_NOOP("Material", "Contest"),
    QT_TRANSLATE_NOOP("Material", "Cut Numbers (5NN, T for 0)"),
    QT_TRANSLATE_NOOP("Material", "5NN"),
    QT_TRANSLATE_NOOP("Material", "Wabun List"),
    QT_TRANSLATE_NOOP("Material", "Common Words"),
    QT_TRANSLATE_NOOP("Material", "QSO Phrases"),
    QT_TRANSLATE_NOOP("Material", "Phrases"),
};

}  // namespace

std::vector<std::string_view> MarkedMaterialTexts() {
    std::vector<std::string_view> texts(std::begin(kKindTitles), std::end(kKindTitles));
    texts.insert(texts.end(), std::begin(kOptionTexts), std::end(kOptionTexts));
    return texts;
}

QString SetTitle(std::string_view name) {
    if (const std::int32_t lesson = KochLessonOf(name)) {
        return QCoreApplication::translate("rivek::CharacterSetMenu", "Koch lesson %1").arg(lesson);
    }
    QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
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
        if (characters.size() > 24) characters = characters.left(23) + QStringLiteral("…");
        return characters.isEmpty() ? QCoreApplication::translate("Material", "(empty pool)") : characters;
    }
    if (const MaterialKind* kind = kinds.Find(id.Kind)) {
        QString name = QCoreApplication::translate("Material", kind->Title.c_str());
        for (const MaterialOption* option : PickedOptions(*kind, id.Choice)) {
            if (!option->Tag.empty()) name += QLatin1Char(' ') + QCoreApplication::translate("Material", option->Tag.c_str());
        }
        return name;
    }
    return QString::fromUtf8(Cp932ToUtf8(id.Text()));
}

}  // namespace rivek
