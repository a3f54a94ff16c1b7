// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/wabun.h"

#include <optional>
#include <utility>
#include <vector>

#include "material/material_data.h"
#include "material/text_items.h"

namespace rivek {
namespace {

constexpr unsigned char kVoicedMark = 0xDE;      // ﾞ
constexpr unsigned char kSemiVoicedMark = 0xDF;  // ﾟ

// The kana that take ﾞ are ｳ, ｶ through ﾄ and ﾊ through ﾎ, given as ranges of half-width code page
// 932 bytes.
bool TakesVoicedMark(unsigned char kana) {
    return kana == 0xB3 /* ｳ */ || (kana >= 0xB6 && kana <= 0xC4) /* ｶ..ﾄ */ ||
           (kana >= 0xCA && kana <= 0xCE) /* ﾊ..ﾎ */;
}

bool TakesSemiVoicedMark(unsigned char kana) { return kana >= 0xCA && kana <= 0xCE; /* ﾊ..ﾎ */ }

// The section of each choice.
std::string_view SectionOf(std::string_view choice) {
    // An empty choice means "words". Any other unknown choice gets an empty section, which Make
    // refuses.
    if (choice.empty() || choice == "words") return "WORDS";
    if (choice == "phrases") return "PHRASES";
    return {};
}

}  // namespace

bool MarksInPlace(std::string_view kana) {
    // `before` starts as a space, which takes no mark, so a text that starts with a mark fails.
    unsigned char before = ' ';
    for (const char c : kana) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == kVoicedMark && !TakesVoicedMark(before)) return false;
        if (byte == kSemiVoicedMark && !TakesSemiVoicedMark(before)) return false;
        // `before` becomes every byte, marks included, so a second mark in a row fails. For
        // example, in ｶﾞﾞ the second ﾞ follows ﾞ.
        before = byte;
    }
    return true;
}

MaterialKind WabunKind(std::string dataFolder) {
    MaterialKind kind{std::string(kWabunKind), RIVEK_TEXT("Material", "Wabun"),
            [folder = std::move(dataFolder)](std::string_view choice, std::string_view,
                                             const JobControl&) -> MaterialMade {
                const std::string_view section = SectionOf(choice);
                if (section.empty()) return {MaterialProblem::BadChoice};
                const std::string path = folder + "/wabun.txt";
                // An unreadable file gives nullopt. The loop then runs over an empty list, and the
                // result is Unreadable below.
                const std::optional<std::vector<std::string>> entries = ReadDataEntries(path);
                auto items = std::make_shared<ItemList>();
                CodeTable table;
                // The sounding table is always the reset one, not the table of the request, so the
                // list is the same whatever table is in force.
                ResetCodeTable(table);
                const std::array<bool, 256> sounds = SoundingCharacters(&table);
                std::string_view current;
                for (const std::string& entry : entries ? *entries : std::vector<std::string>{}) {
                    // A line "[NAME]" of at least three bytes is a header. `current` holds the
                    // section only under its own header, so entries before any header or under
                    // other sections are skipped.
                    if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
                        current = std::string_view(entry).substr(1, entry.size() - 2) == section ? section : "";
                        continue;
                    }
                    if (current.empty()) continue;
                    const std::optional<std::string> item = ItemOfEntry(entry);
                    // Kana of the design's table only, each mark after its kana.
                    if (!item || !MarksInPlace(*item) || SendableText(*item, sounds) != *item) continue;
                    items->Add(*item);
                }
                // No items means an unreadable file, a missing section or every entry refused. All
                // three end as Unreadable with the path.
                if (items->Empty()) return {MaterialProblem::Unreadable, path};
                // An empty choice is stored as "words", so the identity names the list it drew
                // from.
                return {std::make_unique<Wabun>(choice.empty() ? "words" : choice, std::move(items))};
            }};
    kind.Options = {{{"words", RIVEK_TEXT("Material", "Common Words"), {}, false},
                     {"phrases", RIVEK_TEXT("Material", "QSO Phrases"), RIVEK_TEXT("Material", "Phrases"), false}}};
    kind.OptionsTitle = RIVEK_TEXT("Material", "Wabun List");
    kind.Description = RIVEK_TEXT("Material", "Japanese words in kana, in the kana code.");
    kind.ToolForm = "wabun[:words|phrases]";
    kind.ToolHelp = "Japanese words or phrases in the kana code";
    return kind;
}

}  // namespace rivek
