// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/qso.h"

#include <optional>
#include <utility>

#include "material/callsign_generator.h"
#include "material/item_draw.h"
#include "material/material_data.h"
#include "material/text_items.h"

namespace rivek {
namespace {

// The field sections each contact fills for both stations; ReadQsoPhrases refuses a file lacking
// any of them, so StartContact can look them up without checking.
constexpr std::string_view kFieldSections[] = {"GREETING", "NAME", "QTH", "RIG", "PWR", "ANT", "WX"};
constexpr std::string_view kCutChoice = ",cut";

// Splits a line at each '|' into its alternatives, e.g. "CQ CQ|CQ DE {CALL1}" gives two. Every
// byte is marked as sounded, so nothing is dropped for the code table here; that happens in Next.
// Parts left empty, as between "||", are passed over, and looping while at <= size reads the part
// after the last bar.
std::vector<std::string> Alternatives(const std::string& line) {
    std::vector<std::string> alternatives;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t bar = std::min(line.find('|', at), line.size());
        std::string alternative = SendableText(std::string_view(line).substr(at, bar - at), [] {
            std::array<bool, 256> all{};
            all.fill(true);
            return all;
        }());
        if (!alternative.empty()) alternatives.push_back(std::move(alternative));
        at = bar + 1;
    }
    return alternatives;
}

// One uniform entry with a single Draw(size); `entries` must not be empty.
const std::string& Pick(const std::vector<std::string>& entries, RandomSource& random) {
    return entries[static_cast<std::size_t>(random.Draw(static_cast<std::int32_t>(entries.size())))];
}

// `text` with every {NAME} replaced by its value; a name without a value
// stays as it is.
std::string Filled(std::string_view text, const std::map<std::string, std::string, std::less<>>& values) {
    std::string filled;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        // With no '{' left, or a '{' that no '}' closes, the rest is copied unchanged and the walk
        // ends.
        if (close == std::string_view::npos) {
            filled.append(text.substr(at));
            break;
        }
        filled.append(text.substr(at, open - at));
        // The key is everything between the '{' and the first '}' after it, so "{A{B}" looks up
        // "A{B".
        const auto value = values.find(text.substr(open + 1, close - open - 1));
        filled.append(value != values.end() ? std::string_view(value->second) : text.substr(open, close - open + 1));
        at = close + 1;
    }
    return filled;
}

}  // namespace

std::shared_ptr<const QsoPhrases> ReadQsoPhrases(const std::vector<std::string>& utf8Entries) {
    auto phrases = std::make_shared<QsoPhrases>();
    std::string section;
    for (const std::string& entry : utf8Entries) {
        // Entries belong to the last header read; entries before any header are dropped, and "[]"
        // is read as an entry, not a header.
        if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
            section = entry.substr(1, entry.size() - 2);
            continue;
        }
        const std::optional<std::string> text = CoreTextOf(entry);
        if (!text) continue;
        // Script lines keep their file order; a line left with no alternatives is dropped, so
        // every kept line has a front() for StartContact.
        if (section == "RAGCHEW" || section == "CONTEST") {
            std::vector<std::string> alternatives = Alternatives(*text);
            if (!alternatives.empty()) {
                (section == "RAGCHEW" ? phrases->Ragchew : phrases->Contest).push_back(std::move(alternatives));
            }
        } else if (!section.empty()) {
            // Any other section's entries become its word list, keyed by the section's name.
            if (const std::optional<std::string> item = ItemOfEntry(entry)) phrases->Words[section].push_back(*item);
        }
    }
    // Empty scripts or field lists would leave Pick and StartContact indexing empty vectors; null
    // makes the kind report Unreadable.
    if (phrases->Ragchew.empty() || phrases->Contest.empty()) return nullptr;
    for (const std::string_view field : kFieldSections) {
        const auto words = phrases->Words.find(field);
        if (words == phrases->Words.end() || words->second.empty()) return nullptr;
    }
    return phrases;
}

Qso::Qso(std::string_view choice, std::shared_ptr<const QsoPhrases> phrases, bool contest, bool cut)
    : id_{std::string(kQsoKind), std::string(choice)}, phrases_(std::move(phrases)), contest_(contest), cut_(cut) {}

// Only 9 and 0 change: "599" becomes "5NN" and serial "007" becomes "TT7".
std::string Qso::Cut(std::string digits) const {
    if (!cut_) return digits;
    for (char& c : digits) {
        if (c == '9') c = 'N';
        if (c == '0') c = 'T';
    }
    return digits;
}

std::string Qso::Report(RandomSource& random) const {
    if (contest_) return Cut("599");
    // Readability 4 or 5 (5 in 4 of 5), strength 5 to 9, tone 9.
    const char readability = random.Draw(5) == 0 ? '4' : '5';
    // Draw(5) is 0 to 4, so strength is '5' to '9'; draws 3 then 2 give "579", "57N" when cut.
    const char strength = static_cast<char>('5' + random.Draw(5));
    return Cut({readability, strength, '9'});
}

