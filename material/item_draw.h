// SPDX-License-Identifier: GPL-3.0-or-later
// What the kinds of items (words, calls, kana words) share: a list of
// items, the draw of a trial's items from it, and the material that is
// one such list (ListMaterial, the kinds of a word list; Wabun).
//
// The draw, for each item of a trial:
// - Only items whose every character has a code in the request's table
//   are drawn (a call with '/' waits for the extended signs).
// - With a Koch lesson (request.Lesson) and a list that keeps to lessons,
//   only the items made of the lesson's characters (and spaces), when at
//   least kEnoughLessonItems of them are left, or at least one with
//   request.LessonOnly; otherwise the lesson is passed over.
// - Plain: each such item equally likely, one RandomSource::Draw over them.
// - With weak characters (request.Weak): an item weighs
//       w(item) = max over its characters c of w(c)      (1000..10000)
//   with w(c) the pool entry's weight of history/weak_characters.h, so an
//   item that holds a character often missed is drawn up to ten times as
//   often. Drawn by rejection: an item drawn as in the plain draw is kept
//   when Draw(10000) < w(item), else another is drawn, at most
//   kMaxWeakTries times (the last one drawn is kept then). That costs a few
//   draws an item, whatever the list's length.
// The items of a trial are joined with one space, upper case as stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "material/material.h"
#include "platform/random_source.h"

namespace rivek {

inline constexpr std::size_t kEnoughLessonItems = 10;
inline constexpr int kMaxWeakTries = 100;

// Items of code page 932 text, in one block of memory: a list of 85,000
// calls takes about a megabyte. Immutable once made, so that one list is
// shared by the materials made from it, on any thread.
class ItemList {
public:
    // Adds an item (non-empty, at most 255 bytes; anything else is passed
    // over and false returned).
    bool Add(std::string_view item);
    std::size_t Size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool Empty() const { return Size() == 0; }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }

private:
    std::string text_;
    std::vector<std::uint32_t> starts_;  // Size() + 1 offsets into text_
};

// Draws from one list by the rules above. Keeps the items allowed by the
// last request's table and lesson, so that a draw costs the same for a
// list of 100 items and one of 85,000. Used by one thread at a time.
class ItemDraw {
public:
    // `keepsToLessons`: whether the Koch lesson filter applies to this list.
    ItemDraw(std::shared_ptr<const ItemList> items, bool keepsToLessons);

    // request.Count items (none for a count below 1) joined with a space;
    // empty when the table can sound no item.
    std::string Draw(RandomSource& random, const DrawRequest& request);
    // One item by the rules above; empty when the table can sound none.
    std::string_view DrawOne(RandomSource& random, const DrawRequest& request);

    const ItemList& Items() const { return *items_; }
    // Whether the draw for `request` keeps to its lesson (see above).
    bool KeepsToLesson(const DrawRequest& request) const;
    // Material::LessonItems.
    std::optional<std::size_t> LessonItems(const DrawRequest& request) const;

private:
    // The items the request allows, made again when its table or lesson
    // differ from the last one's.
    void Select(const DrawRequest& request);

    std::shared_ptr<const ItemList> items_;
    bool keepsToLessons_;
    bool selected_ = false;
    std::array<bool, 256> sounds_{};  // the characters the selection was made for
    std::string lesson_;
    bool lessonOnly_ = false;
    std::vector<std::uint32_t> allowed_;
};

// A material that is one list of items, each trial drawn from it by
// ItemDraw and sent as words: the shape of ListMaterial and Wabun.
class ItemListMaterial : public Material {
public:
    const MaterialId& Id() const override { return id_; }
    std::string Next(RandomSource& random, const DrawRequest& request) override { return draw_.Draw(random, request); }
    bool SendsWords() const override { return true; }
    bool KeepsToLesson(const DrawRequest& request) const override { return draw_.KeepsToLesson(request); }
    std::optional<std::size_t> LessonItems(const DrawRequest& request) const override {
        return draw_.LessonItems(request);
    }
    const ItemList& Items() const { return draw_.Items(); }

protected:
    // The identity {kind, choice}; `keepsToLessons` as ItemDraw takes it.
    ItemListMaterial(std::string_view kind, std::string_view choice, std::shared_ptr<const ItemList> items,
                     bool keepsToLessons)
        : id_{std::string(kind), std::string(choice)}, draw_(std::move(items), keepsToLessons) {}

private:
    MaterialId id_;
    ItemDraw draw_;
};

// The bytes that have a code in `table` (null: the table ResetCodeTable
// makes). The space counts as sounding: it is the gap between words.
std::array<bool, 256> SoundingCharacters(const CodeTable* table);

}  // namespace rivek
