// SPDX-License-Identifier: GPL-3.0-or-later
// The text each voice reads: Latin in English, anything with kana in
// Japanese; spelled one character at a time or read as written; kana made
// full-width with their marks joined, or named where a mark stands alone.
#include "speech/spoken_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include "morse/signs.h"

namespace rivek {

void PrintTo(const SpokenText& spoken, std::ostream* out) { *out << spoken.Voice << " \"" << spoken.Utf8 << '"'; }

namespace {

TEST(SpokenTextTest, VoiceAndTextOfEachKindOfText) {
    using F = SpeechForm;
    const struct {
        const char* name;
        std::string cp932;
        SpeechForm form;
        SpokenText spoken;
    } cases[] = {
        {"a group spelled", "KW7?", F::Spelled, {"en", "K W 7 question mark"}},
        {"signs by name in written text", "W1AW/P 5NN.", F::Written, {"en", "W1AW slash P 5NN full stop"}},
        {"words as written", "CQ DE W1AW", F::Written, {"en", "CQ DE W1AW"}},
        {"a prosign by its letters", std::string("QRL") + char(kProsignAR), F::Spelled, {"en", "Q R L A R"}},
        {"a prosign between words", std::string("TU ") + char(kProsignSK) + "EE", F::Written, {"en", "TU S K EE"}},
        {"kana made full-width", "\xB1\xB2\xB3", F::Spelled, {"ja", "ア イ ウ"}},
        {"voiced and semi-voiced joined", "\xB6\xDE\xCA\xDF\xB3\xDE", F::Spelled, {"ja", "ガ パ ヴ"}},
        {"a mark that stands alone", "\xB1\xDE\xDF", F::Spelled, {"ja", "ア だくてん はんだくてん"}},
        {"the kana code's wi and we", "\xA8\xAA\xA6\xDD", F::Spelled, {"ja", "ヰ ヱ ヲ ン"}},
        {"a long vowel spelled", "\xBA\xB0", F::Spelled, {"ja", "コ ちょうおん"}},
        {"a long vowel written", "\xBA\xB0\xCB\xB0", F::Written, {"ja", "コーヒー"}},
        {"comma and bracket spelled", "\xB1\xA4\xA3", F::Spelled, {"ja", "ア とうてん とじかっこ"}},
        {"comma and bracket written", "\xCF\xC2\xA4\xB1\xA3", F::Written, {"ja", "マツ、ア」"}},
        {"kana words", "\xD6\xCB\xDE\xC0\xDE\xBC \xB1\xD8\xB6\xDE\xC4\xB3", F::Written,
         {"ja", "ヨビダシ アリガトウ"}},
        {"digits among kana", "\xB1" "12", F::Spelled, {"ja", "ア 1 2"}},
        {"nothing", "", F::Spelled, {"en", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpokenTextOf(c.cp932, c.form), c.spoken);
    }
}

}  // namespace
}  // namespace rivek
