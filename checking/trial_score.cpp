// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/trial_score.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "checking/byte_places.h"

namespace rivek {
namespace {

// Shown for a lone byte of a double-byte character that a pair or a run cuts
// in two: the geta mark 〓, the customary stand-in for a character that can't
// be shown. Passing the byte through would show a lead byte as U+FFFD and a
// second byte as whatever ASCII letter or katakana it happens to equal.
constexpr std::string_view kSplitByteMark = "\x81\xAC";

// One of the two display texts, read as characters. Positions are 0-based
// byte positions in the display text.
class DisplayText {
public:
    explicit DisplayText(const std::string& text) : text_(text), places_(BytePlaces(text)) {}

    std::size_t Size() const { return text_.size(); }
    bool IsLead(std::size_t p) const { return places_[p] == BytePlace::Lead; }
    // The first byte of the character that holds byte p, and its length.
    std::size_t Start(std::size_t p) const { return places_[p] == BytePlace::Second ? p - 1 : p; }
    std::size_t Length(std::size_t start) const { return IsLead(start) ? 2 : 1; }
    std::string Character(std::size_t start) const { return text_.substr(start, Length(start)); }

    // Bytes `from` to `to` (inclusive) as shown, with a byte whose partner
    // lies outside the range shown as kSplitByteMark.
    std::string Shown(std::size_t from, std::size_t to) const {
        std::string shown;
        for (std::size_t p = from; p <= to; ++p) {
            const bool split = (places_[p] == BytePlace::Lead && p == to) ||
                               (places_[p] == BytePlace::Second && p == from);
            if (split) {
                shown.append(kSplitByteMark);
            } else {
                shown.push_back(text_[p]);
            }
        }
        return shown;
    }

private:
    const std::string& text_;
    std::vector<BytePlace> places_;
};

// The walk of the path. Between two nodes it meets a run of missing sent
// bytes or a run of extra typed bytes, then (at every node but the end
// node) a pair; each run and each pair is a segment of the correction and
// adds its bytes to the counts and to the outcomes they belong to.
//
// Outcomes are whole characters. A typed character belongs to the first
// sent character one of its bytes pairs with (its owner), or, with no byte
// paired, is an Extra outcome of its own. The path meets typed bytes in
// order, so an owner is known when a character's second byte comes; for a
// lead byte in a run of extra bytes, its second byte is the next typed
// byte, and it pairs only as the pair that closes this run.
class Walk {
public:
    explicit Walk(const AnswerAlignment& alignment)
        : alignment_(alignment),
          sent_(alignment.SentDisplay),
          typed_(alignment.TypedDisplay),
          outcomeOfSent_(sent_.Size()),
          outcomeOfExtra_(typed_.Size()),
          ownerOfTyped_(typed_.Size()) {}

    // Sent bytes `from` to `to`, 0-based, not typed.
    void MissingRun(std::size_t from, std::size_t to) {
        correction_.push_back({sent_.Shown(from, to), SegmentKind::Missing});
        missingCount_ += static_cast<std::int64_t>(to - from + 1);
        for (std::size_t s = from; s <= to; ++s) {
            Entry& entry = ForSent(sent_.Start(s));
            entry.Outcome.MissingCount += 1;
            entry.MissingBytes += 1;
        }
    }

    // Typed bytes `from` to `to`, 0-based, answering nothing; `pair` is the
    // pair that closes the run, if any.
    void ExtraRun(std::size_t from, std::size_t to, std::optional<std::pair<std::size_t, std::size_t>> pair) {
        correction_.push_back({typed_.Shown(from, to), SegmentKind::Wrong});
        wrongCount_ += static_cast<std::int64_t>(to - from + 1);
        for (std::size_t t = from; t <= to; ++t) {
            const std::size_t typedStart = typed_.Start(t);
            std::optional<std::size_t>& owner = ownerOfTyped_[typedStart];
            if (!owner && t == to && typed_.IsLead(t) && pair && pair->second == t + 1) {
                owner = sent_.Start(pair->first);
            }
            if (owner) {
                // Half of a character whose other half answers a sent one.
                Entry& entry = ForSent(*owner);
                NameTyped(entry, typedStart);
                entry.Outcome.WrongCount += 1;
            } else {
                ForExtra(typedStart).Outcome.WrongCount += 1;
            }
        }
    }

    // Sent byte s answered by typed byte t, 0-based.
    void Pair(std::size_t s, std::size_t t) {
        const bool equal = alignment_.SentFolded[s] == alignment_.TypedFolded[t];
        if (equal) {
            correction_.push_back({sent_.Shown(s, s), SegmentKind::Right});
        } else {
            correction_.push_back({typed_.Shown(t, t), SegmentKind::Wrong});
            wrongCount_ += 1;
        }
        const std::size_t sentStart = sent_.Start(s);
        const std::size_t typedStart = typed_.Start(t);
        std::optional<std::size_t>& owner = ownerOfTyped_[typedStart];
        if (!owner) owner = sentStart;
        Entry& entry = ForSent(sentStart);
        NameTyped(entry, typedStart);
        if (!equal) entry.Outcome.WrongCount += 1;
    }

