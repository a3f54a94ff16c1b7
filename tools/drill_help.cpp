// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill --help, and the pieces of it that messages share.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "drill/spin_range.h"
#include "material/material_kinds.h"
#include "tone/band_conditions.h"
#include "tone/band_presets.h"
#include "tone/fist_settings.h"
#include "tone/wave_options.h"
#include "tools/drill_options.h"
#include "tools/row_options.h"

namespace rivek::tool {
namespace {

// An option's line of the help: `words` after `head` (the option, padded
// to the descriptions' column), broken at spaces into lines of at most 80
// columns, the later ones indented to that column. For a text built from
// names, whose length the source does not show.
std::string WrappedOption(std::string_view head, std::string_view words) {
    // The head's length is passed as the column for the later lines, so a wider head moves every
    // wrapped line over with it; the result ends with exactly one newline.
    std::string text(head);
    AddWrapped(text, 0, words, head.size());
    return text + '\n';
}

// The column of --material's forms and the one of their words.
constexpr std::size_t kMaterialFormColumn = 17;
constexpr std::size_t kMaterialWordsColumn = 32;

// A material's lines of the help: its form, padded to the words' column
// (or alone on its line when longer), then its words, a line each as the
// kind breaks them.
std::string MaterialHelp(std::string_view form, std::string_view words) {
    // The form starts at column 17, inside the --material description column.
    std::string text = std::string(kMaterialFormColumn, ' ') + std::string(form);
    // At least two spaces must separate form and words: a form of 13 characters ends at column 30,
    // and 30 + 2 ≤ 32, so it is padded to 32; a form of 14 ends at 31, and 33 > 32, so the words
    // start on the next line.
    if (text.size() + 2 <= kMaterialWordsColumn) {
        text.resize(kMaterialWordsColumn, ' ');
    } else {
        text += "\n" + std::string(kMaterialWordsColumn, ' ');
    }
    // Each newline in words starts a new line indented to column 32. When no newline is left, end
    // is npos and substr takes the rest, so the last piece also ends with a newline.
    for (std::size_t at = 0;;) {
        const std::size_t end = words.find('\n', at);
        text += std::string(words.substr(at, end - at)) + '\n';
        if (end == std::string_view::npos) break;
        text += std::string(kMaterialWordsColumn, ' ');
        at = end + 1;
    }
    return text;
}

// Every kind's lines, in the order of Practice > Material.
std::string MaterialsHelp() {
    std::string text;
    const MaterialKinds kinds = RivekMaterialKinds();
    // Each kind contributes its ToolForm and ToolHelp, in the order All() gives them.
    for (const MaterialKind& kind : kinds.All()) text += MaterialHelp(kind.ToolForm, kind.ToolHelp);
    return text;
}

}  // namespace

// Each form is cut at its first '[', so a form written as NAME[:ARG] gives just NAME. "ladder" is
// added last because it does not come from the kinds.
std::string MaterialNamesText() {
    std::string names;
    const MaterialKinds kinds = RivekMaterialKinds();
    for (const MaterialKind& kind : kinds.All()) {
        const std::string_view form = kind.ToolForm;
        names += (names.empty() ? "" : ", ") + std::string(form.substr(0, form.find('[')));
    }
    return names + ", ladder";
}

// Whole seconds, then up to three decimals with trailing zeros dropped, for ms of 0 or more: 1500
// gives "1.5", 2050 gives "2.05" and 3000 gives "3".
std::string SecondsText(std::int32_t ms) {
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        // Adding 1000 keeps leading zeros: 50 becomes "1050", and cutting off the first digit
        // leaves "050".
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += "." + fraction;
    }
    return text;
}

std::string BandPresetNamesText() {
    std::string names;
    // Keys joined by ", " in the order BandPresets gives them, for the --band line of the help.
    for (const BandPreset& preset : BandPresets()) names += (names.empty() ? "" : ", ") + std::string(preset.Key);
    return names;
}

