// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/text_items.h"

#include "morse/signs.h"
#include "platform/half_width.h"
#include "platform/shift_jis.h"
#include "platform/upper_case.h"

namespace rivek {

// Each case pairs a small kana with the full-size one it is sent as. A result of 0 tells
// CoreTextOf to leave the byte as it is.
unsigned char FullSizeKana(unsigned char byte) {
    switch (byte) {
    case 0xA7: return 0xB1;  // ｧ ｱ
    case 0xA9: return 0xB3;  // ｩ ｳ
    case 0xAB: return 0xB5;  // ｫ ｵ
    case 0xAC: return 0xD4;  // ｬ ﾔ
    case 0xAD: return 0xD5;  // ｭ ﾕ
    case 0xAE: return 0xD6;  // ｮ ﾖ
    case 0xAF: return 0xC2;  // ｯ ﾂ
    default: return 0;
    }
}

std::optional<std::string> CoreTextOf(std::string_view utf8, std::string_view replacement) {
    const std::string folded = FoldToHalfWidth(utf8);
    std::string cp932;
    // With no replacement the conversion is strict: one character without a code page 932 form
    // makes the whole text nullopt.
    if (replacement.empty()) {
        std::optional<std::string> converted = Utf8ToCp932(folded);
        if (!converted) return std::nullopt;
        cp932 = std::move(*converted);
    } else {
        cp932 = Utf8ToCp932Replacing(folded, replacement);
    }
    // The trail byte of a double-byte character is stepped over. It may lie in A7 to AF and must
    // not be rewritten as a kana.
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (IsShiftJisLeadByte(byte)) {
            ++i;
        } else if (const unsigned char full = FullSizeKana(byte); full != 0) {
            cp932[i] = static_cast<char>(full);
        }
    }
    std::string text = ReadProsigns(cp932);
    UpperCaseInPlace(text);
    return text;
}

std::optional<std::string> ItemOfEntry(std::string_view utf8) {
    std::optional<std::string> text = CoreTextOf(utf8);
    if (!text) return std::nullopt;
    std::string item = std::move(*text);
    // Every character kept; only the spacing is made plain.
    std::array<bool, 256> all{};
    all.fill(true);
    item = SendableText(item, all);
    if (item.empty()) return std::nullopt;
    return item;
}

std::shared_ptr<const ItemList> ItemsOfEntries(const std::vector<std::string>& utf8Entries) {
    auto items = std::make_shared<ItemList>();
    for (const std::string& entry : utf8Entries) {
        if (const std::optional<std::string> item = ItemOfEntry(entry)) items->Add(*item);
    }
    return items;
}

std::string SendableText(std::string_view text, const std::array<bool, 256>& sounds) {
    std::string sendable;
    sendable.reserve(text.size());
    bool gap = false;
    // A blank only sets `gap`, and the space is written when the next kept byte comes. So leading,
    // trailing and repeated blanks give no space. For example, "  A\t\tB  " becomes "A B", and "A
    // ﾀ B" with ﾀ not sounding also becomes "A B".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lead byte that is last in the text has no trail byte, so it is not skipped here. It is
        // kept only if `sounds` marks it.
        if (IsShiftJisLeadByte(byte) && i + 1 < text.size()) {
            ++i;  // no code has two bytes
            continue;
        }
        if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n') {
            // Blanks before the first kept byte never set a gap.
            gap = !sendable.empty();
            continue;
        }
        if (!sounds[byte]) continue;
        if (gap) sendable += ' ';
        gap = false;
        sendable += text[i];
    }
    return sendable;
}

}  // namespace rivek
