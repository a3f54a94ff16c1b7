// SPDX-License-Identifier: GPL-3.0-or-later
// How many characters Rivek's decoder reads right, beside libcw's adaptive
// receiver (Debian's libcw-dev, driven as xcwcp drives it) on the same
// keyed fists, and beside morse2ascii on the same sound: prints the tables
// of docs/performance.md and, last, the lines "# name value" that
// scripts/bench turns into its rows.
//
// Keyed: for each speed (15, 20, 25, 30 wpm), jitter (0, 10, 20, 30 % of a
// unit) and fist style (bench/keyed_fists.h), texts of random words and
// calls, each read by a decoder of its own (Rivek with no speed given;
// libcw fresh, set to the sender's speed as xcwcp's user would set it),
// and by one libcw receiver that reads every text of the cell in turn
// after a text of warming (libcw adapted), until the cell holds
// --characters letters and digits. (Left at its initial 12 wpm, libcw
// reads nothing right at 25 and 30 wpm.)
// Sound: the same at +10 dB in 500 Hz (the band's noise and receiver),
// jitter up to 20 %, each text a WAV file that Rivek's tone detector and
// morse2ascii read.
//
// A character is read right when the least-penalty alignment of the
// answer check pairs it with itself; word gaps are not counted. How soon
// Rivek gives each character out after its last key-up is counted too, in
// letter gaps at the sender's speed, over the keyed cells up to 20 % of
// jitter, as the decoder would give it to the window (Idle every 10 ms).
//
// Usage: decoding_accuracy [--characters N] [--no-sound | --sound-only] [--cells N]
//   --characters N   letters and digits a cell, default 2000
//   --no-sound       the keyed table only
//   --sound-only     the sound table only
//   --cells N        the first N cells of each table only (smoke runs)
#include <libcw.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checking/trial_score.h"
#include "decoding/decoder.h"
#include "decoding/tone_detector.h"
#include "keyed_fists.h"
#include "scratch_folder.h"
#include "tone/wave_builder.h"