// The help, with the ranges and defaults the options really take.
std::string DrillUsage() {
    // Defaults come from a default-built PracticeAudioSettings and limits from the setting ranges,
    // so the help changes along with them instead of repeating their numbers.
    const PracticeAudioSettings defaults;
    const auto range = [](std::int64_t low, std::int64_t high) {
        return std::to_string(low) + " to " + std::to_string(high);
    };
    const SpinRange length = RangeOf(Setting::GroupLength);
    const SpinRange frequency = RangeOf(Setting::Frequency);
    const SpinRange speed = RangeOf(Setting::Speed);
    // OptionsHelp(SettingRows(...)) inserts lines built from the rows of WaveOptions,
    // BandConditions and FistSettings, so those options' help comes from their own setting types
    // rather than from this text.
    return "Usage: rivek-tool drill [OPTIONS] OUT\n"
           "\n"
           "Writes practice audio to OUT: groups of characters drawn as Rivek's drill\n"
           "draws them, each sounding as Rivek sends it, with a pause between groups;\n"
           "and the answer key, the groups numbered one a line, as a text file beside\n"
           "it. OUT's extension picks the format: .wav, .flac, .ogg (Ogg Vorbis) or\n"
           ".mp3. OUT '-' is standard output (give --format).\n"
           "\n"
           "The characters (default: the first line of Rivek.dat in the current\n"
           "folder, as Rivek reads it, or A to Z without it):\n"
           "  --pool FILE    a character-set file, read as Rivek reads Rivek.dat\n"
           "  --pool SET     an example set by name: koch-01 ... koch-38, digits,\n"
           "                 signs, kana, mixed\n"
           "  --chars TEXT   the characters of TEXT (repeats count more often)\n"
           "  --hex          TEXT is code page 932 bytes as hex digit pairs\n"
           "\n"
           "Material (default: random groups of the characters):\n"
           "  --material M   what each group is made of:\n"
           + MaterialsHelp() +
           "                 ladder[:STEP]  the Callsign Ladder for the road: 50 calls\n"
           "                                (--groups), one a group, the first at\n"
           "                                --speed, each STEP (1 to 50, default 10)\n"
           "                                faster up to 300, as if each were copied\n"
           "                                right; the key gives each call's speed and\n"
           "                                points (--pool, --chars, --length do not\n"
           "                                apply)\n"
           "                 Beside groups, --pool or --chars is a Koch lesson: words\n"
           "                 and calls keep to its characters when enough of them do.\n"
           "\n"
           "Groups:\n"
           "  --groups N     how many groups, " + range(1, kMaxGroups) + " (default " +
           std::to_string(defaults.GroupCount) + ")\n"
           "  --length L     characters a group, " + range(length.Minimum, length.Maximum) + " (default " +
           std::to_string(defaults.GroupLength) + "); for\n"
           "                 any material but groups, the words, calls, phrases or\n"
           "                 sentences a group\n"
           "  --seed N       " + range(0, UINT32_MAX) + ": the same seed gives the same groups, the\n"
           "                 ones a drill started with that seed sends, sounding alike\n"
           "                 on the air (default: the\n"
           "                 time of day, as Rivek seeds a drill)\n"
           "\n"
           "Sound:\n"
           "  --freq F       tone frequency in Hz, " + range(frequency.Minimum, frequency.Maximum) + " (default " +
           std::to_string(defaults.FrequencyHz) + ")\n"
           "  --speed S      character speed in characters per minute on the PARIS\n"
           "                 scale, " + range(speed.Minimum, speed.Maximum) + " (default " +
           std::to_string(defaults.SpeedParis) + ")\n"
           + OptionsHelp(SettingRows(WaveOptions{})) +
           "  --pause SEC    silence between groups in seconds, " + range(0, kMaxPracticePauseMs / 1000) +
           ", at most\n"
           "                 three decimals (default " + SecondsText(defaults.PauseMs) + ")\n"
           "  --abbreviated  the digits 0 1 2 3 7 8 9 in their abbreviated form\n"
           "  --speak        after each group and the pause, the group spoken by\n"
           "                 espeak-ng: Latin in English, kana in Japanese\n"
           "  --speak-repeat as --speak, and the group sounds again half a second\n"
           "                 after its speech\n"
           "\n"
           "Signs beyond Rivek's table (off by default):\n"
           "  --extended-signs\n"
           "                 also / = + - \" : ; @ ! and the prosigns AR SK BT KN BK SN,\n"
           "                 written <AR> and so on in --chars and in the key\n"
           "  --international-brackets\n"
           "                 ( and ) as -.--. and -.--.-, not in the kana code's forms\n"
           "\n"
           "On the air (all off by default; a seed gives the same sound):\n"
           + WrappedOption("  --band NAME    ", "conditions ready-made: " + BandPresetNamesText() +
                                                       "; the options below change them") +
           OptionsHelp(SettingRows(BandConditions{})) + OptionsHelp(SettingRows(FistSettings{})) +
           "  --clean        the band off again, after --band\n"
           "\n"
           "Output:\n"
           "  --format NAME  wav, flac, ogg or mp3, whatever OUT's extension\n"
           "  --key FILE     the answer key (default: OUT with the extension .txt;\n"
           "                 none for OUT '-' unless given); '-' is standard output\n"
           "  --help         show this help\n"
           "\n"
           "A file is written whole or not at all: it takes the place of an older\n"
           "file of that name only once complete.\n";
}

}  // namespace rivek::tool
