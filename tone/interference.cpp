// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/interference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "morse/code_table.h"
#include "morse/timing.h"
#include "tone/band_conditions.h"
#include "tone/keyed_carrier.h"

namespace rivek {
namespace {

constexpr double kLeastOffsetHz = 50;
constexpr double kMostOffsetHz = 600;
constexpr double kLowestPitchHz = 50;
constexpr double kHighestPitchHz = 5400;
constexpr double kLeastLevelDb = -10;
constexpr double kMostLevelDb = 6;
constexpr double kSlowest = 0.5;
constexpr double kFastest = 1.2;
constexpr std::int32_t kGroupLength = 5;
constexpr std::int32_t kMostGroups = 3;
constexpr double kShortestPauseS = 1;
constexpr double kLongestPauseS = 8;
constexpr double kLatestFirstOverS = 4;
constexpr std::int32_t kEdgeSamples = 55;  // 5 ms
constexpr std::string_view kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::int32_t Below(SoundRandom& random, std::int32_t n) {
    return static_cast<std::int32_t>(Uniform01(random) * n);
}

// One over: its text, encoded and laid out at the station's unit.
OtherStation::Over DrawOver(const CodeTable& table, const WaveTiming& timing, SoundRandom& random) {
    OtherStation::Over over;
    const std::int32_t groups = 1 + Below(random, kMostGroups);
    for (std::int32_t g = 0; g < groups; ++g) {
        if (g > 0) over.Text += ' ';
        for (std::int32_t c = 0; c < kGroupLength; ++c) {
            over.Text += kCharacters[static_cast<std::size_t>(Below(random, static_cast<std::int32_t>(kCharacters.size())))];
        }
    }
    TimingList list;
    // Word gaps make the spaces between groups into word gaps; the plan then lays the list out at
    // the station's unit only.
    BuildTiming(list, table, over.Text, TimingOptions{.WordGaps = true});
    over.Plan = PlanKeying(list, timing);
    return over;
}

}  // namespace

std::vector<OtherStation> DrawOtherStations(std::int32_t count, const SignalLayout& layout, std::int64_t samples,
                                            SoundRandom& random) {
    // The table is built here from its defaults rather than taken from the caller.
    CodeTable table;
    ResetCodeTable(table);
    std::vector<OtherStation> stations;
    const double pitch = layout.FrequencyHz;
    // A count below 0 gives no stations, and one above kMaxOtherStations gives that many.
    for (std::int32_t s = 0; s < std::clamp(count, 0, kMaxOtherStations); ++s) {
        OtherStation station;
        const double offset = UniformIn(random, kLeastOffsetHz, kMostOffsetHz);
        bool above = Uniform01(random) < 0.5;
        // The side is drawn first and then overridden where it would leave the band: pitch 300 Hz,
        // offset 400 Hz gives -100 Hz below, so the station goes above to 700 Hz. Where both
        // checks hold, the second wins and the station stays below.
        if (pitch - offset < kLowestPitchHz) above = true;
        if (pitch + offset > kHighestPitchHz) above = false;
        station.OffsetHz = above ? offset : -offset;
        station.LevelDb = UniformIn(random, kLeastLevelDb, kMostLevelDb);
        station.SpeedFactor = UniformIn(random, kSlowest, kFastest);
        // At least one sample: U = 100 at factor 1.2 gives 83.3, rounded to 83.
        station.SamplesPerUnit = std::max<std::int32_t>(
            1, static_cast<std::int32_t>(std::lround(layout.SamplesPerUnit / station.SpeedFactor)));
        station.Phase = UniformIn(random, 0, 2.0 * std::numbers::pi);
        const WaveTiming timing{{0, station.SamplesPerUnit}, 0, 0};
        OtherStation::Over first = DrawOver(table, timing, random);
        // From the first over just ending at sample 0 (start -TotalSamples) to starting 4 s into
        // the image.
        double at = UniformIn(random, -static_cast<double>(first.Plan.TotalSamples), kLatestFirstOverS * kSampleRateHz);
        // At least one over is always kept. The loop stops once the next start would fall at or
        // past the end, so the last over may run beyond the image.
        for (OtherStation::Over over = std::move(first);; over = DrawOver(table, timing, random)) {
            over.Start = std::llround(at);
            at += static_cast<double>(over.Plan.TotalSamples) +
                  UniformIn(random, kShortestPauseS, kLongestPauseS) * kSampleRateHz;
            station.Overs.push_back(std::move(over));
            if (at >= static_cast<double>(samples)) break;
        }
        stations.push_back(std::move(station));
    }
    return stations;
}

void Interference::Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const {
    const auto samples = static_cast<std::int64_t>(air.size());
    CarrierKeyer keyer(kEdgeSamples);
    std::vector<KeyDown> tones;
    for (const OtherStation& station : DrawOtherStations(stations_, layout, samples, random)) {
        // The buffer is reused for each station; the shared keyer keeps every tone length's shape
        // across stations.
        tones.clear();
        for (const OtherStation::Over& over : station.Overs) {
            for (const KeyDown& tone : over.Plan.Tones) tones.push_back({over.Start + tone.Start, tone.Length});
        }
        // The level becomes an amplitude as 10^(dB/20): -10 dB gives 0.316, and +6 dB gives 1.995.
        keyer.Add(air, tones, {station.OffsetHz, std::pow(10.0, station.LevelDb / 20.0), station.Phase});
    }
}

}  // namespace rivek