namespace {

using rivek::bench::FistStyle;
using rivek::bench::kFistStyles;

constexpr int kSpeedsWpm[] = {15, 20, 25, 30};
constexpr double kJitters[] = {0, 10, 20, 30};
constexpr double kSoundJitters[] = {0, 10, 20};
constexpr std::size_t kTextCharacters = 50;

struct Tally {
    long Sent = 0;
    long Right = 0;
    long Texts = 0;
    long FirstRight = 0;
    void Add(const std::string& sent, const std::string& read) {
        const rivek::TrialScore score = rivek::Score(sent, read);
        for (const rivek::CharOutcome& outcome : score.Outcomes) {
            if (outcome.Sent.empty() || outcome.Sent == " ") continue;
            ++Sent;
            if (outcome.Result == rivek::CharResult::Right) ++Right;
        }
        ++Texts;
        const auto first = read.find_first_not_of(' ');
        if (first != std::string::npos && read[first] == sent[0]) ++FirstRight;
    }
    double Percent() const { return Sent == 0 ? 0 : 100.0 * static_cast<double>(Right) / static_cast<double>(Sent); }
};

// How long after its last key-up each character was given out, in letter
// gaps at the sender's set speed (3 units of 1200 / wpm ms).
struct Delays {
    std::vector<double> LetterGaps;
    void Add(std::span<const rivek::DecodedCharacter> read, double speedParis) {
        const double letterGapMs = 3 * 6000 / speedParis;
        for (const rivek::DecodedCharacter& character : read) {
            if (!character.IsWordGap()) LetterGaps.push_back((character.ReadAtMs - character.EndMs) / letterGapMs);
        }
    }
    // The q-quantile (0 to 1), nearest rank.
    double Quantile(double q) {
        if (LetterGaps.empty()) return 0;
        std::sort(LetterGaps.begin(), LetterGaps.end());
        const auto rank = static_cast<std::size_t>(q * static_cast<double>(LetterGaps.size() - 1) + 0.5);
        return LetterGaps[rank];
    }
};

// Rivek's decoder, told the sender's speed as the speed field tells it
// (0: none); the delay of each character goes to `delays` at the sender's
// speed `senderParis`.
std::string Rivek(const std::vector<double>& durations, double speedParis, double senderParis, Delays& delays) {
    static const rivek::DecodingTable table = rivek::FullDecodingTable(rivek::CodeScript::Latin);
    const std::vector<rivek::DecodedCharacter> read = rivek::DecodeDurations(durations, table, {speedParis});
    delays.Add(read, senderParis);
    return rivek::TextOf(read);
}

// libcw's receiver as xcwcp drives it (xcwcp/receiver.cc): the key's
// changes with their times, and a poll every 10 ms that takes a character,
// or, once one was taken, asks whether the silence after it has become a
// word gap; a key-down while that is pending clears the receiver's buffer.
class Libcw {
public:
    // As xcwcp starts receiving after its speed was set to the sender's
    // and synchronised: adaptive, at that speed, nothing averaged yet.
    void Fresh(int wpm) {
        cw_reset_receive();
        cw_disable_adaptive_receive();
        cw_set_receive_speed(wpm);
        cw_enable_adaptive_receive();
        pendingSpace_ = false;
    }
    // Reads the durations from `atMs` on, polling through the silence
    // before them too; returns the text, and moves `atMs` to where the
    // keying ended.
    std::string Read(const std::vector<double>& durations, double& atMs) {
        std::string text;
        double t = atMs;
        nextPoll_ = std::max(nextPoll_, atMs);
        for (std::size_t i = 0; i < durations.size(); ++i) {
            const double end = t + durations[i];
            if (i % 2 == 0) {
                for (double tick = nextPoll_; tick < end; tick += 10) {
                    Poll(tick, text);
                    nextPoll_ = tick + 10;
                }
            } else {
                Down(t);
                Up(end);
            }
            t = end;
        }
        atMs = t;
        return text;
    }

private:
    static timeval At(double ms) {
        const auto us = static_cast<long long>(ms * 1000);
        timeval tv{};
        tv.tv_sec = static_cast<time_t>(us / 1000000);
        tv.tv_usec = static_cast<suseconds_t>(us % 1000000);
        return tv;
    }
    void Down(double ms) {
        if (pendingSpace_) {
            cw_clear_receive_buffer();
            pendingSpace_ = false;
        }
        const timeval tv = At(ms);
        cw_start_receive_tone(&tv);
    }
    void Up(double ms) {
        const timeval tv = At(ms);
        if (!cw_end_receive_tone(&tv) && (errno == ENOMEM || errno == ENOENT)) cw_clear_receive_buffer();
    }
    // cw_receive_character, as xcwcp calls it, but taking the
    // representation and looking it up in libcw's own table of characters
    // (cw_list_characters): libcw 3.6.0 crashes looking up some
    // representations that are no character (-------, which a jittered
    // fist makes of two characters run together now and then), in
    // cw_receive_character as in cw_representation_to_character. One that
    // is no character reads as '?', as xcwcp shows it.
    void Poll(double ms, std::string& text) {
        const timeval tv = At(ms);
        char representation[256] = {};
        bool endOfWord = false, error = false;
        if (pendingSpace_) {
            cw_receive_representation(&tv, representation, &endOfWord, nullptr);
            if (!endOfWord) return;
            text += ' ';
            cw_clear_receive_buffer();
            pendingSpace_ = false;
        }
        if (!cw_receive_representation(&tv, representation, &endOfWord, &error)) return;
        const auto found = Characters().find(representation);
        if (found != Characters().end()) {
            text += found->second;
            pendingSpace_ = true;
        } else {
            cw_clear_receive_buffer();
            text += '?';
        }
    }
    static const std::map<std::string, char>& Characters() {
        static const std::map<std::string, char> characters = [] {
            std::map<std::string, char> table;
            std::string list(static_cast<std::size_t>(cw_get_character_count()) + 1, '\0');
            cw_list_characters(list.data());
            for (const char c : std::string(list.c_str())) {
                char* representation = cw_character_to_representation(c);
                if (representation != nullptr) table[representation] = c;
                std::free(representation);
            }
            return table;
        }();
        return characters;
    }
    bool pendingSpace_ = false;
    double nextPoll_ = 0;
};

struct Cell {
    Tally RivekGiven, RivekRead, LibcwAdapted, LibcwFresh;
};

Cell KeyedCell(int wpm, double jitter, const FistStyle& style, std::size_t characters, std::uint32_t seed,
               Delays& told, Delays& untold) {
    Cell cell;
    rivek::bench::TextSource texts(seed);
    const std::int32_t speed = 5 * wpm;
    Libcw adapted, fresh;
    double adaptedAt = 1e6, freshAt = 1e6;
    // The text that warms the adapted receiver, and a pause after each.
    adapted.Fresh(wpm);
    adapted.Read(rivek::PlanDurationsMs(rivek::bench::KeyedPlan(texts.Next(kTextCharacters), speed, jitter, style,
                                                                   seed)),
                 adaptedAt);
    std::uint64_t textSeed = seed;
    while (cell.RivekRead.Sent < static_cast<long>(characters)) {
        const std::string text = texts.Next(kTextCharacters);
        const std::vector<double> durations =
            rivek::PlanDurationsMs(rivek::bench::KeyedPlan(text, speed, jitter, style, ++textSeed));
        cell.RivekGiven.Add(text, Rivek(durations, speed, speed, told));
        cell.RivekRead.Add(text, Rivek(durations, 0, speed, untold));
        adaptedAt += 2000;
        cell.LibcwAdapted.Add(text, adapted.Read(durations, adaptedAt));
        fresh.Fresh(wpm);
        freshAt += 2000;
        cell.LibcwFresh.Add(text, fresh.Read(durations, freshAt));
    }
    return cell;
}

// morse2ascii's letters and digits from a WAV file.
std::string Morse2ascii(const std::filesystem::path& wav) {
    const std::filesystem::path out = wav.string() + ".txt";
    const std::string command = "morse2ascii '" + wav.string() + "' >'" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = all.find("decoded");
    std::string decoded;
    for (std::size_t i = at == std::string::npos ? 0 : all.find('\n', at); i < all.size(); ++i) {
        const auto c = static_cast<unsigned char>(all[i]);
        if (std::isalnum(c)) decoded.push_back(static_cast<char>(std::toupper(c)));
    }
    return decoded;
}

class Collector final : public rivek::KeyEvents {
public:
    explicit Collector(rivek::Decoder& decoder) : decoder_(decoder) {}
    void Press(double atMs) override { decoder_.Press(atMs); }
    void Release(double atMs) override { decoder_.Release(atMs); }
    void Idle(double nowMs) override { decoder_.Idle(nowMs); }

private:
    rivek::Decoder& decoder_;
};

std::string RivekFromSound(std::span<const std::int16_t> samples) {
    static const rivek::DecodingTable table = rivek::FullDecodingTable(rivek::CodeScript::Latin);
    rivek::Decoder decoder(table, {});
    rivek::ToneDetector detector({rivek::kSampleRateHz, 0}, decoder);
    detector.Feed(samples);
    detector.Finish();
    decoder.Finish();
    return rivek::TextOf(decoder.Take());
}

std::string LettersAndDigits(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) kept.push_back(c);
    }
    return kept;
}

