// SPDX-License-Identifier: GPL-3.0-or-later
// Running text (a sentence of the learner's own text, a line of a
// contact) in items that the main window's result box shows whole: the
// sent line and its correction each on one row, at a size that reads.
// The box is 185 pixels wide; at 11 pixels, bold, a row holds about 26
// upper-case letters with their spaces, and a row of 26 wide ones (W, M)
// still fits at its smallest size (window/main_form/result_box.h).
//
// A text longer than kMaxItemCharacters is cut at its spaces into pieces
// that are not, each as long as it can be; a word longer than the limit
// alone (a run of signs, a Japanese sentence without spaces) is cut
// between characters, as nothing else can make it fit. A trial sends up
// to request.Count pieces, only as many as keep its text within the limit
// (and always one), so that "Items" counts sentences and lines as long as
// they are short, and a long sentence takes a trial for each piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rivek {

// The most characters an item of running text sends (a double-byte
// character of code page 932 counts one, as a prosign's byte does).
inline constexpr std::size_t kMaxItemCharacters = 26;

// The characters of code page 932 text: a lead byte and its trail count
// one.
std::size_t CharacterCount(std::string_view cp932);

// `text` (code page 932, words between single spaces) cut as above. Empty
// text: no piece.
std::vector<std::string> ItemPieces(std::string_view text);

// The pieces of running text not sent yet, in order.
class PieceQueue {
public:
    // The next trial's text: up to `count` pieces (at least one, while
    // there are any), joined with a space, while the text stays within
    // kMaxItemCharacters. `refill` gives the next text to cut whenever the
    // queue runs empty, and an empty one when nothing comes. A piece that
    // does not fit waits for the next trial.
    std::string Take(std::int32_t count, const std::function<std::string()>& refill);
    bool Empty() const { return pieces_.empty(); }

private:
    std::deque<std::string> pieces_;
};

}  // namespace rivek
