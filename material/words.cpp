// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/words.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "material/material_data.h"
#include "material/text_items.h"

namespace rivek {
namespace {

// One list the learner can pick: the choice name it is looked up by, the data file it is read
// from, and how many entries from the file's start it keeps.
struct Level {
    std::string_view choice;
    std::string_view file;
    std::size_t lines;  // the first lines of the file; 0: all
};

// The first entry is the default for an empty choice. The three numbered levels read one file and
// differ only in where it is cut.
constexpr Level kLevels[] = {
    {"100", "english-words.txt", 100},
    {"500", "english-words.txt", 500},
    {"1000", "english-words.txt", 1000},
    {"abbreviations", "cw-abbreviations.txt", 0},
};

}  // namespace

MaterialKind WordsKind(std::string dataFolder) {
    MaterialKind kind{std::string(kWordsKind), "Words",
            [folder = std::move(dataFolder)](std::string_view choice, std::string_view,
                                             const JobControl&) -> MaterialMade {
                // An empty choice, as in "words:", becomes "100", and that resolved name is what
                // the made material carries.
                if (choice.empty()) choice = kLevels[0].choice;
                const Level* level = nullptr;
                for (const Level& l : kLevels) {
                    if (l.choice == choice) level = &l;
                }
                // A choice matching no level, such as "2000", is refused before any file is read.
                if (level == nullptr) return {MaterialProblem::BadChoice};
                const std::string path = folder + "/" + std::string(level->file);
                std::optional<std::vector<std::string>> entries = ReadDataEntries(path);
                // A missing file and a file with no entries are both Unreadable, and the path is
                // given so the problem can name it.
                if (!entries || entries->empty()) return {MaterialProblem::Unreadable, path};
                // For example, with "500" a file of 1000 entries keeps its first 500. A shorter
                // file stays whole, and abbreviations (0) keep everything.
                if (level->lines != 0 && entries->size() > level->lines) entries->resize(level->lines);
                return {std::make_unique<Words>(choice, ItemsOfEntries(*entries))};
            }};
    // The first field of each option matches a choice in kLevels, which the maker above looks up.
    kind.Options = {{{"100", "Top 100 Words", "100", false},
                     {"500", "Top 500 Words", "500", false},
                     {"1000", "Top 1000 Words", "1000", false},
                     {"abbreviations", "Abbreviations and Q-Codes", "(Abbreviations)", false}}};
    kind.OptionsTitle = "Word List";
    return kind;
}

}  // namespace rivek
