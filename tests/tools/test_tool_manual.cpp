// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool's manual page against the rows its options are made from
// (tone/wave_options.h, tone/band_conditions.h): every option of a row is
// in the synopsis and has its paragraph, in the row's words, and the page's
// options of the band are the rows' own, in their order, between --band
// and --clean. And against the kinds of material (material/
// material_kinds.h): --material's paragraphs are the kinds', in their
// order, and name every choice of their options.
#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "material/material_kinds.h"
#include "tone/band_conditions.h"
#include "tone/fist_settings.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

std::vector<std::string> ManualLines() {
    std::ifstream file(RIVEK_TOOL_MANUAL);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// An option's name or a text as the page writes it: '-' as "\-".
std::string Roff(std::string_view text) {
    std::string written;
    for (const char c : text) written += c == '-' ? std::string("\\-") : std::string(1, c);
    return written;
}

// The line that begins an option's paragraph: .BI \-\-snr " DB", or .B \-\-bug.
std::string ParagraphHead(const SettingOption& option) {
    return option.Argument.empty() ? ".B " + Roff(option.Name)
                                   : ".BI " + Roff(option.Name) + " \" " + std::string(option.Argument) + "\"";
}

// The text of the paragraph after `head`, its lines joined by spaces; the
// note of the command it belongs to, ".RB ( drill .)", left out.
std::string Paragraph(const std::vector<std::string>& lines, const std::string& head) {
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i] != head || lines[i - 1] != ".TP") continue;
        std::string text;
        for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with(".TP") && !lines[j].starts_with(".PP") &&
                                    !lines[j].starts_with(".SH");
             ++j) {
            if (lines[j] == ".RB ( drill .)") continue;
            text += (text.empty() ? "" : " ") + lines[j];
        }
        return text;
    }
    return {};
}

template <typename Group>
void ExpectRowsOnThePage(const std::vector<std::string>& lines, std::span<const SettingRow<Group>> rows) {
    std::string whole;
    for (const std::string& line : lines) whole += line + "\n";
    for (const SettingRow<Group>& row : rows) {
        if (row.Option.Name.empty()) continue;
        SCOPED_TRACE(std::string(row.Option.Name));
        const std::string synopsis = row.Option.Argument.empty()
                                         ? ".RB [ " + Roff(row.Option.Name) + " ]\n"
                                         : ".RB [ " + Roff(row.Option.Name) + "\n.IR " + std::string(row.Option.Argument) + " ]\n";
        EXPECT_NE(whole.find(synopsis), std::string::npos) << "the synopsis lacks " << synopsis;
        const std::string paragraph = Paragraph(lines, ParagraphHead(row.Option));
        EXPECT_FALSE(paragraph.empty()) << "no paragraph " << ParagraphHead(row.Option);
        if (!row.Option.Manual.empty()) {
            EXPECT_EQ(paragraph, Roff(row.Option.Manual));
        }
    }
}

TEST(ToolManualTest, TheSoundsAndTheBandsOptionsAreTheRows) {
    const std::vector<std::string> lines = ManualLines();
    ASSERT_FALSE(lines.empty()) << RIVEK_TOOL_MANUAL;
    ExpectRowsOnThePage(lines, SettingRows(WaveOptions{}));
    ExpectRowsOnThePage(lines, SettingRows(BandConditions{}));
    ExpectRowsOnThePage(lines, SettingRows(FistSettings{}));
}

TEST(ToolManualTest, TheBandsOptionsOnThePageAreTheRowsInTheirOrder) {
    const std::vector<std::string> lines = ManualLines();
    std::vector<std::string> expected = {ParagraphHead({.Name = "--band", .Argument = "NAME"})};
    for (const SettingRow<BandConditions>& row : kBandRows) {
        if (!row.Option.Name.empty()) expected.push_back(ParagraphHead(row.Option));
    }
    for (const SettingRow<FistSettings>& row : kFistRows) {
        if (!row.Option.Name.empty()) expected.push_back(ParagraphHead(row.Option));
    }
    expected.push_back(ParagraphHead({.Name = "--clean"}));
    // The paragraphs from --band's to --clean's.
    std::vector<std::string> onThePage;
    bool inBand = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i - 1] != ".TP") continue;
        if (lines[i] == expected.front()) inBand = true;
        if (inBand) onThePage.push_back(lines[i]);
        if (lines[i] == expected.back()) break;
    }
    EXPECT_EQ(onThePage, expected);
}

// --material's list on the page: the lines from its .RS to its .RE.
std::vector<std::string> MaterialLines(const std::vector<std::string>& lines) {
    const std::string head = ParagraphHead({.Name = "--material", .Argument = "M"});
    std::vector<std::string> list;
    bool in = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] == head && lines[i - 1] == ".TP") in = true;
        if (!in) continue;
        if (lines[i] == ".RE") break;
        list.push_back(lines[i]);
    }
    return list;
}

// The page names each kind of material in a paragraph of --material's
// list (.B groups, .BR words ", " words:500, .BI text: FILE), the kinds in
// their order and rivek-tool's own ladder last, and names every choice of
// a kind's options (words:abbreviations, qso:contest,cut): a kind added
// without its words on the page fails here.
TEST(ToolManualTest, TheMaterialsOnThePageAreTheKindsInTheirOrder) {
    const std::vector<std::string> list = MaterialLines(ManualLines());
    ASSERT_FALSE(list.empty());
    std::vector<std::string> onThePage;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i - 1] != ".TP") continue;
        // The first form after the macro, up to its choice: "text: FILE" is text.
        const std::string& line = list[i];
        const std::size_t start = line.find(' ');
        if (start == std::string::npos) continue;
        std::string key = line.substr(start + 1, line.find_first_of(" :\"", start + 1) - start - 1);
        for (std::size_t dash; (dash = key.find("\\-")) != std::string::npos;) key.replace(dash, 2, "-");
        if (onThePage.empty() || onThePage.back() != key) onThePage.push_back(key);
    }
    std::vector<std::string> expected;
    std::string whole;
    for (const std::string& line : list) whole += line + "\n";
    const MaterialKinds kinds = RivekMaterialKinds();
    for (const MaterialKind& kind : kinds.All()) {
        expected.push_back(kind.Key);
        for (const MaterialOptionGroup& group : kind.Options) {
            for (const MaterialOption& option : group) {
                EXPECT_TRUE(whole.find(Roff(kind.Key + ":" + option.Part)) != std::string::npos ||
                            whole.find(Roff("," + option.Part)) != std::string::npos)
                    << kind.Key << ":" << option.Part << " is not on the page";
            }
        }
    }
    expected.push_back("ladder");
    EXPECT_EQ(onThePage, expected);
}

}  // namespace
}  // namespace rivek
