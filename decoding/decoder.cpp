// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoding/decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace rivek {
namespace {

// The speed field's usual value, which the first run is read near when no
// speed is given.
constexpr double kUsualSpeedParis = 100;

// How far each kind of element moves towards what it was keyed as, after
// each run: about the last seven of each count.
constexpr double kElementLearning = 0.15;
constexpr double kWordGapLearning = 0.2;
// Runs read at a known speed before one may be read at a new speed.
constexpr int kRunsBeforeChange = 3;

// An element further than this from what the model expects [units] is a
// slip (a key held down, a pause), not the sender's timing.
constexpr double kOutlierUnits = 2;
// A mark longer than this many dashes, and than a second, is a key held
// down.
constexpr double kHeldKeyDashes = 4;
constexpr double kHeldKeyMs = 1000;

// Until a run of dots and dashes has been read, the model's speed is a
// guess: the fit weighs it lightly and the model takes each run's
// lengths whole. Once read, the fit holds a run to it within some 3 %,
// and the model moves half-way (in ln v) to each run's speed; or the fit
// reads the run at a new speed, when its elements fit that far better (by
// the cost of a quarter of a unit's error on 20 elements), and the model
// takes it whole.
constexpr FitWeights kGuessedSpeed{16, 4, 1, std::numeric_limits<double>::infinity(), 4};
constexpr FitWeights kKnownSpeed{16, 4, 1000, 20, 4};
constexpr double kSpeedFollowing = 0.5;

// The proportions a sender can have; beyond them the model is held, so
// that the thresholds between the kinds stay apart.
TimingModel Proportioned(TimingModel model) {
    model.DashMs = std::clamp(model.DashMs, 1.8 * model.DotMs, 6 * model.DotMs);
    model.ElementGapMs = std::clamp(model.ElementGapMs, model.DotMs / 3, 3 * model.DotMs);
    model.LetterGapMs = std::clamp(model.LetterGapMs, 1.5 * model.ElementGapMs, 6 * model.ElementGapMs);
    model.WordGapMs = std::clamp(model.WordGapMs, 1.6 * model.LetterGapMs, 5 * model.LetterGapMs);
    return model;
}

void MoveTowards(double& mean, double observed, double rate, double unit) {
    if (std::abs(observed - mean) < kOutlierUnits * unit) mean += rate * (observed - mean);
}

}  // namespace

std::string TextOf(std::span<const DecodedCharacter> characters) {
    std::string text;
    for (const DecodedCharacter& character : characters) text += character.Text;
    return text;
}

Decoder::Decoder(DecodingTable table, const DecoderSettings& settings)
    : table_(std::move(table)),
      model_(TimingModel::AtSpeed(settings.StartSpeedParis > 0 ? settings.StartSpeedParis : kUsualSpeedParis)),
      speedKnown_(settings.StartSpeedParis > 0) {}

double Decoder::Clock(double atMs) {
    if (std::isfinite(atMs) && atMs > nowMs_) nowMs_ = atMs;
    if (!std::isfinite(nowMs_)) nowMs_ = 0;  // no time given yet that is a number
    return nowMs_;
}

FitWeights Decoder::Weights() const {
    if (!speedKnown_) return kGuessedSpeed;
    // For the first few runs at a known speed, a run that fits badly shows
    // the sender's proportions (a heavy fist's dashes), not a new speed.
    FitWeights weights = kKnownSpeed;
    if (runsAtKnownSpeed_ < kRunsBeforeChange) weights.SpeedChange = std::numeric_limits<double>::infinity();
    return weights;
}

double Decoder::RunEndMs() {
    // Halfway between the gap inside a character and the letter gap, at
    // the speed the run so far reads at: a run keyed faster or slower than
    // the model ends at its own letter gaps.
    if (runEndMs_ < 0) {
        const RunFit fit = Fit();
        runEndMs_ = (model_.ElementGapMs + model_.LetterGapMs) / 2 / fit.Scale;
        // While the speed is a guess, a lone first mark may be read as a
        // dash when it is a slow dot, and the gap after it then taken for a
        // letter gap: such a run goes on until twice its mark, which a gap
        // inside a character never reaches when the mark is a dot. When it
        // is a dash, the next character joins the run, which its reading
        // divides again, the speed then shown by both.
        if (!speedKnown_ && marks_.size() == 1) runEndMs_ = std::max(runEndMs_, 2 * marks_.front());
    }
    return runEndMs_;
}

double Decoder::WordGapThresholdMs() const { return (model_.LetterGapMs + model_.WordGapMs) / 2; }

void Decoder::Press(double atMs) {
    atMs = Clock(atMs);
    if (keyDown_) return;
    keyDown_ = true;
    pressMs_ = atMs;
    if (!released_) return;  // the first mark: nothing before it
    const double gap = atMs - releaseMs_;
    recentGaps_.Add(gap);
    if (!marks_.empty()) {
        if (gap <= RunEndMs()) {
            gaps_.push_back(gap);
            runEndMs_ = -1;
            return;
        }
        ReadRun(atMs, false);
    }
    const bool word = gap > WordGapThresholdMs();
    if (word && textSinceWordGap_) EmitWordGap(releaseMs_, atMs, atMs);
    runBefore_ = word ? GapBefore::Word : GapBefore::Letter;
    runGapBeforeMs_ = gap;
    LearnGap(gap);
}

