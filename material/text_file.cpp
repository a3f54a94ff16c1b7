// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/text_file.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "material/item_draw.h"
#include "material/text_items.h"
#include "platform/files.h"

namespace rivek {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Typographic signs as their ASCII forms, which the code has.
struct Replacement {
    std::string_view from;
    std::string_view to;
};
constexpr Replacement kTypographic[] = {
    {"\u2018", "'"}, {"\u2019", "'"}, {"\u201B", "'"}, {"\u2032", "'"},
    {"\u201C", "\""}, {"\u201D", "\""}, {"\u201E", "\""}, {"\u00AB", "\""}, {"\u00BB", "\""},
    {"\u2010", "-"}, {"\u2011", "-"}, {"\u2012", "-"}, {"\u2013", "-"}, {"\u2014", "-"}, {"\u2015", "-"},
    {"\u2026", "..."}, {"\u00A0", " "},
};

// The sentence ends: . ? ! and the ideographic full stops.
constexpr std::string_view kEnds[] = {".", "?", "!", "\u3002", "\uFF61"};
// What may follow a sentence's end and goes with it: closing quotes and
// brackets.
constexpr std::string_view kClosers[] = {"\"", "'", ")", "]", "\u2019", "\u201D", "\u300D", "\uFF63", "\u00BB"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The length of `list`'s entry that `text` starts with, or 0.
std::size_t StartsWithOneOf(std::string_view text, std::span<const std::string_view> list) {
    for (const std::string_view entry : list) {
        if (text.starts_with(entry)) return entry.size();
    }
    return 0;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::vector<TextSentence> SplitSentences(std::string_view utf8) {
    std::vector<TextSentence> sentences;
    std::size_t start = 0;
    const auto add = [&](std::size_t end) {
        // Without the blanks around it; nothing but blanks is no sentence.
        while (start < end && IsBlank(utf8[start])) ++start;
        std::size_t last = end;
        while (last > start && IsBlank(utf8[last - 1])) --last;
        if (last > start) sentences.push_back({start, last - start});
        start = end;
    };
    std::size_t i = utf8.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    start = i;
    while (i < utf8.size()) {
        // A sentence that has grown too long is cut at its last space, or
        // where it stands in a text without spaces (on a character's start).
        while (i - start >= kMaxSentenceBytes) {
            std::size_t cut = start + kMaxSentenceBytes;
            std::size_t space = cut;
            while (space > start && !IsBlank(utf8[space - 1])) --space;
            // The space before the cut, unless only blanks lead up to it.
            if (space > start && std::any_of(utf8.begin() + static_cast<std::ptrdiff_t>(start),
                                             utf8.begin() + static_cast<std::ptrdiff_t>(space),
                                             [](char c) { return !IsBlank(c); })) {
                cut = space;
            } else {
                while (cut > start + 1 && IsContinuationByte(utf8[cut])) --cut;
            }
            add(cut);
        }
        const std::string_view rest = utf8.substr(i);
        // A blank line ends a paragraph, and its sentence with it.
        if (rest.starts_with("\n\n") || rest.starts_with("\r\n\r\n")) {
            add(i);
            i += rest.starts_with("\n") ? std::size_t{2} : std::size_t{4};
            continue;
        }
        if (const std::size_t end = StartsWithOneOf(rest, kEnds); end > 0) {
            std::size_t after = i + end;
            // "..." and "?!" end once, after the last of them.
            while (const std::size_t more = StartsWithOneOf(utf8.substr(after), kEnds)) after += more;
            while (const std::size_t closer = StartsWithOneOf(utf8.substr(after), kClosers)) after += closer;
            const bool ideographic = rest.starts_with("\u3002") || rest.starts_with("\uFF61");
            if (ideographic || after == utf8.size() || IsBlank(utf8[after])) {
                add(after);
                i = after;
                continue;
            }
            i = after;
            continue;
        }
        ++i;
    }
    add(utf8.size());
    return sentences;
}

std::string SentenceText(std::string_view utf8) {
    std::string plain;
    plain.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        for (const Replacement& r : kTypographic) {
            if (utf8.substr(i).starts_with(r.from)) {
                plain.append(r.to);
                i += r.from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) plain += utf8[i++];
    }
    // DEL has no code: whatever code page 932 lacks drops out with it.
    return CoreTextOf(plain, "\x7f").value_or(std::string());
}

TextFile::TextFile(std::string_view path, std::string utf8, std::vector<TextSentence> sentences, std::size_t next)
    : id_{std::string(kTextKind), std::string(path)},
      utf8_(std::move(utf8)),
      sentences_(std::move(sentences)),
      next_(next < sentences_.size() ? next : 0) {}

std::string TextFile::Next(RandomSource&, const DrawRequest& request) {
    const std::array<bool, 256> sounds = SoundingCharacters(request.Codes);
    std::string text;
    // A sentence the table cannot sound at all is passed over; a whole pass
    // through the file of them ends the text.
    std::size_t passedOver = 0;
    for (std::int32_t taken = 0; taken < request.Count && !sentences_.empty();) {
        const TextSentence& sentence = sentences_[next_];
        next_ = (next_ + 1) % sentences_.size();
        const std::string sendable =
            SendableText(SentenceText(std::string_view(utf8_).substr(sentence.offset, sentence.length)), sounds);
        if (sendable.empty()) {
            if (++passedOver >= sentences_.size()) break;
            continue;
        }
        passedOver = 0;
        if (!text.empty()) text += ' ';
        text += sendable;
        ++taken;
    }
    return text;
}

std::string TextFile::Position() const {
    return sentences_.empty() ? std::string("0") : std::to_string(sentences_[next_].offset);
}

MaterialKind TextFileKind() {
    return {std::string(kTextKind), "Text",
            [](std::string_view path, std::string_view position, MaterialProblem& problem) -> std::unique_ptr<Material> {
                if (path.empty() || path.find('\0') != std::string_view::npos) {
                    problem = MaterialProblem::BadChoice;
                    return nullptr;
                }
                std::optional<std::string> utf8 = ReadWholeFile(std::string(path).c_str(), kTextFileReadLimit);
                if (!utf8) {
                    problem = MaterialProblem::Unreadable;
                    return nullptr;
                }
                std::vector<TextSentence> sentences = SplitSentences(*utf8);
                if (sentences.empty()) {
                    problem = MaterialProblem::BadChoice;
                    return nullptr;
                }
                // The first sentence at or after the offset kept.
                std::size_t offset = 0;
                const auto [end, error] = std::from_chars(position.data(), position.data() + position.size(), offset);
                std::size_t next = 0;
                if (error == std::errc() && end == position.data() + position.size()) {
                    const auto at = std::lower_bound(sentences.begin(), sentences.end(), offset,
                                                     [](const TextSentence& s, std::size_t o) { return s.offset < o; });
                    next = static_cast<std::size_t>(at - sentences.begin());
                }
                return std::make_unique<TextFile>(path, std::move(*utf8), std::move(sentences), next);
            }};
}

}  // namespace rivek
