// SPDX-License-Identifier: GPL-3.0-or-later
// The sidetone's samples, made one at a time as the key goes down and up:
// a sine at the pitch, whose level follows the key along a raised cosine,
// so that the tone neither clicks nor breaks.
//
// The edge. With R edge samples, the j-th sample of a rise (j = 0 .. R-1,
// from the sample at which the key goes down) has the gain
//   g(j) = (1 - cos(pi * (j + 1/2) / R)) / 2,
// as the image's tone shaping has (tone/edge_shaping.h), and every later
// sample the gain 1; a fall takes the same gains backwards from the
// sample at which the key goes up: g(R-1), ..., g(0), then silence. A key
// that turns during an edge turns the edge where it stands, so the level
// never jumps. The fall begins where the key comes up, so the tone is R
// samples longer than the key-down, and the level is 1/2 at R/2 - 1/2
// samples after each edge of the key: measured at half level, a tone lasts
// exactly its key-down.
//   R = Round(r * rise / 1000)         [samples]  r [Hz], rise [ms]
// The rise is the Preferences' (0..10 ms) but never under
// kMinSidetoneRiseMs: the images' hard keying (0) would click here.
//
// The level. The sine's peak is 30000 (the images' tone) times the
// volume's gain, on the scale the desktop's mixers show, as the sound
// service's volume: gain = (percent / 100)^3.
//   sample(n) = Round(peak * gain(n) * sin(2 pi F n / r))
// The sine runs on between tones, so its phase is the clock's. It is made
// by turning a unit vector by 2 pi F / r each sample (a rotation, two
// multiplications and additions, brought back to unit length at each
// call), not by a sine a sample: a tenth of the work, the same samples to
// a fraction of the rounding. A tone held at its full level turns four
// such vectors a sample apart by four steps at a time, whose rotations
// need not wait on each other; a silence turns the phase at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "keying/element_timing.h"

namespace rivek {

// [ms] the shortest edge of the sidetone.
inline constexpr std::int32_t kMinSidetoneRiseMs = 2;

struct SidetoneSound {
    std::int32_t SampleRateHz = kSidetoneRateHz;
    std::int32_t FrequencyHz = 800;    // the frequency field's 100..5000 Hz
    std::int32_t VolumePercent = 100;  // 0..100
    std::int32_t RiseTimeMs = 0;       // the Preferences' 0..10 ms

    friend bool operator==(const SidetoneSound&, const SidetoneSound&) = default;
};

// R for a sound: its rise limited to kMinSidetoneRiseMs..10 ms, at its rate.
std::int64_t SidetoneEdgeSamples(const SidetoneSound& sound);

class Sidetone {
public:
    // Silent, the key up. Values outside their ranges are limited to them.
    explicit Sidetone(const SidetoneSound& sound);

    // The pitch and the volume change at once (the sine keeps its phase);
    // a new rise time once the tone is next silent, so that no edge
    // changes its length halfway.
    void Set(const SidetoneSound& sound);
    const SidetoneSound& Sound() const { return sound_; }
    std::int64_t EdgeSamples() const { return edge_; }

    // The next out.size() samples, the key down or up all along.
    void Render(std::span<std::int16_t> out, bool keyDown);
    // Nothing sounds: the level is 0 and stays so while the key is up.
    bool Silent() const { return level_ == 0; }
    // The level to 0 at once, for samples that follow none heard (a new
    // stream); never for a tone that sounds.
    void Hush() { level_ = 0; }

    // Where the sine and the edge stand, to render again from there (the
    // pitch, volume and rise stay as they are now).
    struct State {
        double Cos = 1;  // the sine's phase, as its cosine and sine
        double Sin = 0;
        std::int64_t Level = 0;
        std::int64_t Edge = 0;
    };
    State Save() const { return {cos_, sin_, level_, edge_}; }
    void Restore(const State& state);

private:
    void MakeEdge(std::int64_t edge);
    void RenderFull(std::span<std::int16_t> out);
    void Normalize();

    SidetoneSound sound_;
    double peak_ = 0;
    double stepCos_ = 1;  // cos and sin of 2 pi F / r
    double stepSin_ = 0;
    double step4Cos_ = 1;  // and of four times that
    double step4Sin_ = 0;
    std::size_t turnSamples_ = 0;  // a silence's length, and its turn
    double turnCos_ = 1;
    double turnSin_ = 0;
    double cos_ = 1;  // the phase
    double sin_ = 0;
    std::int64_t edge_ = 0;
    std::vector<double> gains_;  // g(0) .. g(R-1)
    std::int64_t level_ = 0;     // 0 .. R: how far up the edge the tone stands
    std::int64_t wantedEdge_ = 0;
};

}  // namespace rivek
