// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/list_kinds.h"

#include <optional>

#include "material/material_data.h"
#include "material/text_items.h"

namespace rivek {

const std::vector<ListKindRow>& ListKindRows() {
    static const std::vector<ListKindRow> rows = {
        {
            .Key = "words",
            .Title = RIVEK_TEXT("Material", "Words"),
            .Description = RIVEK_TEXT("Material", "Common English words and the abbreviations of the air."),
            .ToolForm = "words[:LIST]",
            .ToolHelp = "common English words, LIST 100 (default),\n"
                        "500 or 1000; words:abbreviations, the\n"
                        "abbreviations and Q-codes of CW contacts",
            .KeepsToLessons = true,
            .OptionsTitle = RIVEK_TEXT("Material", "Word List"),
            .Lists = {{{"100", RIVEK_TEXT("Material", "Top 100 Words"), RIVEK_TEXT("Material", "100")},
                       "english-words.txt", 100},
                      {{"500", RIVEK_TEXT("Material", "Top 500 Words"), RIVEK_TEXT("Material", "500")},
                       "english-words.txt", 500},
                      {{"1000", RIVEK_TEXT("Material", "Top 1000 Words"), RIVEK_TEXT("Material", "1000")},
                       "english-words.txt", 1000},
                      {{"abbreviations", RIVEK_TEXT("Material", "Abbreviations and Q-Codes"),
                        RIVEK_TEXT("Material", "(Abbreviations)")},
                       "cw-abbreviations.txt", 0}},
        },
    };
    return rows;
}

MaterialKind ListKind(const ListKindRow& row, std::string dataFolder) {
    // The lambda holds its own copy of the row and the moved folder, so Make works after the
    // caller's row is gone. It takes no position and does not look at the job: each call reads the
    // list's file again.
    MaterialKind kind{std::string(row.Key), row.Title,
            [row, folder = std::move(dataFolder)](std::string_view choice, std::string_view,
                                                  const JobControl&) -> MaterialMade {
                if (row.Lists.empty()) return {MaterialProblem::BadChoice};
                // An empty choice becomes the first list's Part ("100" for words), and the
                // material is made with that choice, so its identity names the list.
                if (choice.empty()) choice = row.Lists.front().Option.Part;
                const WordList* list = nullptr;
                for (const WordList& l : row.Lists) {
                    // There is no break, so if two lists had the same Part the last would win.
                    if (l.Option.Part == choice) list = &l;
                }
                if (list == nullptr) return {MaterialProblem::BadChoice};
                const std::string path = folder + "/" + std::string(list->File);
                std::optional<std::vector<std::string>> entries = ReadDataEntries(path);
                // A file that holds only comments or blank lines is also Unreadable, named by its
                // path.
                if (!entries || entries->empty()) return {MaterialProblem::Unreadable, path};
                if (list->Lines != 0 && entries->size() > list->Lines) entries->resize(list->Lines);
                return {std::make_unique<ListMaterial>(row.Key, choice, ItemsOfEntries(*entries), row.KeepsToLessons)};
            }};
    // Only a row of several lists gets a radio group; a one-list row leaves Options empty.
    if (row.Lists.size() > 1) {
        MaterialOptionGroup lists;
        for (const WordList& list : row.Lists) lists.push_back(list.Option);
        kind.Options = {std::move(lists)};
        kind.OptionsTitle = row.OptionsTitle;
    }
    kind.Description = row.Description;
    kind.ToolForm = row.ToolForm;
    kind.ToolHelp = row.ToolHelp;
    return kind;
}

MaterialKind ListKind(std::string_view key, std::string dataFolder) {
    for (const ListKindRow& row : ListKindRows()) {
        if (row.Key == key) return ListKind(row, std::move(dataFolder));
    }
    // An unknown key gives an empty Key and no Make, which MaterialKinds::Add refuses.
    return {};
}

}  // namespace rivek
