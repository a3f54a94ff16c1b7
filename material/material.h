// SPDX-License-Identifier: GPL-3.0-or-later
// Practice material: the source of the text that each trial sends. The
// trial controller, practice audio and rivek-tool ask a Material for the
// next text; the history keeps its identity with every trial, and the
// statistics filter and the Koch standing go by that identity.
//
// A material is made by its kind (material_kind.h) from its identity's
// choice (history/material_id.h). Random groups from the character pool
// are the first kind (random_groups.h), the design's draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/confusion_pairs.h"
#include "history/material_id.h"
#include "history/weak_characters.h"
#include "material/left_out.h"
#include "morse/code_table.h"
#include "platform/random_source.h"

namespace rivek {

// What the drill asks of the next text.
struct DrawRequest {
    // Random groups: the characters of a group. Any other kind: the items
    // (words, calls, phrases, sentences) of one trial. Below 1 gives an
    // empty text.
    std::int32_t Count = 1;
    // Practise Weak Characters: when set, characters missed or mistaken
    // lately are drawn more often (a kind of items: items that hold them).
    // Null is the plain draw, which with random groups is the design's.
    const RecentErrors* Weak = nullptr;
    // The Koch lesson's characters (code page 932) while one is in force,
    // else empty: a kind of items then keeps to items made of these
    // characters when it has enough of them. Random groups draw from their
    // own pool and pass it over.
    std::string_view Lesson;
    // With a lesson: keep to its items however few there are, as long as
    // there is one, rather than pass the lesson over when there are not
    // enough (the learner's choice, Preferences::LessonItemsOnly).
    bool LessonOnly = false;
    // The table the text will be sent with, the signs the learner chose
    // (morse/signs.h) included: a kind of items or of texts leaves out what
    // it cannot sound. Null is the table ResetCodeTable makes. Random
    // groups draw from a pool filtered already and pass it over.
    const CodeTable* Codes = nullptr;
    // The character pool in force (code page 932, its entries in order,
    // repeats included), for a kind that draws its characters from it, as
    // Single Characters does. Random groups draw from their own pool and
    // pass it over.
    std::string_view Pool;
    // Practise My Confusions: when set and not empty, random groups mix the
    // characters of these pairs into their draw (DrawConfusionGroup); other
    // kinds pass them over. Null is the plain draw.
    const std::vector<ConfusionPair>* Confusions = nullptr;
};

// One material being practised. A material is used by one thread at a
// time; it may be made on one thread and handed to another.
class Material {
public:
    virtual ~Material() = default;

    virtual const MaterialId& Id() const = 0;

    // The next trial's text: code page 932, upper case, sent as it stands
    // and scored against the answer. Draws only from `random`, so that a
    // seed gives the same texts, in a drill as in practice audio.
    virtual std::string Next(RandomSource& random, const DrawRequest& request) = 0;

    // Whether the texts are words with one space between them, which the
    // timing encoder sends with the 7-unit word gap. Random groups are not:
    // a group is one run of characters.
    virtual bool SendsWords() const { return false; }

    // Whether the texts drawn for `request` keep to its Koch lesson: the
    // kind's items are picked by lessons and enough of them are made of
    // the lesson's characters. False for a kind that passes lessons over.
    virtual bool KeepsToLesson(const DrawRequest& request) const {
        (void)request;
        return false;
    }

    // For a kind whose items the lesson picks: how many of its items
    // `request` allows are made of the lesson's characters, counted up to
    // kEnoughLessonItems (material/item_draw.h), so that a window can say
    // that too few are. None for a kind that passes lessons over, or
    // without a lesson.
    virtual std::optional<std::size_t> LessonItems(const DrawRequest& request) const {
        (void)request;
        return std::nullopt;
    }

    // Whether the key that types the answer answers the trial, with no
    // Enter (Single Characters): the drill scores a text of this material
    // as soon as a key puts a character into the answer field. False for
    // every other kind.
    virtual bool AnsweredByKey() const { return false; }

    // Where a material that reads on through a text stands now, to be
    // handed to its kind's Make at the next session. Empty for a kind that
    // keeps no place (random groups).
    virtual std::string Position() const { return {}; }

    // What the texts drawn so far have left out, by character: a text of
    // the learner's own sends what the table can sound of it and counts
    // the rest here, for a summary. Empty for a kind whose items are sent
    // whole.
    virtual std::vector<LeftOutCount> LeftOut() const { return {}; }

    // A material of the same identity that stands where this one stands
    // and draws as it would, made without reading its file again: for
    // practice audio made beside the drill. Every kind of items or texts
    // has one (sharing its lists, or its sifted text); null for a kind
    // that has none (random groups draw from the pool, and need none), for
    // which its kind's Make, from Position(), gives one.
    virtual std::unique_ptr<Material> Copy() const { return nullptr; }
};

}  // namespace rivek
