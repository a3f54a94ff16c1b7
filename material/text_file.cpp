// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/text_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <span>
#include <utility>

#include "material/item_draw.h"
#include "material/sentence_text.h"
#include "platform/files.h"
#include "platform/shift_jis.h"
#include "platform/utf8.h"

namespace rivek {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The sentence ends: . ? ! and the ideographic full stops.
constexpr std::string_view kEnds[] = {".", "?", "!", "\u3002", "\uFF61"};
// What may follow a sentence's end and goes with it: closing quotes and
// brackets.
constexpr std::string_view kClosers[] = {"\"", "'", ")", "]", "\u2019", "\u201D", "\u300D", "\uFF63", "\u00BB"};

// The first bytes of the ends and of a blank line.
constexpr std::array<bool, 256> kMayEndAt = [] {
    std::array<bool, 256> first{};
    for (const std::string_view end : kEnds) first[static_cast<unsigned char>(end[0])] = true;
    first['\n'] = first['\r'] = true;
    return first;
}();

// How often the sifting reports its progress and looks for a stop [bytes].
constexpr std::size_t kSiftStepBytes = 256 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The length of `list`'s entry that `text` starts with, or 0.
std::size_t StartsWithOneOf(std::string_view text, std::span<const std::string_view> list) {
    for (const std::string_view entry : list) {
        if (text.starts_with(entry)) return entry.size();
    }
    return 0;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Hands on the stretch [start, end) of the text as sentences: without the
// blanks around it, and cut into pieces of at most kMaxSentenceBytes, each
// at the last blank before the limit, or at a character's start where the
// piece has no blank. False when `sentence` asked to stop.
bool HandOn(std::string_view utf8, std::size_t start, std::size_t end,
            const std::function<bool(const TextSentence&)>& sentence) {
    for (;;) {
        while (start < end && IsBlank(utf8[start])) ++start;
        std::size_t last = end;
        while (last > start && IsBlank(utf8[last - 1])) --last;
        if (last == start) return true;
        if (last - start <= kMaxSentenceBytes) return sentence({start, last - start});
        std::size_t cut = start + kMaxSentenceBytes;
        std::size_t space = cut;
        while (space > start && !IsBlank(utf8[space - 1])) --space;
        if (space > start) {
            cut = space;  // `start` is no blank: a word stands before it
        } else {
            // A character is at most four bytes: three steps back find its
            // start (or give up on bytes that are no UTF-8).
            for (int k = 0; k < 3 && cut > start + 1 && IsContinuationByte(utf8[cut]); ++k) --cut;
        }
        std::size_t pieceEnd = cut;
        while (pieceEnd > start && IsBlank(utf8[pieceEnd - 1])) --pieceEnd;
        if (!sentence({start, pieceEnd - start})) return false;
        start = cut;
    }
}

}  // namespace

void ForEachSentence(std::string_view utf8, const std::function<bool(const TextSentence&)>& sentence) {
    std::size_t i = utf8.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    std::size_t start = i;
    while (i < utf8.size()) {
        // Most bytes open neither a sentence's end nor a blank line.
        if (!kMayEndAt[static_cast<unsigned char>(utf8[i])]) {
            ++i;
            continue;
        }
        const std::string_view rest = utf8.substr(i);
        // A blank line ends a paragraph, and its sentence with it.
        if (rest.starts_with("\n\n") || rest.starts_with("\r\n\r\n")) {
            if (!HandOn(utf8, start, i, sentence)) return;
            i += rest.starts_with("\n") ? std::size_t{2} : std::size_t{4};
            start = i;
            continue;
        }
        if (const std::size_t end = StartsWithOneOf(rest, kEnds); end > 0) {
            std::size_t after = i + end;
            // "..." and "?!" end once, after the last of them.
            while (const std::size_t more = StartsWithOneOf(utf8.substr(after), kEnds)) after += more;
            while (const std::size_t closer = StartsWithOneOf(utf8.substr(after), kClosers)) after += closer;
            const bool ideographic = rest.starts_with("\u3002") || rest.starts_with("\uFF61");
            if (ideographic || after == utf8.size() || IsBlank(utf8[after])) {
                if (!HandOn(utf8, start, after, sentence)) return;
                start = after;
            }
            i = after;
            continue;
        }
        ++i;
    }
    HandOn(utf8, start, utf8.size(), sentence);
}

std::vector<TextSentence> SplitSentences(std::string_view utf8) {
    std::vector<TextSentence> sentences;
    ForEachSentence(utf8, [&](const TextSentence& s) {
        sentences.push_back(s);
        return true;
    });
    return sentences;
}

std::string TextOfFile(std::string bytes) {
    // A UTF-8 text with a stray byte or two (a damaged copy) stays UTF-8:
    // only a text that reads as code page 932 throughout is taken for it.
    // A file that is both (every byte above 7F paired as UTF-8 would pair
    // them) is UTF-8, as texts are: unlike a character set, whose stored
    // files are half-width katakana, a text's "Café" is such a pair.
    if (bytes.starts_with(kByteOrderMark) || IsUtf8(bytes)) return bytes;
    if (std::optional<std::string> utf8 = Cp932TextToUtf8(bytes)) return std::move(*utf8);
    return bytes;
}

TextFile::TextFile(std::string_view path, std::shared_ptr<const SiftedText> text, std::size_t next)
    : id_{std::string(kTextKind), std::string(path)},
      text_(text ? std::move(text) : std::make_shared<const SiftedText>()),
      next_(next < text_->Sentences.size() ? next : 0) {}

std::string TextFile::Next(RandomSource&, const DrawRequest& request) {
    const std::array<bool, 256> sounds = SoundingCharacters(request.Codes);
    const std::vector<TextSentence>& sentences = text_->Sentences;
    const std::string_view utf8 = text_->Utf8;
    // Every sentence sends a letter with Rivek's tables; one that sends
    // nothing with another (a test's) is passed over, and a whole pass of
    // them ends the text.
    return pieces_.Take(request.Count, [&]() -> std::string {
        for (std::size_t passedOver = 0; passedOver < sentences.size(); ++passedOver) {
            const TextSentence& sentence = sentences[next_];
            pieceSentence_ = next_;
            next_ = (next_ + 1) % sentences.size();
            LeftOutTally leftOut;
            std::string sendable = SendableSentence(utf8.substr(sentence.Offset, sentence.Length), sounds, &leftOut);
            if (sendable.empty()) continue;
            leftOut_.Add(leftOut);
            return sendable;
        }
        return {};
    });
}

std::string TextFile::Position() const {
    if (text_->Sentences.empty()) return "0";
    // A sentence part sent stands at its start again.
    return std::to_string(text_->Sentences[pieces_.Empty() ? next_ : pieceSentence_].Offset);
}

std::unique_ptr<Material> TextFile::Copy() const {
    auto copy = std::make_unique<TextFile>(id_.Choice, text_, next_);
    copy->pieces_ = pieces_;
    copy->pieceSentence_ = pieceSentence_;
    return copy;
}

MaterialKind TextFileKind() {
    MaterialKind kind{std::string(kTextKind), RIVEK_TEXT("Material", "Text"),
            [](std::string_view path, std::string_view position, const JobControl& job) -> MaterialMade {
                if (path.empty()) return {MaterialProblem::BadChoice};
                if (path.find('\0') != std::string_view::npos) {
                    return {MaterialProblem::BadPath, std::string(path)};
                }
                FileError error;
                std::optional<SavedFile> file = ReadFileFollowingLinks(std::string(path), kTextFileReadLimit, error);
                if (!file) {
                    const bool tooLarge = error.Problem == FileProblem::System && error.SystemError == EFBIG;
                    MaterialMade refused(tooLarge ? MaterialProblem::TooLarge : MaterialProblem::Unreadable,
                                         std::string(path));
                    if (tooLarge) {
                        refused.ByteLimit = kTextFileReadLimit;
                    } else {
                        refused.File = error;
                    }
                    return refused;
                }

                auto text = std::make_shared<SiftedText>();
                text->Utf8 = TextOfFile(std::move(file->Bytes));
                const std::string_view utf8 = text->Utf8;
                const auto total = static_cast<std::int64_t>(utf8.size());
                std::size_t reported = 0;
                bool stopped = false;
                job.Report(0, total);
                ForEachSentence(utf8, [&](const TextSentence& sentence) {
                    if (SendsALetter(utf8.substr(sentence.Offset, sentence.Length))) {
                        text->Sentences.push_back(sentence);
                    }
                    if (sentence.Offset - reported >= kSiftStepBytes) {
                        reported = sentence.Offset;
                        job.Report(static_cast<std::int64_t>(reported), total);
                        stopped = job.StopRequested();
                    }
                    return !stopped;
                });
                if (stopped) return {MaterialProblem::Stopped};
                job.Report(total, total);
                if (text->Sentences.empty()) return {MaterialProblem::NothingToSend, std::string(path)};
                text->Sentences.shrink_to_fit();

                // The first sentence at or after the offset kept.
                std::size_t offset = 0;
                const auto [end, failure] = std::from_chars(position.data(), position.data() + position.size(), offset);
                std::size_t next = 0;
                if (failure == std::errc() && end == position.data() + position.size()) {
                    const std::vector<TextSentence>& sentences = text->Sentences;
                    const auto at = std::lower_bound(sentences.begin(), sentences.end(), offset,
                                                     [](const TextSentence& s, std::size_t o) { return s.Offset < o; });
                    next = static_cast<std::size_t>(at - sentences.begin());
                }
                return {std::make_unique<TextFile>(path, std::move(text), next)};
            }};
    kind.Description = RIVEK_TEXT("Material", "A text file of your own, sent word by word.");
    kind.ToolForm = "text:FILE";
    kind.ToolHelp = "the sentences of a text file (UTF-8 or\n"
                    "Shift_JIS), in order";
    return kind;
}

}  // namespace rivek
