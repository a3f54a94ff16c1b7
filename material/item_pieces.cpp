// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/item_pieces.h"

#include <algorithm>

namespace rivek {
namespace {

// The first-byte ranges of two-byte code page 932 characters; any other byte, ASCII or half-width
// kana, is a character of one byte.
bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The length in bytes of the character at `at`.
std::size_t CharacterBytes(std::string_view cp932, std::size_t at) {
    // A lead byte at the very end has no second byte and counts as a character of its own, so the
    // walk never reads past the text.
    return IsLeadByte(static_cast<unsigned char>(cp932[at])) && at + 1 < cp932.size() ? 2 : 1;
}

}  // namespace

std::size_t CharacterCount(std::string_view cp932) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < cp932.size(); at += CharacterBytes(cp932, at)) ++count;
    return count;
}

std::vector<std::string> ItemPieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    std::size_t pieceCharacters = 0;
    auto handOn = [&] {
        if (!piece.empty()) pieces.push_back(std::move(piece));
        piece.clear();
        pieceCharacters = 0;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        const std::size_t characters = CharacterCount(word);
        at = end;
        // Words join the open piece while it stays within kMaxItemCharacters characters, one space
        // between words included; counts are in characters, not bytes.
        if (pieceCharacters > 0 && pieceCharacters + 1 + characters <= kMaxItemCharacters) {
            piece += ' ';
            piece += word;
            pieceCharacters += 1 + characters;
            continue;
        }
        handOn();
        // A word too long for any piece goes in pieces of its own, cut
        // between characters; its last piece may take the next words.
        std::size_t from = 0;
        std::size_t count = 0;
        // Cuts fall only at character starts, so a two-byte character is never split; the tail
        // left over opens the next piece.
        for (std::size_t k = 0; k < word.size(); k += CharacterBytes(word, k)) {
            if (count == kMaxItemCharacters) {
                pieces.emplace_back(word.substr(from, k - from));
                from = k;
                count = 0;
            }
            ++count;
        }
        piece = word.substr(from);
        pieceCharacters = count;
    }
    handOn();
    return pieces;
}

std::string PieceQueue::Take(std::int32_t count, const std::function<std::string()>& refill) {
    std::string text;
    std::size_t characters = 0;
    for (std::int32_t taken = 0; taken < count; ++taken) {
        if (pieces_.empty()) {
            // The queue is refilled only when empty; a refill that yields no pieces ends the take
            // early with what it has.
            for (const std::string& piece : ItemPieces(refill())) pieces_.push_back(piece);
            if (pieces_.empty()) break;
        }
        const std::size_t more = CharacterCount(pieces_.front());
        // The first piece is always taken; a later one that would overflow stays at the front for
        // the next Take.
        if (taken > 0 && characters + 1 + more > kMaxItemCharacters) break;
        if (taken > 0) text += ' ';
        text += pieces_.front();
        characters += (taken > 0 ? 1 : 0) + more;
        pieces_.pop_front();
    }
    return text;
}

}  // namespace rivek
