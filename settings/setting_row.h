// SPDX-License-Identifier: GPL-3.0-or-later
// A setting declared once: one row of a typed table, beside the struct of
// its group of settings, in the lowest layer that owns them. The row names
// the field and everything about it that the programs need, so that they
// are made from it: limiting to the range (where a value enters: a file, a
// command line, a dialog), the line in rivek.conf, the window's field and
// its place on a Preferences page, its part of a summary, rivek-tool's
// option with its help line and the manual page's paragraph.
//
// A group is a struct whose default member initializers are the
// settings' defaults, a table of rows, and one function that hands the
// table to whatever takes groups, found by argument-dependent lookup:
//
//   struct FistSettings {
//       double JitterPercent = 0;  // [% of a unit] ...
//       ...
//   };
//   inline constexpr SettingRow<FistSettings> kFistRows[] = {
//       {.Field = &FistSettings::JitterPercent,
//        .Key = {"Band", "JitterPercent"},
//        .Range = {0, 30},
//        .Option = {.Name = "--jitter", .Argument = "PCT", ...},
//        .Look = {.Title = RIVEK_TEXT("rivek::BandPage", "&Jitter:"), ...}},
//       ...
//   };
//   constexpr std::span<const SettingRow<FistSettings>> SettingRows(const FistSettings&) { return kFistRows; }
//
// docs/developers.md ("Adding a setting") walks through it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/translatable_text.h"

namespace rivek {

// How a value outside its range comes into it.
enum class RangeRule : std::uint8_t {
    Clamp,       // to the nearer of Low and High
    OffOrRange,  // 0, off, at or below 0; above 0 to the nearer of Low and High
    Nearest,     // to the nearest of Choices (whole numbers; the lower on a tie)
};

// A number's range. A number that is none (NaN) becomes the default; a
// switch or a text has no range.
struct SettingRange {
    double Low = 0;
    double High = 0;
    RangeRule Rule = RangeRule::Clamp;
    std::span<const std::int32_t> Choices = {};
};

// Where rivek.conf keeps the value: the key Name in [Section].
struct SettingKey {
    std::string_view Section = {};
    std::string_view Name = {};
};

// When a save writes the key.
enum class SaveRule : std::uint8_t {
    Always,       // at every save
    OnceChanged,  // once the value differs from its default, and from then on while the file has the line
    AboveZero,    // while the value is above 0 (a line once written then stays as it is)
};

// rivek-tool's option for the setting, and how its help and the manual
// page tell it. In Help and Manual, {low}, {high}, {default} and {choices}
// ("250, 500 or 2400") stand for the range's numbers.
struct SettingOption {
    std::string_view Name = {};      // "--snr"; empty: rivek-tool has none
    std::string_view Argument = {};  // "DB"; empty: a switch that turns a yes-or-no setting on
    // The help line's words, after the option; wrapped at 80 columns, and
    // where it holds a '\n'.
    std::string_view Help = {};
    // After the range in a message: " (dB)".
    std::string_view Unit = {};
    // The manual page's paragraph, in sentences; '-' is written as the
    // page needs it. Empty: the page tells the option in its own words.
    std::string_view Manual = {};
};

// How the window's field shows the setting.
struct SettingLook {
    TranslatableText Title = {};  // the field's label, or a check box's text, with its access key: "Receiver &filter:"
    TranslatableText Hint = {};   // what the setting does, for a screen reader (or under the field)
    TranslatableText Name = {};   // the field's name for a screen reader where no label names it
    TranslatableText Unit = {};   // after the number: " dB"; for a choice, each item: "%1 Hz"
    TranslatableText Off = {};    // what the field shows at its lowest value, which is off: "Off"
    std::int32_t Decimals = 0;  // a number with decimals shown whole is rounded to the nearest
    double Step = 1;
};

// One of the texts a value kept as a text may take, and what a list of
// them shows for it.
struct SettingChoice {
    std::string Text;             // as the field's text: "iambic-b"
    TranslatableText Title = {};  // "Iambic B"
    // What the list shows as it stands where Title is empty (the character
    // on a key: "[").
    std::string_view Glyph = {};
};

// A value kept in a form of its own (a material's identity, a session's
// length): read from its text and written as one. Reading a text that
// names nothing leaves the value as it is; reading its own text back
// brings it into its range.
template <typename Group>
struct TextField {
    std::string (*Get)(const Group&);
    void (*Set)(Group&, std::string_view);
    // The texts it may take, in the order a list shows them; nullptr: any
    // text (a line of text on a page).
    std::vector<SettingChoice> (*Choices)() = nullptr;
};

// A section of rivek.conf of its own, a key and a text for each entry.
using SettingMap = std::map<std::string, std::string, std::less<>>;

template <typename Group>
using SettingField =
    std::variant<bool Group::*, std::int32_t Group::*, double Group::*, TextField<Group>, SettingMap Group::*>;

// A box on a Preferences page, filled by the rows that name it.
struct SettingBox {
    std::string_view Name = {};  // the box's object name, which tests and styles find it by: "KeyGroup"
    TranslatableText Title = {};
    // A hint at the box's foot, after its rows; the controls of the rows
    // with DescribedByNote take it as their description.
    TranslatableText Note = {};
};

// What a page makes for a row, where its field alone does not say.
enum class SettingControl : std::uint8_t {
    ByField,  // by the field and look (window/preferences/row_fields.h)
    Slider,   // a number's spin box with a slider before it, one setting: the slider takes Look.Name
    Own,      // made by the page itself where the row stands (a field with a live part)
};

// Where a Preferences page shows the row, and how.
struct SettingPlace {
    const SettingBox* Box = nullptr;  // nullptr: on no page
    std::string_view Name = {};       // the control's object name; empty: the key's name
    // A box lists its rows by Order, lowest first, rows of one Order in
    // the table's order (which is rivek.conf's).
    std::int32_t Order = 0;
    SettingControl Control = SettingControl::ByField;
    bool HintShown = false;  // the hint under the field, besides being its description
    bool DescribedByNote = false;  // the description is the box's note
    // A label check boxes next to each other share, one under the other
    // beside it ("Input:"); empty: a check box stands alone.
    TranslatableText Label = {};
};

template <typename Group>
struct SettingRow {
    SettingField<Group> Field;
    SettingKey Key;
    SettingRange Range = {};
    SaveRule Save = SaveRule::Always;
    SettingOption Option = {};
    // A switch that the option turns on too (--snr turns the noise on).
    bool Group::*OptionSwitchesOn = nullptr;
    SettingLook Look = {};
    SettingPlace Place = {};
    // The setting's part of a summary of the group, or nullopt while it
    // has nothing to say (off, or told by another row's part).
    std::optional<FormattedText> (*Summary)(const Group&) = nullptr;
};

// The row of `field` among the group's rows.
template <typename Group, typename Value>
const SettingRow<Group>& RowOf(Value Group::*field) {
    for (const SettingRow<Group>& row : SettingRows(Group{})) {
        if (const auto* member = std::get_if<Value Group::*>(&row.Field); member && *member == field) return row;
    }
    throw std::logic_error("no settings row for the field");
}

}  // namespace rivek
