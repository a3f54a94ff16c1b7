// SPDX-License-Identifier: GPL-3.0-or-later
// A kind of practice material, as each kind declares itself: a key (the
// identity's kind, rivek-tool drill's --material value), how to make a
// material of a choice, the options a menu offers, and every text the
// programs show about it: its title, its options' titles and tags, its
// description and rivek-tool's help words. Each kind's own files include
// this; the list of Rivek's kinds (material_kinds.h) includes the kinds.
//
// The texts for the window are marked for translation where the kind
// declares them, RIVEK_TEXT("Material", "Words") (settings/
// translatable_text.h), in the context "Material", so that lupdate reads
// them there (material/CMakeLists.txt calls rivek_translated_texts()).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "material/material.h"
#include "platform/files.h"
#include "platform/job.h"
#include "settings/translatable_text.h"

namespace rivek {

// Why a material could not be made. MaterialMade carries the facts.
enum class MaterialProblem {
    None,
    UnknownKind,    // no kind of that key is registered
    BadChoice,      // the kind has no material of that choice
    Unreadable,     // a file the material is read from cannot be read: Path, and File says why
    TooLarge,       // the file (Path) holds more than the kind reads (ByteLimit)
    NothingToSend,  // the file (Path) holds nothing the code can send: no letter, digit or kana
    BadPath,        // the choice names no path a file can have (a NUL byte in it): Path
    Stopped,        // the job making it was asked to stop
};

// A material made, or why it could not be.
struct MaterialMade {
    MaterialMade() = default;
    // Made.
    MaterialMade(std::unique_ptr<Material> made) : Made(std::move(made)) {}
    // Refused, for `problem`, with the file it is about.
    MaterialMade(MaterialProblem problem, std::string path = {}) : Problem(problem), Path(std::move(path)) {}

    std::unique_ptr<Material> Made;  // null when Problem says why
    MaterialProblem Problem = MaterialProblem::None;
    // The file a problem is about (a text's own path, a list in the data
    // folder), to be named to the user; empty for a problem without one.
    std::string Path;
    // Unreadable: why (platform/files.h); a missing file is System with
    // ENOENT.
    FileError File;
    // TooLarge: the most bytes the kind reads.
    std::size_t ByteLimit = 0;
};

// One choice a kind offers in a menu: a part of its identity's choice
// (MaterialId::Choice), whose parts are joined by ','.
struct MaterialOption {
    // "500", "portable", "cut": the part the choice holds when picked.
    std::string Part;
    // "Top 500 Words": the menu item, a title marked for translation as
    // the kind's Title.
    TranslatableText Title{};
    // "500": what the material's name adds to the kind's title when it is
    // picked ("Words 500"), marked as Title; empty: nothing.
    TranslatableText Tag{};
    // Whether the option sends signs beyond the design's table (morse/
    // signs.h): without them it changes nothing, so a menu switches them
    // on with it.
    bool NeedsExtendedSigns = false;
};

// Options that go together: several are a radio group (one picked, the
// first by default), one alone is a switch (off by default).
using MaterialOptionGroup = std::vector<MaterialOption>;

struct MaterialKind {
    using MakeFunction =
        std::function<MaterialMade(std::string_view choice, std::string_view position, const JobControl& job)>;

    MaterialKind() = default;
    // The kind's key, title and Make; options and the rest as set after.
    MaterialKind(std::string key, TranslatableText title, MakeFunction make)
        : Key(std::move(key)), Title(std::move(title)), Make(std::move(make)) {}

    // "groups": a lower-case ASCII letter, then such letters, digits and
    // '-'.
    std::string Key;
    // "Random Groups": the kind's name, a title, never a sentence, marked
    // for translation (context "Material"), which the window shows
    // translated (Translated, window/parts/translated_text.h).
    TranslatableText Title;
    // Makes the material of `choice`, going on from `position` (what
    // Material::Position gave at the end of the last session; empty: from
    // the start), or says why it cannot. It may take long (a large file to
    // read and sift), so it runs as a job (platform/job.h): a kind that
    // takes long reports its progress through `job` and ends soon after a
    // stop is asked (Stopped); the window calls it off its own thread.
    MakeFunction Make;
    // The choices the kind offers beside its default, in a menu's order,
    // and the menu's title ("Word List"; marked as Title is). None: the
    // kind is made with its default choice only (or, as Text, with a
    // choice the window asks for in its own way).
    std::vector<MaterialOptionGroup> Options;
    TranslatableText OptionsTitle;
    // What the kind sends, a sentence for the status bar and a screen
    // reader ("Common English words and the abbreviations of the air."),
    // marked as Title is; empty: the window says "Practise with" its title.
    TranslatableText Description;
    // rivek-tool drill's help, in English as it stands: the forms --material
    // takes ("words[:LIST]", "text:FILE"; the form less its optional part in
    // brackets names the kind in a message), and what they send, a '\n'
    // where a line of the help ends (at most 48 columns a line).
    std::string ToolForm;
    std::string ToolHelp;
};

// The parts of `choice` picked among `kind`'s options: for each radio
// group the option whose Part the choice holds (by its ','-separated
// parts), else the group's first; each switch the choice holds. In the
// order of the options.
std::vector<const MaterialOption*> PickedOptions(const MaterialKind& kind, std::string_view choice);

// The choice with `option` of `kind` picked (a radio group's) or switched
// over (a switch): every group's picked part, joined by ',' in the order
// of the options ("ragchew,cut"). The choice of the kind's default is
// its first options' parts ("100", "ragchew"), or empty when it has only
// switches.
std::string ChoiceWith(const MaterialKind& kind, std::string_view choice, const MaterialOption& option);

}  // namespace rivek
