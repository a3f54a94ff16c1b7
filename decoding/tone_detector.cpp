// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoding/tone_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rivek {
namespace {

constexpr double kFrameSeconds = 0.09;     // the search's frames: at least this long, a power of two
constexpr double kLockMargin = 10;         // the peak over the band's median that settles the pitch
constexpr double kFinalLockMargin = 4;     // the same at the end of the sound
constexpr std::int32_t kFramesBeforeLock = 3;
constexpr double kSumSeconds = 0.009;      // each moving sum's length
constexpr double kQuietSeconds = 0.05;     // the quiet level's time constant
constexpr double kSettleSeconds = 0.05;    // the quiet level's first mean, after the sums fill
constexpr double kLoudRiseSeconds = 0.002; // the tone's level rises this fast to a louder envelope
constexpr double kLoudFallSeconds = 1.5;   // and sinks back this slowly
constexpr double kFirstContrast = 5;       // the tone's level over the quiet level before the first key-down
constexpr double kContrast = 3;            // and after it
// The quiet level is never taken as lower than this envelope, about one
// step of 16-bit sound (-90 dBFS): in sound that is digitally silent
// before the first mark (a file, a line input muted), the quiet level is
// all but zero, and a lossy coder's faint noise there (-80 dBFS) would
// otherwise stand many times above it and key.
constexpr double kLeastQuiet = 3e-5;
constexpr double kUpThreshold = 0.6;
constexpr double kDownThreshold = 0.4;
constexpr double kClickSeconds = 0.006;
constexpr double kIdleSeconds = 0.01;

double PerSample(double seconds, std::int32_t rateHz) { return 1 - std::exp(-1.0 / (seconds * rateHz)); }

}  // namespace

ToneDetector::ToneDetector(const ToneDetectorSettings& settings, KeyEvents& key)
    : rateHz_(std::clamp(settings.SampleRateHz, 4000, 192000)), key_(key) {
    sumLength_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kSumSeconds * rateHz_)));
    ring1_.assign(2 * sumLength_, 0);
    ring2_.assign(2 * sumLength_, 0);
    ahead_.assign(2 * sumLength_ + 1, 0);
    // Each moving sum delays by (L - 1) / 2 samples.
    delaySamples_ = static_cast<double>(sumLength_ - 1);
    quietRate_ = PerSample(kQuietSeconds, rateHz_);
    loudRise_ = PerSample(kLoudRiseSeconds, rateHz_);
    loudFall_ = 1 - PerSample(kLoudFallSeconds, rateHz_);
    clickSamples_ = kClickSeconds * rateHz_;
    settleSamples_ = kSettleSeconds * rateHz_;
    idleStep_ = kIdleSeconds * rateHz_;
    nextIdle_ = idleStep_;

    frameLength_ = 1;
    while (static_cast<double>(frameLength_) < kFrameSeconds * rateHz_) frameLength_ *= 2;
    window_.resize(frameLength_);
    for (std::size_t i = 0; i < frameLength_; ++i) {
        window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                             static_cast<double>(frameLength_)));
    }
    const double binHz = static_cast<double>(rateHz_) / static_cast<double>(frameLength_);
    firstBin_ = static_cast<std::size_t>(std::ceil(kMinPitchHz / binHz));
    const auto lastBin = static_cast<std::size_t>(std::floor(kMaxPitchHz / binHz));
    power_.assign(lastBin >= firstBin_ ? lastBin - firstBin_ + 1 : 0, 0);

    if (settings.PitchHz > 0) {
        const double nyquistRoom = 0.45 * rateHz_;
        Lock(std::clamp(settings.PitchHz, 100.0, std::min(5000.0, nyquistRoom)));
    }
}

double ToneDetector::FedMs() const { return static_cast<double>(fed_) * 1000.0 / rateHz_; }

void ToneDetector::Feed(std::span<const float> samples) {
    for (float sample : samples) {
        if (!std::isfinite(sample)) sample = 0;
        ++fed_;
        if (pitchHz_ == 0) {
            Search(sample);
        } else {
            Demodulate(sample);
        }
    }
}

void ToneDetector::Feed(std::span<const std::int16_t> samples) {
    float block[512];
    while (!samples.empty()) {
        const std::size_t n = std::min(samples.size(), std::size(block));
        for (std::size_t i = 0; i < n; ++i) block[i] = static_cast<float>(samples[i]) / 32768.0f;
        Feed(std::span<const float>(block, n));
        samples = samples.subspan(n);
    }
}