void Decoder::Release(double atMs) {
    atMs = Clock(atMs);
    if (!keyDown_) return;
    keyDown_ = false;
    marks_.push_back(atMs - pressMs_);
    starts_.push_back(pressMs_);
    recentMarks_.Add(marks_.back());
    released_ = true;
    releaseMs_ = atMs;
    runEndMs_ = -1;
    if (marks_.size() > kMaxRunMarks) ReadRun(atMs, true);
}

void Decoder::Idle(double nowMs) {
    nowMs = Clock(nowMs);
    if (keyDown_ || !released_) return;
    const double silence = nowMs - releaseMs_;
    if (!marks_.empty() && silence > RunEndMs()) ReadRun(nowMs, false);
    if (marks_.empty() && textSinceWordGap_ && silence > WordGapThresholdMs()) EmitWordGap(releaseMs_, nowMs, nowMs);
}

void Decoder::Finish() {
    if (keyDown_) Release(nowMs_);
    if (!marks_.empty()) ReadRun(nowMs_, false);
}

std::vector<DecodedCharacter> Decoder::Take() { return std::exchange(out_, {}); }

RunFit Decoder::Fit() const {
    if (!speedKnown_) return FitRun(marks_, gaps_, model_, table_, Weights());
    // A key held down far longer than a dash is read as a dash of the
    // model's length: it tells nothing of the speed.
    std::vector<double> marks = marks_;
    for (double& mark : marks) {
        if (mark > std::max(kHeldKeyDashes * model_.DashMs, kHeldKeyMs)) mark = model_.DashMs;
    }
    return FitRun(marks, gaps_, model_, table_, Weights());
}

void Decoder::ReadRun(double atMs, bool keepLast) {
    const RunFit fit = Fit();
    std::size_t given = fit.Characters.size();
    if (keepLast && given > 1) --given;
    const double unitMs = model_.UnitMs() / fit.Scale;
    // A gap taken for a letter gap at the model's speed is a word gap at
    // the run's own, when the sender has just speeded up.
    if (runBefore_ == GapBefore::Letter && given > 0 && runGapBeforeMs_ * fit.Scale > WordGapThresholdMs()) {
        runBefore_ = GapBefore::Word;
        if (textSinceWordGap_) EmitWordGap(starts_.front() - runGapBeforeMs_, starts_.front(), atMs);
    }
    for (std::size_t c = 0; c < given; ++c) {
        const RunCharacter& read = fit.Characters[c];
        const auto first = static_cast<std::size_t>(read.FirstMark);
        const std::size_t last = first + static_cast<std::size_t>(read.Marks) - 1;
        DecodedCharacter character;
        if (const unsigned char byte = table_.Character(read.Pattern)) character.Text.assign(1, static_cast<char>(byte));
        character.Pattern = read.Pattern;
        character.StartMs = starts_[first];
        character.EndMs = starts_[last] + marks_[last];
        character.ReadAtMs = atMs;
        if (c == 0) {
            character.Before = runBefore_;
            character.GapBeforeMs = runGapBeforeMs_;
        } else {
            character.Before = GapBefore::Letter;
            character.GapBeforeMs = gaps_[first - 1];
        }
        character.UnitMs = unitMs;
        for (std::size_t i = first; i <= last; ++i) {
            character.ElementsMs.push_back(marks_[i]);
            if (i < last) character.ElementsMs.push_back(gaps_[i]);
        }
        out_.push_back(std::move(character));
    }
    textSinceWordGap_ = true;
    Learn(fit, given);
    FollowSlowerSpeed();

    // What is kept starts a run of its own, after the letter gap it was cut at.
    const std::size_t kept = given < fit.Characters.size() ? static_cast<std::size_t>(fit.Characters[given].FirstMark)
                                                           : marks_.size();
    if (kept < marks_.size()) {
        runBefore_ = GapBefore::Letter;
        runGapBeforeMs_ = gaps_[kept - 1];
        gaps_.erase(gaps_.begin(), gaps_.begin() + static_cast<std::ptrdiff_t>(kept));
    } else {
        gaps_.clear();
    }
    marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(kept));
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(kept));
    runEndMs_ = -1;
}

