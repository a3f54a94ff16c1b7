// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/outcome_codec.h"

#include <cstdint>
#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>
#include <utility>

namespace rivek {
namespace {

// Flag byte of one outcome.
constexpr std::uint8_t kResultBits = 0x03;      // CharResult
constexpr std::uint8_t kTypedIsSent = 0x04;     // Typed equals Sent: not stored
constexpr std::uint8_t kUsualCounts = 0x08;     // counts as UsualCounts: not stored
constexpr std::uint8_t kSentOneByte = 0x10;     // Sent is one byte: no length
constexpr std::uint8_t kTypedOneByte = 0x20;    // Typed is one byte: no length
constexpr std::uint8_t kKnownBits = 0x3F;

// The counts an outcome of each result usually has: a wrong character one
// wrong byte, a missing one its bytes, an extra one its bytes.
std::pair<std::int32_t, std::int32_t> UsualCounts(CharResult result, const std::string& sent,
                                                  const std::string& typed) {
    switch (result) {
        case CharResult::Right: return {0, 0};
        case CharResult::Wrong: return {1, 0};
        case CharResult::Missing: return {0, static_cast<std::int32_t>(sent.size())};
        case CharResult::Extra: return {static_cast<std::int32_t>(typed.size()), 0};
    }
    return {0, 0};
}

// Seven bits a byte, least significant first: for example 300 is written as 0xAC (its low seven
// bits, 44, with the top bit set) and then 0x02 (300 >> 7). Numbers below 128 take one byte.
void PutNumber(std::string& out, std::uint64_t value) {
    // Seven bits a byte, least significant first; the top bit says more follow.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// A cursor over the field's bytes. Every read returns nullopt when the bytes run out, so `at_`
// never passes the end and a short field cannot be read past.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ == bytes_.size(); }

    std::optional<std::uint8_t> Byte() {
        if (at_ >= bytes_.size()) return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    // A number of at most `bits` bits' worth of bytes (35: five bytes).
    std::optional<std::uint64_t> Number(int bits = 35) {
        std::uint64_t value = 0;
        for (int shift = 0; shift < bits; shift += 7) {
            const auto byte = Byte();
            if (!byte) return std::nullopt;
            value |= std::uint64_t{*byte & 0x7Fu} << shift;
            if ((*byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
    // Without `oneByte` a stored length comes first. Because `at_` never exceeds the size, the
    // remainder on the next line cannot underflow, and a length longer than what is left fails.
    std::optional<std::string> Text(bool oneByte) {
        std::uint64_t length = 1;
        if (!oneByte) {
            const auto stored = Number();
            if (!stored) return std::nullopt;
            length = *stored;
        }
        if (length > bytes_.size() - at_) return std::nullopt;
        std::string text(bytes_.substr(at_, length));
        at_ += length;
        return text;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

// For example, a Right outcome with Sent and Typed both a single byte, and counts of 0 and 0, sets
// all four flags and writes only the flag byte and the sent byte. That is why the reserve assumes
// two bytes a character.
std::string EncodeOutcomes(const std::vector<CharOutcome>& outcomes) {
    std::string out;
    out.reserve(outcomes.size() * 2);
    for (const CharOutcome& o : outcomes) {
        const bool typedIsSent = o.Typed == o.Sent;
        const bool usualCounts = UsualCounts(o.Result, o.Sent, o.Typed) == std::pair{o.WrongCount, o.MissingCount};
        std::uint8_t flags = static_cast<std::uint8_t>(o.Result);
        if (typedIsSent) flags |= kTypedIsSent;
        if (usualCounts) flags |= kUsualCounts;
        if (o.Sent.size() == 1) flags |= kSentOneByte;
        if (o.Typed.size() == 1) flags |= kTypedOneByte;
        out.push_back(static_cast<char>(flags));
        if (o.Sent.size() != 1) PutNumber(out, o.Sent.size());
        out += o.Sent;
        if (!typedIsSent) {
            if (o.Typed.size() != 1) PutNumber(out, o.Typed.size());
            out += o.Typed;
        }
        if (!usualCounts) {
            // Counts pass through 32 bits, so each takes at most the five bytes that
            // Reader::Number reads back by default.
            PutNumber(out, static_cast<std::uint32_t>(o.WrongCount));
            PutNumber(out, static_cast<std::uint32_t>(o.MissingCount));
        }
    }
    return out;
}

std::optional<std::vector<CharOutcome>> DecodeOutcomes(std::string_view bytes) {
    std::vector<CharOutcome> outcomes;
    Reader in(bytes);
    while (!in.AtEnd()) {
        // The loop has just checked AtEnd, so a byte is always there. The codes below must read in
        // the same order EncodeOutcomes wrote: sent, then typed unless it equals sent, then the
        // counts unless they are the usual ones.
        const std::uint8_t flags = *in.Byte();
        if ((flags & ~kKnownBits) != 0) return std::nullopt;
        CharOutcome o;
        o.Result = static_cast<CharResult>(flags & kResultBits);
        auto sent = in.Text((flags & kSentOneByte) != 0);
        if (!sent) return std::nullopt;
        o.Sent = std::move(*sent);
        if ((flags & kTypedIsSent) != 0) {
            o.Typed = o.Sent;
        } else {
            auto typed = in.Text((flags & kTypedOneByte) != 0);
            if (!typed) return std::nullopt;
            o.Typed = std::move(*typed);
        }
        if ((flags & kUsualCounts) != 0) {
            std::tie(o.WrongCount, o.MissingCount) = UsualCounts(o.Result, o.Sent, o.Typed);
        } else {
            const auto wrong = in.Number();
            const auto missing = in.Number();
            // Counts that do not fit an int32 mark the field as damaged.
            if (!wrong || !missing || *wrong > INT32_MAX || *missing > INT32_MAX) return std::nullopt;
            o.WrongCount = static_cast<std::int32_t>(*wrong);
            o.MissingCount = static_cast<std::int32_t>(*missing);
        }
        outcomes.push_back(std::move(o));
    }
    return outcomes;
}

namespace {

// Three 32-bit words for each character: outcome index, time and copy-behind depth.
constexpr std::size_t kRecognitionBytes = 12;

void PutWord(std::string& out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// The caller keeps `at + 4` within the bytes. DecodeRecognitionWords does this by accepting only
// whole 12-byte records.
std::uint32_t Word(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + k])} << (8 * k);
    return value;
}

// A measured SNR is clamped to no lower than INT16_MIN + 1, so it can never be read back as this
// marker.
constexpr std::int16_t kNoSnr = INT16_MIN;

// For example, -12.34 dB rounds to -123 tenths, stored as 0x85 then 0xFF. A value that is not
// finite is stored as 0, and one beyond the 16 bits is held at the nearest limit.
void PutTenths(std::string& out, double db) {
    const double tenths = std::isfinite(db) ? std::nearbyint(db * 10) : 0.0;
    const auto value = static_cast<std::int16_t>(std::clamp(tenths, double{INT16_MIN + 1}, double{INT16_MAX}));
    const auto bits = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<char>(bits & 0xFF));
    out.push_back(static_cast<char>(bits >> 8));
}

std::int16_t TenthsAt(std::string_view bytes, std::size_t at) {
    const auto low = static_cast<std::uint8_t>(bytes[at]);
    const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

}  // namespace

std::string EncodeRecognitionWords(const std::vector<CharacterRecognition>& times) {
    std::string out;
    out.reserve(times.size() * kRecognitionBytes);
    for (const CharacterRecognition& time : times) {
        // Each int32 is kept as its 32-bit pattern, so the casts back in DecodeRecognitionWords
        // restore negative values.
        PutWord(out, static_cast<std::uint32_t>(time.Outcome));
        PutWord(out, static_cast<std::uint32_t>(time.RecognitionMs));
        PutWord(out, static_cast<std::uint32_t>(time.CopyBehind));
    }
    return out;
}

std::string EncodeSignals(const std::vector<CharacterSignal>& characterSignals) {
    std::string out;
    out.reserve(4 * characterSignals.size());
    for (const CharacterSignal& signal : characterSignals) {
        if (signal.SnrDb) {
            PutTenths(out, *signal.SnrDb);
        } else {
            out.push_back(static_cast<char>(static_cast<std::uint16_t>(kNoSnr) & 0xFF));
            out.push_back(static_cast<char>(static_cast<std::uint16_t>(kNoSnr) >> 8));
        }
        PutTenths(out, signal.FadingDb);
    }
    return out;
}

std::optional<std::vector<CharacterRecognition>> DecodeRecognitionWords(std::string_view bytes) {
    // Any whole number of 12-byte records decodes; an empty field gives no times.
    if (bytes.size() % kRecognitionBytes != 0) return std::nullopt;
    std::vector<CharacterRecognition> times;
    times.reserve(bytes.size() / kRecognitionBytes);
    for (std::size_t at = 0; at < bytes.size(); at += kRecognitionBytes) {
        times.push_back({static_cast<std::int32_t>(Word(bytes, at)), static_cast<std::int32_t>(Word(bytes, at + 4)),
                         static_cast<std::int32_t>(Word(bytes, at + 8))});
    }
    return times;
}

std::optional<std::vector<CharacterSignal>> DecodeSignals(std::string_view bytes) {
    // Two 16-bit tenths for each character: SNR first, then fading. Fading has no marker for
    // "none", so it is always set.
    if (bytes.size() % 4 != 0) return std::nullopt;
    std::vector<CharacterSignal> characterSignals(bytes.size() / 4);
    for (std::size_t i = 0; i < characterSignals.size(); ++i) {
        const std::int16_t snr = TenthsAt(bytes, 4 * i);
        if (snr != kNoSnr) characterSignals[i].SnrDb = snr / 10.0;
        characterSignals[i].FadingDb = TenthsAt(bytes, 4 * i + 2) / 10.0;
    }
    return characterSignals;
}

namespace {

// Zigzag: 0, -1, 1, -2... as 0, 1, 2, 3...
std::uint64_t Zigzag(std::int64_t value) {
    // For example, -3 becomes 5 and 3 becomes 6. Writing -(value + 1) instead of -value keeps the
    // smallest int64 from overflowing.
    return value < 0 ? 2 * static_cast<std::uint64_t>(-(value + 1)) + 1 : 2 * static_cast<std::uint64_t>(value);
}
std::int64_t Unzigzag(std::uint64_t value) {
    // The reverse: 5 becomes -(5 / 2) - 1 = -3, and 6 becomes 3.
    return (value & 1) != 0 ? -static_cast<std::int64_t>(value / 2) - 1 : static_cast<std::int64_t>(value / 2);
}

}  // namespace

// For outcomes 0, 1 and 3 the steps from the starting -1 are 1, 1 and 2. A character with step 1,
// a 350 ms time (zigzag 700: bytes 0xBC, 0x05) and depth 0 takes 1 + 2 + 1 = 4 bytes.
std::string EncodeRecognition(const std::vector<CharacterRecognition>& times) {
    std::string out;
    out.reserve(4 * times.size());
    std::int64_t before = -1;
    for (const CharacterRecognition& time : times) {
        PutNumber(out, Zigzag(std::int64_t{time.Outcome} - before));
        PutNumber(out, Zigzag(time.RecognitionMs));
        PutNumber(out, Zigzag(time.CopyBehind));
        before = time.Outcome;
    }
    return out;
}

// Each character is three numbers in a row, so a trailing part of a character fails on a missing
// number. Every rebuilt value, including the outcome index summed from the steps, must fit an
// int32.
std::optional<std::vector<CharacterRecognition>> DecodeRecognition(std::string_view bytes) {
    std::vector<CharacterRecognition> times;
    Reader in(bytes);
    std::int64_t before = -1;
    const auto int32 = [](std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; };
    while (!in.AtEnd()) {
        const auto step = in.Number();
        const auto ms = in.Number();
        const auto behind = in.Number();
        if (!step || !ms || !behind) return std::nullopt;
        const std::int64_t outcome = before + Unzigzag(*step);
        if (!int32(outcome) || !int32(Unzigzag(*ms)) || !int32(Unzigzag(*behind))) return std::nullopt;
        times.push_back({static_cast<std::int32_t>(outcome), static_cast<std::int32_t>(Unzigzag(*ms)),
                         static_cast<std::int32_t>(Unzigzag(*behind))});
        before = outcome;
    }
    return times;
}

// Relies on Entries giving the values in ascending order, each once, so each step after the first
// is positive. For example, 120 counted 3 times and 150 counted once become 240 (two bytes), 3,
// 30, 1.
std::string EncodeTimeCounts(const ValueCounts& counts) {
    std::string out;
    out.reserve(3 * counts.Entries().size());
    std::int64_t before = 0;
    bool first = true;
    for (const auto& [value, times] : counts.Entries()) {
        if (first) {
            PutNumber(out, Zigzag(value));
            first = false;
        } else {
            PutNumber(out, static_cast<std::uint64_t>(value - before));
        }
        before = value;
        PutNumber(out, static_cast<std::uint64_t>(times));
    }
    return out;
}

std::optional<ValueCounts> DecodeTimeCounts(std::string_view bytes) {
    ValueCounts counts;
    Reader in(bytes);
    std::int64_t value = 0;
    bool first = true;
    while (!in.AtEnd()) {
        const auto step = in.Number();
        // A count can need up to 64 bits, so ten bytes are allowed. A count of zero is never
        // written and is taken as damage, as is one beyond int64.
        const auto times = in.Number(70);
        if (!step || !times || *times == 0 || *times > INT64_MAX) return std::nullopt;
        if (first) {
            value = Unzigzag(*step);
            first = false;
        } else {
            // Ascending, each value once.
            if (*step == 0) return std::nullopt;
            value += static_cast<std::int64_t>(*step);
        }
        // Steps add up, so the bound is checked on each running value as it is rebuilt, not only
        // on the step.
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        counts.Add(static_cast<std::int32_t>(value), static_cast<std::int64_t>(*times));
    }
    return counts;
}

}  // namespace rivek
