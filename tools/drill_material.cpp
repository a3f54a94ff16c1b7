// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/drill_material.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "drill/drill_files.h"
#include "drill/example_sets.h"
#include "material/material_kinds.h"
#include "material/random_groups.h"
#include "material/single_characters.h"
#include "morse/signs.h"
#include "platform/files.h"
#include "platform/shift_jis.h"
#include "platform/upper_case.h"
#include "tools/file_messages.h"
#include "tools/tool_common.h"
#include "tools/tool_job.h"

namespace rivek::tool {
namespace {

// The names of the example sets, for a message.
std::string ExampleSetNamesText(const std::string& folder) {
    // Sets that share a stem are joined only when their names come one after another in the order
    // ExampleSetNames gives.
    const std::vector<std::string> names = ExampleSetNames(folder);
    // A numbered series shows as its first and last: koch-01 ... koch-38.
    auto series = [](const std::string& name) {
        // Gives the part before the last dash when only digits follow it, and at least one does.
        // "koch-01" gives "koch"; "koch-" and "drill-ab" give "", so those names are never joined
        // with others.
        const std::size_t dash = name.rfind('-');
        const bool numbered = dash != std::string::npos && dash + 1 < name.size() &&
                              std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
        return numbered ? name.substr(0, dash) : std::string{};
    };
    std::string list;
    for (std::size_t i = 0; i < names.size();) {
        std::size_t last = i;
        const std::string stem = series(names[i]);
        while (!stem.empty() && last + 1 < names.size() && series(names[last + 1]) == stem) ++last;
        list += (list.empty() ? "" : ", ") + names[i];
        // Three or more in a run show as "koch-01 ... koch-03". Exactly two show as "koch-01,
        // koch-02", and a run of one adds nothing more.
        if (last > i) list += (last > i + 1 ? " ... " : ", ") + names[last];
        i = last + 1;
    }
    return list;
}

// Only lower-case ASCII letters, digits, '-' and '_' count, and the text must not be empty.
// LoadPool uses this to decide whether --pool can name an example set.
bool IsSetName(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Opens and closes at once to test the path. A file that exists but cannot be opened counts as
// false, just as a missing one does.
bool IsRegularFile(const std::string& path) {
    const int fd = OpenRegularFileForReading(path.c_str());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The characters of --chars: upper-cased, the bytes with a Morse code kept
// in order with repeats, at most as many as the drill's pool holds. A
// double-byte character is passed over whole. Names what it passes over.
void FillPoolFromText(CharPool& pool, const CodeTable& table, std::string text, bool prosigns) {
    // Prosigns are read before upper-casing and before the bytes are checked against the table.
    if (prosigns) text = ReadProsigns(text);
    UpperCaseInPlace(text);
    std::string passedOver;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lead byte in the last position has no trail byte, so it is checked as a single byte
        // instead.
        const bool doubleByte = IsShiftJisLeadByte(byte) && i + 1 < text.size();
        // A zero entry in the table, indexed by the byte, means the byte has no Morse code.
        if (doubleByte || table[byte] == 0) {
            const std::string character = text.substr(i, doubleByte ? 2 : 1);
            passedOver += (passedOver.empty() ? "'" : ", '") + Cp932ToUtf8(character) + "'";
            // Also steps over the trail byte, so it is never read as a character of its own.
            i += doubleByte ? 1 : 0;
            continue;
        }
        // Characters past kCharPoolCapacity are dropped without a message; only the characters
        // without a code are reported.
        if (pool.PoolLength < kCharPoolCapacity) pool.CharPool[static_cast<std::size_t>(pool.PoolLength++)] = byte;
    }
    if (!passedOver.empty()) PrintError(kDrillCommand, "passed over, no Morse code: " + passedOver);
}

// Fills the pool from the options; an exit status on bad input.
std::optional<int> LoadPool(const DrillOptions& options, const CodeTable& table, CharPool& pool) {
    // The two sources are checked against each other before either one is read.
    if (options.chars && options.poolSource) return UsageError("give either --pool or --chars, not both");
    if (options.chars) {
        const auto text = TextArgument(*options.chars, options.hex, "--chars");
        if (!text) return kExitUsage;
        FillPoolFromText(pool, table, *text, options.audio.ExtendedSigns);
        if (pool.PoolLength == 0) return BadInput("--chars has no character with a Morse code");
        return std::nullopt;
    }
    // This point is reached only without --chars, so a --hex here has nothing to apply to.
    if (options.hex) return UsageError("--hex applies to --chars only");

    // With no --pool, the pool comes from kCharSetFileName in the current folder, and messages
    // name it that way.
    std::string path = kCharSetFileName;
    std::string what = "'" + path + "' in the current folder";
    if (options.poolSource) {
        const std::string& source = *options.poolSource;
        const std::string folder = ExampleSetsFolder();
        // A set name is tried only when the source has no '/', is not a readable file in the
        // current folder, and fits IsSetName. A local file called "koch-05" therefore wins over
        // the set; otherwise "koch-05" becomes FOLDER/koch-05.dat.
        if (source.find('/') == std::string::npos && !IsRegularFile(source) && IsSetName(source)) {
            path = folder + "/" + source + ".dat";
            what = "the set '" + source + "'";
            if (!IsRegularFile(path)) {
                // An empty list of names means the sets folder holds none, so the message says the
                // sets are not installed.
                const std::string names = ExampleSetNamesText(folder);
                return BadInput("no character set named '" + source + "' and no such file" +
                                (names.empty() ? std::string(" (the example sets are not installed)")
                                               : "; the sets are " + names));
            }
        } else {
            // A path with '/', a readable local file, or a name with other characters is read as a
            // file, and it must be readable.
            path = source;
            what = "'" + source + "'";
            if (!IsRegularFile(path)) return BadInput("cannot read the character set " + what + ": not a readable file");
        }
        LoadCharPool(pool, table, path.c_str());
    } else {
        LoadCharPool(pool, table);
        // When the default file cannot be opened, the message names the pool "A to Z" instead of
        // the file.
        if (!IsRegularFile(path)) what = "A to Z";
    }
    // An empty pool means no character in the first line had a code, whatever the source was.
    if (pool.PoolLength == 0) {
        return BadInput("the first line of " + what + " has no character with a Morse code");
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::unique_ptr<Material>, int> MakeMaterial(DrillOptions& options, const CodeTable& table) {
    // Without --material, the material is random groups with an empty choice.
    const MaterialId id = options.material.value_or(MaterialId{std::string(kRandomGroupsKind), {}});
    if (id.Kind == kRandomGroupsKind) {
        if (!id.Choice.empty()) return UsageError("give the characters of groups with --pool or --chars");
        CharPool pool;
        if (const auto status = LoadPool(options, table, pool)) return *status;
        return std::unique_ptr<Material>(std::make_unique<RandomGroups>(PoolEntries(pool)));
    }
    if (id.Kind == kSingleCharactersKind) {
        // The characters come from the pool, as random groups draw theirs,
        // one a group; the learner types each in the pause after it.
        if (!id.Choice.empty()) return UsageError("give the characters of single with --pool or --chars");
        if (options.lengthGiven) return UsageError("--length does not apply to single: it sends one character a group");
        CharPool pool;
        if (const auto status = LoadPool(options, table, pool)) return *status;
        // Writes back into the options, which is why they are taken non-const; the audio settings
        // later use this length of 1.
        options.audio.GroupLength = 1;
        return std::unique_ptr<Material>(std::make_unique<SingleCharacters>(PoolEntries(pool)));
    }
    const MaterialKinds kinds = RivekMaterialKinds();
    // The message quotes --material as the user typed it, not the parsed kind.
    if (kinds.Find(id.Kind) == nullptr) {
        return BadInput("unknown material '" + options.materialGiven + "'; the materials are " +
                        MaterialNamesText());
    }
    // For every other kind, the pool is not drawn from; its entries become the lesson text in the
    // audio settings.
    if (options.poolSource || options.chars) {
        CharPool pool;
        if (const auto status = LoadPool(options, table, pool)) return *status;
        options.audio.Lesson = std::string(PoolEntries(pool));
    } else if (options.hex) {
        return UsageError("--hex applies to --chars only");
    }
    // A text of the learner's own is read and sifted as it is made, which
    // takes a while for a large one: a job, as writing the audio is.
    MaterialMade made;
    // The job fills `made` by reference. A status from RunShowingProgress ends the command before
    // `made` is looked at.
    if (const auto status = RunShowingProgress(kDrillCommand, "reading the material",
                                               [&](const JobControl& job) { made = kinds.Make(id, {}, job); })) {
        return *status;
    }
    // Any problem other than None becomes a full sentence from MaterialRefusalText.
    if (made.Problem != MaterialProblem::None) return BadInput(MaterialRefusalText(id, made));
    return std::move(made.Made);
}

}  // namespace rivek::tool
