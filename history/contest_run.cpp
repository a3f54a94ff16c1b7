// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/contest_run.h"

#include <charconv>

namespace rivek {
namespace {

// A line holds Call, Copied, five numbers and three exchanges; ContestItemsFromText skips any line
// with another number of fields.
constexpr std::size_t kFields = 10;

// Tab, line end and backslash are written as two-character escapes, so a raw tab or line end in
// the text only ever separates fields or lines; the backslash itself is escaped so that a field
// holding a real backslash followed by t is written as three characters, not read back as a tab.
void AddField(std::string& text, std::string_view field) {
    for (const char c : field) {
        if (c == '\t') {
            text += "\\t";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\\') {
            text += "\\\\";
        } else {
            text += c;
        }
    }
}

// Reverses AddField: a backslash followed by t gives a tab, by n a line end, and by any other
// character that character, so two backslashes give one; a lone backslash at the field's end is
// kept as it is.
std::string Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            text += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The whole field must be the number: "12x", "" or a value out of the type's range all read as 0,
// while "-5" reads as -5.
template <typename Number>
Number NumberOf(std::string_view text) {
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

std::string ContestItemsText(const std::vector<ContestItem>& items) {
    std::string text;
    for (const ContestItem& item : items) {
        // The numbers follow the struct's order except Mark, which is written here before the
        // exchanges, as fields[6], and must stay there for the reader.
        const std::string numbers[] = {std::to_string(item.SpeedCpm), std::to_string(item.Replays),
                                       std::to_string(item.Points), std::to_string(item.TimeMs),
                                       std::to_string(item.Mark)};
        AddField(text, item.Call);
        text += '\t';
        AddField(text, item.Copied);
        for (const std::string& number : numbers) text += '\t' + number;
        for (const std::string* field : {&item.ExchangeSent, &item.ExchangeReceived, &item.TrueExchange}) {
            text += '\t';
            AddField(text, *field);
        }
        text += '\n';
    }
    return text;
}

std::vector<ContestItem> ContestItemsFromText(std::string_view text) {
    std::vector<ContestItem> items;
    // The limit counts only items kept; skipped lines do not count toward kMaxContestItems.
    while (!text.empty() && items.size() < kMaxContestItems) {
        // find gives npos when no line end is left; min turns that into the text's end, so a last
        // line without its line end is still read.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // Without the min, a last line with no line end would remove one character past the text's
        // end.
        text.remove_prefix(std::min(end + 1, text.size()));
        std::vector<std::string_view> fields;
        // Every tab splits, so n tabs give n + 1 fields, empty ones included; an empty line gives
        // one empty field and is skipped.
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
            if (tab == std::string_view::npos) break;
            at = tab + 1;
        }
        if (fields.size() != kFields) continue;
        ContestItem item;
        item.Call = Unescaped(fields[0]);
        item.Copied = Unescaped(fields[1]);
        item.SpeedCpm = NumberOf<std::int32_t>(fields[2]);
        item.Replays = NumberOf<std::int32_t>(fields[3]);
        item.Points = NumberOf<std::int32_t>(fields[4]);
        item.TimeMs = NumberOf<std::int64_t>(fields[5]);
        item.Mark = NumberOf<std::int32_t>(fields[6]);
        item.ExchangeSent = Unescaped(fields[7]);
        item.ExchangeReceived = Unescaped(fields[8]);
        item.TrueExchange = Unescaped(fields[9]);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace rivek
