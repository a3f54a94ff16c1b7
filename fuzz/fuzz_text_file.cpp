// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a text of the learner's own, read by the real reader from a
// real file: it is made or refused for having nothing to send; every
// sentence lies inside the text, after the one before, within the limit;
// nothing sent is longer than its sentence; the sift's quick test agrees
// with what the table sends; and each trial's item is not empty, keeps to
// the characters a result box row shows (a piece of a long sentence may be
// nothing but signs), and comes out of a copy as out of the original.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/file_fixture.h"
#include "material/item_draw.h"
#include "material/item_pieces.h"
#include "material/sentence_text.h"
#include "material/text_file.h"
#include "morse/code_table.h"
#include "morse/signs.h"

namespace {

rivek::CodeTable Table(bool extendedSigns) {
    rivek::CodeTable table;
    rivek::ResetCodeTable(table);
    rivek::SetExtendedSigns(table, extendedSigns);
    return table;
}

bool HoldsALetter(std::string_view sent) {
    return std::any_of(sent.begin(), sent.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || (b >= 0xA6 && b <= 0xDD && b != 0xB0);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const rivek::CodeTable design = Table(false);
    static const rivek::CodeTable extended = Table(true);
    static const std::array<bool, 256> designSounds = rivek::SoundingCharacters(&design);
    static const std::array<bool, 256> extendedSounds = rivek::SoundingCharacters(&extended);

    const std::string utf8 = rivek::TextOfFile(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t end = 0;
    bool anyLetter = false;
    rivek::ForEachSentence(utf8, [&](const rivek::TextSentence& s) {
        if (s.Length == 0 || s.Length > rivek::kMaxSentenceBytes || s.Offset < end || s.Offset + s.Length > utf8.size()) {
            std::abort();
        }
        end = s.Offset + s.Length;
        const std::string_view sentence = std::string_view(utf8).substr(s.Offset, s.Length);
        rivek::LeftOutTally leftOut;
        const std::string sent = rivek::SendableSentence(sentence, designSounds, &leftOut);
        if (sent.size() > sentence.size() || rivek::SendsALetter(sentence) != HoldsALetter(sent)) std::abort();
        if (rivek::SendableSentence(sentence, extendedSounds).size() > sentence.size()) std::abort();
        anyLetter = anyLetter || HoldsALetter(sent);
        return true;
    });

    rivek::fuzz::EnterScratchDirectory();
    rivek::fuzz::WriteFile("text.txt", data, size);
    const rivek::MaterialMade made = rivek::TextFileKind().Make("text.txt", {}, {});
    if ((made.Made != nullptr) != anyLetter) std::abort();
    if (!made.Made) {
        if (made.Problem != rivek::MaterialProblem::NothingToSend || made.Path != "text.txt") std::abort();
        return 0;
    }
    const std::unique_ptr<rivek::Material> copy = made.Made->Copy();
    rivek::RandomSource random(1);
    rivek::DrawRequest request;
    request.Count = 1;
    for (int trial = 0; trial < 8; ++trial) {
        request.Codes = trial % 2 == 0 ? &design : &extended;
        const std::string item = made.Made->Next(random, request);
        if (item.empty() || rivek::CharacterCount(item) > rivek::kMaxItemCharacters) std::abort();
        if (copy->Next(random, request) != item) std::abort();
    }
    const std::string position = made.Made->Position();
    if (position.empty() || position.find_first_not_of("0123456789") != std::string::npos) std::abort();
    return 0;
}