void Decoder::Learn(const RunFit& fit, std::size_t characters) {
    // Each element as it would be at the model's speed, x v, moves the mean
    // of its kind; then every length follows the run's speed. While the
    // speed is a guess, each run gives the model its own lengths instead
    // (a heavy fist's dashes would otherwise make its unit long).
    const double v = fit.Scale;
    const double unit = model_.UnitMs();
    double sums[4] = {}, counts[4] = {};  // dots, dashes, gaps inside, letter gaps [ms]
    auto note = [&](std::size_t kind, double& mean, double length) {
        sums[kind] += length;
        ++counts[kind];
        if (!speedKnown_) return;
        // The first few of a kind are averaged, the model's own length
        // counting as one; later ones move the mean by kElementLearning.
        const double rate = std::max(kElementLearning, 1.0 / (learned_[kind] + 2));
        ++learned_[kind];
        MoveTowards(mean, length * v, rate, unit);
    };
    for (std::size_t c = 0; c < characters; ++c) {
        const RunCharacter& read = fit.Characters[c];
        if (read.Pattern == 0) continue;
        std::int32_t pattern = read.Pattern;
        for (std::int32_t t = 0; t < read.Marks; ++t, pattern /= 3) {
            const auto at = static_cast<std::size_t>(read.FirstMark + t);
            if (pattern % 3 == 2) {
                note(1, model_.DashMs, marks_[at]);
            } else {
                note(0, model_.DotMs, marks_[at]);
            }
            if (t + 1 < read.Marks) note(2, model_.ElementGapMs, gaps_[at]);
        }
        if (c > 0) note(3, model_.LetterGapMs, gaps_[static_cast<std::size_t>(read.FirstMark) - 1]);
    }
    const double marksRead = counts[0] + counts[1];
    if (marksRead == 0) return;
    if (speedKnown_) {
        model_ = Proportioned(model_.Scaled(fit.SpeedChanged ? 1 / v : std::pow(v, -kSpeedFollowing)));
        ++runsAtKnownSpeed_;
        return;
    }
    auto mean = [&](std::size_t kind, double otherwise) { return counts[kind] > 0 ? sums[kind] / counts[kind] : otherwise; };
    const double fitted = unit / v;
    const double gap = mean(2, fitted);
    const double own = counts[0] > 0 ? (mean(0, gap) + gap) / 2 : gap;
    model_ = Proportioned(
        {mean(0, own), mean(1, 3 * own), mean(2, own), mean(3, 3 * own), 7 * own});
    // A run of dots and dashes both shows their ratio; one of dots alone (H)
    // may be a fast run of dashes too, and leaves the speed a guess.
    if (counts[0] > 0 && counts[1] > 0) speedKnown_ = true;
}

void Decoder::FollowSlowerSpeed() {
    // A sender who slows to a third keys dots as long as the model's dashes
    // and gaps inside characters as long as its letter gaps: each mark then
    // reads as a T on its own, at the model's speed, and no run shows the
    // change. What does show it: among the last marks none is near a dot,
    // and the shorter half of the last gaps (those inside characters, and
    // letter gaps) are as long as marks. A run of dashes alone (00) keeps
    // gaps of a unit between them, so it is not taken for a change.
    if (!speedKnown_ || !recentMarks_.Full() || !recentGaps_.Full()) return;
    const double shortestMark = recentMarks_.Smallest();
    const double shortGap = recentGaps_.LowerQuarter();
    if (shortestMark > 2 * model_.DotMs && shortGap > 2 * model_.ElementGapMs) {
        model_ = Proportioned(model_.Scaled(shortGap / model_.ElementGapMs));
        recentMarks_ = {};
        recentGaps_ = {};
    }
}

void Decoder::LearnGap(double gapMs) {
    if (!speedKnown_) return;
    const double unit = model_.UnitMs();
    if (gapMs > WordGapThresholdMs()) {
        MoveTowards(model_.WordGapMs, gapMs, kWordGapLearning, 3 * unit);
    } else {
        MoveTowards(model_.LetterGapMs, gapMs, kElementLearning, unit);
    }
    model_ = Proportioned(model_);
}

void Decoder::EmitWordGap(double fromMs, double toMs, double readAtMs) {
    DecodedCharacter gap;
    gap.Text = " ";
    gap.StartMs = fromMs;
    gap.EndMs = toMs;
    gap.ReadAtMs = readAtMs;
    out_.push_back(std::move(gap));
    textSinceWordGap_ = false;
}

std::vector<DecodedCharacter> DecodeDurations(std::span<const double> durationsMs, const DecodingTable& table,
                                              const DecoderSettings& settings) {
    // Idle every 10 ms of a gap, as a live caller would, for its first 10 s:
    // nothing the decoder decides waits longer (a word gap at 1 wpm is 8.4 s).
    constexpr double kTickMs = 10;
    constexpr double kTickedMs = 10000;
    Decoder decoder(table, settings);
    std::vector<DecodedCharacter> read;
    double t = 0;
    for (std::size_t i = 0; i < durationsMs.size(); ++i) {
        const double length = std::isfinite(durationsMs[i]) ? std::max(0.0, durationsMs[i]) : 0.0;
        if (i % 2 == 1) {
            decoder.Press(t);
            decoder.Release(t + length);
        } else if (i > 0) {
            for (double tick = kTickMs; tick < length && tick <= kTickedMs; tick += kTickMs) decoder.Idle(t + tick);
            decoder.Idle(t + length);
        }
        t += length;
        for (DecodedCharacter& character : decoder.Take()) read.push_back(std::move(character));
    }
    decoder.Finish();
    for (DecodedCharacter& character : decoder.Take()) read.push_back(std::move(character));
    if (!read.empty() && read.back().IsWordGap()) read.pop_back();
    return read;
}

}  // namespace rivek
