// SPDX-License-Identifier: GPL-3.0-or-later
// A kind of practice material made for the tests and registered only by
// them: a short text read word by word, from where the last session
// stopped. It is its own file and one MaterialKinds::Add; the trial
// controller, practice audio and the history take it without a change of
// theirs, which is what the tests that use it show.
//
//   reading:CQ CQ DE JA1ABC    the words, code page 932, one space between
//
// Next gives the next Count words (wrapping at the end) with one space
// between them. With a lesson, words not made of its characters are passed
// over, unless no word is. Position() is the number of the next word.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "material/material_kind.h"

namespace rivek::testing {

inline constexpr std::string_view kReadingKey = "reading";

class ReadingMaterial final : public Material {
public:
    // What the last Next was asked, for the tests.
    struct Asked {
        std::int32_t count = 0;
        bool weak = false;
        std::string lesson;
        int times = 0;
    };

    ReadingMaterial(std::string_view choice, std::vector<std::string> words, std::size_t next)
        : id_{std::string(kReadingKey), std::string(choice)}, words_(std::move(words)), next_(next) {}

    const MaterialId& Id() const override { return id_; }
    bool SendsWords() const override { return true; }
    std::string Position() const override { return std::to_string(next_); }

    std::string Next(RandomSource&, const DrawRequest& request) override {
        asked = {request.Count, request.Weak != nullptr, std::string(request.Lesson), asked.times + 1};
        const auto inLesson = [&](const std::string& word) {
            return std::all_of(word.begin(), word.end(),
                               [&](char c) { return request.Lesson.find(c) != std::string_view::npos; });
        };
        const bool filter = !request.Lesson.empty() && std::any_of(words_.begin(), words_.end(), inLesson);
        std::string text;
        for (std::int32_t taken = 0; taken < request.Count;) {
            const std::string& word = words_[next_];
            next_ = (next_ + 1) % words_.size();
            if (filter && !inLesson(word)) continue;
            text += (text.empty() ? "" : " ") + word;
            ++taken;
        }
        return text;
    }

    Asked asked;

private:
    MaterialId id_;
    std::vector<std::string> words_;
    std::size_t next_;
};

// The kind: a choice without a word is no choice; a position that is not
// the number of a word starts from the first.
inline MaterialKind ReadingKind() {
    return {std::string(kReadingKey), RIVEK_TEXT("Material", "Reading"),
            [](std::string_view choice, std::string_view position, const JobControl&) -> MaterialMade {
                std::vector<std::string> words;
                for (std::size_t at = 0; at <= choice.size();) {
                    const std::size_t space = std::min(choice.find(' ', at), choice.size());
                    if (space > at) words.emplace_back(choice.substr(at, space - at));
                    at = space + 1;
                }
                if (words.empty()) return {MaterialProblem::BadChoice};
                std::size_t next = 0;
                if (!position.empty() && position.size() < 10 &&
                    std::all_of(position.begin(), position.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    next = std::stoul(std::string(position));
                }
                if (next >= words.size()) next = 0;
                return {std::make_unique<ReadingMaterial>(choice, std::move(words), next)};
            }};
}

}  // namespace rivek::testing
