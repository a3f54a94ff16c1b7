// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions on the air that a tone image can be sent under: noise,
// fading and flutter, static crashes, other stations, and the hand of the
// operator who keys it. All are off by default (BandConditions{}), and then
// the image is the plain one, byte for byte.
//
// Levels are relative to the wanted signal: its tone while the key is down,
// unfaded, is 0 dB. The receiver the learner listens through has a filter
// centred on the tone's pitch, `BandwidthHz` wide; it is in the path
// whenever something of the band is on (OnTheAir), and then everything
// heard passes it, the wanted signal too (tone/receiver.h).
//
// Signal-to-noise ratio, in a reference bandwidth of 500 Hz, the default
// filter's, whatever filter is chosen:
//   SNR = P_s / (N0 * 500 Hz)
// P_s the tone's power while the key is down, N0 the noise's power per Hz
// at the pitch. A filter of noise bandwidth B lets through N0 * B, so the
// ratio heard in it is SNR * 500 / B: 3 dB better at 250 Hz, 6.8 dB worse
// at 2400 Hz, as narrowing a real receiver's filter gains.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rivek {

// The ranges of the settings; a value outside is brought to the nearer
// bound (LimitedToRanges).
inline constexpr double kMinSnrDb = -10;
inline constexpr double kMaxSnrDb = 30;
inline constexpr std::array<std::int32_t, 3> kReceiverBandwidthsHz = {250, 500, 2400};
// [Hz] the bandwidth the SNR is stated in.
inline constexpr std::int32_t kSnrReferenceHz = 500;
inline constexpr double kMinQsbRateHz = 0.05;
inline constexpr double kMaxQsbRateHz = 2;
inline constexpr double kMinFadingDepthDb = 3;
inline constexpr double kMaxFadingDepthDb = 30;
inline constexpr double kMinFlutterHz = 5;
inline constexpr double kMaxFlutterHz = 30;
inline constexpr std::int32_t kMaxStaticLevel = 10;
inline constexpr std::int32_t kMaxOtherStations = 3;
inline constexpr double kMaxJitterPercent = 30;
inline constexpr double kMinDashWeight = 2.5;
inline constexpr double kMaxDashWeight = 4.5;
inline constexpr double kPlainDashWeight = 3;

struct BandConditions {
    // Noise (tone/noise.h): white noise through the receiver, at `SnrDb`
    // [dB] in the reference bandwidth, -10..30, when `Noise` is set.
    bool Noise = false;
    double SnrDb = 10;
    // [Hz] the receiver's bandwidth B: 250, 500 or 2400 (another value
    // counts as the nearest of them).
    std::int32_t BandwidthHz = 500;

    // Fading, QSB (tone/fading.h): [fades/s] 0 (off) or 0.05..2, how often
    // the signal falls below its median level, on average; `depthDb` [dB],
    // 3..30, how far below its mean level a fade may take it. Flutter
    // [fades/s], 0 (off) or 5..30, the fast fading of auroral and polar
    // paths, to the same depth.
    double QsbRateHz = 0;
    double FadingDepthDb = 20;
    double FlutterHz = 0;

    // Static crashes, QRN (tone/static_crashes.h): 0 (off) or 1..10, how
    // stormy the band is.
    std::int32_t StaticLevel = 0;

    // Other stations, QRM (tone/interference.h): 0..3.
    std::int32_t OtherStations = 0;

    // The fist (tone/fist.h), in the keying plan: [% of a unit] the spread
    // of each element's and gap's length, 0..30; the dash's length over the
    // dot's, 2.5..4.5 (3 is machine keying); `bug`: dots and the gaps after
    // them machine-exact, as a semi-automatic key makes them, the jitter
    // and the weight on the dashes and the spacing alone.
    double JitterPercent = 0;
    double DashWeight = kPlainDashWeight;
    bool Bug = false;

    friend bool operator==(const BandConditions&, const BandConditions&) = default;
};

// `conditions` with every number brought into its range: a rate, flutter
// or level that is on is limited to its range, one at 0 or below is off.
BandConditions LimitedToRanges(BandConditions conditions);

// Whether something of the band is on, and so the receiver in the path:
// noise, fading, flutter, static or another station.
bool OnTheAir(const BandConditions& conditions);

// The conditions as a line of text for the record, "" for a clean band:
//   "snr=3 bandwidth=250 qsb=0.2 depth=20 flutter=0 qrn=0 qrm=2 jitter=0 weight=3 bug=0"
// (snr=off without noise; the numbers as limited to their ranges, in the
// shortest form that reads back exactly).
std::string BandText(const BandConditions& conditions);

// Whether the fist changes the keying: jitter, or a weight other than 3.
// (The bug alone changes nothing: it only keeps the jitter off the dots.)
bool FistOn(const BandConditions& conditions);

}  // namespace rivek
