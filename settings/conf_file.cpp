// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/conf_file.h"

#include <algorithm>

namespace rivek {
namespace {

// Newline is not in the set because lines are already split on it, but '\r' is, so keys and values
// from CRLF files come out clean.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

ConfFile::ConfFile(std::string_view bytes) {
    // One line of the file as it stands, and what it is: a section's
    // header, a key and its value, or anything else (a comment, a blank
    // line, bytes that are no INI), which is kept as it is.
    std::string section;
    while (!bytes.empty()) {
        // A last line without '\n' is still kept, and text that ends in '\n' adds no empty line,
        // because the loop stops once nothing is left.
        const std::size_t end = bytes.find('\n');
        Line line;
        // The raw text is kept, '\r' included, so WithValues writes every line it does not change
        // back byte for byte.
        line.text = std::string(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        const std::string_view text = Trimmed(line.text);
        // The name runs to the last ']' and is trimmed: for "[ Drill ] ; note", the name is
        // "Drill".
        if (text.starts_with('[') && text.find(']') != std::string_view::npos) {
            section = std::string(Trimmed(text.substr(1, text.rfind(']') - 1)));
            line.header = true;
        } else if (const std::size_t equals = text.find('=');
                   equals != std::string_view::npos && !text.starts_with(';') && !text.starts_with('#')) {
            line.key = std::string(Trimmed(text.substr(0, equals)));
            line.value = std::string(Trimmed(text.substr(equals + 1)));
        }
        // Every line records the section it lies in; lines before any header belong to the empty
        // section.
        line.section = section;
        lines_.push_back(std::move(line));
    }
}

// An empty key never matches, so lines that are not key lines are never taken for keys, even when
// an empty key is asked for.
bool ConfFile::Is(const Line& line, std::string_view section, std::string_view key) {
    return !line.key.empty() && line.section == section && line.key == key;
}

std::optional<std::string> ConfFile::Text(std::string_view section, std::string_view key) const {
    // The search runs from the end, so when a key repeats, its last line wins.
    const auto found =
        std::find_if(lines_.rbegin(), lines_.rend(), [&](const Line& line) { return Is(line, section, key); });
    if (found == lines_.rend()) return std::nullopt;
    const std::string& value = found->value;
    // Quotes are stripped and the inside trimmed: the value "\" a,b \"" gives "a,b".
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return std::string(Trimmed(std::string_view(value).substr(1, value.size() - 2)));
    }
    // An unquoted value that holds a comma counts as not given.
    if (value.find(',') != std::string::npos) return std::nullopt;
    return value;
}

bool ConfFile::Has(std::string_view section, std::string_view key) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) { return Is(line, section, key); });
}

std::vector<std::string> ConfFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    for (const Line& line : lines_) {
        // Keys come in file order, and repeated ones are listed each time.
        if (line.section == section && !line.key.empty()) keys.push_back(line.key);
    }
    return keys;
}

std::string ConfFile::WithValues(std::span<const ConfValue> values, std::span<const std::string_view> owned) const {
    std::vector<Line> lines = lines_;
    std::vector<bool> dropped(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only key lines of owned sections that no value names are dropped; keys of other sections
        // and all non-key lines stay.
        if (lines[i].key.empty() || std::find(owned.begin(), owned.end(), lines[i].section) == owned.end()) continue;
        dropped[i] = std::none_of(values.begin(), values.end(),
                                  [&](const ConfValue& value) { return Is(lines[i], value.Section, value.Key); });
    }
    std::vector<const ConfValue*> missing;
    for (const ConfValue& value : values) {
        bool set = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!Is(lines[i], value.Section, value.Key)) continue;
            // The first line of a repeated key takes the new value and later copies are dropped,
            // so the value written is the one Text then reads.
            if (set) {
                dropped[i] = true;
            } else {
                // The rewritten line loses its indentation and any spacing around '='.
                lines[i].text = value.Key + "=" + value.Text;
                set = true;
            }
        }
        if (!set) missing.push_back(&value);
    }
    // Where each section's missing keys go: after its last header or key.
    std::vector<std::vector<std::string>> after(lines.size());
    std::vector<std::string> appended;
    std::string_view appendedSection;
    for (const ConfValue* value : missing) {
        const std::string line = value->Key + "=" + value->Text;
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Dropped lines are skipped as anchors because they will not be written; a bare header
            // does count, so keys of an empty section go right below it.
            if (!dropped[i] && lines[i].section == value->Section && (lines[i].header || !lines[i].key.empty())) {
                last = i;
            }
        }
        if (last) {
            after[*last].push_back(line);
            continue;
        }
        // Keys of sections that have no lines go to the end, with a new header each time the
        // section changes: missing values in the order A, B, A give the headers [A], [B] and [A].
        if (appendedSection != value->Section) {
            // A blank line comes before each new header, except at the top of a file that was
            // empty.
            if (!appended.empty() || !lines.empty()) appended.emplace_back();
            appended.push_back("[" + value->Section + "]");
            appendedSection = value->Section;
        }
        appended.push_back(line);
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Every line written ends in '\n', so a file that lacked a final newline gains one.
        if (!dropped[i]) text += lines[i].text + "\n";
        for (const std::string& line : after[i]) text += line + "\n";
    }
    for (const std::string& line : appended) text += line + "\n";
    return text;
}

}  // namespace rivek