struct SoundCell {
    Tally RivekRead, Morse2ascii;
};

SoundCell SoundCellOf(int wpm, double jitter, const FistStyle& style, std::size_t characters, std::uint32_t seed,
                      const std::filesystem::path& folder) {
    SoundCell cell;
    rivek::bench::TextSource texts(seed);
    std::uint64_t textSeed = seed;
    while (cell.RivekRead.Sent < static_cast<long>(characters)) {
        const std::string text = texts.Next(kTextCharacters);
        const rivek::KeyingPlan plan = rivek::bench::KeyedPlan(text, 5 * wpm, jitter, style, ++textSeed);
        rivek::WaveOptions options;
        options.Band.Noise = true;
        options.Band.SnrDb = 10;
        options.Band.BandwidthHz = 500;
        rivek::WaveStream image;
        rivek::BuildWave(image, plan, 800, options, textSeed);
        const std::string sent = LettersAndDigits(text);
        cell.RivekRead.Add(sent, LettersAndDigits(RivekFromSound(image.Samples())));
        const std::filesystem::path wav = folder / "text.wav";
        std::ofstream(wav, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        cell.Morse2ascii.Add(sent, Morse2ascii(wav));
    }
    return cell;
}

std::string Figure(double percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", percent);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t characters = 2000;
    bool sound = true;
    bool keyed = true;
    std::size_t cellLimit = SIZE_MAX;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--characters" && i + 1 < argc) {
            characters = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--no-sound") {
            sound = false;
        } else if (arg == "--sound-only") {
            keyed = false;
        } else if (arg == "--cells" && i + 1 < argc) {
            cellLimit = std::strtoul(argv[++i], nullptr, 10);
        } else {
            std::cerr << "usage: decoding_accuracy [--characters N] [--no-sound | --sound-only] [--cells N]\n";
            return 2;
        }
    }
    if (!rivek::bench::TextSource(1).Ready()) {
        std::cerr << "decoding_accuracy: the word list is not beside the program\n";
        return 1;
    }

    std::printf("Keyed fists, %zu letters and digits a cell, %% read right: Rivek told the speed / Rivek not told /"
                " libcw adapted / libcw fresh\n\n",
                characters);
    std::printf("| fist | jitter | 15 wpm | 20 wpm | 25 wpm | 30 wpm |\n|---|---|---|---|---|---|\n");
    // The worst cells, and the cells where Rivek reads fewer than adapted
    // libcw, told the speed and not.
    double worstTo20 = 100, worstTo20Untold = 100, worstAll = 100;
    long belowTold = 0, belowUntold = 0, cells = 0;
    long firstRight = 0, firstTexts = 0, firstRightTo20 = 0, firstTextsTo20 = 0, firstToldTo20 = 0;
    std::string worstCell;
    // Up to 20 % of jitter (beyond, the throwaway cells would only add the
    // texts the decoder reads wrong).
    Delays delaysTold, delaysUntold, unused;
    std::uint32_t seed = 1;
    for (const FistStyle& style : kFistStyles) {
        for (const double jitter : kJitters) {
            if (static_cast<std::size_t>(cells) >= cellLimit || !keyed) break;
            std::printf("| %s | %.0f %% |", style.Name, jitter);
            for (const int wpm : kSpeedsWpm) {
                const Cell cell = KeyedCell(wpm, jitter, style, characters, seed++,
                                            jitter <= 20 ? delaysTold : unused, jitter <= 20 ? delaysUntold : unused);
                std::printf(" %s / %s / %s / %s |", Figure(cell.RivekGiven.Percent()).c_str(),
                            Figure(cell.RivekRead.Percent()).c_str(), Figure(cell.LibcwAdapted.Percent()).c_str(),
                            Figure(cell.LibcwFresh.Percent()).c_str());
                std::fflush(stdout);
                ++cells;
                if (cell.RivekGiven.Right < cell.LibcwAdapted.Right) ++belowTold;
                if (cell.RivekRead.Right < cell.LibcwAdapted.Right) ++belowUntold;
                if (jitter <= 20) {
                    if (cell.RivekGiven.Percent() < worstTo20) {
                        worstTo20 = cell.RivekGiven.Percent();
                        worstCell = std::string(style.Name) + ", " + Figure(jitter) + " %, " + std::to_string(wpm) +
                                    " wpm";
                    }
                    worstTo20Untold = std::min(worstTo20Untold, cell.RivekRead.Percent());
                    firstRightTo20 += cell.RivekRead.FirstRight;
                    firstTextsTo20 += cell.RivekRead.Texts;
                    firstToldTo20 += cell.RivekGiven.FirstRight;
                }
                worstAll = std::min(worstAll, cell.RivekGiven.Percent());
                firstRight += cell.RivekRead.FirstRight;
                firstTexts += cell.RivekRead.Texts;
            }
            std::printf("\n");
        }
    }

    double soundWorst = 100;
    long soundBelow = 0, soundCells = 0;
    if (sound) {
        const rivek::bench::ScratchFolder folder;
        std::printf("\nSound at +10 dB in 500 Hz, %zu letters and digits a cell: Rivek / morse2ascii, %% read right\n\n",
                    characters);
        std::printf("| fist | jitter | 15 wpm | 20 wpm | 25 wpm | 30 wpm |\n|---|---|---|---|---|---|\n");
        for (const FistStyle& style : {kFistStyles[0], kFistStyles[4]}) {
            for (const double jitter : kSoundJitters) {
                if (static_cast<std::size_t>(soundCells) >= cellLimit) break;
                std::printf("| %s | %.0f %% |", style.Name, jitter);
                for (const int wpm : kSpeedsWpm) {
                    const SoundCell cell = SoundCellOf(wpm, jitter, style, characters, seed++, folder.Path());
                    std::printf(" %s / %s |", Figure(cell.RivekRead.Percent()).c_str(),
                                Figure(cell.Morse2ascii.Percent()).c_str());
                    std::fflush(stdout);
                    ++soundCells;
                    soundWorst = std::min(soundWorst, cell.RivekRead.Percent());
                    if (cell.RivekRead.Right < cell.Morse2ascii.Right) ++soundBelow;
                }
                std::printf("\n");
            }
        }
    }

    std::printf("\n# keyed_worst_to_20 %.2f %s\n", worstTo20, worstCell.c_str());
    std::printf("# keyed_worst_to_20_untold %.2f\n", worstTo20Untold);
    std::printf("# keyed_worst %.2f\n", worstAll);
    std::printf("# keyed_cells_below_libcw %ld %ld of %ld\n", belowTold, belowUntold, cells);
    std::printf("# first_character_right_to_20 %ld of %ld, told the speed %ld\n", firstRightTo20, firstTextsTo20,
                firstToldTo20);
    std::printf("# first_character_right %ld of %ld\n", firstRight, firstTexts);
    if (keyed) {
        std::printf("# delay_letter_gaps_to_20 %.2f %.2f %.2f\n", delaysTold.Quantile(0.5), delaysTold.Quantile(0.999),
                    delaysTold.Quantile(1));
        std::printf("# delay_letter_gaps_to_20_untold %.2f %.2f %.2f\n", delaysUntold.Quantile(0.5),
                    delaysUntold.Quantile(0.999), delaysUntold.Quantile(1));
    }
    if (sound) {
        std::printf("# sound_worst %.2f\n", soundWorst);
        std::printf("# sound_cells_below_morse2ascii %ld of %ld\n", soundBelow, soundCells);
    }
    return 0;
}