    // Settles each outcome's result and hands everything to `score`.
    void Finish(TrialScore& score) && {
        score.Correction = std::move(correction_);
        // AlignmentFits keeps both texts under a few million bytes, so the
        // counts of one trial fit.
        score.WrongCount = static_cast<std::int32_t>(wrongCount_);
        score.MissingCount = static_cast<std::int32_t>(missingCount_);
        score.Outcomes.reserve(entries_.size());
        score.TypedBytes.reserve(entries_.size());
        for (std::size_t at = 0; at < entries_.size(); ++at) {
            Entry& entry = entries_[at];
            CharOutcome& outcome = entry.Outcome;
            if (outcome.Result != CharResult::Extra) {
                if (entry.MissingBytes == outcome.Sent.size()) {
                    outcome.Result = CharResult::Missing;
                } else if (outcome.WrongCount == 0 && outcome.MissingCount == 0) {
                    outcome.Result = CharResult::Right;
                } else {
                    outcome.Result = CharResult::Wrong;
                }
            }
            // The leading space of the sent line is no character of the
            // group; answered by the answer's leading space it says nothing.
            const bool groupStart = outcomeOfSent_[0] && *outcomeOfSent_[0] == at;
            if (groupStart && outcome.Result == CharResult::Right) continue;
            score.Outcomes.push_back(std::move(outcome));
            score.TypedBytes.push_back(AnswerBytes(entry.TypedNamed));
        }
    }

private:
    struct Entry {
        CharOutcome Outcome;
        std::size_t MissingBytes = 0;
        std::vector<std::size_t> TypedNamed;  // starts of the typed characters named
    };

    // The outcome of the sent character that starts at `start`, made at its
    // first byte. The reference holds until the next outcome is made.
    Entry& ForSent(std::size_t start) {
        std::optional<std::size_t>& at = outcomeOfSent_[start];
        if (!at) {
            at = entries_.size();
            entries_.emplace_back().Outcome.Sent = sent_.Character(start);
        }
        return entries_[*at];
    }

    // The Extra outcome of a typed character that answers no sent one.
    Entry& ForExtra(std::size_t typedStart) {
        std::optional<std::size_t>& at = outcomeOfExtra_[typedStart];
        if (!at) {
            at = entries_.size();
            Entry& entry = entries_.emplace_back();
            entry.Outcome.Result = CharResult::Extra;
            entry.Outcome.Typed = typed_.Character(typedStart);
            entry.TypedNamed.push_back(typedStart);
        }
        return entries_[*at];
    }

    // Names a typed character as typed for an outcome, once.
    void NameTyped(Entry& entry, std::size_t typedStart) const {
        for (const std::size_t done : entry.TypedNamed) {
            if (done == typedStart) return;
        }
        entry.TypedNamed.push_back(typedStart);
        entry.Outcome.Typed += typed_.Character(typedStart);
    }

    // The answer's byte positions of the typed characters named: display
    // position p is answer position p - 1, and display position 0, the
    // space the check added, is none.
    std::vector<std::int32_t> AnswerBytes(const std::vector<std::size_t>& typedNamed) const {
        std::vector<std::int32_t> bytes;
        for (const std::size_t start : typedNamed) {
            for (std::size_t p = start; p < start + typed_.Length(start); ++p) {
                if (p > 0) bytes.push_back(static_cast<std::int32_t>(p - 1));
            }
        }
        return bytes;
    }

    const AnswerAlignment& alignment_;
    const DisplayText sent_;
    const DisplayText typed_;
    std::vector<CorrectionSegment> correction_;
    std::int64_t wrongCount_ = 0;
    std::int64_t missingCount_ = 0;
    std::vector<Entry> entries_;
    std::vector<std::optional<std::size_t>> outcomeOfSent_;   // by a sent character's start
    std::vector<std::optional<std::size_t>> outcomeOfExtra_;  // by a typed character's start
    std::vector<std::optional<std::size_t>> ownerOfTyped_;    // by a typed character's start
};

}  // namespace

TrialScore Score(std::string_view sent, std::string_view typed) {
    TrialScore score;
    score.Alignment = AlignAnswer(sent, typed);
    const AnswerAlignment& alignment = score.Alignment;
    Walk walk(alignment);

    // From the first node after the start to the end node; positions in the
    // path are 1-based. Between two nodes only sent bytes are skipped or
    // only typed bytes, never both; the end node closes a run and is no
    // pair.
    std::int32_t previousSent = 0;
    std::int32_t previousTyped = 0;
    for (std::int32_t n = alignment.NodeCount - 1; n >= 0; --n) {
        const std::int32_t i = alignment.PathSent[static_cast<std::size_t>(n)];
        const std::int32_t j = alignment.PathTyped[static_cast<std::size_t>(n)];
        const bool pair = n != 0;
        if (i - previousSent > 1) {
            walk.MissingRun(static_cast<std::size_t>(previousSent), static_cast<std::size_t>(i - 2));
        }
        if (j - previousTyped > 1) {
            std::optional<std::pair<std::size_t, std::size_t>> closing;
            if (pair) closing.emplace(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - 1));
            walk.ExtraRun(static_cast<std::size_t>(previousTyped), static_cast<std::size_t>(j - 2), closing);
        }
        if (pair) walk.Pair(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - 1));
        previousSent = i;
        previousTyped = j;
    }
    std::move(walk).Finish(score);
    return score;
}

}  // namespace rivek
