// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/item_draw.h"

#include <algorithm>
#include <span>
#include <utility>

namespace rivek {
namespace {

// w(c) of a character's pool entry is below this; the rejection draw is
// over it.
constexpr std::int32_t kWeightScale = 10'000;

// True for an empty item as well; ItemList::Add never stores one.
bool MadeOf(std::string_view item, const std::array<bool, 256>& allowed) {
    return std::all_of(item.begin(), item.end(),
                       [&](char c) { return allowed[static_cast<unsigned char>(c)]; });
}

}  // namespace

// A null table stands for the default one, built here for each call. A byte whose entry in the
// table is 0 counts as silent.
std::array<bool, 256> SoundingCharacters(const CodeTable* table) {
    CodeTable design;
    if (table == nullptr) {
        ResetCodeTable(design);
        table = &design;
    }
    std::array<bool, 256> sounds{};
    for (std::size_t byte = 0; byte < sounds.size(); ++byte) {
        sounds[byte] = (*table)[static_cast<unsigned char>(byte)] != 0;
    }
    sounds[' '] = true;
    return sounds;
}

bool ItemList::Add(std::string_view item) {
    // Offsets are 32 bits, so the text may not grow past UINT32_MAX bytes; an item that would take
    // it there is refused rather than cut.
    if (item.empty() || item.size() > 255 || text_.size() + item.size() > UINT32_MAX) return false;
    // The leading 0 is added with the first item, so a list with no items keeps starts_ empty and
    // Size() answers 0.
    if (starts_.empty()) starts_.push_back(0);
    text_.append(item);
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    return true;
}

ItemDraw::ItemDraw(std::shared_ptr<const ItemList> items, bool keepsToLessons)
    : items_(items ? std::move(items) : std::make_shared<const ItemList>()), keepsToLessons_(keepsToLessons) {}

void ItemDraw::Select(const DrawRequest& request) {
    // The table's characters are looked at on every draw (256 lookups, far
    // below the cost of going through the list again).
    const std::array<bool, 256> sounds = SoundingCharacters(request.Codes);
    const std::string_view lesson = keepsToLessons_ ? request.Lesson : std::string_view{};
    // Nothing has changed since the last draw, so the kept selection stands, and a trial of many
    // items pays for the scan of the list once.
    if (selected_ && sounds == sounds_ && lesson == lesson_ && request.LessonOnly == lessonOnly_) return;
    selected_ = true;
    sounds_ = sounds;
    lesson_ = std::string(lesson);
    lessonOnly_ = request.LessonOnly;

    allowed_.clear();
    for (std::size_t i = 0; i < items_->Size(); ++i) {
        if (MadeOf((*items_)[i], sounds)) allowed_.push_back(static_cast<std::uint32_t>(i));
    }
    if (lesson.empty()) return;
    std::array<bool, 256> inLesson{};
    inLesson[' '] = true;
    for (const char c : lesson) inLesson[static_cast<unsigned char>(c)] = true;
    std::vector<std::uint32_t> kept;
    for (const std::uint32_t i : allowed_) {
        if (MadeOf((*items_)[i], inLesson)) kept.push_back(i);
    }
    // E.g. with 7 items made of the lesson's characters: LessonOnly keeps those 7; otherwise the
    // lesson is passed over and every sounding item stays allowed.
    if (kept.size() >= kEnoughLessonItems || (lessonOnly_ && !kept.empty())) allowed_ = std::move(kept);
}

std::optional<std::size_t> ItemDraw::LessonItems(const DrawRequest& request) const {
    if (!keepsToLessons_ || request.Lesson.empty()) return std::nullopt;
    // The characters both sounding and in the lesson; the first
    // kEnoughLessonItems items made of them settle it.
    std::array<bool, 256> allowed = SoundingCharacters(request.Codes);
    std::array<bool, 256> inLesson{};
    inLesson[' '] = true;
    for (const char c : request.Lesson) inLesson[static_cast<unsigned char>(c)] = true;
    for (std::size_t b = 0; b < allowed.size(); ++b) allowed[b] = allowed[b] && inLesson[b];
    std::size_t found = 0;
    // Counting stops at kEnoughLessonItems, so the answer is at most that many, whatever the
    // list's length.
    for (std::size_t i = 0; i < items_->Size() && found < kEnoughLessonItems; ++i) {
        if (MadeOf((*items_)[i], allowed)) ++found;
    }
    return found;
}

bool ItemDraw::KeepsToLesson(const DrawRequest& request) const {
    const std::size_t found = LessonItems(request).value_or(0);
    // The same choice Select makes, reached without building a selection.
    return found >= kEnoughLessonItems || (request.LessonOnly && found > 0);
}

std::string_view ItemDraw::DrawOne(RandomSource& random, const DrawRequest& request) {
    Select(request);
    if (allowed_.empty()) return {};
    // RandomSource::Draw takes an int32, so the count is clamped; with more allowed items than
    // INT32_MAX, those past it are not drawn.
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(allowed_.size(), INT32_MAX));
    std::string_view item = (*items_)[allowed_[static_cast<std::size_t>(random.Draw(count))]];
    if (request.Weak == nullptr) return item;
    // w(c) of every byte as a pool entry of its own; the space weighs
    // nothing, so that it never lifts an item.
    std::array<unsigned char, 256> bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<unsigned char>(b);
    const std::vector<std::int32_t> weights = WeakCharacterWeights(bytes, *request.Weak);
    // Up to kMaxWeakTries - 1 checks: an item weighing 3000 passes one when Draw(10000) is below
    // 3000, three times in ten, else a new item is drawn; the item drawn after the last failed
    // check is kept unchecked.
    for (int tries = 1; tries < kMaxWeakTries; ++tries) {
        std::int32_t weight = 0;
        // Spaces are skipped, and an item of several words counts only by its heaviest character.
        for (const char c : item) if (c != ' ') weight = std::max(weight, weights[static_cast<unsigned char>(c)]);
        if (random.Draw(kWeightScale) < weight) break;
        item = (*items_)[allowed_[static_cast<std::size_t>(random.Draw(count))]];
    }
    return item;
}

std::string ItemDraw::Draw(RandomSource& random, const DrawRequest& request) {
    std::string text;
    for (std::int32_t i = 0; i < request.Count; ++i) {
        const std::string_view item = DrawOne(random, request);
        if (item.empty()) break;
        if (!text.empty()) text += ' ';
        text.append(item);
    }
    return text;
}

}  // namespace rivek
