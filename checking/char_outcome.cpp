// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/char_outcome.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "checking/byte_places.h"

namespace rivek {
namespace {

// One step of the path, as the scoring walks it: a sent byte not typed, a
// typed byte answering nothing, or a pair. Positions are 0-based here.
struct Step {
    enum Kind : std::uint8_t { Missing, Extra, Pair } kind;
    std::size_t sent = 0;
    std::size_t typed = 0;
    bool equal = false;
};

std::vector<Step> PathSteps(const AnswerAlignment& alignment) {
    std::vector<Step> steps;
    std::int32_t previousSent = 0;
    std::int32_t previousTyped = 0;
    for (std::int32_t n = alignment.NodeCount - 1; n >= 0; --n) {
        const std::int32_t i = alignment.PathSent[static_cast<std::size_t>(n)];
        const std::int32_t j = alignment.PathTyped[static_cast<std::size_t>(n)];
        for (std::int32_t s = previousSent + 1; s < i; ++s) {
            steps.push_back({Step::Missing, static_cast<std::size_t>(s - 1), 0, false});
        }
        for (std::int32_t t = previousTyped + 1; t < j; ++t) {
            steps.push_back({Step::Extra, 0, static_cast<std::size_t>(t - 1), false});
        }
        if (n != 0) {
            const auto s = static_cast<std::size_t>(i - 1);
            const auto t = static_cast<std::size_t>(j - 1);
            steps.push_back({Step::Pair, s, t, alignment.SentFolded[s] == alignment.TypedFolded[t]});
        }
        previousSent = i;
        previousTyped = j;
    }
    return steps;
}

// The first byte of the character that holds byte p, and its length.
std::size_t CharacterStart(const std::vector<BytePlace>& places, std::size_t p) {
    return places[p] == BytePlace::Second ? p - 1 : p;
}
std::size_t CharacterLength(const std::vector<BytePlace>& places, std::size_t start) {
    return places[start] == BytePlace::Lead ? 2 : 1;
}

// The two texts of the alignment, read as characters: the start of the
// character that holds a byte, and the whole character from its start.
class Characters {
public:
    Characters(const std::string& sent, const std::string& typed)
        : sent_(sent), typed_(typed), sentPlaces_(BytePlaces(sent)), typedPlaces_(BytePlaces(typed)) {}

    std::size_t SentSize() const { return sent_.size(); }
    std::size_t TypedSize() const { return typed_.size(); }
    std::size_t SentStart(std::size_t p) const { return CharacterStart(sentPlaces_, p); }
    std::size_t TypedStart(std::size_t p) const { return CharacterStart(typedPlaces_, p); }
    std::string Sent(std::size_t start) const { return sent_.substr(start, CharacterLength(sentPlaces_, start)); }
    std::string Typed(std::size_t start) const { return typed_.substr(start, CharacterLength(typedPlaces_, start)); }

private:
    const std::string& sent_;
    const std::string& typed_;
    std::vector<BytePlace> sentPlaces_;
    std::vector<BytePlace> typedPlaces_;
};

// For each typed character, by its first byte, the sent character it
// belongs to, if any: each typed character that has a paired byte belongs
// to the first sent character (in path order, which is sending order)
// paired with one of its bytes.
std::vector<std::optional<std::size_t>> TypedOwners(const std::vector<Step>& steps, const Characters& text) {
    std::vector<std::optional<std::size_t>> ownerOfTyped(text.TypedSize());
    for (const Step& step : steps) {
        if (step.kind != Step::Pair) continue;
        std::optional<std::size_t>& owner = ownerOfTyped[text.TypedStart(step.typed)];
        if (!owner) owner = text.SentStart(step.sent);
    }
    return ownerOfTyped;
}

// The outcomes in the order their first step comes, each step adding its
// count to the outcome it belongs to.
class OutcomeTally {
public:
    OutcomeTally(const Characters& text, std::vector<std::optional<std::size_t>> ownerOfTyped)
        : text_(text),
          ownerOfTyped_(std::move(ownerOfTyped)),
          outcomeOfSent_(text.SentSize()),
          outcomeOfExtra_(text.TypedSize()) {}