std::string Qso::Serial(std::int32_t number) const {
    std::string digits = std::to_string(number);
    // Serials are padded to three digits, 7 to "007"; 1000 and up keep all their digits.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return Cut(std::move(digits));
}

void Qso::StartContact(RandomSource& random) {
    std::map<std::string, std::string, std::less<>> values;
    // Keys are the names the phrases use in braces: CALL1, CALL2 and GREETING once, the other
    // fields, TEMP, RST and NR per station with 1 or 2 appended, e.g. NAME1 and NAME2.
    values["CALL1"] = GenerateCall(random);
    values["CALL2"] = GenerateCall(random);
    values["GREETING"] = Pick(phrases_->Words.at("GREETING"), random);
    for (const char* station : {"1", "2"}) {
        for (const std::string_view field : kFieldSections) {
            if (field != "GREETING") values[std::string(field) + station] = Pick(phrases_->Words.find(field)->second, random);
        }
        // 0 to 35 degrees, e.g. "23C".
        values[std::string("TEMP") + station] = std::to_string(random.Draw(36)) + "C";
        values[std::string("RST") + station] = Report(random);
    }
    // The CQ caller's numbers go up by one or a few (contacts not heard in
    // between); the caller's by whatever it has reached.
    serial_ = serial_ == 0 ? 1 + random.Draw(150) : serial_ + 1 + random.Draw(3);
    values["NR1"] = Serial(serial_);
    values["NR2"] = Serial(1 + random.Draw(999));

    contact_.clear();
    next_ = 0;
    for (const std::vector<std::string>& line : contest_ ? phrases_->Contest : phrases_->Ragchew) {
        // A line of one alternative uses it without a draw; a line of several draws one.
        contact_.push_back(Filled(line.size() > 1 ? Pick(line, random) : line.front(), values));
    }
}

std::string Qso::Next(RandomSource& random, const DrawRequest& request) {
    const std::array<bool, 256> sounds = SoundingCharacters(request.Codes);
    // A phrase the table cannot sound at all is passed over; a whole contact
    // of them ends the text.
    return pieces_.Take(request.Count, [&]() -> std::string {
        // passedOver counts phrases that SendableText empties with this table; once it exceeds the
        // contact's length, which can happen across a new contact, the producer gives an empty
        // string.
        for (std::size_t passedOver = 0;; ++passedOver) {
            // contact_ is empty before the first call and spent at a contact's end; StartContact
            // refills it and resets next_.
            if (next_ >= contact_.size()) StartContact(random);
            if (passedOver > contact_.size()) return {};
            std::string phrase = SendableText(contact_[next_++], sounds);
            if (!phrase.empty()) return phrase;
        }
    });
}

MaterialKind QsoKind(std::string dataFolder) {
    MaterialKind kind{std::string(kQsoKind), RIVEK_TEXT("Material", "QSO"),
            [folder = std::move(dataFolder)](std::string_view choice, std::string_view,
                                             const JobControl&) -> MaterialMade {
                // An empty choice becomes "ragchew", so "qso:" and "qso:ragchew" share one
                // identity; ",cut" alone and unknown styles are BadChoice.
                std::string_view style = choice;
                const bool cut = style.ends_with(kCutChoice);
                if (cut) style.remove_suffix(kCutChoice.size());
                if (style.empty() && !cut) choice = "ragchew";
                if (style != "ragchew" && style != "contest" && !(style.empty() && !cut)) return {MaterialProblem::BadChoice};
                // The file is read and parsed anew on each Make; an unreadable file and one
                // ReadQsoPhrases refuses both give Unreadable with the path.
                const std::string path = folder + "/qso-phrases.txt";
                const std::optional<std::vector<std::string>> entries = ReadDataEntries(path);
                std::shared_ptr<const QsoPhrases> phrases = entries ? ReadQsoPhrases(*entries) : nullptr;
                if (!phrases) return {MaterialProblem::Unreadable, path};
                return {std::make_unique<Qso>(choice, std::move(phrases), style == "contest", cut)};
            }};
    kind.Options = {{{"ragchew", RIVEK_TEXT("Material", "Ragchew"), {}, false},
                     {"contest", RIVEK_TEXT("Material", "Contest Exchange"), RIVEK_TEXT("Material", "Contest"), false}},
                    {{"cut", RIVEK_TEXT("Material", "Cut Numbers (5NN, T for 0)"), RIVEK_TEXT("Material", "5NN"), false}}};
    kind.OptionsTitle = RIVEK_TEXT("Material", "QSO Style");
    kind.Description = RIVEK_TEXT("Material", "The text of a contact between two stations, line by line.");
    kind.ToolForm = "qso[:STYLE]";
    kind.ToolHelp = "overs of made-up contacts, STYLE ragchew\n"
                    "(default) or contest, ',cut' after it for\n"
                    "cut numbers (5NN, T for 0)";
    return kind;
}

}  // namespace rivek
