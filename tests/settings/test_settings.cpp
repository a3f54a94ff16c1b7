// SPDX-License-Identifier: GPL-3.0-or-later
// Settings declared as rows: a group of every kind of field, limited to
// its ranges, written to rivek.conf's text and read back by its rows, and
// told in a summary; the values' text forms; the file's lines kept as a
// save finds them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "settings/conf_file.h"
#include "settings/setting_row.h"
#include "settings/setting_values.h"
#include "settings/translatable_text.h"

namespace rivek {
namespace {

// A group with a field of every kind, as a header beside its struct
// declares one.
struct Sample {
    bool On = false;
    std::int32_t Stations = 1;
    std::int32_t Bandwidth = 500;
    double Rate = 0;
    double Depth = 20;
    std::int32_t Baseline = 0;
    std::int32_t Step = 10;
    std::string Name = {};
    SettingMap Choices = {};

    friend bool operator==(const Sample&, const Sample&) = default;
};

// The choices a Nearest row snaps to: a value moves to the closest one, and on a tie to the lower,
// so 375 (125 from both 250 and 500) becomes 250 and 99'999 becomes 2400.
inline constexpr std::int32_t kBandwidths[] = {250, 500, 2400};

// Row order is write order: a section is opened again when a row's section differs from the one
// before, which is why Name, after the two Later rows, lands in a second [Test] section in the
// saved text.
inline constexpr SettingRow<Sample> kSampleRows[] = {
    {.Field = &Sample::On,
     .Key = {"Test", "On"},
     .Summary = [](const Sample& s) -> std::optional<FormattedText> {
         // No part while the switch is off, so a default Sample has an empty summary.
         if (!s.On) return std::nullopt;
         // SignedNumberText marks a positive depth with "+", so a depth of 3 reads "on at +3 dB in
         // 250 Hz".
         return Formatted(RIVEK_TEXT("Sample", "on at %1 dB in %2 Hz"), SignedNumberText(s.Depth), s.Bandwidth);
     }},
    {.Field = &Sample::Stations, .Key = {"Test", "Stations"}, .Range = {0, 3}},
    {.Field = &Sample::Bandwidth,
     .Key = {"Test", "Bandwidth"},
     .Range = {.Rule = RangeRule::Nearest, .Choices = kBandwidths}},
    {.Field = &Sample::Rate,
     .Key = {"Test", "Rate"},
     .Range = {0.05, 2, RangeRule::OffOrRange},
     .Summary = [](const Sample& s) -> std::optional<FormattedText> {
         // Matches the OffOrRange rule: a rate at or below 0 counts as off and gives no part.
         if (s.Rate <= 0) return std::nullopt;
         return Formatted(RIVEK_TEXT("Sample", "fading %1 a second"), s.Rate);
     }},
    {.Field = &Sample::Depth, .Key = {"Test", "Depth"}, .Range = {3, 30}},
    {.Field = &Sample::Baseline, .Key = {"Later", "Baseline"}, .Range = {0, 10'000}, .Save = SaveRule::AboveZero},
    {.Field = &Sample::Step, .Key = {"Later", "Step"}, .Range = {1, 100}, .Save = SaveRule::OnceChanged},
    {.Field = TextField<Sample>{[](const Sample& s) { return s.Name; },
                                [](Sample& s, std::string_view text) { s.Name = std::string(text.substr(0, 8)); }},
     .Key = {"Test", "Name"}},
    {.Field = &Sample::Choices, .Key = {"Choices"}},
};

// The argument only picks this overload by type; its value is never read.
constexpr std::span<const SettingRow<Sample>> SettingRows(const Sample&) { return kSampleRows; }

Sample Limited(Sample sample) {
    // Each row's Range applies by its rule, and a text row's value passes through its setter
    // again, which cuts Name to 8 characters.
    LimitToRanges(sample, SettingRows(sample));
    return sample;
}

// The text a save writes over `standing`.
std::string Saved(const Sample& sample, std::string_view standing = {}) {
    // AddConfValues fills `values` with the entries to write and `owned` with the sections the
    // group holds whole; WithValues then merges both into the standing text.
    const ConfFile file(standing);
    std::vector<ConfValue> values;
    std::vector<std::string_view> owned;
    AddConfValues(file, SettingRows(sample), sample, values, owned);
    return file.WithValues(values, owned);
}

Sample Read(std::string_view text) {
    Sample sample;
    // Read values go through Limited, so a value out of range comes back clamped rather than
    // refused.
    ReadRows(ConfFile(text), SettingRows(sample), sample);
    return Limited(sample);
}

TEST(SettingRowsTest, ValuesComeIntoTheirRangesByTheirRules) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        Sample given;
        Sample limited;
    };
    // A NaN in a decimal field gives that field's default (Rate 0, Depth 20), not a clamp.
    const Case cases[] = {
        {"defaults stay", {}, {}},
        {"a count clamped", {.Stations = 9}, {.Stations = 3}},
        {"below the lowest", {.Stations = -2, .Depth = 1}, {.Stations = 0, .Depth = 3}},
        {"the nearest choice", {.Bandwidth = 1000}, {.Bandwidth = 500}},
        {"the nearest choice, far up and down", {.Bandwidth = 99'999}, {.Bandwidth = 2400}},
        {"a tie goes to the lower", {.Bandwidth = 375}, {.Bandwidth = 250}},
        {"a slow rate raised", {.Rate = 0.001}, {.Rate = 0.05}},
        {"a rate at or below 0 is off", {.Rate = -1}, {.Rate = 0}},
        {"not a number: the default", {.Rate = nan, .Depth = nan}, {}},
        {"a text read back", {.Name = "a long name"}, {.Name = "a long n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Limited(c.given), c.limited);
    }
}

TEST(SettingRowsTest, AGroupComesBackFromItsTextWhole) {
    // Name holds a comma, a space and quotes, which the save writes as %2C, %20 and %22.
    Sample sample{.On = true, .Stations = 2, .Bandwidth = 250, .Rate = 0.15, .Depth = 12.5, .Baseline = 480,
                  .Step = 5, .Name = "a,b \"c\"", .Choices = {{"words", "500"}, {"qso", "contest,cut"}}};
    const std::string text = Saved(sample);
    // Choices is written in key order: "qso" before "words", though "words" was given first.
    EXPECT_EQ(text,
              "[Test]\nOn=true\nStations=2\nBandwidth=250\nRate=0.15\nDepth=12.5\n"
              "\n[Later]\nBaseline=480\nStep=5\n"
              "\n[Test]\nName=a%2Cb%20%22c%22\n"
              "\n[Choices]\nqso=contest%2Ccut\nwords=500\n");
    EXPECT_EQ(Read(text), sample);
}

// A value a save leaves out: the baseline while none is measured, the
// step until it differs from its default; one the file has stays
// written. A section of the group's own keeps only the group's entries.
TEST(SettingRowsTest, EachRowIsWrittenByItsRule) {
    // With no standing file, Baseline (AboveZero, at 0), Step (OnceChanged, at its default 10) and
    // the empty Choices are all left out.
    EXPECT_EQ(Saved(Sample{}), "[Test]\nOn=false\nStations=1\nBandwidth=500\nRate=0\nDepth=20\nName=\n");
    // Step=7 in the file keeps Step written even at its default; Baseline=300 stays as the file
    // has it, since a baseline of 0 writes nothing; the owned Choices section keeps its header but
    // loses old=1; [Test] is new, so it is added at the end.
    EXPECT_EQ(Saved(Sample{}, "[Later]\nStep=7\nBaseline=300\n[Choices]\nold=1\n"),
              "[Later]\nStep=10\nBaseline=300\n[Choices]\n"
              "\n[Test]\nOn=false\nStations=1\nBandwidth=500\nRate=0\nDepth=20\nName=\n");
}

TEST(SettingRowsTest, WhatDoesNotReadGivesTheDefault) {
    struct Case {
        const char* name;
        const char* file;
        Sample expected;
    };
    // Exponent forms, "nan", "yes", decimals for whole numbers and comma lists do not read, and
    // the field keeps its default; "+99999999999" reads as the int32 maximum and is then clamped
    // to 3, and -5 snaps to the nearest bandwidth, 250.
    const Case cases[] = {
        {"no file", "", {}},
        {"not numbers", "[Test]\nStations=many\nRate=nan\nDepth=1e1\nOn=yes\n", {}},
        {"a decimal for a whole number", "[Test]\nStations=2.5\n", {}},
        {"a list", "[Test]\nDepth=3,5\nName=a,b\n", {}},
        {"out of range", "[Test]\nStations=+99999999999\nRate=0.001\nBandwidth=-5\n",
         {.Stations = 3, .Bandwidth = 250, .Rate = 0.05}},
        {"in another section", "[Later]\nOn=true\n", {}},
        {"in quotes, in capitals", "[Test]\nDepth=\"12\"\nOn=TRUE\n", {.On = true, .Depth = 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.file), c.expected);
    }
}

TEST(SettingRowsTest, ASummaryHasTheRowsPartsInOrder) {
    EXPECT_TRUE(SummaryParts(Sample{}, SettingRows(Sample{})).empty());
    const Sample sample{.On = true, .Bandwidth = 250, .Rate = 0.2, .Depth = 3};
    std::vector<std::string> parts;
    // Parts come in row order, one per row whose Summary gives a value.
    for (const FormattedText& part : SummaryParts(sample, SettingRows(sample))) parts.push_back(English(part));
    EXPECT_EQ(parts, (std::vector<std::string>{"on at +3 dB in 250 Hz", "fading 0.2 a second"}));
}

TEST(SettingRowsTest, ARowIsFoundByItsField) {
    // RowOf looks a row up by its member pointer.
    EXPECT_EQ(RowOf(&Sample::Depth).Key.Name, "Depth");
    EXPECT_EQ(RowOf(&Sample::On).Key.Name, "On");
}

// ---- Text forms ------------------------------------------------------------

TEST(SettingTextTest, EnglishFillsThePlacesAsQtDoes) {
    const auto english = [](const char* source, std::vector<std::string> args) {
        return English({{"Test", source}, std::move(args)});
    };
    EXPECT_EQ(english("noise at %1 dB in %2 Hz", {"+3", "500"}), "noise at +3 dB in 500 Hz");
    EXPECT_EQ(english("%2 before %1", {"a", "b"}), "b before a");
    EXPECT_EQ(english("%1 and %1 again", {"x"}), "x and x again");
    // As with Qt's arg, the lowest-numbered place takes the first argument, whatever its number.
    EXPECT_EQ(english("%3 fills first, then %7", {"a", "b"}), "a fills first, then b");
    // A "%" not followed by a digit stays as text; at 459, arguments with no place left are
    // dropped.
    EXPECT_EQ(english("100% sure: %1", {"yes"}), "100% sure: yes");
    EXPECT_EQ(english("no place", {"left over"}), "no place");
}

TEST(SettingTextTest, NumbersReadAsQtWritesThem) {
    // Six significant digits, as printf's %g: 3.14159265 gives "3.14159" and 123456789 gives
    // "1.23457e+08".
    EXPECT_EQ(NumberText(0.15), "0.15");
    EXPECT_EQ(NumberText(20), "20");
    EXPECT_EQ(NumberText(3.14159265), "3.14159");
    EXPECT_EQ(NumberText(123456789), "1.23457e+08");
    // Only a positive number gets a "+"; zero stays "0".
    EXPECT_EQ(SignedNumberText(3), "+3");
    EXPECT_EQ(SignedNumberText(0), "0");
    EXPECT_EQ(SignedNumberText(-2.5), "-2.5");
}

TEST(SettingTextTest, ValuesReadAndWrittenAsRivekConfKeepsThem) {
    EXPECT_EQ(SwitchFromText("True"), true);
    EXPECT_EQ(SwitchFromText("0"), false);
    EXPECT_EQ(SwitchFromText("yes"), std::nullopt);
    EXPECT_EQ(WholeFromText("+12"), 12);
    // A whole number too large for int32 clamps to the nearest limit instead of failing.
    EXPECT_EQ(WholeFromText("-99999999999"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(WholeFromText("0x5"), std::nullopt);
    EXPECT_EQ(WholeFromText(""), std::nullopt);
    EXPECT_EQ(DecimalFromText("-2.5"), -2.5);
    EXPECT_EQ(DecimalFromText("+0.15"), 0.15);
    EXPECT_EQ(DecimalFromText("1e1"), std::nullopt);
    EXPECT_EQ(DecimalFromText("inf"), std::nullopt);
    // DecimalText writes enough digits that reading the text back gives the same double, 1.0 / 3
    // included.
    for (const double value : {0.15, -2.5, 3.7, 1.0 / 3, 1e-7}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(DecimalFromText(DecimalText(value)), value);
    }
}

// Percent-encoding as Qt's QByteArray did it for earlier versions, which
// wrote every file Rivek reads back: these are its outputs.
TEST(SettingTextTest, PercentEncodingMatchesTheFilesOfEarlierVersions) {
    EXPECT_EQ(PercentEncoded("text:/home/a b,c/\"x\"\n\xff.txt"), "text:/home/a%20b%2Cc/%22x%22%0A%FF.txt");
    // Letters, digits and "-._~:/" pass through as they are; the line above shows every other byte
    // written as "%" and two upper-case hex digits.
    EXPECT_EQ(PercentEncoded("A-Z.a_z~0:9/"), "A-Z.a_z~0:9/");
    std::string every;
    for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
    EXPECT_EQ(PercentDecoded(PercentEncoded(every)), every);
    struct Case {
        const char* text;
        std::string bytes;
    };
    // An escape cut short stays as text, as with "%4" and "a%4"; the other cases pin down how the
    // earlier versions' decoder read escapes that are not hex.
    const Case cases[] = {
        {"%41", "A"}, {"%", "%"}, {"%4", "%4"}, {"a%4", "a%4"}, {"%41%", "A%"}, {"%a1x", "\xa1x"},
        {"%4G", "G"}, {"%zz", "\xfa"}, {"%g1", "q"}, {"%%41", "T1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentDecoded(c.text), c.bytes);
    }
}

// ---- The file's lines ------------------------------------------------------

TEST(ConfFileTest, ASaveChangesItsKeysAndKeepsEveryOtherLine) {
    // The text has two [Test] sections, each with an On line, and a list value that is not a
    // single value.
    const ConfFile file(
        "; a comment\n[General]\nOther=kept\n\n[Test]\nOn=false\nLater=1,2,3\n[Test]\nOn=old\n"
        "[Choices]\nold=1\nkept=2\n");
    const ConfValue values[] = {{"Test", "On", "true"}, {"Test", "New", "1"}, {"Extra", "Key", "v"},
                                {"Choices", "kept", "3"}};
    const std::string_view owned[] = {"Choices"};
    // The first On line is changed where it stands and the second is dropped; New goes to the end
    // of the last [Test]; in the owned Choices only kept survives; Extra is new and appended after
    // a blank line.
    EXPECT_EQ(file.WithValues(values, owned),
              "; a comment\n[General]\nOther=kept\n\n[Test]\nOn=true\nLater=1,2,3\n[Test]\nNew=1\n"
              "[Choices]\nkept=3\n\n[Extra]\nKey=v\n");
    // When a key appears twice, the last line counts.
    EXPECT_EQ(file.Text("Test", "On"), "old");  // the last line counts
    // A comma list reads as no value.
    EXPECT_EQ(file.Text("Test", "Later"), std::nullopt);
    // Keys come in the order the file has them.
    EXPECT_EQ(file.Keys("Choices"), (std::vector<std::string>{"old", "kept"}));
}

}  // namespace
}  // namespace rivek