    void Add(const Step& step) {
        switch (step.kind) {
            case Step::Missing: {
                Entry& entry = ForSent(text_.SentStart(step.sent));
                entry.outcome.MissingCount += 1;
                entry.missingBytes += 1;
                break;
            }
            case Step::Pair: {
                Entry& entry = ForSent(text_.SentStart(step.sent));
                NameTyped(entry, text_.TypedStart(step.typed));
                if (!step.equal) entry.outcome.WrongCount += 1;
                break;
            }
            case Step::Extra: {
                const std::size_t typedStart = text_.TypedStart(step.typed);
                if (const std::optional<std::size_t> owner = ownerOfTyped_[typedStart]) {
                    // Half of a character whose other half answers a sent one.
                    Entry& entry = ForSent(*owner);
                    NameTyped(entry, typedStart);
                    entry.outcome.WrongCount += 1;
                } else {
                    ForExtra(typedStart).outcome.WrongCount += 1;
                }
                break;
            }
        }
    }

    // Each sent character's result from what its steps added up to.
    std::vector<CharOutcome> Results() && {
        std::vector<CharOutcome> result;
        result.reserve(entries_.size());
        for (std::size_t at = 0; at < entries_.size(); ++at) {
            Entry& entry = entries_[at];
            CharOutcome& outcome = entry.outcome;
            if (outcome.Result != CharResult::Extra) {
                if (entry.missingBytes == outcome.Sent.size()) {
                    outcome.Result = CharResult::Missing;
                } else if (outcome.WrongCount == 0 && outcome.MissingCount == 0) {
                    outcome.Result = CharResult::Right;
                } else {
                    outcome.Result = CharResult::Wrong;
                }
            }
            // The leading space of the sent line is no character of the group;
            // answered by the answer's leading space it says nothing.
            const bool groupStart = outcomeOfSent_[0] && *outcomeOfSent_[0] == at;
            if (groupStart && outcome.Result == CharResult::Right) continue;
            result.push_back(std::move(outcome));
        }
        return result;
    }

private:
    struct Entry {
        CharOutcome outcome;
        std::size_t missingBytes = 0;
        std::vector<std::size_t> typedNamed;  // starts of the typed characters named
    };

    // The outcome of the sent character that starts at `start`, made at its
    // first step. The reference holds until the next outcome is made.
    Entry& ForSent(std::size_t start) {
        std::optional<std::size_t>& at = outcomeOfSent_[start];
        if (!at) {
            at = entries_.size();
            entries_.emplace_back().outcome.Sent = text_.Sent(start);
        }
        return entries_[*at];
    }

    // The Extra outcome of a typed character that answers no sent one.
    Entry& ForExtra(std::size_t typedStart) {
        std::optional<std::size_t>& at = outcomeOfExtra_[typedStart];
        if (!at) {
            at = entries_.size();
            CharOutcome& outcome = entries_.emplace_back().outcome;
            outcome.Result = CharResult::Extra;
            outcome.Typed = text_.Typed(typedStart);
        }
        return entries_[*at];
    }

    // Names a typed character as typed for an outcome, once.
    void NameTyped(Entry& entry, std::size_t typedStart) const {
        for (const std::size_t done : entry.typedNamed) {
            if (done == typedStart) return;
        }
        entry.typedNamed.push_back(typedStart);
        entry.outcome.Typed += text_.Typed(typedStart);
    }

    const Characters& text_;
    const std::vector<std::optional<std::size_t>> ownerOfTyped_;
    std::vector<Entry> entries_;
    std::vector<std::optional<std::size_t>> outcomeOfSent_;
    std::vector<std::optional<std::size_t>> outcomeOfExtra_;
};

}  // namespace

std::vector<CharOutcome> CharOutcomes(const AnswerAlignment& alignment) {
    const Characters text(alignment.SentDisplay, alignment.TypedDisplay);
    const std::vector<Step> steps = PathSteps(alignment);
    OutcomeTally tally(text, TypedOwners(steps, text));
    for (const Step& step : steps) tally.Add(step);
    return std::move(tally).Results();
}

}  // namespace rivek