void ToneDetector::Search(float sample) {
    kept_.push_back(sample);
    if (kept_.size() % frameLength_ != 0) return;
    // Goertzel's recurrence for each bin of the band over the newest frame,
    // Hann-windowed; its power adds to the bin's sum.
    const std::size_t start = kept_.size() - frameLength_;
    for (std::size_t b = 0; b < power_.size(); ++b) {
        const double omega = 2 * std::numbers::pi * static_cast<double>(firstBin_ + b) /
                             static_cast<double>(frameLength_);
        const double coefficient = 2 * std::cos(omega);
        double s1 = 0, s2 = 0;
        for (std::size_t i = 0; i < frameLength_; ++i) {
            const double s0 = window_[i] * kept_[start + i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        power_[b] += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    }
    ++frames_;
    if (frames_ >= kFramesBeforeLock && TryLock(kLockMargin)) return;
    if (static_cast<double>(kept_.size()) > kMaxSearchSeconds * rateHz_) {
        // Let the oldest half go, in whole frames.
        const std::size_t drop = kept_.size() / frameLength_ / 2 * frameLength_;
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
        kept0_ += static_cast<std::int64_t>(drop);
    }
}

bool ToneDetector::TryLock(double margin) {
    if (power_.size() < 3) return false;
    const auto peak = static_cast<std::size_t>(std::max_element(power_.begin(), power_.end()) - power_.begin());
    std::vector<double> sorted = power_;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    if (!(power_[peak] > 0) || power_[peak] < margin * median) return false;
    // The peak between its neighbours: a parabola through the three
    // powers' logarithms puts it within a bin.
    double offset = 0;
    if (peak > 0 && peak + 1 < power_.size() && power_[peak - 1] > 0 && power_[peak + 1] > 0) {
        const double left = std::log(power_[peak - 1]), middle = std::log(power_[peak]),
                     right = std::log(power_[peak + 1]);
        const double curve = left - 2 * middle + right;
        if (curve < 0) offset = std::clamp(0.5 * (left - right) / curve, -0.5, 0.5);
    }
    const double binHz = static_cast<double>(rateHz_) / static_cast<double>(frameLength_);
    Lock((static_cast<double>(firstBin_ + peak) + offset) * binHz);
    return true;
}

void ToneDetector::Lock(double pitchHz) {
    pitchHz_ = pitchHz;
    const double omega = 2 * std::numbers::pi * pitchHz / rateHz_;
    stepCos_ = std::cos(omega);
    stepSin_ = std::sin(omega);
    read_ = kept0_;
    readStart_ = kept0_;
    nextIdle_ = static_cast<double>(read_) + idleStep_;
    std::vector<float> kept = std::move(kept_);
    kept_.clear();
    for (const float sample : kept) Demodulate(sample);
}

void ToneDetector::Demodulate(float sample) {
    const double n = static_cast<double>(read_);
    ++read_;
    // Mixed down: x e^(-i w n), the phasor turned a step a sample and set
    // back to length 1 now and then.
    const double i = sample * cosine_;
    const double q = -sample * sine_;
    const double c = cosine_ * stepCos_ - sine_ * stepSin_;
    sine_ = sine_ * stepCos_ + cosine_ * stepSin_;
    cosine_ = c;
    if ((read_ & 1023) == 0) {
        const double length = std::hypot(cosine_, sine_);
        cosine_ /= length;
        sine_ /= length;
    }
    const std::size_t at = 2 * ringAt_;
    sum1I_ += i - ring1_[at];
    sum1Q_ += q - ring1_[at + 1];
    ring1_[at] = i;
    ring1_[at + 1] = q;
    sum2I_ += sum1I_ - ring2_[at];
    sum2Q_ += sum1Q_ - ring2_[at + 1];
    ring2_[at] = sum1I_;
    ring2_[at + 1] = sum1Q_;
    ringAt_ = ringAt_ + 1 == sumLength_ ? 0 : ringAt_ + 1;
    const double length = static_cast<double>(sumLength_);
    const double envelope = std::hypot(sum2I_, sum2Q_) / (length * length);

    // The levels follow the newest envelope; the key is read from the one
    // a ramp's length (two sums) behind, so that the threshold a mark's
    // rise crosses already knows the mark's level, even for the first mark.
    ahead_[aheadAt_] = envelope;
    aheadAt_ = aheadAt_ + 1 == ahead_.size() ? 0 : aheadAt_ + 1;
    // The quiet level is taken from the first sound read, once the sums
    // hold a whole window of it; nothing is keyed before.
    if (!levelsStarted_) {
        const double settled = n - static_cast<double>(readStart_) - 2.0 * static_cast<double>(sumLength_);
        if (settled < 0) return;
        quiet_ += (envelope - quiet_) / (settled + 1);
        loud_ = std::max(loud_, envelope);
        if (settled < settleSamples_) return;
        levelsStarted_ = true;
        lastEnvelope_ = ahead_[aheadAt_];
    }
    if (envelope > loud_) {
        loud_ += (envelope - loud_) * loudRise_;
    } else {
        loud_ = quiet_ + (loud_ - quiet_) * loudFall_;
    }
    // The quiet level follows what lies below the threshold's lower side.
    if (envelope < quiet_ + kDownThreshold * (loud_ - quiet_)) quiet_ += (envelope - quiet_) * quietRate_;
    Decide(ahead_[aheadAt_], n - static_cast<double>(ahead_.size() - 1));
}

void ToneDetector::Decide(double envelope, double n) {
    // The key as the envelope reads it, with hysteresis.
    const bool raw = pending_ ? !down_ : down_;
    const double quiet = std::max(quiet_, kLeastQuiet);
    const bool toneHeard = loud_ > (keyed_ ? kContrast : kFirstContrast) * quiet;
    const double span = loud_ - quiet;
    const double level = quiet + (raw ? kDownThreshold : kUpThreshold) * span;
    const bool nowRaw = raw ? (toneHeard && envelope >= level) : (toneHeard && envelope > level);
    if (nowRaw != raw) {
        const double rise = envelope - lastEnvelope_;
        const double fraction = rise != 0 ? std::clamp((level - lastEnvelope_) / rise, 0.0, 1.0) : 1.0;
        if (pending_) {
            pending_ = false;  // back before the click time: nothing happened
        } else {
            pending_ = true;
            pendingAt_ = n - 1 + fraction;
        }
    }
    lastEnvelope_ = envelope;
    if (pending_ && n - pendingAt_ >= clickSamples_) {
        pending_ = false;
        down_ = !down_;
        keyed_ = true;
        Deliver(down_, pendingAt_);
    }
    if (n >= nextIdle_) {
        nextIdle_ += idleStep_;
        if (!down_) IdleTo(pending_ ? pendingAt_ : n);
    }
}

void ToneDetector::Deliver(bool down, double atSample) {
    const double atMs = std::max(0.0, atSample - delaySamples_) * 1000.0 / rateHz_;
    if (down) {
        key_.Press(atMs);
    } else {
        key_.Release(atMs);
    }
}

void ToneDetector::IdleTo(double sample) { key_.Idle(std::max(0.0, sample - delaySamples_) * 1000.0 / rateHz_); }

void ToneDetector::Finish() {
    if (pitchHz_ == 0) {
        // A sound shorter than a frame is searched as one frame, padded
        // with silence.
        if (frames_ == 0 && !kept_.empty()) {
            const std::int64_t fed = fed_;
            while (kept_.size() % frameLength_ != 0) Search(0);
            fed_ = fed;
        }
        if (pitchHz_ == 0) TryLock(kFinalLockMargin);
        if (pitchHz_ == 0) return;
    }
    // The envelopes not yet read, with the levels as they stand.
    if (levelsStarted_) {
        const double last = static_cast<double>(read_ - 1);
        for (std::size_t i = 1; i < ahead_.size(); ++i) {
            Decide(ahead_[(aheadAt_ + i) % ahead_.size()], last - static_cast<double>(ahead_.size() - 1 - i));
        }
    }
    if (pending_) {
        pending_ = false;
        down_ = !down_;
        Deliver(down_, pendingAt_);
    }
    const double end = static_cast<double>(fed_) + delaySamples_;
    if (down_) {
        down_ = false;
        Deliver(false, end);
    }
    IdleTo(end);
}

}  // namespace rivek
