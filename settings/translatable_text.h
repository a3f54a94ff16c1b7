// SPDX-License-Identifier: GPL-3.0-or-later
// Text for the user that a layer without Qt declares and holds, in
// English, marked for translation where it is written: the programs show
// it, the window through Qt's translation (its Context, Source and Comment
// as QCoreApplication::translate takes them), rivek-tool as it stands.
//
// lupdate finds a text by its macro, RIVEK_TEXT or RIVEK_TEXT_NOTE, which
// it reads as QT_TRANSLATE_NOOP and QT_TRANSLATE_NOOP3 (the window's
// CMakeLists gives it -tr-function-alias and the core's sources): context
// and source must be string literals there, whole, as in tr().
//
//   RIVEK_TEXT("BandConditions", "Receiver &filter:")
//   RIVEK_TEXT_NOTE("WaveOptions", " ms", "milliseconds, after the rise time")
//
// A text with numbers or names in it holds %1, %2 ... where they go, so
// that a translation can order the sentence (FormattedText).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rivek {

struct TranslatableText {
    const char* Context = "";
    const char* Source = "";   // English; "" is no text at all
    const char* Comment = "";  // for the translator, telling alike texts apart; "" none

    constexpr bool Empty() const { return Source[0] == '\0'; }
    friend constexpr bool operator==(const TranslatableText& a, const TranslatableText& b) {
        return std::string_view(a.Context) == b.Context && std::string_view(a.Source) == b.Source &&
               std::string_view(a.Comment) == b.Comment;
    }
};

#define RIVEK_TEXT(context, source) (::rivek::TranslatableText{context, source, ""})
#define RIVEK_TEXT_NOTE(context, source, comment) (::rivek::TranslatableText{context, source, comment})

// A text and what its %1, %2 ... stand for, in order.
struct FormattedText {
    TranslatableText Text;
    std::vector<std::string> Args;

    friend bool operator==(const FormattedText&, const FormattedText&) = default;
};

// The forms of a value in a FormattedText: a whole number in decimal, any
// other as NumberText, a text as it is.
std::string ArgText(std::int32_t value);
std::string ArgText(double value);
inline std::string ArgText(std::string value) { return value; }

// `text` with `values` for its %1, %2 ...
template <typename... Values>
FormattedText Formatted(TranslatableText text, const Values&... values) {
    return {text, {ArgText(values)...}};
}

// The text in English with each %N replaced by Args[N - 1], as QString::arg
// fills them in (the lowest number first).
std::string English(const FormattedText& text);

// A number as a text names it: %g, six significant digits, as Qt's
// QString::arg(double) writes it ("0.15", "12.5", "20").
std::string NumberText(double value);
// With its sign, as a level in dB is told: "+3", "0", "-5".
std::string SignedNumberText(double value);

}  // namespace rivek
